// SPDX-License-Identifier: MIT

// Case 4: start-up of the real root to its first frame and to its first frame with the devices
// listed, and the memory it takes to get to the first, against the least windows the same build can
// show: one with a label, and one with the same devices' names in a list, read from the same tool.
// Every run is a fresh process, under the benchmarks' fixed environment, and the tool that the
// app and the floor ask for the devices is the instant stand-in, so that the figures are the app's.
// Beside them, in this process, the two steps that main.cpp takes before the window.
#include "child-process.h"
#include "fixed-environment.h"
#include "listing-generator.h"
#include "main/app-start.h"
#include "main/single-instance.h"
#include "platform/open-file-limit.h"
#include "platform/preference-store.h"
#include "real-root.h"
#include "run-benchmarks.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <optional>
#include <utility>

namespace {

const QByteArray floorWindow = R"(
import QtQuick
import QtQuick.Controls.Basic

ApplicationWindow {
    width: 560
    height: 800
    visible: true
    Label { text: "Velkaro" }
}
)";

// The same window with the devices' names in a list, as the floor of the listed frame.
const QByteArray listedFloorWindow = R"(
import QtQuick
import QtQuick.Controls.Basic

ApplicationWindow {
    width: 560
    height: 800
    visible: true
    Label { id: title; text: "Velkaro" }
    ListView {
        anchors { fill: parent; topMargin: title.height }
        model: deviceNames
        delegate: Label { required property string modelData; text: modelData; height: 104 }
    }
}
)";

// What the listing names, read as simply as Qt reads JSON.
QStringList listedNames()
{
    QProcess tool;
    tool.start(QStringLiteral("xcrun"),
               {QStringLiteral("simctl"), QStringLiteral("list"), QStringLiteral("devices"),
                QStringLiteral("available"), QStringLiteral("-j")});
    tool.waitForFinished(-1);
    QStringList names;
    const QJsonObject runtimes = QJsonDocument::fromJson(tool.readAllStandardOutput())[u"devices"].toObject();
    for (const QJsonValue devices : runtimes)
        for (const QJsonValue device : devices.toArray())
            names << device[u"name"].toString();
    return names;
}

constexpr std::size_t listedDevices = 20;

enum class Child { App, AppListed, Floor, FloorListed };

// The child's whole life: the same steps as main.cpp, ending at the frame that the role waits for.
int showFirstFrame(int argc, char** argv, Child child)
{
    const bool isApp = child == Child::App || child == Child::AppListed;
    if (isApp)
        open_file_limit::raiseSoftLimit();
    QGuiApplication app(argc, argv);
    std::optional<SingleInstance> instance;
    if (isApp) {
        nameTheApplication();
        instance.emplace();
    }
    PreferenceStore store;
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
    if (isApp) {
        window = startApp(engine, store);
    } else {
        if (child == Child::FloorListed)
            engine.rootContext()->setContextProperty(QStringLiteral("deviceNames"), listedNames());
        engine.loadData(child == Child::Floor ? floorWindow : listedFloorWindow);
        window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    }
    if (!window) {
        std::fputs("the root is not a window\n", stderr);
        return 1;
    }
    // A frame shows the list once a synchronisation after the page came to it has been drawn; the
    // render loop may run on a thread of its own.
    static std::atomic<bool> listed = child != Child::AppListed;
    static std::atomic<bool> listedSynchronised = false;
    if (child == Child::AppListed) {
        auto* page = window->findChild<SimulatorListPageState*>();
        QObject::connect(page, &SimulatorListPageState::bodyStateChanged, window, [page] {
            if (page->bodyState() == SimulatorListPageState::BodyState::Listed)
                listed = true;
        });
    }
    QObject::connect(
        window, &QQuickWindow::afterSynchronizing, window,
        [] {
            if (listed)
                listedSynchronised = true;
        },
        Qt::DirectConnection);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [] {
            if (listedSynchronised)
                reportAndExit("frame");
        },
        Qt::DirectConnection);
    return QGuiApplication::exec();
}

void startup(benchmark::State& state, const char* role)
{
    static bool warmedUp = false;
    if (!warmedUp) {
        for (const char* each : {"app", "app-listed", "floor", "floor-listed"})
            runChild(each);
        warmedUp = true;
    }
    std::int64_t peakBytes = 0;
    for (auto _ : state) {
        const ChildRun run = runChild(role);
        state.SetIterationTime(run.secondsToReport);
        peakBytes = std::max(peakBytes, run.peakBytes);
    }
    state.counters["peak_bytes"] = static_cast<double>(peakBytes);
}

// The steps that main.cpp takes before the window, alone: the first start's check for a running
// app (a connect that nobody answers, then listening) and the raise of the open-file limit.
void singleInstanceCheck(benchmark::State& state)
{
    static int argc = 1;
    static char name[] = "startup-bench";
    static char* argv[] = {name, nullptr};
    static const QCoreApplication app(argc, argv);
    for (auto _ : state) {
        const SingleInstance instance;
        benchmark::DoNotOptimize(instance.anotherRuns());
    }
}

void openFileLimitRaise(benchmark::State& state)
{
    for (auto _ : state)
        open_file_limit::raiseSoftLimit();
}

} // namespace

int main(int argc, char** argv)
{
    rememberProgram(argv[0]);
    const std::string_view role = childRole();
    if (!role.empty()) {
        const Child child = role == "app"          ? Child::App
                            : role == "app-listed" ? Child::AppListed
                            : role == "floor"      ? Child::Floor
                                                   : Child::FloorListed;
        return showFirstFrame(argc, argv, child);
    }
    // One folder for the whole run, so that caches are as warm as at a user's second start; the
    // children inherit the environment.
    const QTemporaryDir scratch;
    useFixedEnvironment(scratch.path(), QStringLiteral(VELKARO_INSTANT_TOOLS));
    // What a user with a few runtimes has.
    QFile listing(scratch.filePath(QStringLiteral("listing.json")));
    const std::string text = generatedListing(listedDevices);
    if (!listing.open(QIODevice::WriteOnly) ||
        listing.write(text.data(), static_cast<qint64>(text.size())) < 0)
        return 1;
    listing.close();
    qputenv("VELKARO_INSTANT_LISTING", listing.fileName().toLocal8Bit());
    // One child per repetition: the medians that scripts/bench reads are medians over fresh
    // processes.
    const std::pair<const char*, const char*> namesAndRoles[] = {{"startup/ours", "app"},
                                                                 {"startup/floor", "floor"},
                                                                 {"startup-listed/ours", "app-listed"},
                                                                 {"startup-listed/floor", "floor-listed"}};
    for (const auto& [name, role] : namesAndRoles)
        benchmark::RegisterBenchmark(name, [role = role](benchmark::State& state) { startup(state, role); })
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("startup-steps/single-instance-check", singleInstanceCheck)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("startup-steps/open-file-limit", openFileLimitRaise)
        ->Unit(benchmark::kMicrosecond);
    return runRegisteredBenchmarks(argc, argv);
}
