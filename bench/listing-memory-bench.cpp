// SPDX-License-Identifier: MIT

// Case 5: the memory a listing holds, as the peak of a process that lists 10,000 devices through
// the page state against one that lists 10. Every run is a fresh process.
#include "child-process.h"
#include "fixed-environment.h"
#include "listing-generator.h"
#include "page/simulator-list-page-state.h"
#include "platform/preference-store.h"
#include "run-benchmarks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <map>

namespace {

// Passed to runChild by the parent and compared with childRole() in main, so both sides must use
// this one constant.
constexpr std::string_view childRoleName = "list";

// The child: the page's own start, then the report once the listing has landed in its model.
int listOnce(int argc, char** argv)
{
    // The application object must exist before the event loop runs. The store is declared before
    // the page, which holds a pointer to it, and so is destroyed after it.
    QCoreApplication app(argc, argv);
    PreferenceStore store;
    store.registerPlatformFormat();
    SimulatorListPageState page(PageEnvironment{&store, {}});
    // Connected before componentComplete() sets the page going, so that no change of the loading
    // state can be missed. The signal also comes when loading begins, hence the test for its end.
    QObject::connect(&page, &SimulatorListPageState::isLoadingChanged, &page, [&page] {
        if (!page.isLoading())
            reportAndExit(std::to_string(page.simulators()->rowCount()));
    });
    page.componentComplete();
    return QCoreApplication::exec();
}

// Made on first use and removed when the process ends, so the listing files outlast the
// repetitions that share them. The child returns from main through listOnce and never makes one.
const QTemporaryDir& scratch()
{
    static const QTemporaryDir folder;
    return folder;
}

// Writes each size's file once, for example listing-10000.json, and returns the same path to later
// repetitions.
QString listingFile(std::size_t deviceCount)
{
    static std::map<std::size_t, QString> files;
    auto [entry, isNew] = files.try_emplace(deviceCount);
    if (isNew) {
        entry->second = QDir(scratch().path()).filePath(QStringLiteral("listing-%1.json").arg(deviceCount));
        QFile file(entry->second);
        const std::string listing = generatedListing(deviceCount);
        const auto size = static_cast<qint64>(listing.size());
        // A short write counts as a failure as well, since a truncated listing would spoil the
        // figure. The file closes at the end of this block, before a child can be given its path.
        if (!file.open(QIODevice::WriteOnly) || file.write(listing.data(), size) != size)
            throw std::runtime_error("could not write the listing file");
    }
    return entry->second;
}

void listingMemory(benchmark::State& state)
{
    const auto deviceCount = static_cast<std::size_t>(state.range(0));
    const QDir folder(scratch().path());
    QList<std::pair<QString, QString>> environment = simulatedToolsEnvironment(folder.path());
    environment.append({{QStringLiteral("VELKARO_SIMULATED_LISTING"), listingFile(deviceCount)},
                        {QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config"))}});
    std::int64_t peakBytes = 0;
    for (auto _ : state) {
        const ChildRun run = runChild(childRoleName, environment);
        // A child that listed too few devices would show a flattering peak, so its row count must
        // match before its figures are taken.
        if (run.report != std::to_string(deviceCount)) {
            state.SkipWithError("the page listed the wrong number of devices");
            break;
        }
        // The time comes from the child's run, not from this loop's own clock, which is why the
        // benchmarks are registered with UseManualTime.
        state.SetIterationTime(run.secondsToReport);
        // Keeps the highest peak of the iterations; with the single iteration registered below,
        // that is the one child's own.
        peakBytes = std::max(peakBytes, run.peakBytes);
    }
    state.counters["peak_bytes"] = static_cast<double>(peakBytes);
}

} // namespace

// One child per repetition: the medians that scripts/bench reads are medians over fresh processes.
BENCHMARK(listingMemory)
    ->Name("listing-memory/ours")
    ->Arg(10000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// The same code with 10 devices: what it uses is mostly the process itself, so the difference from
// the other case is the cost of 9,990 more devices.
BENCHMARK(listingMemory)
    ->Name("listing-memory/floor")
    ->Arg(10)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Comes before the role check. A child then leaves through listOnce before the fixed
    // environment is set up, and so keeps the one its parent gave it.
    rememberProgram(argv[0]);
    if (childRole() == childRoleName)
        return listOnce(argc, argv);
    const QTemporaryDir environmentFolder;
    useFixedEnvironment(environmentFolder.path(), QStringLiteral(VELKARO_SIMULATED_TOOLS));
    return runRegisteredBenchmarks(argc, argv);
}
