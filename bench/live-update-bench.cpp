// SPDX-License-Identifier: MIT

// Case 6: from a device's state changing on disk to its card showing it, in the real root following
// the simulated tools' device set under its home, as on a Mac. The card shows the state read from
// the rewritten device.plist, before the follow-up listing (the instant stand-in's, which reads the
// set as the simulated tools keep it) that then confirms it: the figure is the app's own, hearing
// the change, reading the plist, updating the model and drawing the frame. Floor: the listing
// alone, which the card once waited for, after the quiet period.
#include "fixed-environment.h"
#include "main/app-start.h"
#include "platform/preference-store.h"
#include "real-root.h"
#include "run-benchmarks.h"
#include "simctl/settling-lister.h"
#include "simulated-device-set.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Far beyond what a change takes here: only a page that never shows it runs into the limit.
constexpr auto changeTimeLimit = 10s;
constexpr int changesPerRepetition = 3;

class FollowingApp {
public:
    explicit FollowingApp(QString setFolder)
        : m_setFolder(std::move(setFolder))
        , m_window(startApp(m_engine, m_store))
    {
        m_page = listedPage(m_window, std::chrono::duration_cast<std::chrono::milliseconds>(changeTimeLimit));
        const ListedDevicesModel* model = m_page->state()->simulators();
        m_udid = model->devices().front().udid;
    }

    // Changes the device between shut down and booted on disk and waits until its card shows the
    // new state on screen: the time from the change to the first frame that shows it, or nothing
    // when no frame showed it within the limit.
    std::optional<double> changeAndWaitUntilShown()
    {
        ListedDevicesModel* model = m_page->state()->simulators();
        const int row = rowOf(m_udid);
        QQuickItem* stateText = ShownPage::stateTextOf(m_page->cardAt(row));
        if (!stateText)
            return std::nullopt;
        const bool isBooted = model->devices().at(static_cast<size_t>(row)).state == QLatin1String("Booted");
        const QString expected = isBooted ? QStringLiteral("Shutdown") : QStringLiteral("Booted");

        // The view rebinds the card while the model announces the change; a frame drawn after that
        // shows it. Frames may end on the render thread.
        QEventLoop loop;
        std::atomic<bool> textShown = false;
        std::atomic<bool> frameShown = false;
        Clock::time_point shown;
        const auto rebound = QObject::connect(model, &QAbstractItemModel::dataChanged, &loop, [&] {
            if (stateText->property("text").toString() == expected)
                textShown = true;
        });
        const auto swapped = QObject::connect(
            m_window, &QQuickWindow::frameSwapped, &loop,
            [&] {
                if (textShown && !frameShown.exchange(true)) {
                    shown = Clock::now();
                    QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
                }
            },
            Qt::DirectConnection);
        QTimer::singleShot(changeTimeLimit, &loop, &QEventLoop::quit);

        writeDeviceState(m_setFolder, m_udid, isBooted ? shutdownStateCode : bootedStateCode);
        const Clock::time_point changed = Clock::now();
        loop.exec();
        QObject::disconnect(rebound);
        QObject::disconnect(swapped);
        if (!frameShown)
            return std::nullopt;
        return std::chrono::duration<double>(shown - changed).count();
    }

private:
    int rowOf(const QString& udid) const
    {
        const auto& devices = m_page->state()->simulators()->devices();
        for (size_t row = 0; row < devices.size(); ++row)
            if (devices[row].udid == udid)
                return static_cast<int>(row);
        throw std::runtime_error("the device left the list");
    }

    QString m_setFolder;
    PreferenceStore m_store;
    QQmlApplicationEngine m_engine;
    QQuickWindow* m_window;
    std::unique_ptr<ShownPage> m_page;
    QString m_udid;
};

void liveUpdate(benchmark::State& state, FollowingApp& app)
{
    double ownPart = 0;
    for (auto _ : state) {
        const std::optional<double> seconds = app.changeAndWaitUntilShown();
        if (!seconds) {
            state.SkipWithError("the card did not show the change");
            break;
        }
        state.SetIterationTime(*seconds);
        // Nothing of it is waited on purpose: the card no longer waits for the quiet period.
        ownPart += *seconds;
    }
    state.counters["own_seconds"] =
        ownPart / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

// What the page does for a follow-up before it updates its model.
QCoro::Task<std::size_t> listDevices()
{
    const simctl::ListingOutput output = co_await simctl::SettlingLister().list();
    co_return output.devices().size();
}

void listing(benchmark::State& state)
{
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        try {
            benchmark::DoNotOptimize(QCoro::waitFor(listDevices()));
        } catch (const std::exception& failure) {
            state.SkipWithError(failure.what());
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

} // namespace

int main(int argc, char** argv)
{
    const QTemporaryDir scratch;
    useFixedEnvironment(scratch.path(), QStringLiteral(VELKARO_INSTANT_TOOLS));
    const QString home = qEnvironmentVariable("HOME");
    QGuiApplication application(argc, argv);
    std::unique_ptr<FollowingApp> app;
    try {
        // The simulated tools make the set once; the stand-in then lists it.
        makeDeviceSet(simulatedToolsWithSetInHome(home));
        app =
            std::make_unique<FollowingApp>(home + QStringLiteral("/Library/Developer/CoreSimulator/Devices"));
        // The first change after the start pays for what runs only once.
        if (!app->changeAndWaitUntilShown())
            throw std::runtime_error("the card did not show the change");
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    // A few changes a repetition: the listing's time swings widely on a shared machine.
    benchmark::RegisterBenchmark("live-update/ours",
                                 [&](benchmark::State& state) { liveUpdate(state, *app); })
        ->UseManualTime()
        ->Iterations(changesPerRepetition)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("live-update/floor", listing)
        ->UseManualTime()
        ->Iterations(changesPerRepetition)
        ->Unit(benchmark::kMillisecond);
    return runRegisteredBenchmarks(argc, argv);
}
