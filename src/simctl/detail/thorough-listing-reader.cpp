// SPDX-License-Identifier: MIT

#include "simctl/detail/thorough-listing-reader.h"

#include "platform/failure.h"
#include "simctl/detail/tool-json.h"
#include "simctl/listing-text-reader.h"

#include <boost/json/basic_parser_impl.hpp>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// How any listing is read, whatever it holds. A listing can hold thousands of devices, each with a
// dozen members that nothing here uses, so no document tree is built: Boost.JSON's push parser calls
// ListingHandler for every token (the callbacks are snake_case because that is the parser's interface), and
// the handler keeps only what it needs.
//
// - Levels: the handler follows one open container per level of interest (`Level`): the top
//   object, "devices", one runtime's array, one device object. Anything deeper, or anything beside
//   them, is only validated by the parser and never copied.
// - Duplicate members end as a document tree would have them: the last value of a device member
//   wins; a repeated runtime keeps the place of its first appearance and the devices of its last.
// - Failures, depth and lone surrogates are tool_json's, as for every reader of the tools' JSON:
//   wrong types are recorded while reading and reported only once the whole text has proved valid,
//   so a syntax error anywhere wins over a type failure.
// - Records are made by DeviceRecords, as the quick reader makes them.

namespace simctl::detail {
namespace {

using tool_json::error_code;
using JsonType = tool_json::Type;
using tool_json::describe;

std::string_view toStd(boost::json::string_view text)
{
    return {text.data(), text.size()};
}

// The text of one device member as the parse left it; a later duplicate member replaces it, as in
// a document tree.
struct FieldValue {
    enum class Status { Absent, Text, WrongType };
    Status status = Status::Absent;
    JsonType found = JsonType::Null;
    std::string_view text; // into the input, or into `unescaped`
    std::string unescaped; // kept across devices so that escaped texts reuse its capacity
};

enum class Field { Udid, Name, State, Other };

// Views, not C strings: every key of every device is compared with these.
constexpr std::array<std::string_view, 3> fieldNames{"udid", "name", "state"};

// How far down the containers of interest reach: each level is the one container read at that
// depth. Anything nested deeper than the innermost open level is only validated.
enum Level : std::size_t { AtTop, InListing, InDevices, InRuntime, InDevice };

// One member of "devices" as it appeared in the text. Its devices are devices[begin, end).
struct RuntimeRun {
    std::size_t runtime = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
    std::optional<QString> typeFailure;
};

// A runtime identifier; when it is repeated, it keeps the place of its first appearance and the
// value of its last one, as a document tree would.
struct Runtime {
    QString identifier;
    QString version;
    std::size_t lastRun = 0;
};

class ListingHandler {
public:
    static constexpr std::size_t max_object_size = std::numeric_limits<std::size_t>::max();
    static constexpr std::size_t max_array_size = std::numeric_limits<std::size_t>::max();
    static constexpr std::size_t max_key_size = std::numeric_limits<std::size_t>::max();
    static constexpr std::size_t max_string_size = std::numeric_limits<std::size_t>::max();

    ListingHandler(std::string_view input, DeviceRecords& records)
        : m_input(input)
        , m_records(records)
    {
    }

    bool on_document_begin(error_code&) { return true; }
    bool on_document_end(error_code&) { return true; }

    bool on_object_begin(error_code&)
    {
        beginContainer(JsonType::Object);
        return true;
    }
    bool on_object_end(std::size_t, error_code&)
    {
        endContainer();
        return true;
    }
    bool on_array_begin(error_code&)
    {
        beginContainer(JsonType::Array);
        return true;
    }
    bool on_array_end(std::size_t, error_code&)
    {
        endContainer();
        return true;
    }

    // Parts arrive only for texts with escapes; plain texts are read in place.
    bool on_key_part(boost::json::string_view part, std::size_t, error_code&)
    {
        if (m_depth == m_level)
            m_keyParts.append(part.data(), part.size());
        return true;
    }
    bool on_key(boost::json::string_view last, std::size_t, error_code&)
    {
        if (m_depth != m_level)
            return true;
        std::string_view key = toStd(last);
        if (!m_keyParts.empty()) {
            m_keyParts.append(last.data(), last.size());
            key = m_keyParts;
        }
        readKey(key);
        m_keyParts.clear();
        return true;
    }

    bool on_string_part(boost::json::string_view part, std::size_t, error_code&)
    {
        if (readsField())
            m_textParts.append(part.data(), part.size());
        return true;
    }
    bool on_string(boost::json::string_view last, std::size_t, error_code&)
    {
        if (readsField()) {
            FieldValue& field = m_fields[static_cast<std::size_t>(m_field)];
            field.status = FieldValue::Status::Text;
            if (m_textParts.empty() && isInInput(last)) {
                field.text = toStd(last);
            } else {
                m_textParts.append(last.data(), last.size());
                std::swap(field.unescaped, m_textParts);
                m_textParts.clear();
                field.text = field.unescaped;
            }
        } else if (m_depth == m_level) {
            readValue(JsonType::Text);
        }
        return true;
    }

    bool on_number_part(boost::json::string_view, error_code&) { return true; }
    bool on_int64(std::int64_t, boost::json::string_view, error_code&) { return scalar(JsonType::Number); }
    bool on_uint64(std::uint64_t, boost::json::string_view, error_code&) { return scalar(JsonType::Number); }
    bool on_double(double, boost::json::string_view, error_code&) { return scalar(JsonType::Number); }
    bool on_bool(bool, error_code&) { return scalar(JsonType::Boolean); }
    bool on_null(error_code&) { return scalar(JsonType::Null); }
    bool on_comment_part(boost::json::string_view, error_code&) { return true; }
    bool on_comment(boost::json::string_view, error_code&) { return true; }

    // The type failure that a document tree walked in listing order would meet first, if any.
    [[nodiscard]] std::optional<QString> typeFailure() const
    {
        if (m_listingFailure)
            return m_listingFailure;
        if (m_devicesFailure)
            return m_devicesFailure;
        for (const Runtime& runtime : m_runtimes) {
            if (const RuntimeRun& run = m_runs[runtime.lastRun]; run.typeFailure)
                return run.typeFailure;
        }
        return std::nullopt;
    }

    [[nodiscard]] std::vector<SimulatorDevice> takeDevices()
    {
        if (!m_repeatedRuntime)
            return std::move(m_devices);
        std::vector<SimulatorDevice> devices;
        for (const Runtime& runtime : m_runtimes) {
            const RuntimeRun& run = m_runs[runtime.lastRun];
            std::move(m_devices.begin() + static_cast<std::ptrdiff_t>(run.begin),
                      m_devices.begin() + static_cast<std::ptrdiff_t>(run.end), std::back_inserter(devices));
        }
        return devices;
    }

private:
    // A text with escapes is handed over from the parser's scratch space, which the next such
    // text overwrites; only texts that lie in the input may be kept as views.
    [[nodiscard]] bool isInInput(boost::json::string_view text) const
    {
        return std::less_equal<>()(m_input.data(), text.data()) &&
               std::less_equal<>()(text.data() + text.size(), m_input.data() + m_input.size());
    }

    [[nodiscard]] bool readsField() const
    {
        return m_depth == m_level && m_level == InDevice && m_field != Field::Other;
    }

    bool scalar(JsonType type)
    {
        if (m_depth == m_level)
            readValue(type);
        return true;
    }

    void beginContainer(JsonType type)
    {
        if (m_depth == m_level && readValue(type))
            ++m_level;
        ++m_depth;
    }

    void endContainer()
    {
        --m_depth;
        if (m_depth + 1 == m_level) {
            if (m_level == InDevice)
                finishDevice();
            --m_level;
        }
    }

    void readKey(std::string_view key)
    {
        switch (m_level) {
        case InListing:
            m_readsDevices = key == "devices";
            break;
        case InDevices:
            m_runtimeKey.assign(key);
            break;
        case InDevice:
            m_field = Field::Other;
            for (std::size_t i = 0; i < fieldNames.size(); ++i) {
                if (key == fieldNames[i])
                    m_field = static_cast<Field>(i);
            }
            break;
        default:
            break;
        }
    }

    // Takes a value that sits directly in the innermost container of interest; true when the value
    // is itself a container to read.
    bool readValue(JsonType type)
    {
        switch (m_level) {
        case AtTop:
            if (type == JsonType::Object)
                return true;
            m_listingFailure = tool_json::wrongTopType(describe(type));
            return false;
        case InListing:
            if (!m_readsDevices)
                return false;
            startDevices();
            if (type == JsonType::Object)
                return true;
            m_devicesFailure =
                tool_json::wrongType(QStringLiteral("\"devices\""), JsonType::Object, describe(type));
            return false;
        case InDevices:
            startRuntime();
            return type == JsonType::Array;
        case InRuntime:
            ++m_element;
            if (type != JsonType::Object)
                return false;
            for (FieldValue& field : m_fields)
                field.status = FieldValue::Status::Absent;
            return true;
        case InDevice:
            if (m_field != Field::Other) {
                FieldValue& field = m_fields[static_cast<std::size_t>(m_field)];
                field.status =
                    type == JsonType::Null ? FieldValue::Status::Absent : FieldValue::Status::WrongType;
                field.found = type;
            }
            return false;
        }
        return false;
    }

    // A repeated "devices" member replaces everything read from the earlier one.
    void startDevices()
    {
        m_devicesFailure.reset();
        m_devices.clear();
        m_runs.clear();
        m_runtimes.clear();
        m_runtimeIndex.clear();
        m_repeatedRuntime = false;
    }

    void startRuntime()
    {
        const auto [entry, isNew] = m_runtimeIndex.try_emplace(m_runtimeKey, m_runtimes.size());
        if (isNew) {
            QString identifier =
                QString::fromUtf8(m_runtimeKey.data(), static_cast<qsizetype>(m_runtimeKey.size()));
            QString version = runtimeVersion(identifier);
            m_runtimes.push_back({std::move(identifier), std::move(version), 0});
        } else {
            m_repeatedRuntime = true;
        }
        m_runtimes[entry->second].lastRun = m_runs.size();
        m_runs.push_back({entry->second, m_devices.size(), m_devices.size(), std::nullopt});
        m_element = 0;
        m_records.startRuntime(m_runtimes[entry->second].version);
    }

    void finishDevice()
    {
        RuntimeRun& run = m_runs.back();
        if (run.typeFailure)
            return; // the listing fails anyway; only validity of the rest still counts
        for (std::size_t i = 0; i < m_fields.size(); ++i) {
            if (m_fields[i].status == FieldValue::Status::WrongType) {
                const QString member =
                    QStringLiteral("\"%1\" of a device")
                        .arg(QLatin1StringView(fieldNames[i].data(), qsizetype(fieldNames[i].size())));
                run.typeFailure = tool_json::wrongType(member, JsonType::Text, describe(m_fields[i].found)) +
                                  QStringLiteral(" (element %1 of \"%2\")")
                                      .arg(m_element)
                                      .arg(m_runtimes[run.runtime].identifier);
                return;
            }
        }
        m_devices.push_back(m_records.make(text(Field::Udid), text(Field::Name).value_or(std::string_view()),
                                           text(Field::State)));
        run.end = m_devices.size();
    }

    [[nodiscard]] std::optional<std::string_view> text(Field which) const
    {
        const FieldValue& field = m_fields[static_cast<std::size_t>(which)];
        if (field.status != FieldValue::Status::Text)
            return std::nullopt;
        return field.text;
    }

    std::string_view m_input;
    DeviceRecords& m_records;
    std::size_t m_depth = 0;
    std::size_t m_level = AtTop;

    bool m_readsDevices = false;
    std::string m_runtimeKey;
    std::size_t m_element = 0;
    Field m_field = Field::Other;
    std::array<FieldValue, 3> m_fields;
    std::string m_keyParts;
    std::string m_textParts;

    std::optional<QString> m_listingFailure;
    std::optional<QString> m_devicesFailure;
    std::vector<SimulatorDevice> m_devices;
    std::vector<RuntimeRun> m_runs;
    std::vector<Runtime> m_runtimes;
    std::unordered_map<std::string, std::size_t> m_runtimeIndex;
    bool m_repeatedRuntime = false;
};

} // namespace

std::vector<SimulatorDevice> readListingThoroughly(std::string_view utf8Json, DeviceRecords& records)
{
    std::optional<QString> typeFailure;
    std::vector<SimulatorDevice> devices;
    tool_json::parse(utf8Json, [&](std::string_view text, std::size_t depthLimit) {
        boost::json::parse_options options;
        options.max_depth = depthLimit;
        boost::json::basic_parser<ListingHandler> parser(options, text, records);
        tool_json::ParseResult result;
        result.consumed = parser.write_some(false, text.data(), text.size(), result.error);
        if (!result.error && result.consumed == text.size()) {
            typeFailure = parser.handler().typeFailure();
            if (!typeFailure)
                devices = parser.handler().takeDevices();
        }
        return result;
    });
    if (typeFailure)
        throw TypeFailure(*typeFailure);
    return devices;
}

} // namespace simctl::detail
