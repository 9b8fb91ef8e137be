# SPDX-License-Identifier: MIT
"""How boot, shutdown and a test's change "from outside" find a device and change its state.

Without a fixed listing, the device set is the whole truth: a device is known when its folder is
there. With one, the listing file says which devices exist and how they start, and the set keeps
what commands have done to them since.
"""

import contextlib
import datetime
from dataclasses import replace
from typing import Callable, Iterator, Optional

import listing_file
import running_apps
import scripting
from device_set import BOOTED, BOOTING, SHUTDOWN, STATES, Device, DeviceSet

# simctl's exit status is its error code modulo 256: code 405 (device state) exits 149, as the
# Xcode 16 reports show. Older Xcodes paired EBADDEVICE 164 with EBADDEVICESTATE 165; assuming the
# renumbering kept that pair adjacent gives code 404 for an unknown device, hence 148.
EXIT_BAD_DEVICE = 148
EXIT_BAD_DEVICE_STATE = 149


class Refusal(Exception):
    """The device is in a state from which the change cannot be made; `action` as simctl words it,
    "boot device" or "erase contents and settings"."""

    def __init__(self, action: str, device: Device) -> None:
        super().__init__(f"Unable to {action} in current state: {STATES[device.state]}")


@contextlib.contextmanager
def known_device(udid: str) -> Iterator[Optional[Device]]:
    """The device as a command finds it, while the set's lock is held; None when it is unknown."""
    listing = listing_file.path()
    listed = listing_file.known_devices(listing) if listing else None
    if listed is not None and udid not in listed:
        yield None
        return
    devices = DeviceSet()
    devices.ensure(with_default_devices=listing is None)
    with devices.locked():
        current = devices.device(udid)
        if current is None and listing is not None:
            current = listed[udid] if listed is not None else Device(udid, "", "", "", SHUTDOWN)
        yield current


def change(udid: str, transition: Callable[[Device], Device]) -> scripting.Answer:
    """Writes `transition(current device)` to the set, or answers as simctl does when the device is
    unknown or `transition` raises Refusal. A device that leaves Booted runs no apps any more."""
    with known_device(udid) as current:
        if current is None:
            return invalid_device(udid)
        try:
            changed = transition(current)
        except Refusal as refusal:
            return state_refusal(str(refusal))
        devices = DeviceSet()
        devices.write(changed)
        if changed.state != BOOTED:
            running_apps.forget_all(devices.folder(udid))
    return scripting.Answer()


def state_refusal(reason: str) -> scripting.Answer:
    return scripting.Answer(exit_code=EXIT_BAD_DEVICE_STATE, stderr=(
        "An error was encountered processing the command (domain=com.apple.CoreSimulator.SimError, code=405):\n"
        f"{reason}\n"))


def invalid_device(udid: str) -> scripting.Answer:
    return scripting.Answer(exit_code=EXIT_BAD_DEVICE, stderr=f"Invalid device: {udid}\n")


def with_state(device: Device, state: int) -> Device:
    """The device in its new state; entering a boot stamps the time, as CoreSimulator does."""
    starts = state in (BOOTING, BOOTED) and device.state not in (BOOTING, BOOTED)
    now = datetime.datetime.now(datetime.timezone.utc).replace(tzinfo=None, microsecond=0)
    return replace(device, state=state, last_booted_at=now if starts else device.last_booted_at)
