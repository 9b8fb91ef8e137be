# SPDX-License-Identifier: MIT
"""The device types and runtimes that the simulated simctl knows, printed by `list devicetypes -j`
and `list runtimes -j` in the shape of Xcode 16's tool, and checked by `create`.

Every runtime of the default devices is here and available, with the device types of its family;
one older iOS runtime is available too, and one is installed but unavailable, as a runtime whose
disk image is missing is listed.
"""

from typing import NamedTuple, Optional

from default_devices import DEVICE_TYPE, RUNTIME

XCODE = "/Applications/Xcode.app/Contents/Developer/Platforms"


class DeviceType(NamedTuple):
    name: str
    kind: str  # the identifier's last part
    family: str
    model: str
    min_version: str

    @property
    def identifier(self) -> str:
        return DEVICE_TYPE + self.kind


class Runtime(NamedTuple):
    platform: str
    version: str
    build: str
    families: tuple[str, ...]
    unavailable_because: Optional[str] = None

    @property
    def name(self) -> str:
        return f"{self.platform} {self.version}"

    @property
    def identifier(self) -> str:
        return RUNTIME + self.platform.replace("visionOS", "xrOS") + "-" + self.version.replace(".", "-")


DEVICE_TYPES = [
    DeviceType("iPhone SE (3rd generation)", "iPhone-SE-3rd-generation", "iPhone", "iPhone14,6", "15.4.0"),
    DeviceType("iPhone 15", "iPhone-15", "iPhone", "iPhone15,4", "17.0.0"),
    DeviceType("iPhone 16 Pro", "iPhone-16-Pro", "iPhone", "iPhone17,1", "18.0.0"),
    DeviceType("iPhone 16 Pro Max", "iPhone-16-Pro-Max", "iPhone", "iPhone17,2", "18.0.0"),
    DeviceType("iPhone 16", "iPhone-16", "iPhone", "iPhone17,3", "18.0.0"),
    DeviceType("iPhone 16 Plus", "iPhone-16-Plus", "iPhone", "iPhone17,4", "18.0.0"),
    DeviceType("iPad Pro 11-inch (M4)", "iPad-Pro-11-inch-M4-8GB", "iPad", "iPad16,3", "17.5.0"),
    DeviceType("iPad mini (A17 Pro)", "iPad-mini-A17-Pro", "iPad", "iPad16,1", "18.0.0"),
    DeviceType("Apple TV 4K (3rd generation)", "Apple-TV-4K-3rd-generation-4K", "Apple TV", "AppleTV14,1",
               "16.1.0"),
    DeviceType("Apple TV 4K (3rd generation) (at 1080p)", "Apple-TV-4K-3rd-generation-1080p", "Apple TV",
               "AppleTV14,1", "16.1.0"),
    DeviceType("Apple Watch Series 10 (46mm)", "Apple-Watch-Series-10-46mm", "Apple Watch", "Watch7,9",
               "11.0.0"),
    DeviceType("Apple Watch Ultra 2 (49mm)", "Apple-Watch-Ultra-2-49mm", "Apple Watch", "Watch7,5", "10.0.0"),
    DeviceType("Apple Vision Pro", "Apple-Vision-Pro", "Apple Vision", "RealityDevice14,1", "1.0.0"),
]

RUNTIMES = [
    Runtime("iOS", "17.5", "21F79", ("iPhone", "iPad")),
    Runtime("iOS", "18.2", "22C150", ("iPhone", "iPad")),
    Runtime("tvOS", "18.2", "22K154", ("Apple TV",)),
    Runtime("watchOS", "11.2", "22S99", ("Apple Watch",)),
    Runtime("visionOS", "2.2", "22N840", ("Apple Vision",)),
    Runtime("iOS", "16.4", "20E247", ("iPhone", "iPad"),
            "The disk image for this runtime could not be found on this system."),
]


def version_number(text: str) -> int:
    """CoreSimulator's packed version: major, minor and patch in 16, 8 and 8 bits."""
    major, minor, patch = (int(part) for part in (text.split(".") + ["0", "0"])[:3])
    return major << 16 | minor << 8 | patch


def supports(runtime: Runtime, device_type: DeviceType) -> bool:
    return (device_type.family in runtime.families
            and version_number(device_type.min_version) <= version_number(runtime.version))


def device_type_entry(device_type: DeviceType) -> dict:
    platform = {"iPhone": "iPhoneOS", "iPad": "iPhoneOS", "Apple TV": "AppleTVOS", "Apple Watch": "WatchOS",
                "Apple Vision": "XROS"}[device_type.family]
    return {
        "productFamily": device_type.family,
        "bundlePath": f"{XCODE}/{platform}.platform/Library/Developer/CoreSimulator/Profiles/DeviceTypes/"
                      f"{device_type.name}.simdevicetype",
        "maxRuntimeVersion": 4294967295,
        "maxRuntimeVersionString": "65535.255.255",
        "identifier": device_type.identifier,
        "modelIdentifier": device_type.model,
        "minRuntimeVersionString": device_type.min_version,
        "minRuntimeVersion": version_number(device_type.min_version),
        "name": device_type.name,
    }


def runtime_entry(runtime: Runtime) -> dict:
    bundle = (f"/Library/Developer/CoreSimulator/Volumes/{runtime.platform}_{runtime.build}/Library/Developer/"
              f"CoreSimulator/Profiles/Runtimes/{runtime.name}.simruntime")
    entry = {
        "bundlePath": bundle,
        "buildversion": runtime.build,
        "platform": runtime.platform,
        "runtimeRoot": f"{bundle}/Contents/Resources/RuntimeRoot",
        "identifier": runtime.identifier,
        "version": runtime.version,
        "isInternal": False,
        "isAvailable": runtime.unavailable_because is None,
        "name": runtime.name,
        "supportedDeviceTypes": [
            {key: entry[key] for key in ("bundlePath", "name", "identifier", "productFamily")}
            for entry in (device_type_entry(kind) for kind in DEVICE_TYPES if supports(runtime, kind))],
    }
    if runtime.unavailable_because:
        entry["availabilityError"] = runtime.unavailable_because
    return entry


def device_type_named(identifier: str) -> Optional[DeviceType]:
    """By identifier or by name, as simctl accepts either."""
    return next((kind for kind in DEVICE_TYPES if identifier in (kind.identifier, kind.name)), None)


def runtime_named(identifier: str) -> Optional[Runtime]:
    return next((runtime for runtime in RUNTIMES if identifier in (runtime.identifier, runtime.name)), None)


def is_available(runtime_identifier: str) -> bool:
    """A device's runtime as `list devices available` sees it: known to the catalogue and available.
    A runtime that the catalogue does not know is taken for available, so that devices which a test
    writes with a runtime of its own are listed."""
    runtime = next((runtime for runtime in RUNTIMES if runtime.identifier == runtime_identifier), None)
    return runtime is None or runtime.unavailable_because is None
