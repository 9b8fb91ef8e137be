// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <optional>

namespace simctl {

// The state that a device's device.plist holds, named as a listing names it ("Booted", "Shutting
// Down"). Nothing where the file cannot be read or holds no property list (a half-written one
// included), or where its state is missing or a code that CoreSimulator gives no name.
[[nodiscard]] std::optional<QString> stateInDevicePlist(const QString& path);

} // namespace simctl
