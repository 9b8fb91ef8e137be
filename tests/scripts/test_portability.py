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
