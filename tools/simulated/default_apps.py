# SPDX-License-Identifier: MIT
"""The apps that two of the default devices hold when the set is made, installed as an install
lays them out: the booted iPhone 16 Pro and the shut-down iPhone 16, which has run before.

One app is on both devices, in two versions, and is entitled to an app group; one shows a display
name that is not its bundle's name.
"""

import os
import tempfile

import app_bundle
from app_bundle import BuiltApp
from device_apps import DeviceApps

_TRAILHEAD_GROUP = "group.com.northwindlabs.trailhead"

DEFAULT_APPS = {
    "EAD2B985-E3B3-49AC-A9D8-31DC81C2CEBA": [
        BuiltApp("Trailhead", "com.northwindlabs.trailhead", version="2.4.1", build="318", groups=[_TRAILHEAD_GROUP]),
        BuiltApp("LedgerApp", "com.northwindlabs.ledger", display_name="Pocket Ledger", version="1.0", build="7"),
        BuiltApp("Sketchbook", "io.inkwell.sketchbook", version="3.2", build="2024.11.5"),
    ],
    "F740AE4A-657D-4999-9E91-E8337CB78FC9": [
        BuiltApp("Trailhead", "com.northwindlabs.trailhead", version="2.3.0", build="301", groups=[_TRAILHEAD_GROUP]),
        BuiltApp("TideTables", "org.harbourlabs.tides", display_name="Tide Tables", version="1.2", build="12"),
    ],
}


def install_default_apps(udid: str, device_folder: str) -> None:
    built_apps = DEFAULT_APPS.get(udid, [])
    if not built_apps:
        return
    apps = DeviceApps(device_folder)
    with tempfile.TemporaryDirectory() as built:
        for app in built_apps:
            bundle = os.path.join(built, app.name + ".app")
            app_bundle.write_bundle(bundle, app)
            apps.install(bundle, app.identifier)
