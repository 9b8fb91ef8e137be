# SPDX-License-Identifier: MIT
"""The portability check finds what breaks on a Mac and lets alone what does not."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "lib"))
import portability  # noqa: E402

SHELL_FINDINGS = {
    "grep -q after a pipe": 'apt-cache policy "$name" | grep -q Candidate && echo yes',
    "grep -m after a pipe": "ps | grep -m1 bash",
    "head after a pipe, mid-pipeline": "find . | head -n 1 | wc -l",
    "an associative array": "declare -A seen=()",
    "mapfile": "mapfile -t lines < file",
    "case conversion": 'echo "${name,,}"',
    "a descriptor in a variable": 'exec {fd}>>"$lock"',
    "|&": "make |& tee log",
    "&>>": "make &>> log",
    "an empty array expanded": 'failed=()\nfor end in here; do echo "${failed[*]}"; done',
    "an array of a command's output expanded": 'files=($(ls))\nrm "${files[@]}"',
    "a bare case pattern inside $( )": 'x=$(case $f in\n  *.sh) echo "$f" ;;\nesac)',
    "a later bare case pattern inside $( )": 'x=$(case $f in (a) echo a ;; *) echo b ;; esac)',
    "a bare case pattern in a loop inside $( )": 'x=$(ls | while read -r f; do\n  case $f in\n'
                                                 '    *) echo "$f" ;;\n  esac\ndone)',
    "a bare case pattern inside quoted $( )": 'echo "$(case $f in a) echo a ;; esac)"',
    "a here-document inside $( )": 'x=$(cat <<EOF\nit\'s\nEOF\n)',
    "sed -i without a suffix": "sed -i 's/a/b/' file",
    "sed -Ei": "sed -Ei 's/a/b/' file",
    "readlink -f": 'here=$(readlink -f "$0")',
    "stat -c": 'size=$(stat -c %s "$file")',
    "date +%N": "start=$(date +%s%N)",
    "xargs -r": "find . -name '*.o' | xargs -r rm",
    "xargs -0r after options": "xargs -P 4 -0r rm",
    "grep -P": "grep -oP '\\d+' file",
    "find -printf": "find . -type f -printf '%s\\n'",
    "timeout": "timeout 20 make",
    "nproc in a substitution": 'make -j"$(nproc)"',
    "sha256sum after a pipe": "echo x | sha256sum",
    "GNU's tools in the other branch of a Linux test": 'if [ "$(uname -s)" = Linux ]; then\n  true\n'
                                                       'else\n  nproc\nfi',
    "GNU's tools after a Linux branch": 'if [ "$(uname -s)" = Linux ]; then\n  nproc\nfi\nnproc',
    "GNU's tools in another branch of a case": 'case "$(uname -s)" in\n  Linux) true ;;\n  *) nproc ;;\nesac',
    "GNU's tools after a guard that does not hold for Linux": '[ "$(uname -s)" = Linux ] || nproc',
    "a marker inside a function's body": 'f() {\n  # linux-only: no\n  nproc\n}',
}

SHELL_CLEAN = {
    "grep on a file": "grep -q x file && echo yes",
    "a whole read before matching": 'policy=$(apt-cache policy "$name") || continue\n[[ $policy == *x* ]]',
    "a quoted bar": "echo 'a | head' \"b | grep -q\"",
    "or-lists": "true || grep -q x file",
    "an empty array in the guarded form": 'failed=()\necho "${failed[*]+"${failed[*]}"}"',
    "an empty array after its count": 'f() {\n  a=()\n  [ ${#a[@]} -eq 0 ] && return\n  echo "${a[@]}"\n}',
    "an array never empty": 'ends=(here newest)\necho "${ends[@]}"',
    "a comment": "# grep -q after | grep -q",
    "case patterns with their ( inside $( )": 'x=$(case $f in\n  (*.sh) echo "$f" ;;\n  (*) true ;;\nesac)',
    "a bare case pattern in a function": 'f() {\n  case $1 in\n    *.sh) echo "$1" ;;\n  esac\n}\nx=$(f a)',
    "a case pattern after its substitution": 'x=$(pwd)\ncase $x in\n  *) echo ;;\nesac',
    "a ) in quotes inside $( )": 'x=$(echo ")" "$(echo "(")")\ncase $x in\n  *) ;;\nesac',
    "a here-document outside $( )": "cat <<'EOF'\n$(case x in a) ;; esac\nEOF\nx=$(pwd)",
    "a here-string inside $( )": 'x=$(tr a b <<<"$y")',
    "an arithmetic shift": 'x=$(( 1 << 2 ))',
    "sed -i with a suffix": "sed -i.bak 's/a/b/' file && rm file.bak",
    "sed without -i": "sed -E 's/a/b/' file",
    "a portable core count": "make -j\"$(getconf _NPROCESSORS_ONLN)\"",
    "a word like a tool's in an option": "fuzzer -timeout=30 -max_len=5",
    "a variable named like a tool": 'local timeout=5\necho "$timeout"',
    "GNU's tools in a Linux branch": 'if [ "$(uname -s)" = Linux ]; then\n  make -j"$(nproc)"\n'
                                     '  timeout 5 x\nfi',
    "GNU's tools in a one-line Linux branch": 'if [ "$(uname -s)" = Linux ]; then nproc; fi',
    "GNU's tools in the else of a test against Linux": 'if [ "$(uname -s)" != Linux ]; then\n  true\n'
                                                       'else\n  nproc\nfi',
    "GNU's tools in a nested block of a Linux branch": 'if [ "$(uname -s)" = Linux ]; then\n'
                                                      '  if true; then\n    true\n  fi\n  nproc\nfi',
    "GNU's tools in a case's Linux branch": 'case "$(uname -s)" in\n  Darwin) true ;;\n  Linux)\n'
                                            '    nproc\n    ;;\nesac',
    "GNU's tools after a guard": '[ "$(uname -s)" != Linux ] || timeout 5 x',
    "GNU's tools in a function marked Linux-only": '# Counts the cores.\n# linux-only: reads no sysctl\n'
                                                   'f() {\n  nproc\n}',
    "GNU's tools in a file marked Linux-only": '# shellcheck shell=bash\n# linux-only: needs mmdebstrap\n'
                                               '\necho x | sha256sum',
}

CXX_FINDINGS = {
    "a Linux header": "#include <sys/prctl.h>\n",
    "a call": "void f() { ::prctl(1, 0); }\n",
    "a /proc path": 'QFile f(QStringLiteral("/proc/self/status"));\n',
    "the other branch of a guard": '#if defined(Q_OS_LINUX)\n#else\nQFile f("/proc/x");\n#endif\n',
    "a negated guard": '#ifndef __linux__\nint fd = inotify_init();\n#endif\n',
}

CXX_CLEAN = {
    "a guarded header": "#if defined(Q_OS_LINUX)\n#include <sys/prctl.h>\n#endif\n",
    "a nested guard": '#ifdef __linux__\n#if 1\nQFile f("/proc/x");\n#endif\n#endif\n',
    "the other branch of a negated guard": '#if !defined(Q_OS_LINUX)\nQSKIP("no");\n#else\n'
                                           'prctl(PR_SET_CHILD_SUBREAPER, 1);\n#endif\n',
    "a comment": "// reads /proc and calls prctl()\n/* epoll_wait(\n) */\n",
    "a word in a text": 'QSKIP("needs PR_SET_CHILD_SUBREAPER and prctl()");\n',
}


class PortabilityTest(unittest.TestCase):
    def test_shell(self):
        for name, script in SHELL_FINDINGS.items():
            with self.subTest(name):
                self.assertTrue(portability.check_shell("script", script))
        for name, script in SHELL_CLEAN.items():
            with self.subTest(name):
                self.assertEqual(portability.check_shell("script", script), [])

    def test_cxx(self):
        for name, code in CXX_FINDINGS.items():
            with self.subTest(name):
                self.assertTrue(portability.check_cxx("file.cpp", code))
        for name, code in CXX_CLEAN.items():
            with self.subTest(name):
                self.assertEqual(portability.check_cxx("file.cpp", code), [])


if __name__ == "__main__":
    unittest.main()
