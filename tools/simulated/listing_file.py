# SPDX-License-Identifier: MIT
"""A listing fixed by VELKARO_SIMULATED_LISTING: the file whose bytes the listing prints, and which
names the only devices that the other commands know."""

import json
import os
from typing import Optional

import scripting
from device_set import BOOTED, SHUTDOWN, STATES, Device


def path() -> Optional[str]:
    return os.environ.get("VELKARO_SIMULATED_LISTING") or None


def read(listing: str) -> bytes:
    try:
        with open(listing, "rb") as file:
            return file.read()
    except OSError as error:
        raise scripting.SetupError(f"VELKARO_SIMULATED_LISTING: {error}") from error


def known_devices(listing: str) -> Optional[dict[str, Device]]:
    """The devices the file lists, as they are before any command changed them; None when any
    identifier must be accepted.

    A state that is none of simctl's own names counts as Shutdown, so that a test can list any text
    as a state and still boot the device. A device listed twice is Booted if either entry says so.
    """
    try:
        document = json.loads(read(listing))
    except ValueError:
        # A test that lists garbage is testing the reader, not the commands: let every one through.
        return None
    found: dict[str, Device] = {}

    def text(value) -> str:
        return value if isinstance(value, str) else ""

    def collect(value, runtime: str) -> None:
        if isinstance(value, dict):
            udid = value.get("udid")
            if isinstance(udid, str) and not (udid in found and found[udid].state == BOOTED):
                state = value.get("state")
                found[udid] = Device(udid, text(value.get("name")), runtime, text(value.get("deviceTypeIdentifier")),
                                     STATES.index(state) if state in STATES else SHUTDOWN)
            for name, member in value.items():
                collect(member, name)
        elif isinstance(value, list):
            for element in value:
                collect(element, runtime)

    collect(document, "")
    return found
