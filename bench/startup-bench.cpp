// SPDX-License-Identifier: MIT

// Case 4: start-up to the first frame of the real root, and the memory it takes to get there,
// against the least window the same build can show. Every run is a fresh process.
#include "child-process.h"
#include "real-root.h"
#include "run-benchmarks.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>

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

// The child's whole life: the same steps as main.cpp, ending at the first frame shown.
int showFirstFrame(int argc, char** argv, bool realRoot)
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
    if (realRoot) {
        window = loadRealRoot(engine);
    } else {
        engine.loadData(floorWindow);
        window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    }
    if (!window) {
        std::fputs("the root is not a window\n", stderr);
        return 1;
    }
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [] { reportAndExit("frame"); }, Qt::DirectConnection);
    return QGuiApplication::exec();
}

// One folder for the whole run, so that caches are as warm as at a user's second start.
const QTemporaryDir& scratch()
{
    static const QTemporaryDir folder;
    return folder;
}

QList<std::pair<QString, QString>> childEnvironment()
{
    return simulatedToolsEnvironment(scratch().path()) + offscreenAppEnvironment(scratch().path());
}

void startup(benchmark::State& state, const char* role)
{
    static bool warmedUp = false;
    if (!warmedUp) {
        runChild("app", childEnvironment());
        runChild("floor", childEnvironment());
        warmedUp = true;
    }
    std::int64_t peakBytes = 0;
    for (auto _ : state) {
        const ChildRun run = runChild(role, childEnvironment());
        state.SetIterationTime(run.secondsToReport);
        peakBytes = std::max(peakBytes, run.peakBytes);
    }
    state.counters["peak_bytes"] = static_cast<double>(peakBytes);
}

void startupApp(benchmark::State& state)
{
    startup(state, "app");
}

void startupFloor(benchmark::State& state)
{
    startup(state, "floor");
}

} // namespace

// One child per repetition: the medians that scripts/bench reads are medians over fresh processes.
BENCHMARK(startupApp)->Name("startup/ours")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(startupFloor)->Name("startup/floor")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    rememberProgram(argv[0]);
    if (childRole() == "app" || childRole() == "floor")
        return showFirstFrame(argc, argv, childRole() == "app");
    return runRegisteredBenchmarks(argc, argv);
}
