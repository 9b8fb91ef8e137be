# SPDX-License-Identifier: MIT
"""The commands on a device's apps: install, uninstall, launch, terminate, listapps and
get_app_container. Each needs a booted device, as simctl's do; they read and change the apps laid
out in the device's folder (device_apps), and the running ones (running_apps).

The texts are those that real tools printed (see the corpus of simctl's outputs); where none was
found, a plausible one in the same shape, marked below.
"""

import os
import urllib.parse
import uuid
from typing import Callable

import app_bundle
import catalogue
import old_style_plist
import running_apps
import scripting
import state_changes
from device_apps import DeviceApps, InstalledApp
from device_set import BOOTED, STATES, Device, DeviceSet

# An error's exit status is its code modulo 256 (see state_changes): NSPOSIXErrorDomain's ENOENT
# exits 2 and ESRCH 3, as the captures with statuses show.
EXIT_NO_SUCH_FILE = 2
EXIT_NOTHING_TO_TERMINATE = 3
# FBSOpenApplicationErrorCodeInvalidApplication; no capture of a launch of a missing app. Plausible.
EXIT_NO_SUCH_APP = 4
# MobileInstallation's code for an app of another platform; no capture. Plausible.
EXIT_WRONG_PLATFORM = 13

BUNDLE_NOT_FOUND = (
    "An error was encountered processing the command (domain=NSPOSIXErrorDomain, code=2):\n"
    "Failed to install the requested application\n"
    "An application bundle was not found at the provided path.\n"
    "Provide a valid path to the desired application bundle.\n")
NO_SUCH_CONTAINER = (
    "An error was encountered processing the command (domain=NSPOSIXErrorDomain, code=2):\n"
    "The operation couldn\u2019t be completed. No such file or directory\n"
    "No such file or directory\n")


def install(udid: str, path: str) -> scripting.Answer:
    return _on_booted_device(udid, lambda device, folder: put(device, folder, path))


def put(device: Device, device_folder: str, path: str) -> scripting.Answer:
    """Lays the bundle at `path` out on the device, whatever its state, as an install does."""
    is_app_folder = os.path.basename(os.path.normpath(path)).endswith(".app") and os.path.isdir(path)
    info = app_bundle.read_info(path) if is_app_folder else None
    if info is None:
        return scripting.Answer(exit_code=EXIT_NO_SUCH_FILE, stderr=BUNDLE_NOT_FOUND)
    if app_bundle.is_built_for_devices_only(info):
        platforms = ", ".join(str(platform) for platform in info["CFBundleSupportedPlatforms"])
        return scripting.Answer(exit_code=EXIT_WRONG_PLATFORM, stderr=(
            "An error was encountered processing the command (domain=MIInstallerErrorDomain, code=13):\n"
            "Failed to install the requested application\n"
            f"The application was built for {platforms}, not for the simulator.\n"
            "Build it for a simulator destination and install it again.\n"))
    devices = DeviceSet()
    if devices.device(device.udid) is None:
        devices.write(device)  # a device that a fixed listing names joins the set
    identifier = info["CFBundleIdentifier"]
    DeviceApps(device_folder).install(path, identifier)
    running_apps.terminate(device_folder, identifier)
    return scripting.Answer()


def uninstall(udid: str, identifier: str) -> scripting.Answer:
    """An app that is not installed is no error (no capture shows one; plausible)."""
    def uninstalling(_: Device, folder: str) -> scripting.Answer:
        running_apps.terminate(folder, identifier)
        DeviceApps(folder).uninstall(identifier)
        return scripting.Answer()
    return _on_booted_device(udid, uninstalling)


def launch(udid: str, identifier: str) -> scripting.Answer:
    """A running app answers with the process it runs in. The app's arguments change nothing here."""
    def launching(_: Device, folder: str) -> scripting.Answer:
        if DeviceApps(folder).find(identifier) is None:
            # Adapted from a launch that SpringBoard denied, with the reason FrontBoard gives for
            # an identifier that it does not know.
            reason = f'Application info provider (FBSApplicationLibrary) returned nil for "{identifier}"'
            return scripting.Answer(exit_code=EXIT_NO_SUCH_APP, stderr=(
                "An error was encountered processing the command (domain=FBSOpenApplicationServiceErrorDomain, code=4):\n"
                f"Simulator device failed to launch {identifier}.\n"
                f"{reason}\n"
                "Underlying error (domain=FBSOpenApplicationServiceErrorDomain, code=4):\n"
                f'\tThe request to open "{identifier}" failed.\n'
                f"\t{reason}\n"))
        return scripting.Answer(stdout=f"{identifier}: {running_apps.launch(folder, identifier)}\n".encode())
    return _on_booted_device(udid, launching)


def terminate(udid: str, identifier: str) -> scripting.Answer:
    def terminating(_: Device, folder: str) -> scripting.Answer:
        if running_apps.terminate(folder, identifier):
            return scripting.Answer()
        return scripting.Answer(exit_code=EXIT_NOTHING_TO_TERMINATE, stderr=(
            "An error was encountered processing the command (domain=NSPOSIXErrorDomain, code=3):\n"
            f"Simulator device failed to terminate {identifier}.\n"
            "found nothing to terminate\n"
            "Underlying error (domain=NSPOSIXErrorDomain, code=3):\n"
            f'\tThe request to terminate "{identifier}" failed. found nothing to terminate\n'
            "\tfound nothing to terminate\n"))
    return _on_booted_device(udid, terminating)


def list_apps(udid: str) -> scripting.Answer:
    def listing(device: Device, folder: str) -> scripting.Answer:
        entries = {app.identifier: user_app_entry(app) for app in DeviceApps(folder).installed()}
        entries |= system_app_entries(device, folder)
        return scripting.Answer(stdout=(old_style_plist.describe(entries) + "\n").encode())
    return _on_booted_device(udid, listing)


def get_app_container(udid: str, identifier: str, container: str = "app") -> scripting.Answer:
    """`groups` prints a line "<group>\\t<path>" a group (no capture; plausible)."""
    def finding(_: Device, folder: str) -> scripting.Answer:
        app = DeviceApps(folder).find(identifier)
        if app is None:
            return scripting.Answer(exit_code=EXIT_NO_SUCH_FILE, stderr=NO_SUCH_CONTAINER)
        groups = "\n".join(f"{group}\t{path}" for group, path in sorted(app.groups.items()))
        found = {"app": app.bundle, "data": app.data_container, "groups": groups}.get(
            container, app.groups.get(container))
        if found is None:
            return scripting.Answer(exit_code=EXIT_NO_SUCH_FILE, stderr=NO_SUCH_CONTAINER)
        return scripting.Answer(stdout=(found + "\n" if found else "").encode("utf-8", "surrogateescape"))
    return _on_booted_device(udid, finding)


def _on_booted_device(udid: str, perform: Callable[[Device, str], scripting.Answer]) -> scripting.Answer:
    with state_changes.known_device(udid) as device:
        if device is None:
            return state_changes.invalid_device(udid)
        if device.state != BOOTED:
            return state_changes.state_refusal(f"Unable to lookup in current state: {STATES[device.state]}")
        return perform(device, DeviceSet().folder(udid))


def user_app_entry(app: InstalledApp) -> dict:
    info = app.info
    entry = {
        "ApplicationType": "User",
        "Bundle": file_url(app.bundle) + "/",
        "BundleContainer": file_url(app.bundle_container) + "/",
        "CFBundleDisplayName": info.get("CFBundleDisplayName") or info.get("CFBundleName") or app.identifier,
        "CFBundleExecutable": info.get("CFBundleExecutable", ""),
        "CFBundleIdentifier": app.identifier,
        "CFBundleName": info.get("CFBundleName", ""),
        "CFBundleVersion": info.get("CFBundleVersion", ""),
        "GroupContainers": {group: file_url(path) + "/" for group, path in app.groups.items()},
        "IsAppClip": False, "IsDeveloperApp": True, "IsFirstParty": False, "IsHidden": False, "IsRemovable": True,
        "Path": app.bundle,
        "SBAppTags": [],
    }
    if "CFBundleShortVersionString" in info:
        entry["CFBundleShortVersionString"] = info["CFBundleShortVersionString"]
    if app.data_container:
        entry["DataContainer"] = file_url(app.data_container) + "/"
    return entry


# (identifier, name, the .app's name, version, build) of the runtime's apps that listapps shows.
SYSTEM_APPS = [
    ("com.apple.mobilesafari", "Safari", "MobileSafari", "18.2", "8620.1.16.10.11"),
    ("com.apple.Preferences", "Settings", "Preferences", "1.0", "1"),
]


def system_app_entries(device: Device, device_folder: str) -> dict:
    """The runtime's own apps, from its disk image (an iOS runtime's only: others have none here).
    Their data containers are named, not made: no test of the tools looks inside them."""
    runtime = next((runtime for runtime in catalogue.RUNTIMES if runtime.identifier == device.runtime), None)
    if runtime is None or runtime.platform != "iOS":
        return {}
    root = (f"/Library/Developer/CoreSimulator/Volumes/{runtime.platform}_{runtime.build}/Library/Developer/"
            f"CoreSimulator/Profiles/Runtimes/{runtime.name}.simruntime/Contents/Resources/RuntimeRoot/Applications")
    entries = {}
    for identifier, name, executable, version, build in SYSTEM_APPS:
        data = uuid.uuid5(uuid.NAMESPACE_URL, f"{device.udid}/{identifier}")
        entries[identifier] = {
            "ApplicationType": "System",
            "Bundle": file_url(f"{root}/{executable}.app") + "/",
            "CFBundleDisplayName": name, "CFBundleExecutable": executable, "CFBundleIdentifier": identifier,
            "CFBundleName": name, "CFBundleShortVersionString": version, "CFBundleVersion": build,
            "DataContainer": file_url(os.path.join(device_folder, "data", "Containers", "Data", "Application",
                                                   str(data).upper())) + "/",
            "GroupContainers": {},
            "IsAppClip": False, "IsDeveloperApp": False, "IsFirstParty": True, "IsHidden": False,
            "IsRemovable": False,
            "Path": f"{root}/{executable}.app",
            "SBAppTags": [],
        }
    return entries


def file_url(path: str) -> str:
    return "file://" + urllib.parse.quote(os.path.abspath(path), safe="/!$&'()*+,;=:@-._~",
                                          errors="surrogateescape")
