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

# The processors this machine has, on Linux and macOS alike.
core_count() {
  getconf _NPROCESSORS_ONLN
}
