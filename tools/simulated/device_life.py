# SPDX-License-Identifier: MIT
"""The commands of a device's life: rename, clone, erase, delete, delete unavailable and create.

They change the device set on disk as CoreSimulator does, so that an app watching it sees devices
come, go and change. The texts of refusals are those that real tools printed (see the corpus of
simctl's error texts); where none was found, a plausible one in the same shape, marked below.
"""

import os
import shutil
import uuid
from dataclasses import replace

import catalogue
import listing_file
import scripting
import state_changes
from device_set import SHUTDOWN, Device, DeviceSet, folder_name

# Code 403 (the device type and runtime do not go together) exits 147, code modulo 256.
EXIT_INCOMPATIBLE = 147
# No capture shows the status of an unknown device type or runtime: the argument errors of simctl
# that were seen exit with the code of their kind, and 161 is CoreSimulator's older code for a bad
# device type. Plausible, not seen.
EXIT_INVALID_ARGUMENT = 161


def rename(udid: str, name: str) -> scripting.Answer:
    return state_changes.change(udid, lambda device: replace(device, name=name))


def erase(udid: str) -> scripting.Answer:
    def erased(device: Device) -> Device:
        if device.state != SHUTDOWN:
            raise state_changes.Refusal("erase contents and settings", device)
        # All content and settings: what the device wrote since it was made.
        shutil.rmtree(os.path.join(DeviceSet().path, folder_name(udid), "data"), ignore_errors=True)
        return replace(device, last_booted_at=None)
    return state_changes.change(udid, erased)


def clone(udid: str, name: str) -> scripting.Answer:
    created = new_udid()

    def cloned(device: Device) -> Device:
        if device.state != SHUTDOWN:
            raise state_changes.Refusal("clone device", device)
        DeviceSet().write(Device(created, name, device.runtime, device.device_type, SHUTDOWN))
        return device
    result = state_changes.change(udid, cloned)
    if result.exit_code == 0:
        result.stdout = f"{created}\n".encode()
    return result


def delete(udid: str) -> scripting.Answer:
    """Any device may go, a booted one too: the tool shuts it down first (no capture shows a refusal)."""
    devices = DeviceSet()
    devices.ensure(with_default_devices=listing_file.path() is None)
    with devices.locked():
        if devices.device(udid) is None:
            return state_changes.invalid_device(udid)
        shutil.rmtree(os.path.join(devices.path, folder_name(udid)))
    return scripting.Answer()


def delete_unavailable() -> scripting.Answer:
    """Removes the devices whose runtime is installed but unavailable."""
    devices = DeviceSet()
    devices.ensure(with_default_devices=listing_file.path() is None)
    with devices.locked():
        for device in devices.devices():
            if not catalogue.is_available(device.runtime):
                shutil.rmtree(os.path.join(devices.path, folder_name(device.udid)))
    return scripting.Answer()


def create(name: str, device_type_name: str, runtime_name: str) -> scripting.Answer:
    device_type = catalogue.device_type_named(device_type_name)
    if device_type is None:
        return scripting.Answer(exit_code=EXIT_INVALID_ARGUMENT, stderr=f"Invalid device type: {device_type_name}\n")
    runtime = catalogue.runtime_named(runtime_name)
    if runtime is None or runtime.unavailable_because:
        return scripting.Answer(exit_code=EXIT_INVALID_ARGUMENT, stderr=f"Invalid runtime: {runtime_name}\n")
    if not catalogue.supports(runtime, device_type):
        return scripting.Answer(exit_code=EXIT_INCOMPATIBLE, stderr=(
            "An error was encountered processing the command (domain=com.apple.CoreSimulator.SimError, code=403):\n"
            "Incompatible device\n"
            f"Unable to create a device for device type: {device_type.name} ({device_type.identifier}), "
            f"runtime: {runtime.name} ({runtime.version} - {runtime.build}) - {runtime.identifier}\n"))
    devices = DeviceSet()
    devices.ensure(with_default_devices=listing_file.path() is None)
    created = new_udid()
    with devices.locked():
        devices.write(Device(created, name, runtime.identifier, device_type.identifier, SHUTDOWN))
    return scripting.Answer(stdout=f"{created}\n".encode())


def new_udid() -> str:
    return str(uuid.uuid4()).upper()
