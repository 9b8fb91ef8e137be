// SPDX-License-Identifier: MIT

#include "simctl/device-catalogue.h"

#include "platform/command-runner.h"
#include "platform/failure.h"
#include "simctl/command-outcome.h"
#include "simctl/detail/tool-json.h"
#include "simctl/simctl-command-line.h"

#include <QSet>

#include <algorithm>
#include <limits>
#include <optional>

namespace simctl {

namespace {

namespace json = boost::json;

using detail::tool_json::describe;
using detail::tool_json::wrongType;
using JsonType = detail::tool_json::Type;

// The quotes belong to the name that failures print, as in "runtimes" must be an array, found
// nothing.
QString quoted(std::string_view key)
{
    return u'"' + QString::fromUtf8(key.data(), qsizetype(key.size())) + u'"';
}

// The array under `key` of the text's top object.
const json::array& topArray(const json::value& top, std::string_view key)
{
    const json::object* object = top.if_object();
    if (!object)
        throw TypeFailure(detail::tool_json::wrongTopType(describe(top)));
    const json::value* member = object->if_contains(key);
    // An absent member and one of another type fail alike, only the absent one is reported as
    // "nothing". An empty array passes.
    if (!member || !member->is_array()) {
        throw TypeFailure(
            wrongType(quoted(key), JsonType::Array, member ? describe(*member) : QStringLiteral("nothing")));
    }
    // The reference points into `top`, so the caller has to keep the parsed document in a variable
    // of its own for as long as it iterates.
    return member->get_array();
}

// A text member; absent or null reads as the empty text.
QString textOf(const json::object& entry, std::string_view key)
{
    const json::value* member = entry.if_contains(key);
    if (!member || member->is_null())
        return {};
    // Unlike absence or null, a value of any other type fails the whole listing, not just this
    // entry.
    if (!member->is_string()) {
        throw TypeFailure(wrongType(quoted(key), JsonType::Text, describe(*member)));
    }
    const json::string& text = member->get_string();
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A packed version number; `otherwise` where it is absent or not a number that fits.
quint32 versionOf(const json::object& entry, std::string_view key, quint32 otherwise)
{
    const json::value* member = entry.if_contains(key);
    // Boost.JSON stores an integer as int64 when it fits and as uint64 only above that, so both
    // kinds are tried. Values too large for 32 bits are capped, not wrapped: 4294967296 reads as
    // 4294967295.
    if (const auto* number = member ? member->if_uint64() : nullptr)
        return static_cast<quint32>(std::min<std::uint64_t>(*number, std::numeric_limits<quint32>::max()));
    if (const auto* number = member ? member->if_int64() : nullptr)
        return *number < 0 ? otherwise
                           : static_cast<quint32>(
                                 std::min<std::int64_t>(*number, std::numeric_limits<quint32>::max()));
    // Texts, null, booleans and fractional numbers end here too; a bad version never throws.
    return otherwise;
}

// Packs a version into the layout that the device types' bounds are compared in: major in the
// upper 16 bits, then a byte each for minor and micro. 12.4.1 gives 12 * 65536 + 4 * 256 + 1 =
// 787457. A null version packs to 0.
quint32 packed(const QVersionNumber& version)
{
    // Without the clamp a part above 255 would spill into its neighbour and break the ordering;
    // 12.300 packs like 12.255.
    const auto part = [](int value) { return static_cast<quint32>(std::clamp(value, 0, 255)); };
    return static_cast<quint32>(std::clamp(version.majorVersion(), 0, 65535)) << 16 |
           part(version.minorVersion()) << 8 | part(version.microVersion());
}

// A device type as read, with what the tool says of the runtimes it runs on.
struct ListedDeviceType {
    DeviceType type;
    // Needed only to match runtimes with types in deviceTypesOfPlatform; catalogueOf drops it. The
    // default means no upper bound.
    quint32 maxRuntimeVersion = std::numeric_limits<quint32>::max();
};

// Old tools name no product family: the name says it.
QString familyFromName(const QString& name)
{
    // No family here is a prefix of another, so their order does not matter. The comparison is
    // case-sensitive.
    for (const char* family : {"iPhone", "iPad", "Apple TV", "Apple Watch", "Apple Vision"})
        if (name.startsWith(QLatin1String(family)))
            return QLatin1String(family);
    // familiesOf gives iOS only iPhone and iPad, so a family of its own would match no runtime.
    if (name.startsWith(QLatin1String("iPod")))
        return QStringLiteral("iPhone");
    // An empty family matches no platform, so such a type stays in the catalogue only if a runtime
    // names it itself.
    return {};
}

std::vector<ListedDeviceType> readDeviceTypes(std::string_view text)
{
    const json::value top = detail::tool_json::parseDocument(text);
    std::vector<ListedDeviceType> types;
    QSet<QString> seen;
    for (const json::value& element : topArray(top, "devicetypes")) {
        const json::object* entry = element.if_object();
        if (!entry)
            continue;
        ListedDeviceType listed;
        listed.type.identifier = textOf(*entry, "identifier");
        listed.type.name = textOf(*entry, "name");
        listed.type.productFamily = textOf(*entry, "productFamily");
        // Covers an absent, a null and an empty family alike.
        if (listed.type.productFamily.isEmpty())
            listed.type.productFamily = familyFromName(listed.type.name);
        // The defaults leave a missing bound open: 0 admits any version from below, the largest
        // quint32 any from above.
        listed.type.minRuntimeVersion = versionOf(*entry, "minRuntimeVersion", 0);
        listed.maxRuntimeVersion =
            versionOf(*entry, "maxRuntimeVersion", std::numeric_limits<quint32>::max());
        // The members are read before this check, so a wrong type throws even in an entry that
        // would be skipped. Of entries with the same identifier the first stays.
        if (listed.type.identifier.isEmpty() || listed.type.name.isEmpty() ||
            seen.contains(listed.type.identifier))
            continue;
        // Has to come before the move, which leaves the identifier of `listed` unspecified.
        seen.insert(listed.type.identifier);
        types.push_back(std::move(listed));
    }
    return types;
}

bool isAvailable(const json::object& entry)
{
    // When present, this member decides alone: anything but true, null included, makes the runtime
    // unavailable, whatever "availability" says.
    if (const json::value* available = entry.if_contains("isAvailable"))
        return available->is_bool() && available->get_bool();
    // Older tools say it in words.
    const json::value* availability = entry.if_contains("availability");
    // A runtime that says nothing about availability counts as available; a text has to match
    // exactly.
    return !availability || (availability->is_string() && availability->get_string() == "(available)");
}

// The product families that a runtime's platform runs, by its identifier
// ("com.apple.CoreSimulator.SimRuntime.iOS-12-4").
QStringList familiesOf(const QString& runtimeIdentifier)
{
    // The last part after a dot, "iOS-12-4", is cut at its first dash, which leaves "iOS".
    const QString platform = runtimeIdentifier.section(u'.', -1).section(u'-', 0, 0);
    if (platform == QLatin1String("iOS"))
        return {QStringLiteral("iPhone"), QStringLiteral("iPad")};
    if (platform == QLatin1String("tvOS"))
        return {QStringLiteral("Apple TV")};
    if (platform == QLatin1String("watchOS"))
        return {QStringLiteral("Apple Watch")};
    if (platform == QLatin1String("xrOS") || platform == QLatin1String("visionOS"))
        return {QStringLiteral("Apple Vision")};
    return {};
}

// For older tools, which do not list a runtime's device types: those of its platform whose range
// of runtime versions holds its own.
QStringList deviceTypesOfPlatform(const Runtime& runtime, const std::vector<ListedDeviceType>& types)
{
    const QStringList families = familiesOf(runtime.identifier);
    // Both ends of the range count. Version 12.4 packs to 787456, so a type with minimum 786432
    // (12.0) and no maximum is included.
    const quint32 version = packed(runtime.version);
    QStringList identifiers;
    for (const ListedDeviceType& listed : types)
        if (families.contains(listed.type.productFamily) && listed.type.minRuntimeVersion <= version &&
            version <= listed.maxRuntimeVersion)
            identifiers << listed.type.identifier;
    return identifiers;
}

std::vector<Runtime> readRuntimes(std::string_view text, const std::vector<ListedDeviceType>& types)
{
    const json::value top = detail::tool_json::parseDocument(text);
    std::vector<Runtime> runtimes;
    for (const json::value& element : topArray(top, "runtimes")) {
        const json::object* entry = element.if_object();
        // Unavailable runtimes are skipped before their other members are read, so a wrong type in
        // those cannot fail the listing.
        if (!entry || !isAvailable(*entry))
            continue;
        Runtime runtime;
        runtime.identifier = textOf(*entry, "identifier");
        runtime.name = textOf(*entry, "name");
        runtime.version = QVersionNumber::fromString(textOf(*entry, "version"));
        if (runtime.identifier.isEmpty())
            continue;
        if (runtime.name.isEmpty())
            runtime.name = runtime.identifier;
        // Presence alone decides: an empty array means that the runtime supports no type and does
        // not lead to the fallback, and null throws.
        if (const json::value* supported = entry->if_contains("supportedDeviceTypes")) {
            if (!supported->is_array()) {
                throw TypeFailure(wrongType(QStringLiteral("\"supportedDeviceTypes\""), JsonType::Array,
                                            describe(*supported)));
            }
            // An entry without an identifier adds an empty text, which matches nothing, since
            // readDeviceTypes drops types with an empty identifier.
            for (const json::value& kind : supported->get_array())
                if (const json::object* kindEntry = kind.if_object())
                    runtime.supportedDeviceTypes << textOf(*kindEntry, "identifier");
        } else {
            // Relies on the identifier and version set above.
            runtime.supportedDeviceTypes = deviceTypesOfPlatform(runtime, types);
        }
        const auto same = std::find_if(runtimes.begin(), runtimes.end(), [&](const Runtime& other) {
            return other.identifier == runtime.identifier;
        });
        // A repeated identifier keeps its first place in the list but the highest version: 17.0.1
        // after 17.0 replaces it, while an equal or lower version is dropped.
        if (same == runtimes.end())
            runtimes.push_back(std::move(runtime));
        else if (same->version < runtime.version)
            *same = std::move(runtime);
    }
    return runtimes;
}

// Keeps the device types that at least one runtime supports, in listing order. Runtimes all stay,
// even those that support none of the listed types.
DeviceCatalogue catalogueOf(std::vector<ListedDeviceType> listedTypes, std::vector<Runtime> runtimes)
{
    QSet<QString> runnable;
    for (const Runtime& runtime : runtimes)
        for (const QString& identifier : runtime.supportedDeviceTypes)
            runnable.insert(identifier);
    std::vector<DeviceType> types;
    for (ListedDeviceType& listed : listedTypes)
        if (runnable.contains(listed.type.identifier))
            types.push_back(std::move(listed.type));
    return {std::move(types), std::move(runtimes)};
}

CommandLine listCommand(const char* what)
{
    return simctlCommandLine({QStringLiteral("list"), QString::fromLatin1(what), QStringLiteral("-j")});
}

QCoro::Task<QByteArray> listingOf(const char* what, std::chrono::milliseconds timeLimit)
{
    // The runner lives in the coroutine's frame, so it outlasts the suspension below.
    CommandRunner runner;
    runner.setTimeLimit(timeLimit);
    const CommandResult result = co_await runner.run(listCommand(what));
    co_return result.standardOutputUtf8;
}

// Awaits a listing, and reads it; gives what to tell the user if either fails.
template <typename Read>
QCoro::Task<QString> readListing(QCoro::Task<QByteArray> listing, QString prefix, Read read)
{
    // A failure of the command is rethrown by co_await, so it lands in the same handler as a
    // failure to parse.
    try {
        const QByteArray text = co_await std::move(listing);
        // The view is valid only during this call; `read` has to copy what it keeps.
        read(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
        // The empty text stands for success, which listDeviceCatalogue tests with isEmpty().
        co_return QString();
    } catch (const std::exception& failure) {
        co_return failedOutcome(prefix, failure).message;
    }
}

} // namespace

DeviceCatalogue::DeviceCatalogue(std::vector<DeviceType> deviceTypes, std::vector<Runtime> runtimes)
    : m_deviceTypes(std::move(deviceTypes))
    , m_runtimes(std::move(runtimes))
{
}

std::vector<Runtime> DeviceCatalogue::runtimesFor(const QString& deviceTypeIdentifier) const
{
    std::vector<Runtime> running;
    std::copy_if(
        m_runtimes.cbegin(), m_runtimes.cend(), std::back_inserter(running),
        [&](const Runtime& runtime) { return runtime.supportedDeviceTypes.contains(deviceTypeIdentifier); });
    // Newest version first, equal versions by name; runtimes equal in both keep their listing
    // order.
    std::stable_sort(running.begin(), running.end(), [](const Runtime& left, const Runtime& right) {
        return left.version != right.version ? right.version < left.version : left.name < right.name;
    });
    return running;
}

// Gives an index into m_deviceTypes: the iPhone with the highest minimum runtime version, the
// first type if there is no iPhone, and -1 if there are no types.
int DeviceCatalogue::suggestedDeviceType() const
{
    int suggested = m_deviceTypes.empty() ? -1 : 0;
    std::optional<quint32> newestPhone;
    for (std::size_t index = 0; index < m_deviceTypes.size(); ++index) {
        const DeviceType& type = m_deviceTypes[index];
        // Among phones of the same minimum version the shorter name wins, so "iPhone 15" beats
        // "iPhone 15 Pro"; on equal length the earlier stays. Testing newestPhone first ensures
        // that `suggested` already points at a phone.
        const bool isPlainer =
            newestPhone && *newestPhone == type.minRuntimeVersion &&
            type.name.size() < m_deviceTypes[static_cast<std::size_t>(suggested)].name.size();
        if (type.productFamily == QLatin1String("iPhone") &&
            (!newestPhone || *newestPhone < type.minRuntimeVersion || isPlainer)) {
            newestPhone = type.minRuntimeVersion;
            suggested = static_cast<int>(index);
        }
    }
    return suggested;
}

DeviceCatalogue readDeviceCatalogue(std::string_view deviceTypesJson, std::string_view runtimesJson)
{
    // Types come first because readRuntimes falls back on them. A failure of either text is thrown
    // to the caller, whereas listDeviceCatalogue turns it into a message.
    std::vector<ListedDeviceType> types = readDeviceTypes(deviceTypesJson);
    std::vector<Runtime> runtimes = readRuntimes(runtimesJson, types);
    return catalogueOf(std::move(types), std::move(runtimes));
}

QCoro::Task<CatalogueListing> listDeviceCatalogue(std::chrono::milliseconds timeLimit)
{
    // Both run while the first is awaited.
    QCoro::Task<QByteArray> typesListing = listingOf("devicetypes", timeLimit);
    QCoro::Task<QByteArray> runtimesListing = listingOf("runtimes", timeLimit);
    std::vector<ListedDeviceType> types;
    std::vector<Runtime> runtimes;
    const auto readTypes = [&](std::string_view text) { types = readDeviceTypes(text); };
    // Uses `types`, so it may run only after readTypes, however early the runtimes' command ends.
    const auto readRuntimesAfterTypes = [&](std::string_view text) { runtimes = readRuntimes(text, types); };
    const QString typesPrefix = QStringLiteral("Error fetching device types: ");
    const QString runtimesPrefix = QStringLiteral("Error fetching runtimes: ");
    CatalogueListing listing;
    listing.failure = co_await readListing(std::move(typesListing), typesPrefix, readTypes);
    // Awaited even when the types failed. The runtimes are then matched against an empty list, but
    // that result is discarded below.
    const QString runtimesFailure =
        co_await readListing(std::move(runtimesListing), runtimesPrefix, readRuntimesAfterTypes);
    // When both fail, the types' failure is the one reported.
    if (listing.failure.isEmpty())
        listing.failure = runtimesFailure;
    if (listing.failure.isEmpty())
        listing.catalogue = catalogueOf(std::move(types), std::move(runtimes));
    co_return listing;
}

} // namespace simctl
