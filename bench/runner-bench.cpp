// SPDX-License-Identifier: MIT

// Case 3: what the runner adds to each command it runs.
#include "fixed-environment.h"
#include "platform/command-runner.h"
#include "run-benchmarks.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

// macOS's unistd.h does not declare it.
extern char** environ; // NOLINT(readability-redundant-declaration)

namespace {

// From the event loop, as the page runs its commands; the runner's echo goes to our output.
void runnerTrue(benchmark::State& state)
{
    CommandRunner runner;
    const CommandLine command{QStringLiteral("true"), {}};
    for (auto _ : state) {
        CommandResult result = QCoro::waitFor(runner.run(command));
        benchmark::DoNotOptimize(result.exitCode);
    }
}

// The floor: the least that starting a program and learning its exit status takes.
void spawnTrue(benchmark::State& state)
{
    char program[] = "true";
    char* argv[] = {program, nullptr};
    for (auto _ : state) {
        pid_t child = 0;
        if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("posix_spawnp failed");
            break;
        }
        int status = 0;
        waitpid(child, &status, 0);
        benchmark::DoNotOptimize(status);
    }
}

} // namespace

BENCHMARK(runnerTrue)->Name("runner/ours")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(spawnTrue)->Name("runner/floor")->UseRealTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    const QTemporaryDir environmentFolder;
    useFixedEnvironment(environmentFolder.path(), QStringLiteral(VELKARO_SIMULATED_TOOLS));
    QCoreApplication app(argc, argv);
    return runRegisteredBenchmarks(argc, argv);
}
