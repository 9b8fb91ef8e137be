# SPDX-License-Identifier: MIT
"""Values printed as simctl's listapps and appinfo print them: the old-style property-list text of
an NSDictionary's description. Keys sorted; four spaces a level, and a nested container starts
with its own level's indent right after "= "; a text is quoted unless it is letters, digits and
underscores only, with non-ASCII characters escaped as \\Uxxxx; numbers and booleans bare.
"""

import re

_BARE = re.compile(r"^[A-Za-z0-9_]+$")
_ESCAPES = {'"': '\\"', "\\": "\\\\", "\n": "\\n", "\t": "\\t", "\r": "\\r"}


def describe(value, level: int = 0) -> str:
    indent, inner = "    " * level, "    " * (level + 1)
    if isinstance(value, dict):
        members = "".join(f"{inner}{_text(key)} = {describe(value[key], level + 1)};\n" for key in sorted(value))
        return f"{indent}{{\n{members}{indent}}}"
    if isinstance(value, list):
        elements = ",\n".join(describe(element, level + 1) if isinstance(element, (dict, list))
                               else inner + describe(element) for element in value)
        return f"{indent}(\n{elements}{chr(10) if elements else ''}{indent})"
    if isinstance(value, bool):
        return "1" if value else "0"
    if isinstance(value, int):
        return str(value)
    return _text(str(value))


def _text(text: str) -> str:
    if _BARE.match(text):
        return text
    return '"' + "".join(_escaped(character) for character in text) + '"'


def _escaped(character: str) -> str:
    if character in _ESCAPES:
        return _ESCAPES[character]
    if " " <= character <= "~":
        return character
    encoded = character.encode("utf-16-be", "surrogatepass")
    return "".join(f"\\U{encoded[index]:02x}{encoded[index + 1]:02x}" for index in range(0, len(encoded), 2))
