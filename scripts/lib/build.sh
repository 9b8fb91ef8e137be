# SPDX-License-Identifier: MIT
# Configures and builds incrementally into build/ (or into the given preset's folder). Sourced by
# scripts/run and scripts/test. Under CI every warning is an error.

build_preset() {
  if [ -n "${CI:-}" ]; then echo ci; else echo dev; fi
}

build_project() {
  local preset=${1:-$(build_preset)}
  cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset"
}
