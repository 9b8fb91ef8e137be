# SPDX-License-Identifier: MIT
"""The twelve devices a new simulated device set starts with, and what the listing says of their
folders' sizes (which no device.plist records)."""

from typing import NamedTuple, Optional

RUNTIME = "com.apple.CoreSimulator.SimRuntime."
DEVICE_TYPE = "com.apple.CoreSimulator.SimDeviceType."


class DefaultDevice(NamedTuple):
    runtime: str
    udid: str
    name: str
    device_type: str
    state: str
    last_booted_at: Optional[str]
    data_size: int
    log_size: Optional[int]


# Runtimes are in no sorted order, as in every real listing. Devices that have run carry
# lastBootedAt and logPathSize, which changes their member order the way it does on a real Mac.
_TABLE = [
    ("iOS-18-2", "EAD2B985-E3B3-49AC-A9D8-31DC81C2CEBA", "iPhone 16 Pro", "iPhone-16-Pro",
     "Booted", "2025-01-14T09:12:40Z", 2465701888, 1093632),
    ("iOS-18-2", "47FB21EB-325F-41C8-8C89-55C51C5A72E5", "iPhone 16 Pro Max", "iPhone-16-Pro-Max",
     "Shutdown", None, 18337792, None),
    ("iOS-18-2", "F740AE4A-657D-4999-9E91-E8337CB78FC9", "iPhone 16", "iPhone-16",
     "Shutdown", "2024-12-20T16:47:03Z", 1349976064, 294912),
    ("iOS-18-2", "A89F3E33-4B54-41D6-B642-BA2676A5A8EA", "iPhone 16 Plus", "iPhone-16-Plus",
     "Shutdown", None, 18337792, None),
    ("iOS-18-2", "B3832A0E-6BEE-4DCD-855C-C776A9571A2E", "iPhone SE (3rd generation)",
     "iPhone-SE-3rd-generation", "Shutdown", None, 18337792, None),
    ("iOS-18-2", "FABE1784-EB7C-468A-AA89-2352908B3545", "iPad Pro 11-inch (M4)",
     "iPad-Pro-11-inch-M4-8GB", "Shutdown", "2024-12-02T11:05:51Z", 983040000, 180224),
    ("iOS-18-2", "06311564-3F17-4B98-AEE3-BDDD6722DA5E", "iPad mini (A17 Pro)", "iPad-mini-A17-Pro",
     "Shutdown", None, 18337792, None),
    ("watchOS-11-2", "1B405B78-00A4-4B81-A3A7-39B4510824E1", "Apple Watch Series 10 (46mm)",
     "Apple-Watch-Series-10-46mm", "Booted", "2025-01-14T09:13:02Z", 611700736, 442368),
    ("watchOS-11-2", "3D992DBF-9A33-46C2-B547-3BBD15B8C4C8", "Apple Watch Ultra 2 (49mm)",
     "Apple-Watch-Ultra-2-49mm", "Shutdown", None, 4096, None),
    ("xrOS-2-2", "854DA549-77C5-4A40-B014-418A5308CC15", "Apple Vision Pro", "Apple-Vision-Pro",
     "Shutdown", None, 4096, None),
    ("tvOS-18-2", "160C61E8-3BC2-4F55-96C9-C663FDC82248", "Apple TV 4K (3rd generation)",
     "Apple-TV-4K-3rd-generation-4K", "Shutdown", None, 18337792, None),
    ("tvOS-18-2", "B4A8C624-118E-4882-A461-03FFA414A077", "Apple TV 4K (3rd generation) (at 1080p)",
     "Apple-TV-4K-3rd-generation-1080p", "Shutdown", None, 18337792, None),
]
DEFAULT_DEVICES = [DefaultDevice(RUNTIME + runtime, udid, name, DEVICE_TYPE + kind, *rest)
                   for runtime, udid, name, kind, *rest in _TABLE]
