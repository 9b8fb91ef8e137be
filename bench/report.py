#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Turns the benchmark programs' JSON results into one table: each case against its floor.

Usage: report.py [--markdown] RESULT.json...
Exits 1 when a case with a budget is over it, 2 when a result is missing.
"""
import json
import re
import sys

MIB = 1024 * 1024

# (case, our benchmark, floor benchmark, measure, budget): a budget is ("ratio", most) or
# ("difference", most bytes); None shows the figures for context only.
CASES = [
    ("1. listing, 100 devices", "listing/ours/100", "listing/floor/100", "time", None),
    ("1. listing, 1,000 devices", "listing/ours/1000", "listing/floor/1000", "time", None),
    ("1. listing, 10,000 devices", "listing/ours/10000", "listing/floor/10000", "time", ("ratio", 6.0)),
    ("2. marking 1,000 favourites, 10,000 devices", "marking/ours/10000", "marking/floor/10000", "time",
     ("ratio", 1.2)),
    ("3. runner, per command", "runner/ours", "runner/floor", "time", ("ratio", 3.0)),
    ("4. start-up to first frame", "startup/ours", "startup/floor", "time", ("ratio", 1.5)),
    ("4. start-up peak memory", "startup/ours", "startup/floor", "peak_bytes", ("ratio", 1.25)),
    ("5. memory held by a listing (10,000 - 10)", "listing-memory/ours/10000", "listing-memory/floor/10",
     "peak_bytes", ("difference", 8 * MIB)),
]

UNIT_SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
# Parts of a run name that say how it ran, not what it measures.
RUN_DETAIL = re.compile(r"/(iterations|repeats|min_time|threads):[^/]*|/manual_time|/real_time")


def medians(paths):
    found = {}
    for path in paths:
        with open(path, encoding="utf-8") as file:
            for run in json.load(file)["benchmarks"]:
                if run.get("aggregate_name") != "median" or run.get("error_occurred"):
                    continue
                name = RUN_DETAIL.sub("", run["run_name"])
                found[name] = {
                    "time": run["real_time"] * UNIT_SECONDS[run["time_unit"]],
                    "peak_bytes": run.get("peak_bytes"),
                }
    return found


def show_time(seconds):
    for unit, scale in (("s", 1.0), ("ms", 1e-3), ("µs", 1e-6)):
        if seconds >= scale:
            return f"{seconds / scale:.3g} {unit}"
    return f"{seconds / 1e-9:.3g} ns"


def show(value, measure):
    return show_time(value) if measure == "time" else f"{value / MIB:.1f} MiB"


def rows(found):
    for case, ours_name, floor_name, measure, budget in CASES:
        ours = found.get(ours_name, {}).get(measure)
        floor = found.get(floor_name, {}).get(measure)
        if ours is None or floor is None:
            yield [case, "missing", "missing", "", budget_text(budget), "no result"], False
            continue
        if budget and budget[0] == "difference":
            compared = f"+{(ours - floor) / MIB:.1f} MiB"
            within = ours - floor <= budget[1]
        else:
            compared = f"{ours / floor:.2f}x"
            within = budget is None or ours / floor <= budget[1]
        verdict = "—" if budget is None else ("yes" if within else "NO")
        yield [case, show(ours, measure), show(floor, measure), compared, budget_text(budget), verdict], within


def budget_text(budget):
    if budget is None:
        return "—"
    if budget[0] == "difference":
        return f"≤ +{budget[1] / MIB:.0f} MiB"
    return f"≤ {budget[1]:g}x"


HEADER = ["case", "ours (median)", "floor (median)", "ratio", "budget", "within budget"]


def main(argv):
    markdown = "--markdown" in argv
    paths = [arg for arg in argv if arg != "--markdown"]
    found = medians(paths)
    table = list(rows(found))
    lines = [HEADER] + [row for row, _ in table]
    if markdown:
        print("| " + " | ".join(HEADER) + " |")
        print("| " + " | ".join("---" if i == 0 else "---:" for i in range(len(HEADER))) + " |")
        for row in lines[1:]:
            print("| " + " | ".join(row) + " |")
    else:
        widths = [max(len(row[i]) for row in lines) for i in range(len(HEADER))]
        for index, row in enumerate(lines):
            print("  ".join(cell.ljust(widths[i]) if i == 0 else cell.rjust(widths[i]) for i, cell in enumerate(row)))
            if index == 0:
                print("  ".join("-" * width for width in widths))
    if any(row[1] == "missing" for row, _ in table):
        return 2
    return 0 if all(within for _, within in table) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
