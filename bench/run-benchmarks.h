// SPDX-License-Identifier: MIT

#pragma once

// Runs the benchmarks registered in this program with its command line, as Google Benchmark's own
// main does; the programs here need a main of their own for what comes before.
int runRegisteredBenchmarks(int argc, char** argv);
