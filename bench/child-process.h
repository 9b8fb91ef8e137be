// SPDX-License-Identifier: MIT

#pragma once

#include <QList>
#include <QString>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

// Measurements that need a fresh process each time: the benchmark program runs itself again in a
// role named by an environment variable, and the child reports one line once it has got where the
// measurement ends.

// What one child run took, seen from the parent.
struct ChildRun {
    double secondsToReport = 0; // from just before the spawn to the child's report
    std::int64_t peakBytes = 0; // the child's own peak resident memory when it reported
    std::string report;         // the child's one line, without its newline
};

// Called first thing in main: remembers how to start this program again.
void rememberProgram(const char* argv0);

// The role this process was started in, or empty in the parent.
[[nodiscard]] std::string_view childRole();

// A child started and not yet waited for.
struct StartedChild {
    std::string role;
    int processId = 0;
    int reportDescriptor = -1;
    std::chrono::steady_clock::time_point start;
};

// Starts this program in `role`, with its standard output discarded and these variables added to
// the environment. Throws std::runtime_error when the child cannot start.
[[nodiscard]] StartedChild startChild(std::string_view role,
                                      const QList<std::pair<QString, QString>>& environment = {});

// Waits until the child has reported and ended. Throws std::runtime_error when it ends without a
// report.
ChildRun waitForChild(StartedChild& child);

// Starts a child and waits for it: one measurement at a time.
ChildRun runChild(std::string_view role, const QList<std::pair<QString, QString>>& environment = {});

// In the child: sends the report and ends at once, without tearing anything down, so that the
// peak stays the one the measurement reached.
[[noreturn]] void reportAndExit(std::string_view line);

// The simulated developer tools first on PATH, and a fresh folder for their state.
[[nodiscard]] QList<std::pair<QString, QString>> simulatedToolsEnvironment(const QString& scratchFolder);
