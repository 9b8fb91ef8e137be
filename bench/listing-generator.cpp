// SPDX-License-Identifier: MIT

#include "listing-generator.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace {

// Builds the JSON text of a device listing, along with the identifiers of the devices in it, from
// nothing but positions and counts. A device's number, counted from 0 across all runtimes, decides
// its identifier, type and state through a fixed mixing function, so no state is kept between
// calls. That is why favourites can be computed without the text and still match its devices.
struct DeviceType {
    std::string_view identifier;
    std::string_view name;
};

constexpr std::array<DeviceType, 8> deviceTypes{{
    {"iPhone-16-Pro", "iPhone 16 Pro"},
    {"iPhone-16-Pro-Max", "iPhone 16 Pro Max"},
    {"iPhone-SE-3rd-generation", "iPhone SE (3rd generation)"},
    {"iPad-Pro-11-inch-4th-generation-8GB", "iPad Pro (11-inch) (4th generation)"},
    {"iPad-mini-6th-generation", "iPad mini (6th generation)"},
    {"Apple-Watch-Series-9-45mm", "Apple Watch Series 9 (45mm)"},
    {"Apple-TV-4K-3rd-generation-4K", "Apple TV 4K (3rd generation)"},
    {"Apple-Vision-Pro", "Apple Vision Pro"},
}};

constexpr std::array<std::string_view, 4> platforms{"iOS", "watchOS", "tvOS", "xrOS"};

// A fixed-seed mix, so that identifiers look random and never repeat.
std::uint64_t mixed(std::uint64_t value)
{
    // Each step can be undone (an addition that wraps, a shift folded in, an odd factor), so
    // different inputs cannot give the same result.
    value += 0x9E3779B97F4A7C15ULL;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
    return value ^ (value >> 31);
}

std::string udidOf(std::size_t device)
{
    // Device n mixes 2n and 2n + 1, so no two devices share an input.
    const std::uint64_t high = mixed(device * 2);
    const std::uint64_t low = mixed(device * 2 + 1);
    // The text takes 32 hex digits, 4 hyphens and the terminating null: 37 of the 40 characters.
    std::array<char, 40> text{};
    std::snprintf(text.data(), text.size(), "%08X-%04X-%04X-%04X-%012llX", static_cast<unsigned>(high >> 32),
                  static_cast<unsigned>((high >> 16) & 0xFFFF), static_cast<unsigned>(high & 0xFFFF),
                  static_cast<unsigned>(low >> 48), static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFULL));
    return text.data();
}

std::size_t runtimeSize(std::size_t runtime)
{
    // Gives 50 to 100: runtime 0 has 50 devices, runtime 1 has 87, runtime 2 has 73.
    return 50 + (runtime * 37) % 51;
}

void appendDevice(std::string& out, std::size_t device, bool last)
{
    const std::string udid = udidOf(device);
    // The type ignores the runtime's platform, so a watchOS runtime may list an iPad.
    const DeviceType& type = deviceTypes[mixed(device) % deviceTypes.size()];
    const bool booted = device % 23 == 0;
    out += "      {\n";
    if (device % 3 == 0)
        out += "        \"lastBootedAt\" : \"2024-06-25T06:23:41Z\",\n";
    out += R"(        "dataPath" : "\/Users\/rene\/Library\/Developer\/CoreSimulator\/Devices\/)" + udid +
           "\\/data\",\n";
    out += "        \"dataPathSize\" : " + std::to_string(4096 + (mixed(device + 7) % 2'000'000'000)) + ",\n";
    out += R"(        "logPath" : "\/Users\/rene\/Library\/Logs\/CoreSimulator\/)" + udid + "\",\n";
    out += R"(        "udid" : ")" + udid + "\",\n";
    out += "        \"isAvailable\" : true,\n";
    out += R"(        "deviceTypeIdentifier" : "com.apple.CoreSimulator.SimDeviceType.)";
    out += type.identifier;
    out += "\",\n";
    out += booted ? "        \"state\" : \"Booted\",\n" : "        \"state\" : \"Shutdown\",\n";
    out += R"(        "name" : ")";
    out += type.name;
    // JSON allows no comma after the last entry of an array.
    out += last ? "\"\n      }\n" : "\"\n      },\n";
}

} // namespace

std::string generatedListing(std::size_t deviceCount)
{
    std::string out = "{\n  \"devices\" : {\n";
    // An estimate that spares regrowth; a longer text still fits, as the string grows.
    out.reserve(deviceCount * 560 + 64);
    std::size_t device = 0;
    for (std::size_t runtime = 0; device < deviceCount; ++runtime) {
        // The last runtime takes what is left: of 100 devices, runtime 0 holds 50 and runtime 1
        // the other 50 instead of 87.
        const std::size_t end = std::min(deviceCount, device + runtimeSize(runtime));
        const std::string_view platform = platforms[runtime % platforms.size()];
        out += "    \"com.apple.CoreSimulator.SimRuntime.";
        out += platform;
        // The number counts on through the platforms, so no key repeats: runtime 13 becomes
        // watchOS-11-3.
        out += "-" + std::to_string(10 + runtime / 10) + "-" + std::to_string(runtime % 10) + "\" : [\n";
        for (; device < end; ++device)
            appendDevice(out, device, device + 1 == end);
        out += device == deviceCount ? "    ]\n" : "    ],\n";
    }
    out += "  }\n}\n";
    return out;
}

QString generatedUdid(std::size_t device)
{
    return QString::fromStdString(udidOf(device));
}

QStringList spreadFavorites(std::size_t deviceCount, std::size_t favoriteCount)
{
    QStringList favorites;
    // Multiplying before dividing spreads the rounding: 3 of 10 devices are 0, 3 and 6. A count of
    // 0 never reaches the division, and more favourites than devices repeat some.
    for (std::size_t i = 0; i < favoriteCount; ++i)
        favorites.append(generatedUdid(i * deviceCount / favoriteCount));
    return favorites;
}
