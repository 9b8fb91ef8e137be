// SPDX-License-Identifier: MIT

#include "page/simulator-list-page-state.h"
#include "support/listed-devices.h"
#include "support/page-state-test.h"
#include "support/simulated-tools.h"
#include "support/time-limits.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString bootedTwiceError = QStringLiteral(
    "An error was encountered processing the command (domain=com.apple.CoreSimulator.SimError, code=405):\n"
    "Unable to boot device in current state: Booted\n");

} // namespace

// Boots through the page state against the simulated developer tools, which record every
// argument vector they are started with.
class BootTest : public QObject, public PageStateTest {
    Q_OBJECT

private:
    QList<QStringList> invocations() const { return loggedInvocations(toolLog()); }

    // Boots and waits for the one message; also says whether a listing had started by then.
    static QString boot(SimulatorListPageState& page, const QString& udid, bool* listingStarted = nullptr)
    {
        QString message;
        bool loadingAtMessage = false;
        const auto connection =
            QObject::connect(&page, &SimulatorListPageState::messageShown, &page, [&](const QString& text) {
                message = text;
                loadingAtMessage = page.isLoading();
            });
        page.bootSimulator(udid);
        [[maybe_unused]] const bool told =
            QTest::qWaitFor([&] { return !message.isNull(); }, operationTimeLimitMs);
        QObject::disconnect(connection);
        if (listingStarted)
            *listingStarted = loadingAtMessage;
        return message;
    }

private slots:
    // Each case starts with every device of the default listing in its first state.
    void init() { startAfresh(); }

    void successfulBootListsAgainThenTells()
    {
        SimulatorListPageState page;
        listOnce(page);
        const QString udid = firstDeviceIn(page, QStringLiteral("Shutdown"));
        const simctl::SimulatorDevice device{udid, {}, {}, false};
        QFile::remove(toolLog());

        bool listingStarted = false;
        QCOMPARE(boot(page, device.udid, &listingStarted),
                 QStringLiteral("Successfully booted simulator with UUID: ") + device.udid);
        QVERIFY(listingStarted);
        QTRY_VERIFY_WITH_TIMEOUT(!page.isLoading(), operationTimeLimitMs);
        const QList<QStringList> expected{
            {"xcrun", "simctl", "boot", device.udid, "--arch=x86_64"},
            {"open", "-a", "Simulator"},
            {"xcrun", "simctl", "list", "devices", "available", "-j"},
        };
        QCOMPARE(invocations(), expected);
        const auto& devices = page.simulators()->devices();
        const auto booted =
            std::find_if(devices.begin(), devices.end(),
                         [&](const simctl::SimulatorDevice& d) { return d.udid == device.udid; });
        QCOMPARE(booted->state, QStringLiteral("Booted"));
    }

    // Every way a boot can fail: one message, no listing; the open runs only after a boot that
    // worked.
    void failedBootTellsWhy_data()
    {
        QTest::addColumn<QByteArrayList>("environment");
        QTest::addColumn<bool>("bootDeviceFirst");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("tools");
        QTest::newRow("already booted")
            << QByteArrayList{} << true << QStringLiteral("Error booting simulator: ") + bootedTwiceError
            << QStringList{"xcrun"};
        QTest::newRow("failure without standard error")
            << QByteArrayList{"VELKARO_SIMULATED_BOOT_EXIT_CODE=1", "VELKARO_SIMULATED_BOOT_STDERR="} << false
            << QStringLiteral("Error booting simulator: ") << QStringList{"xcrun"};
        QTest::newRow("open fails on an older Mac")
            << QByteArrayList{"VELKARO_SIMULATED_OPEN_EXIT_CODE=1",
                              "VELKARO_SIMULATED_OPEN_STDERR=LSOpen failed"}
            << false << QStringLiteral("Error booting simulator: LSOpen failed")
            << QStringList{"xcrun", "open", "open"};
        QTest::newRow("neither Simulator nor Device Hub")
            << QByteArrayList{"VELKARO_SIMULATED_XCODE27=without-device-hub"} << false
            << QStringLiteral("Error booting simulator: Unable to find application named 'Simulator'\n")
            << QStringList{"xcrun", "open", "open"};
    }
    void failedBootTellsWhy()
    {
        QFETCH(QByteArrayList, environment);
        QFETCH(bool, bootDeviceFirst);
        QFETCH(QString, expected);
        QFETCH(QStringList, tools);
        SimulatorListPageState page;
        listOnce(page);
        const QString udid = firstDeviceIn(page, QStringLiteral("Shutdown"));
        if (bootDeviceFirst)
            QVERIFY(boot(page, udid).startsWith(QStringLiteral("Successfully")));
        QTRY_VERIFY_WITH_TIMEOUT(!page.isLoading(), operationTimeLimitMs);
        setEnvironment(environment);
        QFile::remove(toolLog());

        QSignalSpy loading(&page, &SimulatorListPageState::isLoadingChanged);
        QCOMPARE(boot(page, udid), expected);
        QStringList toolsRun;
        for (const QStringList& invocation : invocations())
            toolsRun << invocation.front();
        QCOMPARE(toolsRun, tools);
        QCOMPARE(loading.count(), 0);
    }

    // Outside data must reach the tools as exactly the argument it is, whatever it holds.
    void identifierReachesTheToolsUnchanged_data()
    {
        QTest::addColumn<QByteArray>("xcode27");
        QTest::newRow("Simulator application") << QByteArray("0");
        QTest::newRow("Device Hub") << QByteArray("1");
    }
    void identifierReachesTheToolsUnchanged()
    {
        QFETCH(QByteArray, xcode27);
        qputenv("VELKARO_SIMULATED_XCODE27", xcode27);
        const QString udid = QStringLiteral("-rf a b \"q\" 'q' $(touch pwned); x&y=1");
        useSimulatedListing(m_folder, "not json: every identifier boots");

        SimulatorListPageState page;
        QCOMPARE(boot(page, udid), QStringLiteral("Successfully booted simulator with UUID: ") + udid);
        QList<QStringList> expected{{"xcrun", "simctl", "boot", udid, "--arch=x86_64"},
                                    {"open", "-a", "Simulator"}};
        if (xcode27 == "1")
            expected << QStringList{
                "open", "devices://device/open?id=-rf%20a%20b%20%22q%22%20%27q%27%20%24%28touch%20"
                        "pwned%29%3B%20x%26y%3D1"};
        QTRY_VERIFY_WITH_TIMEOUT(!page.isLoading(), operationTimeLimitMs);
        QCOMPARE(invocations().mid(0, expected.size()), expected);
        QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("pwned"))));
    }

    void quickPressesBootSideBySideWithAMessageEach()
    {
        SimulatorListPageState page;
        listOnce(page);
        const QString udid = firstDeviceIn(page, QStringLiteral("Shutdown"));
        QFile::remove(toolLog());
        qputenv("VELKARO_SIMULATED_BOOT_DELAY", "0.3");
        QStringList messages;
        connect(&page, &SimulatorListPageState::messageShown, this,
                [&](const QString& text) { messages << text; });
        page.bootSimulator(udid);
        page.bootSimulator(udid);
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 2, operationTimeLimitMs);
        messages.sort();
        QCOMPARE(messages.front(), QStringLiteral("Error booting simulator: ") + bootedTwiceError);
        QCOMPARE(messages.back(), QStringLiteral("Successfully booted simulator with UUID: ") + udid);
        QTRY_VERIFY_WITH_TIMEOUT(!page.isLoading(), operationTimeLimitMs);
        int boots = 0;
        for (const QStringList& invocation : invocations())
            boots += invocation.value(2) == QLatin1String("boot");
        QCOMPARE(boots, 2);
    }
};

QTEST_GUILESS_MAIN(BootTest)
#include "boot-test.moc"
