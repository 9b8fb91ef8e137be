# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# Runs a preset's tests and, when some fail, repeats after CTest's summary what each failed test
# said of its failures, so that the last lines of a run say what went wrong as well as where: a run
# is often read from its tail only. Sourced by scripts/test, in each root it tests in.

# test_preset PRESET: every test of the preset's build, two at a time.
test_preset() {
  local folder=build
  case $1 in
    ci | dev) ;;
    *) folder=build-$1 ;;
  esac
  ctest --preset "$1" --parallel 2 && return
  print_failures "$folder/Testing/Temporary/LastTest.log"
  return 1
}

# print_failures LOG: of each test in CTest's log that did not pass, its failure lines (Qt Test's
# FAIL! and Loc:, a fatal message, a sanitizer's report) and its totals.
print_failures() {
  [ -f "$1" ] || return 0
  awk '
    /^[0-9]+\/[0-9]+ Test: / { name = $3; said = ""; passed = 0 }
    /^(FAIL!|   Loc:|QFATAL|Totals:)/ || /(ERROR|SUMMARY): [A-Za-z]*Sanitizer/ { said = said "  " $0 "\n" }
    /^Test Passed\./ { passed = 1 }
    /^"[^"]*" end time:/ { if (!passed) printf "== What %s said of its failures\n%s", name, said }
  ' "$1"
}
