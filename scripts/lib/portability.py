#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Finds what would break on a Mac although it works here, so that Linux CI fails on it:

- C++: Linux-only headers, calls and paths (prctl, /proc, inotify, epoll, ...) outside a branch of
  `#if defined(Q_OS_LINUX)` (or `__linux__`);
- shell scripts: what macOS's own bash 3.2 lacks (associative arrays, mapfile, case conversion,
  `|&`, `&>>`, `{fd}>` redirections, ...), a possibly empty array expanded under `set -u` (an
  "unbound variable" before bash 4.4) where its count was not looked at first in the same function,
  and a reader that leaves early (`grep -q`, `head`, ...) after a pipe, whose writer then dies of
  SIGPIPE and fails the pipeline under pipefail (every script of ours runs under it).

    portability.py FILE...    prints one line per finding and exits 1 when there is any
"""

import re
import sys

LINUX_ONLY_CXX = [
    (re.compile(r"#\s*include\s*<(sys/(prctl|epoll|inotify|signalfd|eventfd|timerfd|sysinfo|sendfile)"
                r"|linux/[^>]*|mntent|malloc)\.h>"), "a Linux-only header", False),
    (re.compile(r"\b(prctl|epoll_\w+|inotify_\w+|signalfd|eventfd|timerfd_\w+|memfd_create|pipe2|accept4"
                r"|sysinfo|mallinfo2?|malloc_trim|get_nprocs|sched_getaffinity)\s*\("), "a Linux-only call", False),
    (re.compile(r"\b(PR_SET_\w+|O_TMPFILE|O_PATH|CLOCK_BOOTTIME)\b"), "a Linux-only constant", False),
    (re.compile(r"\"/(proc|sys)/"), "a Linux-only path", True),
]

LINUX_MACRO = re.compile(r"\b(Q_OS_LINUX|__linux__|__linux)\b")


def cxx_code(text, keep_strings):
    """The text with comments blanked out, and strings too unless kept; line breaks where they were."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            i = n if end < 0 else end
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
        elif c == "R" and (m := re.match(r'R"([^(\s]*)\(', text[i:])):
            close = ")" + m.group(1) + '"'
            end = text.find(close, i + m.end())
            end = n if end < 0 else end + len(close)
        elif c in "\"'":
            end = i + 1
            while end < n and text[end] != c and text[end] != "\n":
                end += 2 if text[end] == "\\" else 1
            end = min(end + 1, n)
        else:
            out.append(c)
            i += 1
            continue
        literal = c in "\"'R" and not text.startswith("/*", i)
        out.append(text[i:end] if literal and keep_strings else "\n" * text.count("\n", i, end))
        i = end
    return "".join(out)


def check_cxx(path, text):
    findings = []
    # One entry per open conditional: whether its branch now is Linux-only, and whether its
    # condition named Linux (its #else then is not Linux).
    stack = []
    with_strings = cxx_code(text, keep_strings=True).split("\n")
    for number, line in enumerate(cxx_code(text, keep_strings=False).split("\n"), 1):
        directive = re.match(r"\s*#\s*(if|ifdef|ifndef|elif|else|endif)\b(.*)", line)
        if directive:
            kind, condition = directive.groups()
            names_linux = bool(LINUX_MACRO.search(condition))
            positive = names_linux and kind != "ifndef" and not re.search(r"!\s*(defined)?\s*\(?\s*" +
                                                                          LINUX_MACRO.pattern, condition)
            if kind in ("if", "ifdef", "ifndef"):
                stack.append([positive, names_linux])
            elif kind == "elif" and stack:
                stack[-1] = [positive, stack[-1][1] or names_linux]
            elif kind == "else" and stack:
                stack[-1] = [stack[-1][1] and not stack[-1][0], stack[-1][1]]
            elif kind == "endif" and stack:
                stack.pop()
            if not line.lstrip().startswith("#include"):
                continue
        if any(linux for linux, _ in stack):
            continue
        for pattern, what, in_strings in LINUX_ONLY_CXX:
            if pattern.search(with_strings[number - 1] if in_strings else line):
                findings.append(f"{path}:{number}: {what} outside a Linux guard: "
                                f"{with_strings[number - 1].strip()}")
                break
    return findings


BASH_32_MISSING = [
    (re.compile(r"\b(declare|local|typeset)\s+(-\w*\s+)*-\w*[An]"), "associative arrays and name references"),
    (re.compile(r"\b(mapfile|readarray|coproc)\b"), "mapfile, readarray and coproc"),
    (re.compile(r"\$\{!?\w+(\[[^]]*\])?(\^\^?|,,?)[^}]*\}"), "case conversion in an expansion"),
    (re.compile(r"\$\{\w+(\[[^]]*\])?@[QEPAaKkULu]\}"), "transformations in an expansion"),
    (re.compile(r"\|&"), "|&"),
    (re.compile(r"&>>"), "&>>"),
    (re.compile(r"\{\w+\}[<>]"), "a file descriptor in a variable ({fd}>)"),
    (re.compile(r";;&|;&"), "case fall-through"),
    (re.compile(r"\bwait\s+-n\b|\bdeclare\s+-g\b|\[\[\s+-v\b|\bshopt\s+-s\s+(globstar|lastpipe)"),
     "wait -n, declare -g, [[ -v and globstar or lastpipe"),
    (re.compile(r"\$\{?(EPOCHSECONDS|EPOCHREALTIME|BASHPID)\b"), "EPOCHSECONDS, EPOCHREALTIME and BASHPID"),
    (re.compile(r"\$\{\w+\[-\d+\]\}"), "negative subscripts"),
    (re.compile(r"printf\s+(-v\s+\w+\s+)?['\"][^'\"]*%\("), "printf's %(...)T"),
]

EARLY_LEAVING_READER = re.compile(
    r"^\s*(grep\s+(.*\s)?-(\w*[qm]\w*|-quiet|-silent|-max-count)\b|head\b|awk\s.*\bexit\b)")


def shell_lines(text):
    """(first line number, logical line) pairs: comments dropped, continued lines joined."""
    logical, start, pending = [], 1, ""
    for number, raw in enumerate(text.split("\n"), 1):
        line = raw if not raw.lstrip().startswith("#") else ""
        line = re.sub(r"\s#\s.*$", "", line) if "'" not in line and '"' not in line else line
        if not pending:
            start = number
        if line.endswith("\\"):
            pending += line[:-1]
            continue
        pending += line
        if re.search(r"(\||&&)\s*$", pending):
            pending += " "
            continue
        logical.append((start, pending))
        pending = ""
    if pending:
        logical.append((start, pending))
    return logical


def pipeline_readers(line):
    """The commands after a single '|' in LINE, quoted text left out of the splitting."""
    unquoted = re.sub(r"'[^']*'|\"(\\.|[^\"\\])*\"", lambda m: "x" * len(m.group(0)), line)
    cuts = [m.start() for m in re.finditer(r"(?<![|>])\|(?![|&])", unquoted)]
    ends = cuts[1:] + [len(line)]
    return [re.split(r"\|\||&&|;", line[cut + 1:end])[0] for cut, end in zip(cuts, ends)]


def check_shell(path, text):
    findings = []
    lines = shell_lines(text)
    # Arrays made empty, or of a command's output.
    maybe_empty = {name for name, _ in re.findall(r"\b(\w+)=\((\)|\s*\$\()", text)}
    counted = set()
    for number, line in lines:
        if re.match(r"\s*\w+\(\)\s*\{", line):
            counted = set()
        for pattern, what in BASH_32_MISSING:
            if pattern.search(line):
                findings.append(f"{path}:{number}: not in bash 3.2 ({what}): {line.strip()}")
        guarded = re.sub(r"\$\{(\w+)\[[@*]\]\+\"\$\{\1\[[@*]\]\}\"\}", "", line)
        for match in re.finditer(r"\$\{(#?)(\w+)\[[@*]\]\}", guarded):
            count, name = match.groups()
            if count:
                counted.add(name)
            elif name in maybe_empty and name not in counted:
                findings.append(f"{path}:{number}: \"{name}\" may be empty here, which bash before 4.4 "
                                f"calls unbound under set -u: check its count first or write "
                                f"${{{name}[@]+\"${{{name}[@]}}\"}}: {line.strip()}")
        # Every script runs under pipefail, and the libraries are sourced into them.
        for reader in pipeline_readers(line):
            if EARLY_LEAVING_READER.match(reader):
                findings.append(f"{path}:{number}: under pipefail a reader that leaves early fails the "
                                f"pipeline when its writer dies of SIGPIPE: {line.strip()}")
    return findings


def main(paths):
    findings = []
    for path in paths:
        with open(path, encoding="utf-8") as file:
            text = file.read()
        if re.search(r"\.(cpp|h|hpp|mm)$", path):
            findings += check_cxx(path, text)
        else:
            findings += check_shell(path, text)
    for finding in findings:
        print(finding)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
