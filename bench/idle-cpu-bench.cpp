// SPDX-License-Identifier: MIT

// Case 7: the processor time that the idle real app takes over a minute while its device set stays
// unchanged: the app watching the set under its home, against the same app finding no set there
// (the tools keep it elsewhere), which watches nothing. The two run as children at the same time:
// idle, they do not compete, and whatever else the machine does meanwhile reaches both. Then the
// same pair while a booted device writes all the time in its folder and in its data/ folder, as a
// running simulator does, without touching its device.plist: none of it should cost the watching app
// anything. VELKARO_BENCH_IDLE_SECONDS shortens the minute for a quick try.
#include "child-process.h"
#include "fixed-environment.h"
#include "main/app-start.h"
#include "platform/preference-store.h"
#include "real-root.h"
#include "run-benchmarks.h"
#include "simulated-device-set.h"

#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include <sys/resource.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view watchingRole = "watching";
constexpr std::string_view notWatchingRole = "not-watching";

std::chrono::milliseconds idleTime()
{
    bool isNumber = false;
    const double seconds = qEnvironmentVariable("VELKARO_BENCH_IDLE_SECONDS").toDouble(&isNumber);
    return std::chrono::milliseconds(static_cast<long long>((isNumber ? seconds : 60.0) * 1000));
}

double seconds(const timeval& time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

// This process's threads, and the commands it has run and waited for: a listing run while idle is
// the app's cost too.
double processorSecondsUsed()
{
    double used = 0;
    for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        getrusage(who, &usage);
        used += seconds(usage.ru_utime) + seconds(usage.ru_stime);
    }
    return used;
}

// The child: the app until its first list is shown, then idle; it reports the processor time of the
// idle span, whether it watches the set, and the span's length.
int idleApp(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    PreferenceStore store;
    QQmlApplicationEngine engine;
    QQuickWindow* window = startApp(engine, store);
    if (!window) {
        std::fputs("the root is not a window\n", stderr);
        return 1;
    }
    const ShownPage page(window);
    if (!page.waitUntilListed(std::chrono::seconds(60))) {
        std::fputs("the page did not show the list\n", stderr);
        return 1;
    }
    const bool watching = !page.state()->findChildren<QFileSystemWatcher*>().isEmpty();
    const double usedBefore = processorSecondsUsed();
    const Clock::time_point start = Clock::now();
    QTimer::singleShot(idleTime(), Qt::PreciseTimer, &app, [&] {
        std::ostringstream report;
        report << processorSecondsUsed() - usedBefore << ' ' << watching << ' '
               << std::chrono::duration<double>(Clock::now() - start).count();
        reportAndExit(report.str());
    });
    return QGuiApplication::exec();
}

struct IdleSpan {
    double processorSeconds = 0;
    bool watching = false;
    double seconds = 0;
};

IdleSpan idleSpanOf(StartedChild& child)
{
    std::istringstream report(waitForChild(child).report);
    IdleSpan span;
    report >> span.processorSeconds >> span.watching >> span.seconds;
    return span;
}

// A booted device at work, on a thread of the benchmark's own so that neither child pays for it:
// every few milliseconds one write in the device's folder and one in its data/ folder, in turn a log
// appended to, a file rewritten whole, a file created and that file removed.
class BusyDevice {
public:
    explicit BusyDevice(const QString& deviceFolder)
        : m_writer(&BusyDevice::writeUntilStopped, this, deviceFolder)
    {
    }
    ~BusyDevice()
    {
        if (m_writer.joinable())
            stop();
    }

    // Stops the writes. Returns what went wrong, or nothing when every write was made.
    std::string stop()
    {
        m_stop = true;
        m_writer.join();
        return m_failure;
    }

    // Once stopped.
    [[nodiscard]] long long writes() const { return m_writes; }

private:
    // A few milliseconds, as a running simulator writes; far more often than the watch's quiet
    // period, so that a watch that let them through would start a listing every second.
    static constexpr std::chrono::milliseconds writeInterval{5};

    void writeUntilStopped(const QString& deviceFolder)
    {
        const std::array folders{QDir(deviceFolder), QDir(deviceFolder + QStringLiteral("/data"))};
        for (int turn = 0; !m_stop; ++turn) {
            for (const QDir& folder : folders) {
                if (!writeIn(folder, turn)) {
                    m_failure = "the device could not write in " + folder.path().toStdString();
                    return;
                }
                ++m_writes;
            }
            std::this_thread::sleep_for(writeInterval);
        }
    }

    static bool writeIn(const QDir& folder, int turn)
    {
        static const QByteArray line = "what a running device writes\n";
        const auto writeTo = [&](const QString& name, QIODevice::OpenMode mode) {
            QFile file(folder.filePath(name));
            return file.open(mode) && file.write(line) == line.size();
        };
        switch (turn % 4) {
        case 0:
            return writeTo(QStringLiteral("activity.log"), QIODevice::Append);
        case 1:
            return writeTo(QStringLiteral("state"), QIODevice::WriteOnly | QIODevice::Truncate);
        case 2:
            return writeTo(QStringLiteral("scratch"), QIODevice::WriteOnly);
        default:
            return QFile::remove(folder.filePath(QStringLiteral("scratch")));
        }
    }

    std::atomic<bool> m_stop = false;
    // The writer's own until it is joined.
    long long m_writes = 0;
    std::string m_failure;
    // Last, so that it starts once the rest is made.
    std::thread m_writer;
};

struct Scratch {
    QTemporaryDir folder;
    QString home = folder.filePath(QStringLiteral("home"));
    QString setFolder = home + QStringLiteral("/Library/Developer/CoreSimulator/Devices");
    QString homeWithoutSet = folder.filePath(QStringLiteral("home-without-set"));
    // Booted, with a data/ folder: the device that writes.
    QString busyDevice;
};

const Scratch& scratch()
{
    static const Scratch made = [] {
        Scratch folders;
        QDir().mkpath(folders.homeWithoutSet);
        makeDeviceSet(simulatedToolsWithSetInHome(folders.home));
        const QString udid = QDir(folders.setFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot).value(0);
        writeDeviceState(folders.setFolder, udid, bootedStateCode);
        folders.busyDevice = QDir(folders.setFolder).filePath(udid);
        QDir(folders.busyDevice).mkpath(QStringLiteral("data"));
        return folders;
    }();
    return made;
}

void idleCpu(benchmark::State& state, bool deviceWrites)
{
    const Scratch& folders = scratch();
    const QList<std::pair<QString, QString>> app = offscreenAppEnvironment(folders.folder.path());
    const QList<std::pair<QString, QString>> watching = app + simulatedToolsWithSetInHome(folders.home);
    QList<std::pair<QString, QString>> notWatching = app + simulatedToolsWithSetIn(folders.setFolder);
    notWatching.append({QStringLiteral("HOME"), folders.homeWithoutSet});

    for (auto _ : state) {
        // Writing before the children start, so that it goes on over their whole idle span.
        std::optional<BusyDevice> device;
        if (deviceWrites)
            device.emplace(folders.busyDevice);
        StartedChild ours = startChild(watchingRole, watching);
        StartedChild floor = startChild(notWatchingRole, notWatching);
        IdleSpan oursSpan;
        IdleSpan floorSpan;
        std::string failure;
        // Both are waited for whatever happens to the other.
        for (auto [child, span] : {std::pair{&ours, &oursSpan}, std::pair{&floor, &floorSpan}}) {
            try {
                *span = idleSpanOf(*child);
            } catch (const std::exception& error) {
                failure = error.what();
            }
        }
        if (device && failure.empty())
            failure = device->stop();
        if (failure.empty() && (!oursSpan.watching || floorSpan.watching))
            failure = "the app watched the device set where it should not, or did not where it should";
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            break;
        }
        state.SetIterationTime(oursSpan.seconds);
        state.counters["ours_cpu_seconds"] = oursSpan.processorSeconds;
        state.counters["floor_cpu_seconds"] = floorSpan.processorSeconds;
        if (device)
            state.counters["device_writes"] = static_cast<double>(device->writes());
    }
}

} // namespace

// One pair of children per repetition: the medians that scripts/bench reads are medians over fresh
// processes.
BENCHMARK_CAPTURE(idleCpu, quiet, false)
    ->Name("idle-cpu")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(idleCpu, device_writing, true)
    ->Name("idle-cpu/device-writing")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    rememberProgram(argv[0]);
    if (childRole() == watchingRole || childRole() == notWatchingRole)
        return idleApp(argc, argv);
    const QTemporaryDir environmentFolder;
    useFixedEnvironment(environmentFolder.path(), QStringLiteral(VELKARO_SIMULATED_TOOLS));
    return runRegisteredBenchmarks(argc, argv);
}
