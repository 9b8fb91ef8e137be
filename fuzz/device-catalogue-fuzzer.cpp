// SPDX-License-Identifier: MIT

// Any bytes that the two listings of device types and runtimes might print: the reader answers
// with a catalogue, a FormatFailure or a TypeFailure, and nothing else may escape it. What it
// answers must hold together, since the new-device dialog offers it as it is: every device type
// offered is one that some runtime runs, once, with a name to show; each one's runtimes come
// newest first, no runtime twice; the suggestion is one of the types, or none when there are none.
//
// The input up to its first NUL byte is the device types' listing and the rest the runtimes'. An
// input without a NUL is given to both, as "xcrun simctl list -j" prints both arrays in one object.
#include "reader-answers.h"
#include "simctl/device-catalogue.h"

#include <QSet>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

[[noreturn]] void fail(const char* what, const QString& about)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(about));
    std::abort();
}

void checkRuntimesOf(const simctl::DeviceCatalogue& catalogue, const simctl::DeviceType& type)
{
    const std::vector<simctl::Runtime> runtimes = catalogue.runtimesFor(type.identifier);
    if (runtimes.empty())
        fail("a device type that no runtime runs", type.identifier);
    QSet<QString> seen;
    for (std::size_t i = 0; i < runtimes.size(); ++i) {
        const simctl::Runtime& runtime = runtimes[i];
        if (runtime.identifier.isEmpty() || runtime.name.isEmpty())
            fail("a runtime without an identifier or a name", runtime.identifier);
        if (seen.contains(runtime.identifier))
            fail("a runtime offered twice", runtime.identifier);
        seen.insert(runtime.identifier);
        if (i > 0 && runtimes[i - 1].version < runtime.version)
            fail("runtimes not newest first", runtime.identifier);
    }
}

void checkCatalogue(const simctl::DeviceCatalogue& catalogue)
{
    const std::vector<simctl::DeviceType>& types = catalogue.deviceTypes();
    QSet<QString> seen;
    for (const simctl::DeviceType& type : types) {
        if (type.identifier.isEmpty() || type.name.isEmpty())
            fail("a device type without an identifier or a name", type.identifier);
        if (seen.contains(type.identifier))
            fail("a device type offered twice", type.identifier);
        seen.insert(type.identifier);
        checkRuntimesOf(catalogue, type);
    }
    const int suggested = catalogue.suggestedDeviceType();
    if (types.empty() ? suggested != -1 : suggested < 0 || std::size_t(suggested) >= types.size())
        fail("a suggestion outside the device types", QString::number(suggested));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find('\0');
    const std::string_view deviceTypes = input.substr(0, cut);
    const std::string_view runtimes = cut == std::string_view::npos ? input : input.substr(cut + 1);
    expectReaderAnswers([&] { checkCatalogue(simctl::readDeviceCatalogue(deviceTypes, runtimes)); });
    return 0;
}
