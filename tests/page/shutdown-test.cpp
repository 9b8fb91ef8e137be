// SPDX-License-Identifier: MIT

#include "page/simulator-list-page-state.h"
#include "support/listed-devices.h"
#include "support/page-state-test.h"
#include "support/simulated-tools.h"
#include "support/time-limits.h"

#include <QSignalSpy>
#include <QTest>

// How a shutdown through the page state words its failures, against the simulated developer
// tools; the card menu's test follows a shutdown from the menu to the listing after it.
class ShutdownTest : public QObject, public PageStateTest {
    Q_OBJECT

private:
    // Shuts down and waits for the one message.
    static QString shutDown(SimulatorListPageState& page, const QString& udid)
    {
        QSignalSpy messages(&page, &SimulatorListPageState::messageShown);
        page.run(simctl::DeviceVerb::ShutDown, udid);
        [[maybe_unused]] const bool told = messages.wait(operationTimeLimitMs) || !messages.isEmpty();
        return messages.value(0).value(0).toString();
    }

    // Lists, then gives the first device in this state.
    static QString listedDeviceIn(SimulatorListPageState& page, const QString& state)
    {
        page.fetchSimulators();
        [[maybe_unused]] const bool listed =
            QTest::qWaitFor([&] { return !page.isLoading(); }, operationTimeLimitMs);
        return firstDeviceIn(page, state);
    }

private slots:
    void init() { startAfresh(); }

    // The tool's standard error is the detail, even when it is empty; no listing follows.
    void failedShutdownTellsWhy_data()
    {
        QTest::addColumn<QByteArrayList>("environment");
        QTest::addColumn<QString>("expected");
        QTest::newRow("device not booted")
            << QByteArrayList{}
            << QStringLiteral(
                   "Error shutting down simulator: An error was encountered processing the command "
                   "(domain=com.apple.CoreSimulator.SimError, code=405):\n"
                   "Unable to shutdown device in current state: Shutdown\n");
        QTest::newRow("failure without standard error")
            << QByteArrayList{"VELKARO_SIMULATED_SHUTDOWN_EXIT_CODE=1", "VELKARO_SIMULATED_SHUTDOWN_STDERR="}
            << QStringLiteral("Error shutting down simulator: ");
    }
    void failedShutdownTellsWhy()
    {
        QFETCH(QByteArrayList, environment);
        QFETCH(QString, expected);
        SimulatorListPageState page;
        const QString udid = listedDeviceIn(page, QStringLiteral("Shutdown"));
        QVERIFY(!udid.isEmpty());
        setEnvironment(environment);

        QSignalSpy loading(&page, &SimulatorListPageState::isLoadingChanged);
        QCOMPARE(shutDown(page, udid), expected);
        QCOMPARE(loading.count(), 0);
    }
};

QTEST_GUILESS_MAIN(ShutdownTest)
#include "shutdown-test.moc"
