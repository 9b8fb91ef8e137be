// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>
#include <QVersionNumber>
#include <qcorotask.h>

#include <chrono>
#include <string_view>
#include <vector>

namespace simctl {

// A kind of device that the tools can make ("iPhone 16 Pro").
struct DeviceType {
    QString identifier;
    QString name;
    QString productFamily;
    // The oldest runtime version that runs it, packed as the tool packs it (major, minor and patch
    // in 16, 8 and 8 bits); 0 where the tool does not say.
    quint32 minRuntimeVersion = 0;
};

// An available runtime and the device types that it runs.
struct Runtime {
    QString identifier;
    QString name;
    QVersionNumber version;
    QStringList supportedDeviceTypes;
};

// What a new device can be made of: the device types that some available runtime runs, in the
// tool's order, and the available runtimes.
class DeviceCatalogue {
public:
    DeviceCatalogue() = default;
    DeviceCatalogue(std::vector<DeviceType> deviceTypes, std::vector<Runtime> runtimes);

    [[nodiscard]] const std::vector<DeviceType>& deviceTypes() const { return m_deviceTypes; }
    // The runtimes that run the device type, newest first.
    [[nodiscard]] std::vector<Runtime> runtimesFor(const QString& deviceTypeIdentifier) const;
    // Where a new device starts: the plainest of the newest phones (the shortest name of those
    // that need the newest runtime, "iPhone 16" rather than "iPhone 16 Pro Max"), otherwise the
    // first device type; -1 when there is none.
    [[nodiscard]] int suggestedDeviceType() const;

private:
    std::vector<DeviceType> m_deviceTypes;
    std::vector<Runtime> m_runtimes;
};

// Reads what "xcrun simctl list devicetypes -j" and "xcrun simctl list runtimes -j" printed.
// Unavailable runtimes are left out; of two runtimes with one identifier (a runtime and its
// update) the newer stays, since the tool picks one by its identifier. A runtime that does not
// say which device types it runs (older tools) runs those of its platform whose runtime versions
// include its own. Every member beyond those read only has to be valid JSON. Throws FormatFailure
// for a text that is not one JSON value and TypeFailure for one of another shape, each naming the
// listing it read.
[[nodiscard]] DeviceCatalogue readDeviceCatalogue(std::string_view deviceTypesJson,
                                                  std::string_view runtimesJson);

// What the two listings gave: the catalogue, or what to tell the user.
struct CatalogueListing {
    DeviceCatalogue catalogue;
    // "Error fetching device types: " or "Error fetching runtimes: " and the tool's standard error,
    // or the failure to read what it printed; empty when both were read.
    QString failure;
};

// Runs both listings at once, each given up after the time limit. Never throws.
QCoro::Task<CatalogueListing> listDeviceCatalogue(std::chrono::milliseconds timeLimit);

} // namespace simctl
