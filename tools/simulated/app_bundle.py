# SPDX-License-Identifier: MIT
"""An .app bundle as Xcode's build for the simulator leaves it: a binary Info.plist, a PNG icon, an
empty executable and the entitlements it was signed with, which name its app groups. Also the .ipa
that an archive exports: a zip with the bundle under Payload/.
"""

import hashlib
import os
import plistlib
import shutil
import struct
import tempfile
import zipfile
import zlib
from dataclasses import dataclass, field
from typing import Optional

INFO_FILE = "Info.plist"
ENTITLEMENTS_FILE = "archived-expanded-entitlements.xcent"
GROUPS_ENTITLEMENT = "com.apple.security.application-groups"
ICON_NAME = "AppIcon60x60"
ICON_SIDE = 120  # 60 points at 2x
SIMULATOR_PLATFORMS = {"iPhoneSimulator", "AppleTVSimulator", "WatchSimulator", "XRSimulator"}


@dataclass
class BuiltApp:
    """What a bundle says of itself. An empty display name leaves CFBundleDisplayName out, as a
    project that sets none builds it."""

    name: str
    identifier: str
    display_name: Optional[str] = None
    version: str = "1.0"
    build: str = "1"
    platforms: list[str] = field(default_factory=lambda: ["iPhoneSimulator"])
    groups: list[str] = field(default_factory=list)
    xml: bool = False

    def info(self) -> dict:
        simulator = any(platform in SIMULATOR_PLATFORMS for platform in self.platforms)
        info = {
            "CFBundleDevelopmentRegion": "en",
            "CFBundleExecutable": self.name,
            "CFBundleIdentifier": self.identifier,
            "CFBundleInfoDictionaryVersion": "6.0",
            "CFBundleName": self.name,
            "CFBundlePackageType": "APPL",
            "CFBundleShortVersionString": self.version,
            "CFBundleSupportedPlatforms": list(self.platforms),
            "CFBundleVersion": self.build,
            "CFBundleIcons": {"CFBundlePrimaryIcon": {"CFBundleIconFiles": [ICON_NAME],
                                                      "CFBundleIconName": "AppIcon"}},
            "DTPlatformName": "iphonesimulator" if simulator else "iphoneos",
            "MinimumOSVersion": "17.0",
            "UIDeviceFamily": [1, 2],
        }
        display_name = self.name if self.display_name is None else self.display_name
        if display_name:
            info["CFBundleDisplayName"] = display_name
        return info


def write_bundle(app_folder: str, app: BuiltApp) -> None:
    """Writes the bundle under a temporary name beside `app_folder` and renames it into place, over
    an older bundle of that name. OSError where the folder cannot be written."""
    parent = os.path.dirname(os.path.abspath(app_folder))
    os.makedirs(parent, exist_ok=True)
    staging = tempfile.mkdtemp(prefix=".building-", dir=parent)
    try:
        _fill(staging, app)
        if os.path.isdir(app_folder) and not os.path.islink(app_folder):
            shutil.rmtree(app_folder)
        os.replace(staging, app_folder)
    except BaseException:
        shutil.rmtree(staging, ignore_errors=True)
        raise


def write_ipa(app_folder: str, ipa: str) -> None:
    """Zips the bundle as Payload/<Name>.app, as an exported archive holds it."""
    name = os.path.basename(os.path.normpath(app_folder))
    with zipfile.ZipFile(ipa, "w", zipfile.ZIP_DEFLATED) as archive:
        archive.write(app_folder, f"Payload/{name}/")
        for folder, folders, files in os.walk(app_folder):
            folders.sort()
            for entry in sorted(files):
                path = os.path.join(folder, entry)
                archive.write(path, "Payload/" + os.path.relpath(path, os.path.dirname(app_folder)))


def read_info(app_folder: str) -> Optional[dict]:
    """The bundle's Info.plist, binary or XML; None where there is no bundle with a readable one
    that names its identifier."""
    try:
        with open(os.path.join(app_folder, INFO_FILE), "rb") as file:
            info = plistlib.load(file)
    except Exception:  # a file that is no property list can fail in many ways; each means no bundle
        return None
    if not isinstance(info, dict) or not isinstance(info.get("CFBundleIdentifier"), str):
        return None
    return info


def app_groups(app_folder: str) -> list[str]:
    """The app groups that the bundle's entitlements name; none where it has no readable ones."""
    try:
        with open(os.path.join(app_folder, ENTITLEMENTS_FILE), "rb") as file:
            groups = plistlib.load(file).get(GROUPS_ENTITLEMENT, [])
    except Exception:  # unreadable entitlements grant nothing
        return []
    return [group for group in groups if isinstance(group, str)] if isinstance(groups, list) else []


def is_built_for_devices_only(info: dict) -> bool:
    """A bundle whose platforms name none of the simulator's; one that names none at all passes."""
    platforms = info.get("CFBundleSupportedPlatforms")
    return isinstance(platforms, list) and bool(platforms) and not SIMULATOR_PLATFORMS & set(platforms)


def _fill(folder: str, app: BuiltApp) -> None:
    with open(os.path.join(folder, INFO_FILE), "wb") as file:
        plistlib.dump(app.info(), file, fmt=plistlib.FMT_XML if app.xml else plistlib.FMT_BINARY)
    with open(os.path.join(folder, f"{ICON_NAME}@2x.png"), "wb") as file:
        file.write(icon_png(app.identifier))
    executable = os.path.join(folder, app.name)
    with open(executable, "wb"):
        pass
    os.chmod(executable, 0o755)
    entitlements = {GROUPS_ENTITLEMENT: list(app.groups)} if app.groups else {}
    with open(os.path.join(folder, ENTITLEMENTS_FILE), "wb") as file:
        plistlib.dump(entitlements, file, fmt=plistlib.FMT_XML)


def icon_png(seed: str) -> bytes:
    """A 120-pixel square icon: a white disc on a colour of the seed's own, so that two apps'
    icons tell apart."""
    red, green, blue = hashlib.sha256(seed.encode("utf-8", "surrogateescape")).digest()[:3]
    background = bytes((red // 2 + 64, green // 2 + 64, blue // 2 + 64))
    centre, radius = (ICON_SIDE - 1) / 2, ICON_SIDE * 0.3
    rows = bytearray()
    for y in range(ICON_SIDE):
        rows.append(0)  # no filter
        for x in range(ICON_SIDE):
            inside = (x - centre) ** 2 + (y - centre) ** 2 <= radius ** 2
            rows += b"\xff\xff\xff" if inside else background

    def chunk(kind: bytes, data: bytes) -> bytes:
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", ICON_SIDE, ICON_SIDE, 8, 2, 0, 0, 0)  # 8-bit RGB
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows)))
            + chunk(b"IEND", b""))
