#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Parses every file of ours that the build compiles against libc++, the standard library that
Apple's clang builds with: a standard header that a file uses but does not include, which
libstdc++ happens to pull in through another header, fails here as it would on a Mac.

    libcxx-check.py [--headers FOLDER] [--jobs N] COMPILE_COMMANDS FOLDER...

Each compile command of a file under one of the folders (relative to the current directory) is
run again through clang++ with -stdlib=libc++ -fsyntax-only, keeping only its include folders,
macros and language standard: the other flags are the build compiler's (g++'s on Linux). With
--headers, libc++'s headers are taken from that folder instead of clang's own: an older clang
parses a newer libc++, nearer to Apple's, as well. Qt and Boost are built against libstdc++, but
parsing their headers needs neither library. Prints each failing file's errors and exits 1 when
there is any.
"""

import argparse
import json
import os
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

# Flags kept with their value, as one word ("-DX") or two ("-isystem dir").
KEPT_WITH_VALUE = ("-I", "-isystem", "-iquote", "-idirafter", "-D", "-U", "-include")


def libcxx_command(entry, headers):
    words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    # libc++'s own way of leaving out the headers that its headers include only for old code's
    # sake, as its newer releases do by default.
    command = ["clang++", "-stdlib=libc++", "-fsyntax-only", "-w", "-D_LIBCPP_REMOVE_TRANSITIVE_INCLUDES"]
    if headers:
        command += ["-nostdinc++", "-isystem", headers]
    i = 1
    while i < len(words):
        word = words[i]
        if word in KEPT_WITH_VALUE and i + 1 < len(words):
            command += [word, words[i + 1]]
            i += 2
            continue
        if word.startswith(KEPT_WITH_VALUE) or word.startswith("-std="):
            command.append(word)
        i += 1
    return command + [entry["file"]]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--headers")
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    parser.add_argument("compile_commands")
    parser.add_argument("folders", nargs="+")
    arguments = parser.parse_args()

    def check(entry):
        result = subprocess.run(libcxx_command(entry, arguments.headers), cwd=entry["directory"],
                                capture_output=True, text=True)
        return entry["file"], result.returncode, result.stderr

    roots = tuple(os.path.join(os.path.abspath(folder), "") for folder in arguments.folders)
    with open(arguments.compile_commands, encoding="utf-8") as file:
        entries = [entry for entry in json.load(file)
                   if os.path.abspath(os.path.join(entry["directory"], entry["file"])).startswith(roots)]
    failed = 0
    with ThreadPoolExecutor(max_workers=arguments.jobs) as pool:
        for path, status, errors in pool.map(check, entries):
            if status != 0:
                failed += 1
                print(f"{os.path.relpath(path)}: does not parse against libc++\n{errors}", end="")
    if failed:
        print(f"{failed} of {len(entries)} files do not parse against libc++")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
