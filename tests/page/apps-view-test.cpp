// SPDX-License-Identifier: MIT

#include "page/simulator-list-page-state.h"
#include "support/quick-items.h"
#include "support/real-root.h"
#include "support/time-limits.h"

#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

// A device's apps view on the real root, against the simulated tools with their set where the app
// looks for it: opened from a card by the keyboard, beside the list in a wide window and in its place
// in a narrow one, and left again with the focus back on the card.
class AppsViewTest : public QObject, public RealRootTest {
    Q_OBJECT

private:
    void startApp(int width)
    {
        loadRoot();
        m_root.window()->resize(width, 700);
        showListed();
        QTRY_VERIFY_WITH_TIMEOUT(cardOf(firstDeviceIn(QStringLiteral("Shutdown"))), operationTimeLimitMs);
    }

    // Puts the focus on the device's card from the keyboard's side, as Tab would.
    void focusCard(const QString& udid)
    {
        QQuickItem* entry = childNamed(cardOf(udid), QStringLiteral("entry"));
        QVERIFY(entry);
        entry->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY_WITH_TIMEOUT(entry->hasActiveFocus(), operationTimeLimitMs);
    }

    [[nodiscard]] QQuickItem* appsPane() const
    {
        return m_root.window()->findChild<QQuickItem*>(QStringLiteral("appsPane"));
    }

    [[nodiscard]] bool focusIsIn(QQuickItem* item) const
    {
        QQuickItem* focused = m_root.window()->activeFocusItem();
        return item && focused && (item == focused || item->isAncestorOf(focused));
    }

private slots:
    void init() { startAfresh(DeviceSet::InHome); }
    void cleanup() { m_root.unload(); }

    // A on a focused card opens its device's apps with the focus in them; a shut-down device says
    // that its apps' commands boot it first. Narrow, the view takes the list's place; wide, it goes
    // beside it. Escape or the back button closes it, and the card has the focus again.
    void aKeyOpensTheAppsAndClosingReturnsToTheCard_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("narrow, Escape") << 360 << true;
        QTest::newRow("narrow, back button") << 560 << false;
        QTest::newRow("wide, Escape") << 1000 << true;
    }
    void aKeyOpensTheAppsAndClosingReturnsToTheCard()
    {
        QFETCH(int, width);
        QFETCH(bool, byEscape);
        startApp(width);
        const bool wide = width >= 840;
        const QString udid = firstDeviceIn(QStringLiteral("Shutdown"));
        focusCard(udid);
        auto* list = m_root.window()->findChild<QQuickItem*>(QStringLiteral("simulatorList"));

        QTest::keyClick(m_root.window(), Qt::Key_A);
        DeviceApps* apps = m_root.pageState()->deviceApps();
        QCOMPARE(apps->udid(), udid);
        QTRY_VERIFY_WITH_TIMEOUT(appsPane() && appsPane()->isVisible(), operationTimeLimitMs);
        QTRY_VERIFY_WITH_TIMEOUT(focusIsIn(appsPane()), operationTimeLimitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!apps->isReading(), operationTimeLimitMs);
        QVERIFY(childNamed(appsPane(), QStringLiteral("shutDownNotice"))->isVisible());
        QCOMPARE(list->isVisible(), wide);

        if (byEscape) {
            QTest::keyClick(m_root.window(), Qt::Key_Escape);
        } else {
            QQuickItem* back = childNamed(appsPane(), QStringLiteral("appsBackButton"));
            QTest::mouseClick(m_root.window(), Qt::LeftButton, {},
                              back->mapToScene(QPointF(back->width() / 2, back->height() / 2)).toPoint());
        }
        QTRY_VERIFY_WITH_TIMEOUT(!apps->isOpen(), operationTimeLimitMs);
        QVERIFY(!appsPane()->isVisible());
        QVERIFY(list->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(focusIsIn(cardOf(udid)), operationTimeLimitMs);
    }

    // A drop installs each .app folder and .ipa file on the card's device, and refuses anything
    // else with a message that names it.
    void dropsInstallAppsAndRefuseOtherFiles()
    {
        startApp(560);
        const QString udid = firstDeviceIn(QStringLiteral("Booted"));
        const QString app = m_folder.filePath(QStringLiteral("My App.app"));
        const QString ipa = m_folder.filePath(QStringLiteral("Other.IPA"));
        const QString text = m_folder.filePath(QStringLiteral("notes.app.txt"));
        QVERIFY(QDir().mkpath(app));
        for (const QString& file : {ipa, text})
            QVERIFY(QFile(file).open(QIODevice::WriteOnly));
        DeviceApps* apps = m_root.pageState()->deviceApps();
        QSignalSpy installs(apps, &DeviceApps::installAsked);
        QSignalSpy messages(m_root.pageState(), &SimulatorListPageState::messageShown);

        apps->install(udid, {QUrl::fromLocalFile(app), QUrl::fromLocalFile(text), QUrl::fromLocalFile(ipa),
                             QUrl(QStringLiteral("https://example.com/x.ipa"))});

        QCOMPARE(installs.count(), 2);
        QCOMPARE(installs.at(0), (QVariantList{udid, app, true}));
        QCOMPARE(installs.at(1), (QVariantList{udid, ipa, true}));
        QCOMPARE(messages.count(), 2);
        QCOMPARE(messages.at(0).at(0).toString(),
                 QStringLiteral("“notes.app.txt” cannot be installed: drop an .app folder or an .ipa file."));
        QCOMPARE(messages.at(1).at(0).toString(),
                 QStringLiteral("“https://example.com/x.ipa” cannot be installed: drop an .app folder or an "
                                ".ipa file."));
    }
};

QTEST_MAIN(AppsViewTest)
#include "apps-view-test.moc"
