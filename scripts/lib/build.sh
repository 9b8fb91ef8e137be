# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# Configures and builds incrementally into build/ (or into the given preset's folder). Sourced by
# scripts/run and scripts/test. Under CI every warning is an error.

build_preset() {
  if [ -n "${CI:-}" ]; then echo ci; else echo dev; fi
}

# build_project [PRESET [TARGET...]]: every target unless some are named.
build_project() {
  local preset=${1:-$(build_preset)}
  [ $# -eq 0 ] || shift
  cmake --preset "$preset" >/dev/null || return
  if [ $# -eq 0 ]; then
    cmake --build --preset "$preset"
  else
    cmake --build --preset "$preset" --target "$@"
  fi
}

# How many jobs to run at once, on Linux and macOS alike: CMAKE_BUILD_PARALLEL_LEVEL where it is
# set (a shared machine's share for the build), otherwise one per processor.
parallel_jobs() {
  echo "${CMAKE_BUILD_PARALLEL_LEVEL:-$(getconf _NPROCESSORS_ONLN)}"
}
