# SPDX-License-Identifier: MIT
"""Which apps run on a booted device, and their process identifiers: a file of these tools' own in
the device's folder (CoreSimulator keeps no such file; its launchd knows). Process identifiers only
grow, as a Mac hands them out, across launches and boots of the device.

Callers hold the device set's lock.
"""

import os
import plistlib
import random
import tempfile

FILE = "simulated-running-apps.plist"
FIRST_PROCESS_IDENTIFIER = 41000


def launch(device_folder: str, identifier: str) -> int:
    """The app's process identifier: its running one, else a new one."""
    record = _read(device_folder)
    running = record.setdefault("Running", {})
    if identifier not in running:
        last = record.get("LastProcessIdentifier", FIRST_PROCESS_IDENTIFIER)
        record["LastProcessIdentifier"] = last + random.randint(1, 97)
        running[identifier] = record["LastProcessIdentifier"]
        _write(device_folder, record)
    return running[identifier]


def terminate(device_folder: str, identifier: str) -> bool:
    """False where the app was not running."""
    record = _read(device_folder)
    if identifier not in record.get("Running", {}):
        return False
    del record["Running"][identifier]
    _write(device_folder, record)
    return True


def forget_all(device_folder: str) -> None:
    """A device that leaves Booted runs nothing; the process identifiers handed out are kept."""
    record = _read(device_folder)
    if record.get("Running"):
        record["Running"] = {}
        _write(device_folder, record)


def _read(device_folder: str) -> dict:
    try:
        with open(os.path.join(device_folder, FILE), "rb") as file:
            record = plistlib.load(file)
    except (OSError, ValueError):
        return {}
    return record if isinstance(record, dict) else {}


def _write(device_folder: str, record: dict) -> None:
    descriptor, temporary = tempfile.mkstemp(prefix=f".{FILE}-", dir=device_folder)
    try:
        with os.fdopen(descriptor, "wb") as file:
            plistlib.dump(record, file, fmt=plistlib.FMT_BINARY)
        os.replace(temporary, os.path.join(device_folder, FILE))
    except BaseException:
        os.unlink(temporary)
        raise
