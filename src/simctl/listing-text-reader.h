// SPDX-License-Identifier: MIT

#pragma once

#include "simctl/simulator-device.h"

#include <QString>
#include <QStringView>

#include <string_view>
#include <vector>

namespace simctl {

// The version text that a device name carries: the identifier's last "."-separated piece with every
// "-" turned into "." ("com.apple.CoreSimulator.SimRuntime.iOS-17-0" gives "iOS.17.0"). Old
// name-keyed listings ("iOS 8.1") give only the digits after the last dot, as the tool's users saw.
[[nodiscard]] QString runtimeVersion(QStringView runtimeIdentifier);

// Reads the standard output of "xcrun simctl list devices available -j" into one record per device,
// none marked as a favourite, in the order of the text (runtimes, then each runtime's array).
// Only "devices", its runtime arrays and each device's "udid", "name" and "state" are read; every
// other member, at any depth, only has to be valid JSON. A runtime that is not an array and an
// element that is not an object are skipped; an absent or null field reads as the empty text. An
// escape of half a surrogate pair ("\ud800" alone), which JSON allows, reads as U+FFFD.
//
// Throws FormatFailure when the text is not exactly one JSON value (the empty text included) or
// nests deeper than a million levels; its message says what was wrong, with line, column (in
// characters) and byte offset. Throws TypeFailure when the text
// is not an object, "devices" is not an object, or a device's "udid", "name" or "state" is neither
// a text nor null; its message names the member and the type found. A format failure anywhere wins
// over a type failure, and of several type failures the first in listing order is reported.
[[nodiscard]] std::vector<SimulatorDevice> readSimulatorListing(std::string_view utf8Json);

} // namespace simctl
