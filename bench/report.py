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

# (case, our benchmark, floor benchmark, measure, budget). The measure is "time" (the benchmark's
# own), a counter, or a pair of counters (ours, the floor's) when one benchmark measures both sides;
# counters named *_seconds are times, peak_bytes is memory, any other is a count. A budget is
# ("ratio", most), ("difference", most in the measure's unit), ("within", factor, tolerance in the
# measure's unit) for ours ≤ factor × floor + tolerance, or ("most", count) for ours alone; None
# shows the figures for context only.
CASES = [
    ("1. listing, 100 devices", "listing/ours/100", "listing/floor/100", "time", None),
    ("1. listing, 1,000 devices", "listing/ours/1000", "listing/floor/1000", "time", None),
    ("1. listing, 10,000 devices", "listing/ours/10000", "listing/floor/10000", "time", ("ratio", 2.0)),
    ("2. marking 1,000 favourites, 10,000 devices", "marking/ours/10000", "marking/floor/10000", "time",
     ("ratio", 1.1)),
    ("3. runner, per command", "runner/ours", "runner/floor", "time", ("ratio", 3.0)),
    ("4. start-up to first frame", "startup/ours", "startup/floor", "time", ("ratio", 1.25)),
    ("4. start-up peak memory", "startup/ours", "startup/floor", "peak_bytes", ("ratio", 1.25)),
    # To the first frame with the devices listed; the floor lists the same devices' names in a plain
    # list, where a card also draws the identifier, the state, the heart and Boot (see
    # docs/performance.md for what each costs). The budget guards the cards as they are now.
    ("4. start-up to first listed frame", "startup-listed/ours", "startup-listed/floor", "time", ("ratio", 1.6)),
    ("5. memory held by a listing (10,000 - 10)", "listing-memory/ours/10000", "listing-memory/floor/10",
     "peak_bytes", ("difference", 8 * MIB)),
    # The aim is 300 ms with a listing of 100 ms (the floor). The card shows the state read from the
    # device.plist without waiting for the quiet period or the listing, which confirms it later; the
    # budget still allows for the way through the follow-up, which the own part's budget does not.
    ("6. live update, a state changed on disk to its card", "live-update/ours", "live-update/floor", "time",
     ("difference", 0.200)),
    # What a Mac user waits for: hearing the change, reading the device.plist, updating the model and
    # drawing the frame. Nothing of it is waited on purpose.
    ("6. live update, the app's own part", "live-update/ours", "live-update/ours", "own_seconds",
     ("most", 0.050)),
    # Idle is near zero on both sides: the tolerance is the measurement's resolution, and then some.
    ("7. idle processor time over 60 s", "idle-cpu", "idle-cpu", ("ours_cpu_seconds", "floor_cpu_seconds"),
     ("within", 1.05, 0.010)),
    # The same floor, which watches nothing: the writes that the watch hears and lets pass must
    # cost no more than the idle case's tolerance.
    ("7. idle processor time over 60 s, a booted device writing", "idle-cpu/device-writing",
     "idle-cpu/device-writing", ("ours_cpu_seconds", "floor_cpu_seconds"), ("within", 1.05, 0.010)),
    ("8. follow-up of 1,000 devices, one state changed", "follow-up/ours/1000", "follow-up/floor/1000", "time",
     ("ratio", 0.5)),
    ("8. cards on screen not kept by the follow-up", "follow-up/ours/1000", "follow-up/floor/1000",
     "cards_not_kept", ("most", 0)),
    # Less than one frame at 60 Hz for each keystroke, whatever the floor.
    ("9. filter, one keystroke over 1,000 devices", "filter/ours/1000", "filter/floor/1000", "keystroke_seconds",
     ("most", 1 / 60)),
    # Ready within one frame at 60 Hz once both listings have arrived, whatever the floor.
    ("10. New Device dialog ready, 200 device types and 30 runtimes", "new-device/ours/200x30",
     "new-device/floor/200x30", "time", ("most", 1 / 60)),
    # Within 100 ms of asking, whatever the floor: libplist alone parsing the same property lists.
    ("11. a device's 50 apps read from disk", "apps-on-disk/ours/50", "apps-on-disk/floor/50", "time",
     ("most", 0.100)),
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
                # Counters are members of the run beside Google Benchmark's own.
                found[name] = {key: value for key, value in run.items() if isinstance(value, (int, float))}
                found[name]["time"] = run["real_time"] * UNIT_SECONDS[run["time_unit"]]
    return found


def unit_of(measure):
    if measure == "time" or measure.endswith("_seconds"):
        return "time"
    return "bytes" if measure == "peak_bytes" else "count"


def show_time(seconds):
    for unit, scale in (("s", 1.0), ("ms", 1e-3), ("µs", 1e-6)):
        if seconds >= scale:
            return f"{seconds / scale:.3g} {unit}"
    return f"{seconds / 1e-9:.3g} ns"


def show(value, unit):
    if unit == "time":
        return show_time(value)
    return f"{value / MIB:.1f} MiB" if unit == "bytes" else f"{value:g}"


def show_difference(value, unit):
    return ("+" if value >= 0 else "-") + show(abs(value), unit)


def compare(ours, floor, unit, budget):
    """What the ratio column shows, and whether ours is within the budget."""
    kind = budget[0] if budget else "ratio"
    if kind == "most":
        return "—", ours <= budget[1]
    if kind == "difference":
        return show_difference(ours - floor, unit), ours - floor <= budget[1]
    if kind == "within":
        return show_difference(ours - floor, unit), ours <= budget[1] * floor + budget[2]
    return f"{ours / floor:.2f}x", budget is None or ours / floor <= budget[1]


def rows(found):
    for case, ours_name, floor_name, measure, budget in CASES:
        ours_measure, floor_measure = measure if isinstance(measure, tuple) else (measure, measure)
        unit = unit_of(ours_measure)
        ours = found.get(ours_name, {}).get(ours_measure)
        floor = found.get(floor_name, {}).get(floor_measure)
        if ours is None or floor is None:
            yield [case, "missing", "missing", "", budget_text(budget, unit), "no result"], False
            continue
        compared, within = compare(ours, floor, unit, budget)
        verdict = "—" if budget is None else ("yes" if within else "NO")
        yield [case, show(ours, unit), show(floor, unit), compared, budget_text(budget, unit), verdict], within


def budget_text(budget, unit):
    if budget is None:
        return "—"
    if budget[0] == "difference":
        return "≤ " + show_difference(budget[1], unit)
    if budget[0] == "within":
        return f"≤ {budget[1]:g}x + {show(budget[2], unit)}"
    if budget[0] == "most":
        return f"≤ {show(budget[1], unit)}"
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
