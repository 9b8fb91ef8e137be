# SPDX-License-Identifier: MIT
"""The simulated xcrun and open, run as child processes the way the app and its tests run them."""

import json
import os
import plistlib
import re
import shutil
import subprocess
import tempfile
import time
import unittest
import urllib.parse
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
TOOLS = os.environ.get("VELKARO_SIMULATED_TOOLS") or os.path.join(HERE, "..", "..", "tools", "simulated")
FIXTURE = os.path.join(HERE, "listing-two-runtimes.json")
FIXTURE_BOOTED = "5C0D3E61-2B8A-4F47-9E0C-7A1D94B2E6F3"
FIXTURE_SHUTDOWN = "9A4F0B27-C6D1-4E83-B5A2-1F8E7C3D6B90"

LIST = ["simctl", "list", "devices", "available", "-j"]
STATE_ERROR = b"An error was encountered processing the command (domain=com.apple.CoreSimulator.SimError, code=405):\n"
ALREADY_BOOTED = STATE_ERROR + b"Unable to boot device in current state: Booted\n"
NOT_BOOTED = STATE_ERROR + b"Unable to shutdown device in current state: Shutdown\n"
UNABLE_TO_FIND_SIMULATOR = b"Unable to find application named 'Simulator'\n"
# Identifiers that a careless tool would split, expand or take for an option.
AWKWARD_IDENTIFIERS = ["A B", "it's \"quoted\"", "$(touch pwned)", "x; rm -rf y", "-h", "iPhone Xʀ", ""]
# Device members in the order real listings give them; the optional ones appear once a device
# has run (Xcode 14 and later captures).
MEMBER_ORDER = ["lastBootedAt", "dataPath", "dataPathSize", "logPath", "udid", "isAvailable", "logPathSize",
                "deviceTypeIdentifier", "state", "name"]
OPTIONAL_MEMBERS = {"lastBootedAt", "logPathSize"}


def simctl_json(value) -> bytes:
    """How simctl prints JSON, as far as Python's own encoder can say it (non-empty containers)."""
    text = json.dumps(value, indent=2, separators=(",", " : "), ensure_ascii=False)
    return (text.replace("/", "\\/") + "\n").encode()


def boot(udid: str) -> list[str]:
    return ["simctl", "boot", udid, "--arch=x86_64"]


def shutdown(udid: str) -> list[str]:
    return ["simctl", "shutdown", udid]


def devices_url(udid: str) -> str:
    return "devices://device/open?id=" + urllib.parse.quote(udid, safe="")


class SimulatedToolsTestCase(unittest.TestCase):
    """Each test gets its own device set, its own home (so that nothing reaches the real one) and an
    environment free of the caller's scripting."""

    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = folder.name
        self.state = os.path.join(self.folder, "state")
        self.env = {key: value for key, value in os.environ.items() if not key.startswith("VELKARO_SIMULATED_")}
        self.env |= {"VELKARO_SIMULATED_STATE_DIR": self.state, "HOME": os.path.join(self.folder, "home"),
                     "PYTHONDONTWRITEBYTECODE": "1"}

    def start(self, tool: str, arguments: list[str], **variables: str) -> subprocess.Popen:
        return subprocess.Popen([os.path.join(TOOLS, tool), *arguments], env=self.env | variables,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def run_tool(self, tool: str, arguments: list[str], **variables: str) -> subprocess.CompletedProcess:
        return subprocess.run([os.path.join(TOOLS, tool), *arguments], env=self.env | variables,
                              capture_output=True, timeout=60)

    def xcrun(self, arguments: list[str], **variables: str) -> subprocess.CompletedProcess:
        return self.run_tool("xcrun", arguments, **variables)

    def open(self, arguments: list[str], **variables: str) -> subprocess.CompletedProcess:
        return self.run_tool("open", arguments, **variables)

    def assertAnswer(self, result, exit_code: int, stdout: bytes = b"", stderr: bytes = b""):
        self.assertEqual((result.returncode, result.stdout, result.stderr), (exit_code, stdout, stderr))

    def devices(self) -> dict[str, dict]:
        result = self.xcrun(LIST)
        self.assertAnswer(result, 0, result.stdout)
        listing = json.loads(result.stdout)
        return {device["udid"]: device for runtime in listing["devices"].values() for device in runtime}

    def states(self) -> dict[str, str]:
        return {udid: device["state"] for udid, device in self.devices().items()}

    def first(self, state: str) -> str:
        return next(udid for udid, listed in self.states().items() if listed == state)

    def set_device_state(self, *words: str, **variables: str) -> subprocess.CompletedProcess:
        return self.run_tool("set-device-state", list(words), **variables)

    def device_file(self, udid: str, device_set: str = "") -> dict:
        with open(os.path.join(device_set or self.state, udid, "device.plist"), "rb") as file:
            return plistlib.load(file)

    def snapshot(self) -> dict[str, bytes]:
        """Every file of the device set, by path; empty while there is no set."""
        files = {}
        for folder, _, names in os.walk(self.state):
            for name in names:
                with open(os.path.join(folder, name), "rb") as file:
                    files[os.path.relpath(os.path.join(folder, name), self.state)] = file.read()
        return files

    def write(self, name: str, data: bytes) -> str:
        path = os.path.join(self.folder, name)
        with open(path, "wb") as file:
            file.write(data)
        return path


class DefaultListingTest(SimulatedToolsTestCase):

    def test_listing_has_the_shape_of_a_modern_simctl_listing(self):
        listing = json.loads(self.xcrun(LIST).stdout)
        self.assertEqual(list(listing), ["devices"])
        families = set()
        for runtime, devices in listing["devices"].items():
            match = re.fullmatch(r"com\.apple\.CoreSimulator\.SimRuntime\.(iOS|watchOS|tvOS|xrOS)-\d+-\d+", runtime)
            self.assertTrue(match, runtime)
            families.add(match.group(1))
            self.assertTrue(devices, runtime)
            for device in devices:
                with self.subTest(device=device.get("name")):
                    present = [member for member in MEMBER_ORDER if member in device]
                    self.assertEqual(list(device), present, "members out of the real order")
                    self.assertEqual(set(MEMBER_ORDER) - set(device) - OPTIONAL_MEMBERS, set())
                    self.assertRegex(device["udid"], r"^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$")
                    self.assertEqual(device["dataPath"].split("/")[-2:], [device["udid"], "data"])
                    self.assertTrue(device["logPath"].endswith("/" + device["udid"]))
                    self.assertIs(device["isAvailable"], True)
                    self.assertIn(device["state"], {"Booted", "Shutdown"})
                    self.assertTrue(device["deviceTypeIdentifier"].startswith("com.apple.CoreSimulator.SimDeviceType."))
        self.assertEqual(families, {"iOS", "watchOS", "tvOS", "xrOS"})
        states = list(self.states().values())
        self.assertTrue(10 <= len(states) <= 14, len(states))
        self.assertIn(states.count("Booted"), (1, 2))

    def test_listing_is_printed_byte_for_byte_as_simctl_prints_json(self):
        result = self.xcrun(LIST)
        self.assertAnswer(result, 0, result.stdout)
        # Re-printing what was parsed gives the same bytes only if member order survived too.
        self.assertEqual(result.stdout, simctl_json(json.loads(result.stdout)))
        self.assertTrue(result.stdout.startswith(b'{\n  "devices" : {\n    "com.apple.CoreSimulator.SimRuntime.'))
        self.assertNotRegex(result.stdout, rb"[^\\]/")

    def test_every_spelling_of_the_device_listing_gives_the_same_bytes(self):
        expected = self.xcrun(LIST).stdout
        for arguments in (["simctl", "list", "devices", "-j"], ["simctl", "list", "-j", "devices", "available"],
                          ["simctl", "list", "devices", "available", "--json"]):
            with self.subTest(arguments=arguments):
                self.assertAnswer(self.xcrun(arguments), 0, expected)


class BootTest(SimulatedToolsTestCase):

    def shutdown_devices(self) -> list[str]:
        return [udid for udid, state in self.states().items() if state == "Shutdown"]

    def test_a_booted_device_is_listed_as_booted_from_then_on(self):
        before = self.states()
        udid = self.shutdown_devices()[0]
        self.assertAnswer(self.xcrun(boot(udid)), 0)
        after = self.devices()
        self.assertEqual({key: device["state"] for key, device in after.items()}, before | {udid: "Booted"})
        self.assertRegex(after[udid]["lastBootedAt"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$")
        self.assertEqual(list(after[udid])[0], "lastBootedAt")

    def test_booting_a_booted_device_fails_as_simctl_does(self):
        booted_from_the_start = next(udid for udid, state in self.states().items() if state == "Booted")
        booted_here = self.shutdown_devices()[0]
        self.assertAnswer(self.xcrun(boot(booted_here)), 0)
        for udid in (booted_from_the_start, booted_here):
            with self.subTest(udid=udid):
                self.assertAnswer(self.xcrun(boot(udid)), 149, stderr=ALREADY_BOOTED)

    def test_booting_a_device_in_passing_states_fails_naming_the_state(self):
        udid = self.shutdown_devices()[0]
        for state in ("Booting", "Shutting Down", "Creating"):
            with self.subTest(state=state):
                self.assertAnswer(self.set_device_state(udid, state), 0)
                self.assertAnswer(self.xcrun(boot(udid)), 149,
                                  stderr=STATE_ERROR + f"Unable to boot device in current state: {state}\n".encode())
                self.assertEqual(self.states()[udid], state)

    def test_an_unknown_device_is_invalid_and_changes_nothing(self):
        before = self.states()
        known = self.shutdown_devices()[0]
        for udid in ["00000000-0000-0000-0000-000000000000", known.lower(), known + " ", *AWKWARD_IDENTIFIERS]:
            with self.subTest(udid=udid):
                self.assertAnswer(self.xcrun(boot(udid)), 148, stderr=f"Invalid device: {udid}\n".encode())
        self.assertEqual(self.states(), before)

    def test_parallel_boots_of_different_devices_all_stick(self):
        udids = self.shutdown_devices()
        boots = [self.start("xcrun", boot(udid), VELKARO_SIMULATED_BOOT_DELAY="0-0.2") for udid in udids]
        for process in boots:
            self.assertEqual(process.communicate(timeout=60), (b"", b""))
            self.assertEqual(process.returncode, 0)
        self.assertEqual({udid: self.states()[udid] for udid in udids}, dict.fromkeys(udids, "Booted"))

    def test_parallel_boots_of_one_device_let_exactly_one_win(self):
        udid = self.shutdown_devices()[0]
        boots = [self.start("xcrun", boot(udid)) for _ in range(8)]
        answers = sorted((process.communicate(timeout=60)[1], process.wait()) for process in boots)
        self.assertEqual(answers, [(b"", 0)] + [(ALREADY_BOOTED, 149)] * 7)

    def test_commands_the_app_never_runs_are_refused(self):
        usage = 64
        cases = [
            ([], usage),
            (["simctl"], usage),
            (["simctl", "list", "devices", "available"], usage),  # text listing, not JSON
            (["simctl", "list", "runtimes"], usage),  # text listing, not JSON
            (["simctl", "rename", FIXTURE_SHUTDOWN], usage),
            (["simctl", "create", "name", "type"], usage),
            (["simctl", "erase", "all"], usage),  # real, but never run by the app
            (["simctl", "delete", "all"], usage),
            (["simctl", "boot"], usage),
            (["simctl", "boot", FIXTURE_SHUTDOWN, "extra"], usage),
            (["simctl", "shutdown"], usage),
            (["simctl", "shutdown", FIXTURE_SHUTDOWN, "extra"], usage),
            (["simctl", "shutdown", "all"], usage),  # real, but never run by the app
            (["xcodebuild", "-version"], 72),
        ]
        for arguments, exit_code in cases:
            with self.subTest(arguments=arguments):
                result = self.xcrun(arguments)
                self.assertEqual((result.returncode, result.stdout), (exit_code, b""))
                self.assertTrue(result.stderr)
        self.assertEqual(self.xcrun(["xcodebuild"]).stderr,
                         b'xcrun: error: unable to find utility "xcodebuild", not a developer tool or in PATH\n')
        self.assertFalse(os.path.exists(self.state))


class DeviceLifeTest(SimulatedToolsTestCase):
    """Rename, clone, erase, delete and create change the set on disk; the catalogues list what
    create accepts."""

    IPHONE_16 = "com.apple.CoreSimulator.SimDeviceType.iPhone-16"
    IOS_18 = "com.apple.CoreSimulator.SimRuntime.iOS-18-2"

    def catalogue(self, kind: str) -> list[dict]:
        result = self.xcrun(["simctl", "list", kind, "-j"])
        self.assertAnswer(result, 0, result.stdout)
        entries = json.loads(result.stdout)[kind]
        self.assertEqual(result.stdout, simctl_json({kind: entries}))
        return entries

    def test_the_catalogues_hold_every_default_device_and_one_unavailable_runtime(self):
        device_types = {entry["identifier"]: entry for entry in self.catalogue("devicetypes")}
        runtimes = {entry["identifier"]: entry for entry in self.catalogue("runtimes")}
        for device in self.devices().values():
            self.assertIn(device["deviceTypeIdentifier"], device_types)
        for runtime in json.loads(self.xcrun(LIST).stdout)["devices"]:
            self.assertTrue(runtimes[runtime]["isAvailable"], runtime)
        unavailable = [runtime for runtime in runtimes.values() if not runtime["isAvailable"]]
        self.assertEqual([runtime["name"] for runtime in unavailable], ["iOS 16.4"])
        self.assertIn("availabilityError", unavailable[0])
        for runtime in runtimes.values():
            families = {device_types[kind["identifier"]]["productFamily"] for kind in runtime["supportedDeviceTypes"]}
            self.assertTrue(families, runtime["name"])
            self.assertEqual(len(families & {"iPhone", "iPad"}) > 0, runtime["platform"] == "iOS", runtime["name"])

    def test_create_makes_a_shut_down_device_with_the_name_as_given(self):
        for name in AWKWARD_IDENTIFIERS[:-1] + ["<b>phone</b>\nline"]:
            with self.subTest(name=name):
                result = self.xcrun(["simctl", "create", name, self.IPHONE_16, self.IOS_18])
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                udid = result.stdout.decode().strip()
                self.assertRegex(udid, r"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                listed = self.devices()[udid]
                self.assertEqual((listed["name"], listed["state"], listed["deviceTypeIdentifier"]),
                                 (name, "Shutdown", self.IPHONE_16))
        self.assertFalse(os.path.exists(os.path.join(self.folder, "pwned")))

    def test_create_refuses_what_the_tool_refuses_and_changes_nothing(self):
        self.devices()
        before = self.snapshot()
        incompatible = (b"An error was encountered processing the command (domain=com.apple.CoreSimulator.SimError, "
                        b"code=403):\nIncompatible device\nUnable to create a device for device type: iPhone 16 "
                        b"(com.apple.CoreSimulator.SimDeviceType.iPhone-16), runtime: iOS 17.5 (17.5 - 21F79) - "
                        b"com.apple.CoreSimulator.SimRuntime.iOS-17-5\n")
        cases = [
            (["bar", self.IOS_18], 161, b"Invalid device type: bar\n"),
            ([self.IPHONE_16, "baz"], 161, b"Invalid runtime: baz\n"),
            ([self.IPHONE_16, "com.apple.CoreSimulator.SimRuntime.iOS-16-4"], 161,
             b"Invalid runtime: com.apple.CoreSimulator.SimRuntime.iOS-16-4\n"),
            ([self.IPHONE_16, "com.apple.CoreSimulator.SimRuntime.iOS-17-5"], 147, incompatible),
        ]
        for words, exit_code, stderr in cases:
            with self.subTest(words=words):
                self.assertAnswer(self.xcrun(["simctl", "create", "New", *words]), exit_code, stderr=stderr)
        self.assertEqual(self.snapshot(), before)

    def test_rename_and_clone_keep_names_whole(self):
        udid = self.first("Shutdown")
        for name in AWKWARD_IDENTIFIERS:
            with self.subTest(name=name):
                self.assertAnswer(self.xcrun(["simctl", "rename", udid, name]), 0)
                self.assertEqual(self.devices()[udid]["name"], name)
        result = self.xcrun(["simctl", "clone", udid, "Copy of it's"])
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        copy = self.devices()[result.stdout.decode().strip()]
        source = self.devices()[udid]
        self.assertEqual((copy["name"], copy["state"], copy["deviceTypeIdentifier"]),
                         ("Copy of it's", "Shutdown", source["deviceTypeIdentifier"]))

    def test_a_booted_device_is_neither_cloned_nor_erased_but_may_be_deleted(self):
        udid = self.first("Booted")
        before = self.snapshot()
        self.assertAnswer(self.xcrun(["simctl", "clone", udid, "Copy"]), 149,
                          stderr=STATE_ERROR + b"Unable to clone device in current state: Booted\n")
        self.assertAnswer(self.xcrun(["simctl", "erase", udid]), 149,
                          stderr=STATE_ERROR + b"Unable to erase contents and settings in current state: Booted\n")
        self.assertEqual(self.snapshot(), before)
        self.assertAnswer(self.xcrun(["simctl", "delete", udid]), 0)
        self.assertNotIn(udid, self.devices())
        self.assertFalse(os.path.exists(os.path.join(self.state, udid)))
        for command in (["rename", udid, "x"], ["clone", udid, "x"], ["erase", udid], ["delete", udid]):
            with self.subTest(command=command):
                self.assertAnswer(self.xcrun(["simctl", *command]), 148, stderr=f"Invalid device: {udid}\n".encode())

    def test_erase_forgets_what_the_device_wrote(self):
        udid = next(udid for udid, device in self.devices().items()
                    if device["state"] == "Shutdown" and "lastBootedAt" in device)
        written = os.path.join(self.state, udid, "data", "Library", "note")
        os.makedirs(os.path.dirname(written))
        self.write(written, b"kept until the erase")
        self.assertAnswer(self.xcrun(["simctl", "erase", udid]), 0)
        self.assertFalse(os.path.exists(os.path.dirname(os.path.dirname(written))))
        self.assertNotIn("lastBootedAt", self.devices()[udid])

    def test_delete_unavailable_removes_only_devices_of_unavailable_runtimes(self):
        listed = set(self.devices())
        old = "0F0F0F0F-0000-4000-8000-000000000001"
        os.makedirs(os.path.join(self.state, old))
        with open(os.path.join(self.state, old, "device.plist"), "wb") as file:
            plistlib.dump({"UDID": old, "deviceType": self.IPHONE_16, "isDeleted": False, "name": "Old",
                           "runtime": "com.apple.CoreSimulator.SimRuntime.iOS-16-4", "state": 1}, file)
        self.assertEqual(set(self.devices()), listed)
        self.assertAnswer(self.xcrun(["simctl", "delete", "unavailable"]), 0)
        self.assertFalse(os.path.exists(os.path.join(self.state, old)))
        self.assertEqual(set(self.devices()), listed)


class ShutdownTest(SimulatedToolsTestCase):

    def test_a_booted_device_shuts_down_and_keeps_its_last_boot(self):
        booted_from_the_start = self.first("Booted")
        booted_here = self.first("Shutdown")
        self.assertAnswer(self.xcrun(boot(booted_here)), 0)
        before = self.devices()
        for udid in (booted_from_the_start, booted_here):
            with self.subTest(udid=udid):
                self.assertAnswer(self.xcrun(shutdown(udid)), 0)
                after = self.devices()[udid]
                self.assertEqual(after, before[udid] | {"state": "Shutdown"})
                self.assertAnswer(self.xcrun(boot(udid)), 0)

    def test_a_device_that_is_not_booted_fails_as_simctl_does(self):
        udid = self.first("Shutdown")
        self.assertAnswer(self.xcrun(shutdown(udid)), 149, stderr=NOT_BOOTED)
        for state in ("Shutting Down", "Booting", "Creating"):
            with self.subTest(state=state):
                self.assertAnswer(self.set_device_state(udid, state), 0)
                refusal = f"Unable to shutdown device in current state: {state}\n".encode()
                self.assertAnswer(self.xcrun(shutdown(udid)), 149, stderr=STATE_ERROR + refusal)
                self.assertEqual(self.states()[udid], state)

    def test_an_unknown_device_is_invalid_and_changes_nothing(self):
        booted = self.first("Booted")
        files = self.snapshot()
        for udid in ["00000000-0000-0000-0000-000000000000", booted.lower(), booted + " ", *AWKWARD_IDENTIFIERS]:
            with self.subTest(udid=udid):
                self.assertAnswer(self.xcrun(shutdown(udid)), 148, stderr=f"Invalid device: {udid}\n".encode())
        self.assertEqual(self.snapshot(), files)

    def test_parallel_shutdowns_of_one_device_let_exactly_one_win(self):
        udid = self.first("Booted")
        shutdowns = [self.start("xcrun", shutdown(udid)) for _ in range(8)]
        answers = sorted((process.communicate(timeout=60)[1], process.wait()) for process in shutdowns)
        self.assertEqual(answers, [(b"", 0)] + [(NOT_BOOTED, 149)] * 7)


class DeviceSetTest(SimulatedToolsTestCase):
    """The set on disk that an app watches, as CoreSimulator lays it out."""

    def test_the_first_listing_lays_the_set_out_as_coresimulator_does(self):
        listing = json.loads(self.xcrun(LIST).stdout)["devices"]
        with open(os.path.join(self.state, "device_set.plist"), "rb") as file:
            self.assertIn("DefaultDevices", plistlib.load(file))
        listed = {device["udid"]: (runtime, device) for runtime, devices in listing.items() for device in devices}
        self.assertEqual(sorted(os.listdir(self.state)), sorted([*listed, "device_set.plist"]))
        for udid, (runtime, device) in listed.items():
            with self.subTest(udid=udid):
                contents = self.device_file(udid)
                last_booted = contents.pop("lastBootedAt", None)
                self.assertEqual(contents, {
                    "UDID": udid, "name": device["name"], "runtime": runtime,
                    "deviceType": device["deviceTypeIdentifier"], "isDeleted": False,
                    # CoreSimulator's codes: 0 Creating, 1 Shutdown, 2 Booting, 3 Booted, 4 Shutting Down.
                    "state": {"Shutdown": 1, "Booted": 3}[device["state"]],
                })
                self.assertEqual(last_booted and last_booted.strftime("%Y-%m-%dT%H:%M:%SZ"), device.get("lastBootedAt"))

    def test_each_change_replaces_the_device_file_whole(self):
        udid = self.first("Shutdown")
        folder = os.path.join(self.state, udid)
        steps = [
            (["xcrun", *boot(udid)], 3),
            (["xcrun", *shutdown(udid)], 1),
            (["set-device-state", udid, "Booting"], 2),
            (["set-device-state", udid, "Booting"], 2),  # rewritten even when nothing changed
        ]
        for (tool, *arguments), state in steps:
            with self.subTest(arguments=arguments):
                before = os.stat(os.path.join(folder, "device.plist")).st_ino
                self.assertAnswer(self.run_tool(tool, arguments), 0)
                # A new file renamed into place, never the old one written over.
                self.assertNotEqual(os.stat(os.path.join(folder, "device.plist")).st_ino, before)
                self.assertEqual(os.listdir(folder), ["device.plist"])
                self.assertEqual(self.device_file(udid)["state"], state)

    def test_the_listing_follows_the_set_on_disk(self):
        before = self.devices()
        renamed, removed = list(before)[:2]
        added = "0C3A5E1F-7B2D-4E69-8A14-D5F0B6C29E73"
        contents = self.device_file(renamed) | {"name": "Renamed"}
        with open(os.path.join(self.state, renamed, "device.plist"), "wb") as file:
            plistlib.dump(contents, file)
        shutil.rmtree(os.path.join(self.state, removed))
        os.mkdir(os.path.join(self.state, added))
        with open(os.path.join(self.state, added, "device.plist"), "wb") as file:
            plistlib.dump(contents | {"UDID": added, "name": "Added", "state": 3,
                                      "runtime": "com.apple.CoreSimulator.SimRuntime.iOS-26-0"}, file)
        unreadable = os.path.join(self.state, "5E0B2C7A-9D41-4F38-B6E2-0A7C3F18D954")
        os.mkdir(unreadable)
        self.write(os.path.join(unreadable, "device.plist"), b"<plist>half")
        after = self.devices()
        self.assertEqual(list(after), [udid for udid in before if udid != removed] + [added])
        self.assertEqual((after[renamed]["name"], after[added]["name"], after[added]["state"]),
                         ("Renamed", "Added", "Booted"))
        self.assertAnswer(self.xcrun(shutdown(added)), 0)
        self.assertAnswer(self.xcrun(boot(removed)), 148, stderr=f"Invalid device: {removed}\n".encode())

    def test_without_a_set_folder_the_set_lives_under_home_as_on_a_mac(self):
        del self.env["VELKARO_SIMULATED_STATE_DIR"]
        udid = self.first("Shutdown")
        self.assertAnswer(self.xcrun(boot(udid)), 0)
        device_set = os.path.join(self.env["HOME"], "Library", "Developer", "CoreSimulator", "Devices")
        self.assertEqual(self.device_file(udid, device_set)["state"], 3)
        self.assertEqual(self.states()[udid], "Booted")
        self.assertFalse(os.path.exists(self.state))

    def test_a_set_these_tools_did_not_make_is_left_alone(self):
        os.makedirs(self.state)
        path = self.write(os.path.join(self.state, "device_set.plist"), plistlib.dumps({"DefaultDevices": {}}))
        for tool, arguments in [("xcrun", LIST), ("xcrun", boot(FIXTURE_SHUTDOWN)), ("xcrun", shutdown(FIXTURE_BOOTED)),
                                ("set-device-state", [FIXTURE_BOOTED, "Shutdown"])]:
            with self.subTest(arguments=arguments):
                result = self.run_tool(tool, arguments)
                self.assertEqual((result.returncode, result.stdout), (70, b""))
                self.assertIn(path.encode(), result.stderr)
        self.assertEqual(os.listdir(self.state), ["device_set.plist"])


class SetDeviceStateTest(SimulatedToolsTestCase):
    """The helper that changes a device "from outside", as Xcode or a terminal would."""

    def test_every_state_by_name_or_code_is_listed_as_simctl_names_it(self):
        udid = self.first("Shutdown")
        cases = [("Booting", "Booting"), ("4", "Shutting Down"), ("Booted", "Booted"), ("0", "Creating"),
                 ("3", "Booted"), ("Shutting Down", "Shutting Down"), ("1", "Shutdown"), ("2", "Booting")]
        for word, listed in cases:
            with self.subTest(word=word):
                self.assertAnswer(self.set_device_state(udid, word), 0)
                self.assertEqual(self.states()[udid], listed)

    def test_a_boot_from_outside_stamps_its_time_and_a_burst_ends_in_its_last_state(self):
        udid = self.first("Shutdown")
        self.assertNotIn("lastBootedAt", self.devices()[udid])
        burst = [udid, "Booted", udid, "Shutdown"] * 25 + [udid, "Booting", udid, "Booted"]
        self.assertAnswer(self.set_device_state(*burst), 0)
        self.assertEqual(self.states()[udid], "Booted")
        self.assertRegex(self.devices()[udid]["lastBootedAt"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$")
        self.assertAnswer(self.xcrun(boot(udid)), 149, stderr=ALREADY_BOOTED)

    def test_wrong_words_and_unknown_devices_change_nothing(self):
        udid = self.first("Shutdown")
        files = self.snapshot()
        for words in ([], [udid], [udid, "booted"], [udid, "5"], [udid, "-1"], [udid, ""], [udid, "Booted", udid]):
            with self.subTest(words=words):
                result = self.set_device_state(*words)
                self.assertEqual((result.returncode, result.stdout), (64, b""))
                self.assertIn(b"usage: set-device-state", result.stderr)
        self.assertAnswer(self.set_device_state("nowhere", "Booted"), 148, stderr=b"Invalid device: nowhere\n")
        self.assertEqual(self.snapshot(), files)

    def test_it_is_not_one_of_the_scripted_tools(self):
        udid = self.first("Shutdown")
        log = os.path.join(self.folder, "invocations.log")
        scripted = {f"VELKARO_SIMULATED_{command}_EXIT_CODE": "1" for command in ("LIST", "BOOT", "SHUTDOWN", "OPEN")}
        self.assertAnswer(self.set_device_state(udid, "Booted", VELKARO_SIMULATED_LOG=log, **scripted), 0)
        self.assertEqual(self.states()[udid], "Booted")
        self.assertFalse(os.path.exists(log))


class ListingFileTest(SimulatedToolsTestCase):

    def test_the_listing_prints_the_file_exactly(self):
        with open(FIXTURE, "rb") as file:
            fixture = file.read()
        cases = {
            "real shape": fixture,
            "noise before the JSON": b"Install Started\n" + fixture,
            "not UTF-8": b'{"devices" : {"\xff" : [\n\n    ]}}',
            "empty": b"",
        }
        for case, data in cases.items():
            with self.subTest(case):
                path = self.write("listing.json", data)
                self.assertAnswer(self.xcrun(LIST, VELKARO_SIMULATED_LISTING=path), 0, data)

    def test_boot_knows_the_devices_of_the_file_and_only_those(self):
        default_device = next(iter(self.states()))
        self.env["VELKARO_SIMULATED_LISTING"] = FIXTURE
        self.assertAnswer(self.xcrun(boot(FIXTURE_SHUTDOWN)), 0)
        self.assertAnswer(self.xcrun(boot(FIXTURE_SHUTDOWN)), 149, stderr=ALREADY_BOOTED)
        self.assertAnswer(self.xcrun(boot(FIXTURE_BOOTED)), 149, stderr=ALREADY_BOOTED)
        self.assertAnswer(self.xcrun(boot(default_device)), 148, stderr=f"Invalid device: {default_device}\n".encode())

    def test_shutdown_and_changes_from_outside_know_the_devices_of_the_file(self):
        self.env["VELKARO_SIMULATED_LISTING"] = FIXTURE
        self.assertAnswer(self.xcrun(shutdown(FIXTURE_SHUTDOWN)), 149, stderr=NOT_BOOTED)
        self.assertAnswer(self.xcrun(shutdown(FIXTURE_BOOTED)), 0)
        self.assertAnswer(self.xcrun(shutdown(FIXTURE_BOOTED)), 149, stderr=NOT_BOOTED)
        self.assertAnswer(self.set_device_state(FIXTURE_SHUTDOWN, "Booted"), 0)
        self.assertAnswer(self.xcrun(boot(FIXTURE_SHUTDOWN)), 149, stderr=ALREADY_BOOTED)
        default_device = "EAD2B985-E3B3-49AC-A9D8-31DC81C2CEBA"
        self.assertAnswer(self.xcrun(shutdown(default_device)), 148,
                          stderr=f"Invalid device: {default_device}\n".encode())
        with open(FIXTURE, "rb") as file:
            self.assertAnswer(self.xcrun(LIST), 0, file.read())

    def test_devices_of_the_file_that_commands_changed_stay_in_the_set(self):
        self.env["VELKARO_SIMULATED_LISTING"] = FIXTURE
        self.assertAnswer(self.xcrun(boot(FIXTURE_SHUTDOWN)), 0)
        self.assertEqual(sorted(os.listdir(self.state)), [FIXTURE_SHUTDOWN, "device_set.plist"])
        self.assertEqual(self.device_file(FIXTURE_SHUTDOWN)["state"], 3)
        # Without the file, the twelve default devices join the set beside it.
        del self.env["VELKARO_SIMULATED_LISTING"]
        states = self.states()
        self.assertEqual((len(states), states[FIXTURE_SHUTDOWN]), (13, "Booted"))

    def test_boot_accepts_any_identifier_when_the_file_is_not_json(self):
        self.env["VELKARO_SIMULATED_LISTING"] = self.write("listing.json", b'{"devices" : {')
        for udid in AWKWARD_IDENTIFIERS:
            with self.subTest(udid=udid):
                self.assertAnswer(self.xcrun(shutdown(udid)), 149, stderr=NOT_BOOTED)
                self.assertAnswer(self.xcrun(boot(udid)), 0)
                self.assertAnswer(self.xcrun(boot(udid)), 149, stderr=ALREADY_BOOTED)
                self.assertAnswer(self.xcrun(shutdown(udid)), 0)

    def test_a_missing_file_is_a_setup_error_that_changes_nothing(self):
        missing = os.path.join(self.folder, "missing.json")
        cases = [
            (LIST, {"VELKARO_SIMULATED_LISTING": missing}, "VELKARO_SIMULATED_LISTING"),
            (boot(FIXTURE_SHUTDOWN), {"VELKARO_SIMULATED_LISTING": missing}, "VELKARO_SIMULATED_LISTING"),
            (boot(FIXTURE_SHUTDOWN), {"VELKARO_SIMULATED_LISTING": FIXTURE,
                                      "VELKARO_SIMULATED_BOOT_STDOUT_FILE": missing}, "VELKARO_SIMULATED_BOOT_STDOUT_FILE"),
            (boot(FIXTURE_SHUTDOWN), {"VELKARO_SIMULATED_LISTING": FIXTURE,
                                      "VELKARO_SIMULATED_BOOT_STDERR_FILE": missing}, "VELKARO_SIMULATED_BOOT_STDERR_FILE"),
        ]
        for arguments, variables, named in cases:
            with self.subTest(arguments=arguments, variables=variables):
                result = self.xcrun(arguments, **variables)
                self.assertEqual((result.returncode, result.stdout), (70, b""))
                self.assertIn(named.encode(), result.stderr)
        self.assertFalse(os.path.exists(self.state))


class ScriptingTest(SimulatedToolsTestCase):

    def commands(self) -> dict[str, tuple[str, list[str]]]:
        return {"LIST": ("xcrun", LIST), "BOOT": ("xcrun", boot(self.first("Shutdown"))),
                "SHUTDOWN": ("xcrun", shutdown(self.first("Booted"))), "OPEN": ("open", ["-a", "Simulator"])}

    def test_a_scripted_failure_answers_exactly_what_was_scripted_and_changes_nothing(self):
        raw = self.write("stdout.bin", b"\x00\xff not even text\n")
        large = self.write("stderr.bin", b"x" * 300_000 + b"\xff\n")
        before = self.states()
        files = self.snapshot()
        scripts = [
            ({"EXIT_CODE": "3", "STDERR": "first line\nsecond line", "STDOUT_FILE": raw},
             (3, b"\x00\xff not even text\n", b"first line\nsecond line")),
            ({"EXIT_CODE": "1"}, (1, b"", b"")),
            ({"EXIT_CODE": "255", "STDERR": "é"}, (255, b"", "é".encode())),
            # More than one variable of the environment may hold.
            ({"EXIT_CODE": "4", "STDERR": "not this", "STDERR_FILE": large},
             (4, b"", b"x" * 300_000 + b"\xff\n")),
        ]
        for command, (tool, arguments) in self.commands().items():
            for variables, expected in scripts:
                with self.subTest(command=command, variables=variables):
                    named = {f"VELKARO_SIMULATED_{command}_{key}": value for key, value in variables.items()}
                    result = self.run_tool(tool, arguments, **named)
                    self.assertEqual((result.returncode, result.stdout, result.stderr), expected)
        self.assertEqual(self.states(), before)
        self.assertEqual(self.snapshot(), files)

    def test_scripted_streams_replace_those_of_a_command_that_runs(self):
        listing = self.xcrun(LIST).stdout
        raw = self.write("stdout.bin", b"[]")
        booted, shut_down = self.first("Booted"), self.first("Shutdown")
        cases = [
            ("warnings beside a listing", LIST, {"VELKARO_SIMULATED_LIST_STDERR": "warning: stale service\n"},
             (0, listing, b"warning: stale service\n")),
            ("other bytes for the listing", LIST, {"VELKARO_SIMULATED_LIST_STDOUT_FILE": raw}, (0, b"[]", b"")),
            ("a real failure with other text", boot(booted), {"VELKARO_SIMULATED_BOOT_STDERR": "busy"},
             (149, b"", b"busy")),
            ("a real failure with no text", boot(booted), {"VELKARO_SIMULATED_BOOT_STDERR": ""}, (149, b"", b"")),
            ("a real failure turned into success", boot(booted), {"VELKARO_SIMULATED_BOOT_EXIT_CODE": "0"},
             (0, b"", ALREADY_BOOTED)),
            ("a real shutdown failure with other text", shutdown(shut_down),
             {"VELKARO_SIMULATED_SHUTDOWN_STDERR": "busy"}, (149, b"", b"busy")),
            ("a success that reports text", boot(shut_down), {"VELKARO_SIMULATED_BOOT_STDERR": "note\n"},
             (0, b"", b"note\n")),
        ]
        for case, arguments, variables, expected in cases:
            with self.subTest(case):
                result = self.xcrun(arguments, **variables)
                self.assertEqual((result.returncode, result.stdout, result.stderr), expected)
        self.assertEqual(self.states()[shut_down], "Booted")

    def test_variables_of_one_command_leave_the_others_alone(self):
        variables = {"VELKARO_SIMULATED_BOOT_EXIT_CODE": "9", "VELKARO_SIMULATED_SHUTDOWN_EXIT_CODE": "9",
                     "VELKARO_SIMULATED_OPEN_STDERR": "x"}
        listing = self.xcrun(LIST).stdout
        self.assertAnswer(self.xcrun(LIST, **variables), 0, listing)

    def test_delays_take_seconds_or_a_range_and_bad_values_are_setup_errors(self):
        # A listing that is not JSON lets every new identifier below boot, whatever came before it.
        self.env["VELKARO_SIMULATED_LISTING"] = self.write("listing.json", b"not JSON")
        commands = {"LIST": ("xcrun", lambda _: LIST), "BOOT": ("xcrun", boot), "SHUTDOWN": ("xcrun", shutdown),
                    "OPEN": ("open", lambda _: ["-a", "Simulator"])}
        for command, (tool, arguments) in commands.items():
            for delay in ("0", "0.01", ".02", "0.01-0.03", " 0.01 - 0.02 ", ""):
                variable = f"VELKARO_SIMULATED_{command}_DELAY"
                with self.subTest(variable=variable, delay=delay):
                    udid = f"device {command} {delay}"
                    if command == "SHUTDOWN":
                        self.assertAnswer(self.xcrun(boot(udid)), 0)
                    self.assertEqual(self.run_tool(tool, arguments(udid), **{variable: delay}).returncode, 0)
            for bad in ({"DELAY": "soon"}, {"DELAY": "-1"}, {"DELAY": "0.3-0.1"}, {"DELAY": "1-2-3"},
                        {"EXIT_CODE": "x"}, {"EXIT_CODE": "256"}, {"EXIT_CODE": "-1"}):
                (suffix, value), = bad.items()
                variable = f"VELKARO_SIMULATED_{command}_{suffix}"
                with self.subTest(variable=variable, value=value):
                    result = self.run_tool(tool, arguments("never booted"), **{variable: value})
                    self.assertEqual((result.returncode, result.stdout), (70, b""))
                    self.assertIn(variable.encode(), result.stderr)
        self.assertAnswer(self.xcrun(boot("never booted")), 0)

    def test_a_held_command_names_its_process_and_answers_only_once_released(self):
        listing = self.xcrun(LIST).stdout
        release = os.path.join(self.folder, "release")
        held = self.start("xcrun", LIST, VELKARO_SIMULATED_LIST_HOLD_UNTIL=release)
        self.addCleanup(held.kill)
        # The record exists a moment before the line is in it.
        recorded = ""
        for _ in range(6000):
            if os.path.exists(release + ".held"):
                with open(release + ".held", encoding="utf-8") as record:
                    recorded = record.read()
                if recorded:
                    break
            time.sleep(0.01)
        self.assertEqual(recorded, f"{held.pid}\n")
        self.assertIsNone(held.poll())
        self.write("release", b"")
        stdout, stderr = held.communicate(timeout=60)
        self.assertEqual((held.returncode, stdout, stderr), (0, listing, b""))

    def test_a_hold_whose_record_cannot_be_written_is_a_setup_error(self):
        variable = "VELKARO_SIMULATED_LIST_HOLD_UNTIL"
        result = self.xcrun(LIST, **{variable: os.path.join(self.folder, "missing", "release")})
        self.assertEqual((result.returncode, result.stdout), (70, b""))
        self.assertIn(variable.encode(), result.stderr)


class LogTest(SimulatedToolsTestCase):

    def setUp(self):
        super().setUp()
        self.log = os.path.join(self.folder, "invocations.log")
        self.env["VELKARO_SIMULATED_LOG"] = self.log

    def lines(self) -> list[bytes]:
        with open(self.log, "rb") as file:
            return file.read().splitlines(keepends=True)

    def test_every_invocation_appends_its_argument_vector(self):
        udid = "it's $(x); -\"y\" Xʀ"
        self.xcrun(LIST)
        self.xcrun(boot(udid))
        self.open(["-a", "Simulator"], VELKARO_SIMULATED_XCODE27="1")
        self.open([devices_url(udid)])
        self.xcrun(["simctl", "erase", "all"])
        self.xcrun(shutdown(udid))
        self.set_device_state(self.first("Booted"), "Shutdown")  # a test's own helper: not logged
        self.xcrun(boot(udid), VELKARO_SIMULATED_BOOT_EXIT_CODE="1")
        self.open(["-a", "Simulator"], VELKARO_SIMULATED_OPEN_DELAY="nonsense")
        lines = self.lines()
        self.assertEqual(lines[0], b'["xcrun","simctl","list","devices","available","-j"]\n')
        self.assertEqual([json.loads(line) for line in lines], [
            ["xcrun", *LIST],
            ["xcrun", *boot(udid)],
            ["open", "-a", "Simulator"],
            ["open", devices_url(udid)],
            ["xcrun", "simctl", "erase", "all"],
            ["xcrun", *shutdown(udid)],
            ["xcrun", *LIST],
            ["xcrun", *boot(udid)],
            ["open", "-a", "Simulator"],
        ])
        self.assertIn("Xʀ".encode(), lines[1])

    def test_invocations_side_by_side_write_whole_lines(self):
        # Long lines, so that one written in pieces would have room to be torn by its neighbours.
        arguments = [["simctl", "boot", f"{number:02d}" + "x" * 3000, "--arch=x86_64"] for number in range(16)]
        processes = [self.start("xcrun", words, VELKARO_SIMULATED_LISTING=self.write("garbage", b"!"))
                     for words in arguments]
        for process in processes:
            process.communicate(timeout=60)
        self.assertEqual(sorted(json.loads(line) for line in self.lines()),
                         sorted(["xcrun", *words] for words in arguments))

BOOTED_WITH_APPS = "EAD2B985-E3B3-49AC-A9D8-31DC81C2CEBA"
SHUTDOWN_WITH_APPS = "F740AE4A-657D-4999-9E91-E8337CB78FC9"
SHUTDOWN_WITHOUT_APPS = "47FB21EB-325F-41C8-8C89-55C51C5A72E5"
METADATA = ".com.apple.mobile_container_manager.metadata.plist"
BUNDLE_NOT_FOUND = (b"An error was encountered processing the command (domain=NSPOSIXErrorDomain, code=2):\n"
                    b"Failed to install the requested application\n"
                    b"An application bundle was not found at the provided path.\n"
                    b"Provide a valid path to the desired application bundle.\n")
NO_SUCH_CONTAINER = ("An error was encountered processing the command (domain=NSPOSIXErrorDomain, code=2):\n"
                     "The operation couldn\u2019t be completed. No such file or directory\n"
                     "No such file or directory\n").encode()
# Identifiers and names that a careless tool would split, expand, take for an option or print raw.
AWKWARD_APP_NAMES = ["A B", "it's \"quoted\"", "$(touch pwned)", "-h", "two\nlines", "Xʀ {braces}"]


def nothing_to_terminate(identifier: str) -> bytes:
    return (b"An error was encountered processing the command (domain=NSPOSIXErrorDomain, code=3):\n"
            + f"Simulator device failed to terminate {identifier}.\n".encode()
            + b"found nothing to terminate\nUnderlying error (domain=NSPOSIXErrorDomain, code=3):\n"
            + f'\tThe request to terminate "{identifier}" failed. found nothing to terminate\n'.encode()
            + b"\tfound nothing to terminate\n")


class AppsTestCase(SimulatedToolsTestCase):

    def make_app(self, name: str, identifier: str, *options: str) -> str:
        bundle = os.path.join(self.folder, "built", name + ".app")
        result = self.run_tool("make-app", [bundle, f"--identifier={identifier}", *options])
        self.assertAnswer(result, 0)
        return bundle

    def container(self, udid: str, identifier: str, kind: str = "app") -> str:
        result = self.xcrun(["simctl", "get_app_container", udid, identifier, kind])
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        return result.stdout.decode()[:-1]

    def metadata(self, container: str) -> dict:
        with open(os.path.join(container, METADATA), "rb") as file:
            self.assertEqual(file.read(8), b"bplist00")
            file.seek(0)
            return plistlib.load(file)

    def installed(self, udid: str) -> dict[str, str]:
        """Bundle identifier → bundle container, as the disk has them."""
        root = os.path.join(self.state, udid, "data", "Containers", "Bundle", "Application")
        if not os.path.isdir(root):
            return {}
        return {self.metadata(os.path.join(root, name))["MCMMetadataIdentifier"]: os.path.join(root, name)
                for name in os.listdir(root)}


class AppsOnDiskTest(AppsTestCase):

    def test_default_devices_hold_apps_laid_out_as_coresimulator_does(self):
        self.devices()
        booted, shut_down = self.installed(BOOTED_WITH_APPS), self.installed(SHUTDOWN_WITH_APPS)
        self.assertGreaterEqual(len(booted), 2)
        self.assertGreaterEqual(len(shut_down), 2)
        self.assertEqual(self.installed(SHUTDOWN_WITHOUT_APPS), {})
        names, groups = [], set()
        for identifier, container in {**booted, **shut_down}.items():
            with self.subTest(identifier=identifier):
                self.assertEqual(self.metadata(container)["MCMMetadataUUID"], os.path.basename(container))
                self.assertEqual(self.metadata(container)["MCMMetadataContentClass"], 1)
                apps = [name for name in os.listdir(container) if name.endswith(".app")]
                self.assertEqual(len(apps), 1)
                bundle = os.path.join(container, apps[0])
                with open(os.path.join(bundle, "Info.plist"), "rb") as file:
                    self.assertEqual(file.read(8), b"bplist00")
                    file.seek(0)
                    info = plistlib.load(file)
                self.assertEqual(info["CFBundleIdentifier"], identifier)
                self.assertEqual(info["CFBundleSupportedPlatforms"], ["iPhoneSimulator"])
                self.assertEqual(info["DTPlatformName"], "iphonesimulator")
                icons = info["CFBundleIcons"]["CFBundlePrimaryIcon"]["CFBundleIconFiles"]
                with open(os.path.join(bundle, icons[-1] + "@2x.png"), "rb") as file:
                    png = file.read()
                self.assertEqual(png[:8], b"\x89PNG\r\n\x1a\n")
                self.assertEqual(png[16:24], (120).to_bytes(4, "big") * 2)
                self.assertTrue(os.path.isfile(os.path.join(bundle, info["CFBundleExecutable"])))
                with open(os.path.join(bundle, "archived-expanded-entitlements.xcent"), "rb") as file:
                    entitlements = plistlib.load(file)
                groups |= set(entitlements.get("com.apple.security.application-groups", []))
                names.append((info["CFBundleName"], info.get("CFBundleDisplayName")))
        self.assertTrue(any(name != display for name, display in names), names)
        self.assertTrue(groups)
        # Each app's data and groups, found from the disk alone, as the app finds them.
        for udid, apps in ((BOOTED_WITH_APPS, booted), (SHUTDOWN_WITH_APPS, shut_down)):
            data_root = os.path.join(self.state, udid, "data", "Containers", "Data", "Application")
            data = {self.metadata(os.path.join(data_root, name))["MCMMetadataIdentifier"]: os.path.join(data_root, name)
                    for name in os.listdir(data_root)}
            self.assertEqual(set(data), set(apps))
            for container in data.values():
                for folder in ("Documents", "Library/Caches", "Library/Preferences", "tmp"):
                    self.assertTrue(os.path.isdir(os.path.join(container, folder)), folder)
                self.assertEqual(self.metadata(container)["MCMMetadataContentClass"], 2)
            group_root = os.path.join(self.state, udid, "data", "Containers", "Shared", "AppGroup")
            self.assertTrue({self.metadata(os.path.join(group_root, name))["MCMMetadataIdentifier"]
                             for name in os.listdir(group_root)} <= groups)
            self.assertEqual(os.listdir(os.path.join(self.state, udid, "data", "Containers")).count(
                ".simulated-staging"), 0)

    def test_listapps_prints_each_app_as_the_real_tool_does(self):
        bundle = self.make_app("Field Notes", "com.example.field-notes", "--display-name", "Notes {Field}",
                               "--version", "0.5.2", "--build", "0", "--groups", "group.b,group.a")
        self.assertAnswer(self.xcrun(["simctl", "install", BOOTED_WITH_APPS, bundle]), 0)
        app = self.container(BOOTED_WITH_APPS, "com.example.field-notes")
        data = self.container(BOOTED_WITH_APPS, "com.example.field-notes", "data")
        group_a = self.container(BOOTED_WITH_APPS, "com.example.field-notes", "group.a")
        group_b = self.container(BOOTED_WITH_APPS, "com.example.field-notes", "group.b")
        url = "file://" + urllib.parse.quote(os.path.dirname(app))
        expected = (
            '    "com.example.field-notes" =     {\n'
            "        ApplicationType = User;\n"
            f'        Bundle = "{url}/Field%20Notes.app/";\n'
            f'        BundleContainer = "{url}/";\n'
            '        CFBundleDisplayName = "Notes {Field}";\n'
            '        CFBundleExecutable = "Field Notes";\n'
            '        CFBundleIdentifier = "com.example.field-notes";\n'
            '        CFBundleName = "Field Notes";\n'
            '        CFBundleShortVersionString = "0.5.2";\n'
            "        CFBundleVersion = 0;\n"
            f'        DataContainer = "file://{data}/";\n'
            "        GroupContainers =         {\n"
            f'            "group.a" = "file://{group_a}/";\n'
            f'            "group.b" = "file://{group_b}/";\n'
            "        };\n"
            "        IsAppClip = 0;\n        IsDeveloperApp = 1;\n        IsFirstParty = 0;\n"
            "        IsHidden = 0;\n        IsRemovable = 1;\n"
            f'        Path = "{app}";\n'
            "        SBAppTags =         (\n        );\n"
            "    };\n")
        result = self.xcrun(["simctl", "listapps", BOOTED_WITH_APPS])
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        text = result.stdout.decode()
        self.assertIn(expected, text)
        self.assertTrue(text.startswith("{\n    ") and text.endswith("    };\n}\n"), text[-20:])
        entries = re.findall(r'^    "?([^" ]+)"? =     \{$', text, re.MULTILINE)
        self.assertEqual(entries, sorted(entries))
        self.assertTrue({"com.apple.mobilesafari", "com.apple.Preferences"} <= set(entries))
        self.assertTrue(set(self.installed(BOOTED_WITH_APPS)) < set(entries))
        self.assertIn("        ApplicationType = System;\n", text)


class InstallTest(AppsTestCase):

    def test_a_reinstall_gets_new_containers_and_keeps_the_data(self):
        bundle = self.make_app("Notes", "com.example.notes", "--groups", "group.example")
        self.assertAnswer(self.xcrun(["simctl", "install", BOOTED_WITH_APPS, bundle]), 0)
        first = {kind: self.container(BOOTED_WITH_APPS, "com.example.notes", kind)
                 for kind in ("app", "data", "group.example")}
        self.assertEqual(os.path.basename(first["app"]), "Notes.app")
        with open(os.path.join(bundle, "Info.plist"), "rb") as source, \
                open(os.path.join(first["app"], "Info.plist"), "rb") as installed:
            self.assertEqual(source.read(), installed.read())
        self.write(os.path.join(first["data"], "Documents", "kept.txt"), b"written by the app")
        self.write(os.path.join(first["group.example"], "shared.txt"), b"shared")
        self.make_app("Notes", "com.example.notes", "--version", "2.0", "--groups", "group.example")
        # With a trailing slash, as a folder dropped on a terminal gives its path.
        self.assertAnswer(self.xcrun(["simctl", "install", BOOTED_WITH_APPS, bundle + "/"]), 0)
        second = {kind: self.container(BOOTED_WITH_APPS, "com.example.notes", kind) for kind in first}
        old_containers = (os.path.dirname(first["app"]), first["data"])
        self.assertFalse({os.path.dirname(second["app"]), second["data"]} & set(old_containers))
        self.assertFalse(any(os.path.exists(container) for container in old_containers))
        self.assertEqual(self.metadata(second["data"])["MCMMetadataUUID"], os.path.basename(second["data"]))
        with open(os.path.join(second["data"], "Documents", "kept.txt"), "rb") as file:
            self.assertEqual(file.read(), b"written by the app")
        self.assertEqual(second["group.example"], first["group.example"])
        with open(os.path.join(second["app"], "Info.plist"), "rb") as file:
            self.assertEqual(plistlib.load(file)["CFBundleShortVersionString"], "2.0")
        self.assertEqual(list(self.installed(BOOTED_WITH_APPS)).count("com.example.notes"), 1)

    def test_what_is_no_simulator_bundle_is_refused_and_changes_nothing(self):
        device_build = self.make_app("Device", "com.example.device", "--platform", "iPhoneOS")
        empty = os.path.join(self.folder, "Empty.app")
        os.makedirs(empty)
        broken = os.path.join(self.folder, "Broken.app")
        os.makedirs(broken)
        self.write(os.path.join(broken, "Info.plist"), b"bplist00 half")
        not_app = os.path.join(self.folder, "Folder")
        shutil.copytree(self.make_app("Plain", "com.example.plain"), not_app)
        refused = (b"An error was encountered processing the command (domain=MIInstallerErrorDomain, code=13):\n"
                   b"Failed to install the requested application\n"
                   b"The application was built for iPhoneOS, not for the simulator.\n"
                   b"Build it for a simulator destination and install it again.\n")
        cases = [
            (os.path.join(self.folder, "missing.app"), 2, BUNDLE_NOT_FOUND),
            (empty, 2, BUNDLE_NOT_FOUND),
            (broken, 2, BUNDLE_NOT_FOUND),
            (not_app, 2, BUNDLE_NOT_FOUND),
            (FIXTURE, 2, BUNDLE_NOT_FOUND),
            (device_build, 13, refused),
        ]
        self.devices()
        before = self.snapshot()
        for path, exit_code, stderr in cases:
            with self.subTest(path=path):
                self.assertAnswer(self.xcrun(["simctl", "install", BOOTED_WITH_APPS, path]), exit_code, stderr=stderr)
                self.assertAnswer(self.run_tool("put-app", [SHUTDOWN_WITHOUT_APPS, path]), exit_code, stderr=stderr)
        self.assertEqual(self.snapshot(), before)

    def test_awkward_names_and_paths_stay_whole(self):
        for number, name in enumerate(AWKWARD_APP_NAMES):
            identifier = name
            with self.subTest(name=name):
                bundle = self.make_app(name.replace("\n", " ") + f" {number}", identifier, f"--name={name}")
                self.assertAnswer(self.xcrun(["simctl", "install", BOOTED_WITH_APPS, bundle]), 0)
                app = self.container(BOOTED_WITH_APPS, identifier)
                self.assertEqual(os.path.basename(app), os.path.basename(bundle))
                result = self.xcrun(["simctl", "launch", BOOTED_WITH_APPS, identifier, "--arg", "$(x)"])
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                self.assertRegex(result.stdout.decode(), "^" + re.escape(identifier) + r": \d+\n$")
                self.assertAnswer(self.xcrun(["simctl", "terminate", BOOTED_WITH_APPS, identifier]), 0)
                listing = self.xcrun(["simctl", "listapps", BOOTED_WITH_APPS]).stdout.decode()
                # Quoted and escaped as NSString's description does, non-ASCII as \Uxxxx.
                quoted = (identifier.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n")
                          .replace("ʀ", "\\U0280"))
                self.assertIn(f'    "{quoted}" =     {{\n', listing)
                self.assertAnswer(self.xcrun(["simctl", "uninstall", BOOTED_WITH_APPS, identifier]), 0)
                self.assertFalse(os.path.exists(os.path.dirname(app)))
        self.assertFalse(os.path.exists(os.path.join(self.folder, "pwned")))


class AppCommandsTest(AppsTestCase):

    def test_every_command_needs_a_known_booted_device_and_changes_nothing_else(self):
        bundle = self.make_app("Notes", "com.example.notes")
        self.assertAnswer(self.set_device_state(SHUTDOWN_WITHOUT_APPS, "Booting"), 0)
        commands = [["install", bundle], ["uninstall", "com.northwindlabs.trailhead"],
                    ["launch", "com.northwindlabs.trailhead"], ["terminate", "com.northwindlabs.trailhead"],
                    ["listapps"], ["get_app_container", "com.northwindlabs.trailhead"]]
        before = self.snapshot()
        for command, *words in commands:
            for udid, stderr, exit_code in [
                    (SHUTDOWN_WITH_APPS, STATE_ERROR + b"Unable to lookup in current state: Shutdown\n", 149),
                    (SHUTDOWN_WITHOUT_APPS, STATE_ERROR + b"Unable to lookup in current state: Booting\n", 149),
                    (BOOTED_WITH_APPS.lower(), f"Invalid device: {BOOTED_WITH_APPS.lower()}\n".encode(), 148),
                    ("$(touch pwned)", b"Invalid device: $(touch pwned)\n", 148)]:
                with self.subTest(command=command, udid=udid):
                    self.assertAnswer(self.xcrun(["simctl", command, udid, *words]), exit_code, stderr=stderr)
        self.assertEqual(self.snapshot(), before)
        self.assertFalse(os.path.exists(os.path.join(self.folder, "pwned")))

    def test_launch_and_terminate_follow_the_running_app_until_shutdown(self):
        identifier = "com.northwindlabs.trailhead"
        launch = ["simctl", "launch", BOOTED_WITH_APPS, identifier]
        first = self.xcrun(launch)
        self.assertEqual((first.returncode, first.stderr), (0, b""))
        pid = int(re.fullmatch(rb"com\.northwindlabs\.trailhead: (\d+)\n", first.stdout).group(1))
        self.assertAnswer(self.xcrun(launch), 0, first.stdout)  # already running: the same process
        terminate = ["simctl", "terminate", BOOTED_WITH_APPS, identifier]
        self.assertAnswer(self.xcrun(terminate), 0)
        self.assertAnswer(self.xcrun(terminate), 3, stderr=nothing_to_terminate(identifier))
        pids = [pid]
        for _ in range(2):
            result = self.xcrun(launch)
            pids.append(int(result.stdout.split(b": ")[1]))
            self.assertAnswer(self.xcrun(shutdown(BOOTED_WITH_APPS)), 0)
            self.assertAnswer(self.xcrun(boot(BOOTED_WITH_APPS)), 0)
            self.assertAnswer(self.xcrun(terminate), 3, stderr=nothing_to_terminate(identifier))
        self.assertEqual(pids, sorted(set(pids)))
        missing = "com.example.missing"
        reason = f'Application info provider (FBSApplicationLibrary) returned nil for "{missing}"'
        self.assertAnswer(self.xcrun(["simctl", "launch", BOOTED_WITH_APPS, missing]), 4, stderr=(
            "An error was encountered processing the command (domain=FBSOpenApplicationServiceErrorDomain, code=4):\n"
            f"Simulator device failed to launch {missing}.\n{reason}\n"
            "Underlying error (domain=FBSOpenApplicationServiceErrorDomain, code=4):\n"
            f'\tThe request to open "{missing}" failed.\n\t{reason}\n').encode())
        self.assertAnswer(self.xcrun(["simctl", "terminate", BOOTED_WITH_APPS, missing]), 3,
                          stderr=nothing_to_terminate(missing))

    def test_get_app_container_finds_each_container_or_says_there_is_none(self):
        bundle = self.make_app("Notes", "com.example.notes", "--groups", "group.two,group.one")
        self.assertAnswer(self.xcrun(["simctl", "install", BOOTED_WITH_APPS, bundle]), 0)
        app_root = os.path.join(self.state, BOOTED_WITH_APPS, "data", "Containers")
        found = {kind: self.container(BOOTED_WITH_APPS, "com.example.notes", kind)
                 for kind in ("app", "data", "group.one", "group.two")}
        self.assertEqual(self.xcrun(["simctl", "get_app_container", BOOTED_WITH_APPS, "com.example.notes"]).stdout,
                         (found["app"] + "\n").encode())
        self.assertTrue(found["app"].startswith(app_root + "/Bundle/Application/") and found["app"].endswith(
            "/Notes.app"))
        self.assertRegex(found["data"], "^" + re.escape(app_root) + r"/Data/Application/[0-9A-F-]{36}$")
        for group in ("group.one", "group.two"):
            self.assertEqual(self.metadata(found[group])["MCMMetadataIdentifier"], group)
        self.assertAnswer(self.xcrun(["simctl", "get_app_container", BOOTED_WITH_APPS, "com.example.notes", "groups"]),
                          0, f"group.one\t{found['group.one']}\ngroup.two\t{found['group.two']}\n".encode())
        self.assertAnswer(self.xcrun(["simctl", "get_app_container", BOOTED_WITH_APPS, "io.inkwell.sketchbook",
                                      "groups"]), 0)
        for words in (["com.example.missing"], ["com.example.missing", "data"], ["com.example.notes", "group.three"],
                      ["io.inkwell.sketchbook", "group.one"]):
            with self.subTest(words=words):
                self.assertAnswer(self.xcrun(["simctl", "get_app_container", BOOTED_WITH_APPS, *words]), 2,
                                  stderr=NO_SUCH_CONTAINER)

    def test_uninstall_removes_the_app_and_the_groups_that_no_other_app_uses(self):
        for name in ("One", "Two"):
            bundle = self.make_app(name, f"com.example.{name}", "--groups", "group.shared")
            self.assertAnswer(self.xcrun(["simctl", "install", BOOTED_WITH_APPS, bundle]), 0)
        group = self.container(BOOTED_WITH_APPS, "com.example.One", "group.shared")
        data = self.container(BOOTED_WITH_APPS, "com.example.One", "data")
        self.assertEqual(self.container(BOOTED_WITH_APPS, "com.example.Two", "group.shared"), group)
        self.xcrun(["simctl", "launch", BOOTED_WITH_APPS, "com.example.One"])
        self.assertAnswer(self.xcrun(["simctl", "uninstall", BOOTED_WITH_APPS, "com.example.One"]), 0)
        self.assertNotIn("com.example.One", self.installed(BOOTED_WITH_APPS))
        self.assertFalse(os.path.exists(data))
        self.assertTrue(os.path.isdir(group))
        self.assertAnswer(self.xcrun(["simctl", "terminate", BOOTED_WITH_APPS, "com.example.One"]), 3,
                          stderr=nothing_to_terminate("com.example.One"))
        self.assertAnswer(self.xcrun(["simctl", "uninstall", BOOTED_WITH_APPS, "com.example.Two"]), 0)
        self.assertFalse(os.path.exists(group))
        before = self.snapshot()
        self.assertAnswer(self.xcrun(["simctl", "uninstall", BOOTED_WITH_APPS, "com.example.Two"]), 0)
        self.assertEqual(self.snapshot(), before)

    def test_a_scripted_failure_of_an_app_command_changes_nothing(self):
        bundle = self.make_app("Notes", "com.example.notes")
        commands = {"INSTALL": ["install", bundle], "UNINSTALL": ["uninstall", "io.inkwell.sketchbook"],
                    "LAUNCH": ["launch", "io.inkwell.sketchbook"], "TERMINATE": ["terminate", "io.inkwell.sketchbook"],
                    "LISTAPPS": ["listapps"], "GET_APP_CONTAINER": ["get_app_container", "io.inkwell.sketchbook"]}
        self.devices()
        before = self.snapshot()
        for name, (command, *words) in commands.items():
            with self.subTest(command=name):
                self.assertAnswer(self.xcrun(["simctl", command, BOOTED_WITH_APPS, *words],
                                             **{f"VELKARO_SIMULATED_{name}_EXIT_CODE": "7",
                                                f"VELKARO_SIMULATED_{name}_STDERR": "scripted"}),
                                  7, stderr=b"scripted")
        self.assertEqual(self.snapshot(), before)


class AppToolsTest(AppsTestCase):

    def test_put_app_lays_an_app_out_on_a_shut_down_device(self):
        bundle = self.make_app("Notes", "com.example.notes", "--xml")
        self.devices()
        self.assertAnswer(self.run_tool("put-app", [SHUTDOWN_WITHOUT_APPS, bundle]), 0)
        self.assertEqual(self.states()[SHUTDOWN_WITHOUT_APPS], "Shutdown")
        container = self.installed(SHUTDOWN_WITHOUT_APPS)["com.example.notes"]
        with open(os.path.join(container, "Notes.app", "Info.plist"), "rb") as file:
            self.assertTrue(file.read().startswith(b"<?xml"))
        self.assertAnswer(self.xcrun(boot(SHUTDOWN_WITHOUT_APPS)), 0)
        self.assertEqual(os.path.dirname(self.container(SHUTDOWN_WITHOUT_APPS, "com.example.notes")), container)
        # Laid out again, as a reinstall: a new container in place of the old.
        self.assertAnswer(self.run_tool("put-app", [SHUTDOWN_WITHOUT_APPS, bundle]), 0)
        self.assertNotEqual(self.installed(SHUTDOWN_WITHOUT_APPS)["com.example.notes"], container)
        for words, exit_code, stderr in [([], 64, None), ([SHUTDOWN_WITHOUT_APPS], 64, None),
                                         (["nowhere", bundle], 148, b"Invalid device: nowhere\n")]:
            with self.subTest(words=words):
                result = self.run_tool("put-app", words)
                self.assertEqual((result.returncode, result.stdout), (exit_code, b""))
                self.assertIn(stderr or b"usage: put-app", result.stderr)

    def test_put_app_knows_the_devices_of_a_fixed_listing(self):
        self.env["VELKARO_SIMULATED_LISTING"] = FIXTURE
        bundle = self.make_app("Notes", "com.example.notes")
        self.assertAnswer(self.run_tool("put-app", [FIXTURE_SHUTDOWN, bundle]), 0)
        self.assertEqual(self.device_file(FIXTURE_SHUTDOWN)["state"], 1)
        self.assertIn("com.example.notes", self.installed(FIXTURE_SHUTDOWN))
        self.assertAnswer(self.run_tool("put-app", [BOOTED_WITH_APPS, bundle]), 148,
                          stderr=f"Invalid device: {BOOTED_WITH_APPS}\n".encode())

    def test_make_app_makes_a_bundle_and_its_ipa(self):
        ipa = os.path.join(self.folder, "out", "Notes.ipa")
        os.makedirs(os.path.dirname(ipa))
        bundle = self.make_app("Notes", "com.example.notes", "--name", "NotesApp", "--display-name", "",
                               "--platform", "iPhoneOS", "iPhoneSimulator", "--ipa", ipa)
        with open(os.path.join(bundle, "Info.plist"), "rb") as file:
            info = plistlib.load(file)
        self.assertEqual((info["CFBundleName"], info["CFBundleExecutable"], info["CFBundleVersion"],
                          info["CFBundleShortVersionString"], info["CFBundleSupportedPlatforms"]),
                         ("NotesApp", "NotesApp", "1", "1.0", ["iPhoneOS", "iPhoneSimulator"]))
        self.assertNotIn("CFBundleDisplayName", info)
        with zipfile.ZipFile(ipa) as archive, open(os.path.join(bundle, "Info.plist"), "rb") as file:
            names = archive.namelist()
            self.assertEqual(archive.read("Payload/Notes.app/Info.plist"), file.read())
        self.assertEqual(sorted(names), sorted(["Payload/Notes.app/"] + [
            f"Payload/Notes.app/{name}" for name in os.listdir(bundle)]))
        for words in ([], [bundle], ["Notes", "--identifier=x"], [".app", "--identifier=x"],
                      [bundle, "--identifier=x", "--unknown"]):
            with self.subTest(words=words):
                result = self.run_tool("make-app", words)
                self.assertEqual((result.returncode, result.stdout), (64, b""))
                self.assertIn(b"usage: make-app", result.stderr)

    def test_open_opens_a_folder_that_exists(self):
        self.assertAnswer(self.open([self.folder]), 0)
        missing = os.path.join(self.folder, "gone folder")
        self.assertAnswer(self.open([missing]), 1, stderr=f"The file {missing} does not exist.\n".encode())


class OpenTest(SimulatedToolsTestCase):

    def test_open_answers_like_the_mac_it_stands_for(self):
        udid = "EAD2B985 $(x)"
        no_handler = (f"No application knows how to open URL {devices_url(udid)} (Error Domain=NSOSStatusErrorDomain "
                      'Code=-10814 "kLSApplicationNotFoundErr: E.g. non-existent application" '
                      "UserInfo={_LSLine=1973, _LSFunction=runEvaluator}).\n").encode()
        cases = [
            # (VELKARO_SIMULATED_XCODE27, arguments, exit code, stderr)
            (None, ["-a", "Simulator"], 0, b""),
            ("0", ["-a", "Simulator"], 0, b""),
            (None, [devices_url(udid)], 1, no_handler),
            ("1", ["-a", "Simulator"], 1, UNABLE_TO_FIND_SIMULATOR),
            ("1", [devices_url(udid)], 0, b""),
            ("without-device-hub", ["-a", "Simulator"], 1, UNABLE_TO_FIND_SIMULATOR),
            ("without-device-hub", [devices_url(udid)], 1, no_handler),
            (None, ["-a", "Xcode"], 1, b"Unable to find application named 'Xcode'\n"),
            (None, [FIXTURE], 0, b""),
            (None, [self.state], 1, f"The file {self.state} does not exist.\n".encode()),
        ]
        for switch, arguments, exit_code, stderr in cases:
            with self.subTest(switch=switch, arguments=arguments):
                variables = {} if switch is None else {"VELKARO_SIMULATED_XCODE27": switch}
                self.assertAnswer(self.open(arguments, **variables), exit_code, stderr=stderr)
        self.assertFalse(os.path.exists(self.state))

    def test_usage_errors_fail_without_scripting(self):
        for arguments in ([], ["-a"], ["-a", "Simulator", "--args", "-CurrentDeviceUDID", "X"], ["-W", "x"]):
            with self.subTest(arguments=arguments):
                result = self.open(arguments, VELKARO_SIMULATED_OPEN_EXIT_CODE="0")
                self.assertEqual((result.returncode, result.stdout), (1, b""))
                self.assertIn(b"Usage: open", result.stderr)


if __name__ == "__main__":
    unittest.main()
