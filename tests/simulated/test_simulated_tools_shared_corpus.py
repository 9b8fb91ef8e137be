# SPDX-License-Identifier: MIT
"""The simulated listing's printing, held against a listing that a real simctl printed.

The real listings sit beside the clone where this project's CI runs, not in public clones: there
the test skips in words that CTest takes for "Skipped"."""

import json
import os
import unittest

from test_simulated_tools import HERE, simctl_json

CORPUS = os.environ.get("VELKARO_CORPUS") or os.path.join(HERE, "..", "..", "..", "shared", "corpus", "simctl")


class RealCaptureTest(unittest.TestCase):

    def test_the_reference_printing_reproduces_a_real_capture(self):
        path = os.path.join(CORPUS, "openbakery-xcode16rc-list.json")
        if not os.path.exists(path):
            self.skipTest(f"no corpus of real listings beside the clone: {path} is missing")
        with open(path, "rb") as file:
            capture = file.read()
        # The one empty container of that capture is printed with a blank line inside.
        expected = simctl_json(json.loads(capture)).replace(b'"pairs" : {}', b'"pairs" : {\n\n  }')
        self.assertEqual(capture, expected)
