// SPDX-License-Identifier: MIT

#include "page/simulator-list-page-state.h"
#include "support/captured-stream.h"
#include "support/quick-items.h"
#include "support/real-root.h"
#include "support/time-limits.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <unistd.h>

// The message bar of the real root, as the outcomes of the user's commands reach it.
class MessageBarTest : public QObject, public RealRootTest {
    Q_OBJECT

private slots:
    void init() { startAfresh(); }
    void cleanup() { m_root.unload(); }

    // A boot whose tool writes megabytes on its standard error: the bar shows their first lines at
    // once and the window goes on drawing, the console has every byte, and Copy gives them whole.
    void bootFailureOfMegabytesShowsItsBeginningAndGivesTheWhole()
    {
        startApp();
        QByteArray toolWords;
        for (int line = 0; toolWords.size() < 5'000'000; ++line)
            toolWords += "CoreSimulator detail " + QByteArray::number(line) + ": nothing to see here\n";
        const QString scripted = m_folder.filePath(QStringLiteral("boot-stderr.txt"));
        QFile file(scripted);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(toolWords);
        file.close();
        qputenv("VELKARO_SIMULATED_BOOT_EXIT_CODE", "149");
        qputenv("VELKARO_SIMULATED_BOOT_STDERR_FILE", scripted.toUtf8());

        auto* host = m_root.window()->findChild<QQuickItem*>(QStringLiteral("messageBarHost"));
        QVERIFY(host);
        {
            CapturedStream console(STDERR_FILENO);
            m_root.pageState()->bootSimulator(firstDeviceIn(QStringLiteral("Shutdown")));
            QTRY_VERIFY_WITH_TIMEOUT(!host->property("currentText").toString().isEmpty(),
                                     operationTimeLimitMs);
            QVERIFY(console.bytes().contains(toolWords));
        }
        QQuickItem* text = childNamed(host, QStringLiteral("messageBarText"));
        QVERIFY(text);
        QCOMPARE(text->property("text").toString(),
                 QStringLiteral("Error booting simulator: CoreSimulator detail 0: nothing to see here\n"
                                "CoreSimulator detail 1: nothing to see here\n"
                                "CoreSimulator detail 2: nothing to see here\n"
                                "CoreSimulator detail 3: nothing to see here…"));
        QVERIFY(2 * text->height() < m_root.window()->height());

        int frames = 0;
        connect(m_root.window(), &QQuickWindow::frameSwapped, this, [&frames] { ++frames; });
        m_root.window()->update();
        QTRY_VERIFY_WITH_TIMEOUT(frames > 0, operationTimeLimitMs);

        QGuiApplication::clipboard()->clear();
        QQuickItem* copy = childNamed(host, QStringLiteral("messageBarCopyButton"));
        QVERIFY(copy);
        // Once the bar has faded in and grown to its size, the button is where a click finds it.
        auto* bar = host->findChild<QQuickItem*>(QStringLiteral("messageBar"));
        QTRY_VERIFY_WITH_TIMEOUT(bar->opacity() == 1.0 && bar->scale() == 1.0, operationTimeLimitMs);
        QTest::mouseClick(m_root.window(), Qt::LeftButton, {},
                          copy->mapToScene({copy->width() / 2, copy->height() / 2}).toPoint());
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text().size(),
                                  QStringLiteral("Error booting simulator: ").size() + toolWords.size(),
                                  operationTimeLimitMs);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("Error booting simulator: ") + QString::fromUtf8(toolWords));
    }
};

QTEST_MAIN(MessageBarTest)
#include "message-bar-test.moc"
