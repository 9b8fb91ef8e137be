#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Finds what would break on a Mac although it works here, so that Linux CI fails on it:

- C++: Linux-only headers, calls and paths (prctl, /proc, inotify, epoll, ...) outside a branch of
  `#if defined(Q_OS_LINUX)` (or `__linux__`);
- shell scripts: what macOS's own bash 3.2 lacks (associative arrays, mapfile, case conversion,
  `|&`, `&>>`, `{fd}>` redirections, ...) or cannot parse (a `case` pattern without its leading
  `(`, or a here-document, inside `$( ... )`), a possibly empty array expanded under `set -u` (an
  "unbound variable" before bash 4.4) where its count was not looked at first in the same function,
  a reader that leaves early (`grep -q`, `head`, ...) after a pipe, whose writer then dies of
  SIGPIPE and fails the pipeline under pipefail (every script of ours runs under it), and GNU-only
  tools and flags (`sed -i` without a suffix, `readlink -f`, `stat -c`, `date +%N`, `xargs -r`,
  `grep -P`, `find -printf`, `timeout`, `nproc`, `sha256sum`) outside code that only Linux runs.

Code that only Linux runs, where GNU's tools may be used:
  - a file whose leading comment has a line `# linux-only: WHY`;
  - a function whose comment right above it has such a line;
  - the branch of `if [ "$(uname -s)" = Linux ]` (or `elif`; the `else` of `!= Linux`), from its
    line to the `elif`, `else` or `fi` at the `if`'s own indentation (the scripts are formatted, so
    a block ends where its indentation comes back);
  - the `Linux)` branch of `case "$(uname -s)" in`, up to its `;;`;
  - a line that starts with `[ "$(uname -s)" != Linux ] ||` or `[ "$(uname -s)" = Linux ] &&`.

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


def parse_errors_of_bash_32(text):
    """(offset, what) for each construct that bash 3.2 misparses inside `$( ... )`: it takes the
    first unbalanced `)` for the end of the substitution, and reads a here-document's body as code."""
    findings = []
    n = len(text)

    def skip_quoted(i):  # i at a quote; returns the index after its closing one
        quote = text[i]
        i += 1
        while i < n and text[i] != quote:
            if quote == '"' and text[i] == "\\":
                i += 1
            elif quote == '"' and text.startswith("$(", i) and not text.startswith("$((", i):
                i = code(i + 2, inside=True)
                continue
            i += 1
        return i + 1

    def skip_to_closing(i, opening, closing):  # i after an opening; returns the index after its closing
        depth = 1
        while i < n and depth:
            depth += {opening: 1, closing: -1}.get(text[i], 0)
            i += 1
        return i

    def code(i, inside):
        """Scans code from i to its end, or to the `)` that ends the substitution when inside one;
        returns the index after it."""
        depth = 0
        cases = []  # each open case: "word", "pattern" or "body"
        word_start = True
        heredocs = []
        while i < n:
            c = text[i]
            if c == "\n" and heredocs:
                for delimiter, tabs in heredocs:
                    end = i + 1
                    while end < n:
                        line_end = text.find("\n", end)
                        line_end = n if line_end < 0 else line_end
                        line = text[end:line_end]
                        end = line_end + 1
                        if (line.lstrip("\t") if tabs else line) == delimiter:
                            break
                    i = end - 1
                heredocs = []
            if c in " \t\n;&|":
                if text.startswith(";;", i) and cases:
                    cases[-1] = "pattern"
                    i += 3 if text.startswith(";;&", i) else 2
                elif c == ";" and text.startswith(";&", i) and cases:
                    cases[-1] = "pattern"
                    i += 2
                else:
                    i += 1
                word_start = True
                continue
            if cases and cases[-1] == "pattern" and not re.match(r"esac\b", text[i:]):
                if c == "(":
                    i += 1
                elif inside:
                    findings.append((i, "a case pattern without its leading ( inside $( ... )"))
                while i < n and text[i] != ")":
                    i = skip_quoted(i) if text[i] in "'\"" else i + 2 if text[i] == "\\" else i + 1
                cases[-1] = "body"
                i += 1
                word_start = True
                continue
            if c == "#" and word_start:
                end = text.find("\n", i)
                i = n if end < 0 else end
                continue
            if c in "'\"":
                i = skip_quoted(i)
            elif c == "\\":
                i += 2
            elif c == "`":
                end = text.find("`", i + 1)
                i = n if end < 0 else end + 1
            elif text.startswith("$((", i) or (word_start and text.startswith("((", i)):
                i = skip_to_closing(i + 3 if c == "$" else i + 2, "(", ")")
            elif text.startswith("$(", i):
                i = code(i + 2, inside=True)
            elif text.startswith("${", i):
                i = skip_to_closing(i + 2, "{", "}")
            elif (m := re.match(r"<<(-?)\s*(['\"]?)(\w+)\2", text[i:])) and not text.startswith("<<<", i):
                if inside:
                    findings.append((i, "a here-document inside $( ... )"))
                heredocs.append((m.group(3), bool(m.group(1))))
                i += m.end()
            elif c == "(":
                depth += 1
                i += 1
            elif c == ")":
                i += 1
                if depth == 0 and inside:
                    return i
                depth = max(depth - 1, 0)
            elif word_start and (m := re.match(r"(case|in|esac)\b", text[i:])):
                keyword = m.group(1)
                if keyword == "case":
                    cases.append("word")
                elif keyword == "in" and cases and cases[-1] == "word":
                    cases[-1] = "pattern"
                elif keyword == "esac" and cases:
                    cases.pop()
                i += m.end()
            else:
                i += 1
            word_start = False
        return i

    code(0, inside=False)
    return findings


# After these a word is a command's name.
COMMAND_START = r"(?:^|[;&|(){`!]|\$\(|\b(?:then|do|else|elif|if|while|until|exec|command|time|sudo|env|as_root))\s*"

GNU_ONLY = [
    (re.compile(r"\bsed\s+(-\w+\s+)*(-[a-zA-Z]*i|--in-place)(\s|$)"), "sed -i without a suffix"),
    (re.compile(r"\breadlink\s+(-\w+\s+)*-\w*[fem]\b"), "readlink -f"),
    (re.compile(r"\bstat\s+(-\w+\s+)*(-\w*c|--format|--printf)\b"), "stat -c"),
    (re.compile(r"\bdate\b[^|;]*\+\S*%\d*N"), "date +%N"),
    (re.compile(r"\bxargs(\s+(-\w+|\d+|\"[^\"]*\"))*\s+(-[a-zA-Z0-9]*r|--no-run-if-empty)\b"), "xargs -r"),
    (re.compile(r"\b[ef]?grep(\s+-\S+)*\s+(-\w*P|--perl-regexp)"), "grep -P"),
    (re.compile(r"\bfind\b[^|;]*\s-f?printf\b"), "find -printf"),
] + [(re.compile(COMMAND_START + tool + r"\b(?![=-])"), tool) for tool in ("timeout", "nproc", "sha256sum")]

LINUX_MARKER = re.compile(r"^\s*#\s*linux-only:")
UNAME = r"\[\[?\s+\"?\$\(uname(\s+-s)?\)\"?\s+"
LINUX_IF = re.compile(r"^(\s*)(el)?if\s+" + UNAME + r"(?P<test>==?|!=)\s+\"?Linux\"?\s+\]")
LINUX_GUARD = re.compile(r"^\s*" + UNAME + r"(!=\s+\"?Linux\"?\s+\]\]?\s*\|\||==?\s+\"?Linux\"?\s+\]\]?\s*&&)")
UNAME_CASE = re.compile(r"^\s*case\s+\"?\$\(uname(\s+-s)?\)\"?\s+in\b")


def linux_only_lines(text):
    """The numbers of the lines that only Linux runs, by the rules in this module's description."""
    raw = text.split("\n")
    leading = []
    for line in raw:
        if not line.startswith("#"):
            break
        leading.append(line)
    if any(LINUX_MARKER.match(line) for line in leading):
        return set(range(1, len(raw) + 1))
    linux = set()
    number = 0
    while number < len(raw):
        line = raw[number]
        indent = len(line) - len(line.lstrip())
        function = re.match(r"\s*\w+\(\)\s*\{", line)
        above = number - 1
        marked = False
        while function and above >= 0 and raw[above].lstrip().startswith("#"):
            marked = marked or bool(LINUX_MARKER.match(raw[above]))
            above -= 1
        start = None
        if marked and not re.search(r"\}\s*$", line):
            start, ends = number, lambda rest: rest.startswith("}")
        elif (condition := LINUX_IF.match(line)) and condition.group("test") != "!=":
            if re.search(r"\bfi\b", line):
                linux.add(number + 1)
            else:
                start, ends = number, lambda rest: re.match(r"(elif|else|fi)\b", rest)
        elif condition:
            start, ends = None, None
            for later in range(number + 1, len(raw)):
                rest = raw[later][indent:]
                if len(raw[later]) - len(raw[later].lstrip()) == indent and re.match(r"else\b", rest):
                    start, ends = later, lambda rest: re.match(r"fi\b", rest)
                    break
                if len(raw[later]) - len(raw[later].lstrip()) == indent and re.match(r"(elif|fi)\b", rest):
                    break
        elif UNAME_CASE.match(line):
            for later in range(number + 1, len(raw)):
                if re.match(r"\s*esac\b", raw[later]):
                    break
                if re.match(r"\s*\(?Linux\)", raw[later]):
                    end = later
                    while end < len(raw) and ";;" not in raw[end]:
                        end += 1
                    linux.update(range(later + 1, end + 2))
        elif marked or LINUX_GUARD.match(line):
            linux.add(number + 1)
        if start is not None:
            end = start + 1
            while end < len(raw) and not (len(raw[end]) - len(raw[end].lstrip()) == indent and
                                          ends(raw[end][indent:])):
                end += 1
            linux.update(range(start + 1, end + 2))
        number += 1
    return linux


def check_shell(path, text):
    findings = []
    lines = shell_lines(text)
    for offset, what in parse_errors_of_bash_32(text):
        number = text.count("\n", 0, offset) + 1
        findings.append(f"{path}:{number}: bash 3.2 cannot parse {what}: {text.split(chr(10))[number - 1].strip()}")
    linux = linux_only_lines(text)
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
        if number not in linux:
            for pattern, what in GNU_ONLY:
                if pattern.search(line):
                    findings.append(f"{path}:{number}: GNU only ({what}) outside code that only Linux "
                                    f"runs: {line.strip()}")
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
