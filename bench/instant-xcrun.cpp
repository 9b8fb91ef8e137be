// SPDX-License-Identifier: MIT

// A stand-in for `xcrun simctl list devices available -j` that answers at once, for the benchmarks
// that measure the app rather than the simulated tools' interpreter. It knows that one command: it
// prints the file that VELKARO_INSTANT_LISTING names, or else lists the device set under $HOME as
// the simulated tools keep it (a folder per device with its device.plist), each device under its
// runtime, in the tool's shape. Plain C++ without Qt, so that it starts in a millisecond or two.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int usageStatus = 64;

struct Device {
    std::string udid;
    std::string name;
    std::string state;
};

std::optional<std::string> contentsOf(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), {});
}

std::string unescapedXml(std::string_view text)
{
    static constexpr std::pair<std::string_view, char> entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string plain;
    for (std::size_t at = 0; at < text.size();) {
        const auto* const entity =
            std::find_if(std::begin(entities), std::end(entities),
                         [&](const auto& each) { return text.substr(at).starts_with(each.first); });
        if (entity != std::end(entities)) {
            plain += entity->second;
            at += entity->first.size();
        } else {
            plain += text[at++];
        }
    }
    return plain;
}

// The value after `<key>key</key>` in a device.plist: the text of its <string> or <integer>.
std::string valueOf(std::string_view plist, std::string_view key)
{
    const std::string tag = "<key>" + std::string(key) + "</key>";
    const std::size_t keyAt = plist.find(tag);
    if (keyAt == std::string_view::npos)
        return {};
    const std::size_t open = plist.find('>', plist.find('<', keyAt + tag.size()));
    const std::size_t close = plist.find('<', open);
    if (open == std::string_view::npos || close == std::string_view::npos)
        return {};
    return unescapedXml(plist.substr(open + 1, close - open - 1));
}

std::string stateName(const std::string& code)
{
    static const char* const names[] = {"Creating", "Shutdown", "Booting", "Booted", "Shutting Down"};
    const int value = std::atoi(code.c_str());
    return value >= 0 && value < 5 ? names[value] : "Unknown";
}

std::string jsonText(std::string_view text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + '"';
}

// The devices of the set, by runtime, each runtime's devices by name as the tool orders them.
std::string listingOfSet(const fs::path& set)
{
    std::map<std::string, std::vector<Device>> byRuntime;
    std::error_code error;
    for (const fs::directory_entry& folder : fs::directory_iterator(set, error)) {
        const std::optional<std::string> plist = contentsOf(folder.path() / "device.plist");
        if (!plist || valueOf(*plist, "isDeleted") == "true")
            continue;
        byRuntime[valueOf(*plist, "runtime")].push_back(
            {valueOf(*plist, "UDID"), valueOf(*plist, "name"), stateName(valueOf(*plist, "state"))});
    }
    std::ostringstream out;
    out << "{\n  \"devices\" : {";
    const char* runtimeSeparator = "\n";
    for (auto& [runtime, devices] : byRuntime) {
        std::sort(devices.begin(), devices.end(),
                  [](const Device& left, const Device& right) { return left.name < right.name; });
        out << runtimeSeparator << "    " << jsonText(runtime) << " : [";
        const char* deviceSeparator = "\n";
        for (const Device& device : devices) {
            out << deviceSeparator << "      {\n        \"state\" : " << jsonText(device.state)
                << ",\n        \"isAvailable\" : true,\n        \"name\" : " << jsonText(device.name)
                << ",\n        \"udid\" : " << jsonText(device.udid) << "\n      }";
            deviceSeparator = ",\n";
        }
        out << "\n    ]";
        runtimeSeparator = ",\n";
    }
    out << "\n  }\n}\n";
    return out.str();
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    if (arguments != std::vector<std::string_view>{"simctl", "list", "devices", "available", "-j"}) {
        std::cerr << "usage: xcrun simctl list devices available -j (the instant stand-in knows no other)\n";
        return usageStatus;
    }
    if (const char* listing = std::getenv("VELKARO_INSTANT_LISTING")) {
        const std::optional<std::string> text = contentsOf(listing);
        if (!text) {
            std::cerr << "cannot read " << listing << '\n';
            return 1;
        }
        std::cout << *text;
        return 0;
    }
    const char* home = std::getenv("HOME");
    std::cout << listingOfSet(fs::path(home ? home : "") / "Library/Developer/CoreSimulator/Devices");
    return 0;
}
