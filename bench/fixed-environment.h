// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

// Every benchmark program runs under an environment of its own, the same whatever its caller's, and
// the app and the tools that it starts inherit it: a caller's PATH with a Python version manager's
// shims first made each run of the simulated tools start a shell script before the interpreter,
// which moved the start-up figures of both sides by half (docs/performance.md). Called first in
// main, before any thread starts. Of the caller's variables only the benchmarks' own settings
// (VELKARO_BENCH_*) stay; then
//   PATH             `toolsFolder` first, then the system's own folders
//   HOME, XDG_*      folders under `scratchFolder`, made as needed
//   LANG             a UTF-8 locale that every system has
//   QT_QPA_PLATFORM  offscreen
void useFixedEnvironment(const QString& scratchFolder, const QString& toolsFolder);
