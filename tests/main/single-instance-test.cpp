// SPDX-License-Identifier: MIT

#include "support/simulated-tools.h"
#include "support/time-limits.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The real executable started twice for one user and preference store, each in a home of the
// test's own, so that starts of other tests, running beside it, are never found.
class SingleInstanceTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_folder;

    // A start of the app for the test's user, with the simulated tools.
    std::unique_ptr<QProcess> start() const
    {
        auto app = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QDir user(m_folder.path());
        for (const char* folder : {"home", "runtime", "config", "cache"})
            user.mkpath(QString::fromLatin1(folder));
        QFile::setPermissions(user.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(QStringLiteral("HOME"), user.filePath(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), user.filePath(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), user.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), user.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("VELKARO_DEFAULTS_DOMAIN"),
                           user.filePath(QStringLiteral("home/defaults")));
        environment.insert(QStringLiteral("VELKARO_SIMULATED_STATE_DIR"),
                           user.filePath(QStringLiteral("state")));
        app->setProcessEnvironment(environment);
        app->setProcessChannelMode(QProcess::MergedChannels);
        app->start(QStringLiteral(VELKARO_EXECUTABLE), {});
        if (!app->waitForStarted(operationTimeLimitMs))
            qFatal("the app did not start");
        return app;
    }

    // Waits until the app has started its page, which lists as it loads: it listens for later
    // starts by then.
    static bool startsItsPage(QProcess& app, QByteArray& output)
    {
        const QByteArray listing = "$ xcrun simctl list devices available -j";
        QDeadlineTimer deadline(operationTimeLimit);
        while (!output.contains(listing) && !deadline.hasExpired() && app.state() == QProcess::Running) {
            app.waitForReadyRead(100);
            output += app.readAll();
        }
        return output.contains(listing);
    }

    static void end(QProcess& app)
    {
        app.kill();
        app.waitForFinished(operationTimeLimitMs);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        useSimulatedTools(m_folder);
    }

    // A second start brings the running window to the front and ends with one line.
    void secondStartBringsTheFirstToTheFront()
    {
        const std::unique_ptr<QProcess> first = start();
        QByteArray firstOutput;
        QVERIFY2(startsItsPage(*first, firstOutput), firstOutput.constData());

        const std::unique_ptr<QProcess> second = start();
        QVERIFY(second->waitForFinished(operationTimeLimitMs));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(second->readAll(),
                 QByteArray("Velkaro is already running: its window was brought to the front.\n"));

        const QByteArray told = "Another start of Velkaro brought this window to the front.";
        QDeadlineTimer deadline(operationTimeLimit);
        while (!firstOutput.contains(told) && !deadline.hasExpired()) {
            first->waitForReadyRead(100);
            firstOutput += first->readAll();
        }
        QVERIFY2(firstOutput.contains(told), firstOutput.constData());
        QCOMPARE(first->state(), QProcess::Running);
        end(*first);
    }

    // A first start that crashed leaves its socket behind, which answers nobody.
    void crashedStartDoesNotBlockTheNext()
    {
        const std::unique_ptr<QProcess> crashed = start();
        QByteArray crashedOutput;
        QVERIFY2(startsItsPage(*crashed, crashedOutput), crashedOutput.constData());
        end(*crashed);

        const std::unique_ptr<QProcess> next = start();
        QByteArray nextOutput;
        QVERIFY2(startsItsPage(*next, nextOutput), nextOutput.constData());
        QCOMPARE(next->state(), QProcess::Running);
        end(*next);
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "single-instance-test.moc"
