# SPDX-License-Identifier: MIT
"""A device's installed apps on disk, laid out as CoreSimulator's container manager keeps them in
the device's folder, in every state of the device:

    data/Containers/Bundle/Application/<UUID>/<Name>.app/          the bundle as installed
    data/Containers/Bundle/Application/<UUID>/<metadata file>      its identifier
    data/Containers/Data/Application/<UUID>/                       its data: Documents, Library, tmp
    data/Containers/Shared/AppGroup/<UUID>/                        a group that its entitlements name

Every container is put together under a temporary name outside those folders and renamed into
place whole, so that a watcher of them never sees half an app. An install gives the app new
containers each time, and moves what the old data container held into the new one.
"""

import contextlib
import os
import plistlib
import shutil
import tempfile
import uuid
from dataclasses import dataclass
from typing import Iterator, Optional

import app_bundle

METADATA_FILE = ".com.apple.mobile_container_manager.metadata.plist"
BUNDLES = os.path.join("data", "Containers", "Bundle", "Application")
DATA = os.path.join("data", "Containers", "Data", "Application")
GROUPS = os.path.join("data", "Containers", "Shared", "AppGroup")
# Where containers are put together and taken apart, beside the folders that readers watch.
STAGING = os.path.join("data", "Containers", ".simulated-staging")
# The container manager's classes of container, as MCMMetadataContentClass records them.
BUNDLE_CLASS, DATA_CLASS, GROUP_CLASS = 1, 2, 7
DATA_FOLDERS = ("Documents", os.path.join("Library", "Caches"), os.path.join("Library", "Preferences"), "tmp")
GROUP_FOLDERS = (os.path.join("Library", "Caches"), os.path.join("Library", "Preferences"))


@dataclass(frozen=True)
class InstalledApp:
    identifier: str
    bundle_container: str
    bundle: str  # the .app folder
    info: dict
    data_container: Optional[str]
    groups: dict[str, str]  # group identifier → its container


class DeviceApps:
    """The apps in one device's folder. Callers hold the device set's lock while they change them."""

    def __init__(self, device_folder: str) -> None:
        self.folder = os.path.abspath(device_folder)

    def installed(self) -> list[InstalledApp]:
        """Every app whose bundle container names it and holds a readable bundle, by identifier."""
        data = dict(self._containers(DATA))
        groups = dict(self._containers(GROUPS))
        found = {}
        for identifier, container in self._containers(BUNDLES):
            bundle = _app_folder(container)
            info = app_bundle.read_info(bundle) if bundle else None
            if info is not None:
                entitled = {group: groups[group] for group in app_bundle.app_groups(bundle) if group in groups}
                found[identifier] = InstalledApp(identifier, container, bundle, info, data.get(identifier), entitled)
        return [found[identifier] for identifier in sorted(found)]

    def find(self, identifier: str) -> Optional[InstalledApp]:
        return next((app for app in self.installed() if app.identifier == identifier), None)

    def install(self, source: str, identifier: str) -> None:
        """Copies the bundle at `source` in as `identifier` (its Info.plist's), in place of an
        older install of it, whose data it keeps."""
        old = self.find(identifier)
        with self._staging() as staging:
            bundle = self._new_container(staging, identifier, BUNDLE_CLASS)
            shutil.copytree(source, os.path.join(bundle, os.path.basename(os.path.normpath(source))), symlinks=True)
            data = self._new_container(staging, identifier, DATA_CLASS)
            if old and old.data_container:
                for entry in os.listdir(old.data_container):
                    if entry != METADATA_FILE:
                        os.replace(os.path.join(old.data_container, entry), os.path.join(data, entry))
            for entry in DATA_FOLDERS:
                os.makedirs(os.path.join(data, entry), exist_ok=True)
            present = dict(self._containers(GROUPS))
            for group in app_bundle.app_groups(source):
                if group not in present:
                    created = self._new_container(staging, group, GROUP_CLASS)
                    for entry in GROUP_FOLDERS:
                        os.makedirs(os.path.join(created, entry))
                    self._move_in(created, GROUPS)
                    present[group] = created
            if old:
                self._move_out(old.bundle_container, staging)
            self._move_in(bundle, BUNDLES)
            self._move_in(data, DATA)
            if old and old.data_container:
                self._move_out(old.data_container, staging)

    def uninstall(self, identifier: str) -> bool:
        """Removes the app's containers, and the groups that no other app it leaves is entitled to;
        False where no such app is installed."""
        app = self.find(identifier)
        if app is None:
            return False
        still_used = {group for other in self.installed() if other.identifier != identifier
                      for group in app_bundle.app_groups(other.bundle)}
        with self._staging() as staging:
            for container in (app.bundle_container, app.data_container):
                if container:
                    self._move_out(container, staging)
            for group, container in app.groups.items():
                if group not in still_used:
                    self._move_out(container, staging)
        return True

    def _containers(self, kind: str) -> Iterator[tuple[str, str]]:
        """(identifier, container) of every container of the kind whose metadata can be read."""
        root = os.path.join(self.folder, kind)
        try:
            names = sorted(os.listdir(root))
        except OSError:
            return
        for name in names:
            container = os.path.join(root, name)
            try:
                with open(os.path.join(container, METADATA_FILE), "rb") as file:
                    identifier = plistlib.load(file)["MCMMetadataIdentifier"]
            except Exception:  # a container without readable metadata belongs to nobody
                continue
            if isinstance(identifier, str):
                yield identifier, container

    @contextlib.contextmanager
    def _staging(self) -> Iterator[str]:
        root = os.path.join(self.folder, STAGING)
        os.makedirs(root, exist_ok=True)
        try:
            with tempfile.TemporaryDirectory(dir=root) as staging:
                yield staging
        finally:
            with contextlib.suppress(OSError):
                os.rmdir(root)  # not empty only after a command that was killed half-way

    @staticmethod
    def _new_container(staging: str, identifier: str, content_class: int) -> str:
        container_uuid = str(uuid.uuid4()).upper()
        container = os.path.join(staging, container_uuid)
        os.makedirs(container)
        metadata = {"MCMMetadataContentClass": content_class, "MCMMetadataIdentifier": identifier,
                    "MCMMetadataSchemaVersion": 1, "MCMMetadataUUID": container_uuid}
        with open(os.path.join(container, METADATA_FILE), "wb") as file:
            plistlib.dump(metadata, file, fmt=plistlib.FMT_BINARY)
        return container

    def _move_in(self, container: str, kind: str) -> None:
        root = os.path.join(self.folder, kind)
        os.makedirs(root, exist_ok=True)
        os.replace(container, os.path.join(root, os.path.basename(container)))

    @staticmethod
    def _move_out(container: str, staging: str) -> None:
        os.replace(container, os.path.join(staging, "gone-" + os.path.basename(container)))


def _app_folder(container: str) -> Optional[str]:
    """The container's bundle: its first folder whose name ends in .app."""
    try:
        names = sorted(os.listdir(container))
    except OSError:
        return None
    return next((os.path.join(container, name) for name in names
                 if name.endswith(".app") and os.path.isdir(os.path.join(container, name))), None)
