# SPDX-License-Identifier: MIT
"""The simulated device set on disk, laid out as CoreSimulator keeps a real one: a folder per device
named after its identifier, each holding the device's `device.plist`, and `device_set.plist` beside
them. Every file is written whole under a temporary name in its own folder and renamed into place,
so that a reader or a watcher only ever sees whole files.

Changes are made under an exclusive lock on the set's folder, because boots and shutdowns of one
device run side by side and exactly one of them may win.
"""

import contextlib
import datetime
import fcntl
import hashlib
import os
import plistlib
import tempfile
import urllib.parse
import xml.parsers.expat
from dataclasses import dataclass
from typing import Iterator, Optional

import scripting
from default_apps import install_default_apps
from default_devices import DEFAULT_DEVICES

# CoreSimulator's device states, as device.plist stores them (the code) and simctl lists them (the name).
STATES = ["Creating", "Shutdown", "Booting", "Booted", "Shutting Down"]
CREATING, SHUTDOWN, BOOTING, BOOTED, SHUTTING_DOWN = range(len(STATES))

DEVICE_FILE = "device.plist"
SET_FILE = "device_set.plist"
# device_set.plist carries this key only when these tools made the set: they refuse to change a real
# one, such as a Mac's own set under the default location.
OURS = "VelkaroSimulated"
UNREADABLE = (OSError, ValueError, plistlib.InvalidFileException, xml.parsers.expat.ExpatError)


@dataclass(frozen=True)
class Device:
    udid: str
    name: str
    runtime: str
    device_type: str
    state: int
    last_booted_at: Optional[datetime.datetime] = None


class DeviceSet:

    def __init__(self) -> None:
        self.path = os.environ.get("VELKARO_SIMULATED_STATE_DIR") or os.path.join(
            os.path.expanduser("~"), "Library", "Developer", "CoreSimulator", "Devices")

    def ensure(self, with_default_devices: bool) -> None:
        """Creates the set on first use, and its twelve default devices (two with apps) once they
        are asked for.

        Devices already present are kept as they are: a device that a fixed listing's boot put here
        before stays booted when the default devices join it.
        """
        if self._is_ready(self._set_file(), with_default_devices):
            return
        with self.locked():
            contents = self._set_file()
            if self._is_ready(contents, with_default_devices):
                return
            if with_default_devices:
                defaults: dict[str, dict[str, str]] = {}
                for default in DEFAULT_DEVICES:
                    defaults.setdefault(default.runtime, {})[default.device_type] = default.udid
                    if self.device(default.udid) is None:
                        last_booted_at = (datetime.datetime.strptime(default.last_booted_at, "%Y-%m-%dT%H:%M:%SZ")
                                          if default.last_booted_at else None)
                        self.write(Device(default.udid, default.name, default.runtime, default.device_type,
                                          STATES.index(default.state), last_booted_at))
                        install_default_apps(default.udid, self.folder(default.udid))
                contents["DefaultDevices"] = defaults
            contents.setdefault("DevicePairs", {})
            contents[OURS] = True
            self._write_file(self.path, SET_FILE, contents)

    @contextlib.contextmanager
    def locked(self) -> Iterator[None]:
        try:
            os.makedirs(self.path, mode=0o700, exist_ok=True)
            descriptor = os.open(self.path, os.O_RDONLY)
        except OSError as error:
            raise scripting.SetupError(f"device set {self.path}: {error}") from error
        try:
            fcntl.flock(descriptor, fcntl.LOCK_EX)
            yield
        finally:
            os.close(descriptor)

    def devices(self) -> list[Device]:
        """Every device whose folder holds a readable device.plist; others are passed over, as
        CoreSimulator passes over a device it cannot load."""
        try:
            names = sorted(os.listdir(self.path))
        except FileNotFoundError:
            return []
        found = (self._read_device(os.path.join(self.path, name, DEVICE_FILE)) for name in names)
        return [device for device in found if device is not None]

    def device(self, udid: str) -> Optional[Device]:
        device = self._read_device(os.path.join(self.path, folder_name(udid), DEVICE_FILE))
        return device if device is not None and device.udid == udid else None

    def folder(self, udid: str) -> str:
        return os.path.join(self.path, folder_name(udid))

    def write(self, device: Device) -> None:
        contents = {"UDID": device.udid, "deviceType": device.device_type, "isDeleted": False,
                    "name": device.name, "runtime": device.runtime, "state": device.state}
        if device.last_booted_at is not None:
            contents["lastBootedAt"] = device.last_booted_at
        self._write_file(os.path.join(self.path, folder_name(device.udid)), DEVICE_FILE, contents)

    def _set_file(self) -> dict:
        path = os.path.join(self.path, SET_FILE)
        try:
            with open(path, "rb") as file:
                contents = plistlib.load(file)
        except FileNotFoundError:
            return {}
        except UNREADABLE as error:
            raise scripting.SetupError(f"{path}: {error}") from error
        if not isinstance(contents, dict) or contents.get(OURS) is not True:
            raise scripting.SetupError(f"{path} belongs to a device set that these tools did not make; "
                                       "give VELKARO_SIMULATED_STATE_DIR or HOME a folder of their own")
        return contents

    @staticmethod
    def _is_ready(contents: dict, with_default_devices: bool) -> bool:
        return bool(contents) and (not with_default_devices or "DefaultDevices" in contents)

    @staticmethod
    def _read_device(path: str) -> Optional[Device]:
        try:
            with open(path, "rb") as file:
                contents = plistlib.load(file)
            device = Device(contents["UDID"], contents["name"], contents["runtime"], contents["deviceType"],
                            contents["state"], contents.get("lastBootedAt"))
        except (*UNREADABLE, KeyError, TypeError):
            return None
        texts = (device.udid, device.name, device.runtime, device.device_type)
        if (not all(isinstance(text, str) for text in texts) or type(device.state) is not int
                or device.state not in range(len(STATES))
                or not isinstance(device.last_booted_at, (datetime.datetime, type(None)))):
            return None
        return device

    @staticmethod
    def _write_file(folder: str, name: str, contents: dict) -> None:
        try:
            data = plistlib.dumps(contents)
        except (ValueError, UnicodeError) as error:
            what = contents.get("UDID", name)
            raise scripting.SetupError(f"{what!r} cannot be kept in a property list: {error}") from error
        try:
            os.makedirs(folder, mode=0o700, exist_ok=True)
            descriptor, temporary = tempfile.mkstemp(prefix=f".{name}-", dir=folder)
        except OSError as error:
            raise scripting.SetupError(f"device set {folder}: {error}") from error
        try:
            with os.fdopen(descriptor, "wb") as file:
                file.write(data)
            os.replace(temporary, os.path.join(folder, name))
        except BaseException:
            os.unlink(temporary)
            raise


def folder_name(udid: str) -> str:
    """A real identifier names its folder as it is; any other is made a safe, short file name."""
    name = urllib.parse.quote(udid, safe="", errors="surrogateescape")
    if name in ("", ".", "..") or len(name) > 200:
        name = "sha256-" + hashlib.sha256(udid.encode("utf-8", "surrogateescape")).hexdigest()
    return name
