// SPDX-License-Identifier: MIT

#include "simctl/detail/quick-listing-reader.h"

#include "simctl/detail/json-text.h"
#include "simctl/listing-text-reader.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <unordered_set>

// Most of a listing is texts nobody reads (paths, with every "/" escaped) and indentation, so the
// reader's speed is how fast it checks those. Texts are scanned eight bytes at a time until a byte
// needs a closer look; the rest is a plain recursive descent that gives up, rather than decide, on
// anything outside the everyday shape.

namespace simctl::detail {
namespace {

// Deeper than any listing nests; the thorough reader takes any depth.
constexpr std::size_t deepestSkipped = 64;
// A number longer than this may be refused by a strict reader (Boost refuses exponents that do not
// fit an int), so the thorough reader decides.
constexpr std::ptrdiff_t longestNumber = 64;
constexpr std::ptrdiff_t longestExponent = 9;

// Thrown when the text is not one that this reader decides on.
struct NotEveryday {};

constexpr std::uint64_t everyByte(unsigned char byte)
{
    return 0x0101010101010101ULL * byte;
}

// Marks the high bit of each of the eight bytes (read little-endian) that is a quote, a backslash,
// a control character or not ASCII. A byte above a marked one may be marked wrongly, so only the
// lowest mark counts: it is always right.
constexpr std::uint64_t bytesToLookAt(std::uint64_t bytes)
{
    // A byte below 0x20 borrows when 0x20 is taken from it; a byte that is 0x22 or 0x5C becomes zero
    // when xored with it and then borrows when 1 is taken from it. Bytes of 0x80 and above are
    // marked by their own high bit, so whatever the borrows did to them does not matter.
    const std::uint64_t quotes = bytes ^ everyByte('"');
    const std::uint64_t backslashes = bytes ^ everyByte('\\');
    const std::uint64_t borrows = (bytes - everyByte(0x20)) | ((quotes - everyByte(1)) & ~quotes) |
                                  ((backslashes - everyByte(1)) & ~backslashes);
    return (borrows | bytes) & everyByte(0x80);
}

bool isBlank(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The escapes of one character after the backslash; the only other one is "u" and four hex digits.
constexpr std::array<bool, 256> shortEscapes = [] {
    std::array<bool, 256> table{};
    for (const unsigned char c : std::string_view("\"\\/bfnrt"))
        table[c] = true;
    return table;
}();

bool isShortEscape(char c)
{
    return shortEscapes[static_cast<unsigned char>(c)];
}

// A text between quotes: its bytes as they stand, and whether an escape is among them.
struct Text {
    std::string_view raw;
    bool escaped = false;
};

class Reader {
public:
    Reader(std::string_view text, DeviceRecords& records)
        : m_at(text.data())
        , m_end(text.data() + text.size())
        , m_records(records)
    {
        // The tool prints 200 to 600 bytes a device. Room for one in every 256 bytes spares most
        // listings a growing list, which moves its records and holds them twice; pages of a large
        // reservation that are never written never take memory.
        m_devices.reserve(text.size() / 256);
    }

    std::vector<SimulatorDevice> readListing()
    {
        skipBlanks();
        expect('{');
        bool devicesRead = false;
        readMembers([&](std::string_view key) {
            if (key == "devices") {
                if (devicesRead || peek() != '{')
                    throw NotEveryday();
                devicesRead = true;
                ++m_at;
                readDevices();
            } else {
                skipValue(1);
            }
        });
        skipBlanks();
        if (m_at != m_end)
            throw NotEveryday();
        return std::move(m_devices);
    }

private:
    [[nodiscard]] char peek() const
    {
        if (m_at == m_end)
            throw NotEveryday();
        return *m_at;
    }

    void expect(char c)
    {
        if (peek() != c)
            throw NotEveryday();
        ++m_at;
    }

    void skipBlanks()
    {
        const char* at = m_at;
        // Most bytes here are not blank, and every blank is at most a space.
        while (at != m_end && static_cast<unsigned char>(*at) <= ' ' && isBlank(*at))
            at = afterSpaces(at + 1);
        m_at = at;
    }

    // Indentation comes in runs of spaces, which go by eight at a time.
    [[nodiscard]] const char* afterSpaces(const char* at) const
    {
        if constexpr (std::endian::native == std::endian::little) {
            while (m_end - at >= 8) {
                std::uint64_t bytes = 0;
                std::memcpy(&bytes, at, sizeof bytes);
                if (const std::uint64_t others = bytes ^ everyByte(' '))
                    return at + std::countr_zero(others) / 8;
                at += 8;
            }
        }
        return at;
    }

    // The tool writes " : " between a member's name and its value; anything else takes the long way.
    void skipColon()
    {
        if (m_end - m_at >= 3 && m_at[0] == ' ' && m_at[1] == ':' && m_at[2] == ' ' &&
            (m_end - m_at == 3 || !isBlank(m_at[3]))) {
            m_at += 3;
            return;
        }
        skipBlanks();
        expect(':');
        skipBlanks();
    }

    // The members of an object whose "{" is read: each key, unescaped, goes to `readValue`, which
    // reads the value after the colon.
    template <typename ReadValue> void readMembers(ReadValue&& readValue)
    {
        skipBlanks();
        if (peek() == '}') {
            ++m_at;
            return;
        }
        for (;;) {
            expect('"');
            const Text key = readText();
            if (key.escaped)
                throw NotEveryday();
            skipColon();
            readValue(key.raw);
            skipBlanks();
            if (peek() == '}') {
                ++m_at;
                return;
            }
            expect(',');
            skipBlanks();
        }
    }

    template <typename ReadElement> void readElements(ReadElement&& readElement)
    {
        skipBlanks();
        if (peek() == ']') {
            ++m_at;
            return;
        }
        for (;;) {
            readElement();
            skipBlanks();
            if (peek() == ']') {
                ++m_at;
                return;
            }
            expect(',');
            skipBlanks();
        }
    }

    void readDevices()
    {
        std::unordered_set<std::string_view> runtimes;
        readMembers([&](std::string_view runtime) {
            if (!runtimes.insert(runtime).second || peek() != '[')
                throw NotEveryday();
            ++m_at;
            m_records.startRuntime(
                runtimeVersion(QString::fromUtf8(runtime.data(), static_cast<qsizetype>(runtime.size()))));
            readElements([this] {
                expect('{');
                readDevice();
            });
        });
    }

    void readDevice()
    {
        std::optional<std::string_view> udid;
        std::optional<std::string_view> name;
        std::optional<std::string_view> state;
        readMembers([&](std::string_view key) {
            std::optional<std::string_view>* field = fieldNamed(key, udid, name, state);
            if (!field) {
                skipValue(4);
                return;
            }
            expect('"');
            const Text text = readText();
            if (text.escaped)
                throw NotEveryday();
            *field = text.raw;
        });
        m_devices.push_back(m_records.make(udid, name.value_or(std::string_view()), state));
    }

    // Most members of a device are none of the three; their names are told apart by length first.
    static std::optional<std::string_view>* fieldNamed(std::string_view key,
                                                       std::optional<std::string_view>& udid,
                                                       std::optional<std::string_view>& name,
                                                       std::optional<std::string_view>& state)
    {
        if (key.size() == 4)
            return key == "udid" ? &udid : key == "name" ? &name : nullptr;
        if (key.size() == 5 && key == "state")
            return &state;
        return nullptr;
    }

    void skipValue(std::size_t depth)
    {
        switch (peek()) {
        case '"':
            ++m_at;
            readText();
            return;
        case '{':
            ++m_at;
            enter(depth);
            readMembers([&](std::string_view) { skipValue(depth + 1); });
            return;
        case '[':
            ++m_at;
            enter(depth);
            readElements([&] { skipValue(depth + 1); });
            return;
        case 't':
            return skipWord("true");
        case 'f':
            return skipWord("false");
        case 'n':
            return skipWord("null");
        default:
            return skipNumber();
        }
    }

    static void enter(std::size_t depth)
    {
        if (depth >= deepestSkipped)
            throw NotEveryday();
    }

    void skipWord(std::string_view word)
    {
        if (m_end - m_at < static_cast<std::ptrdiff_t>(word.size()) ||
            std::memcmp(m_at, word.data(), word.size()) != 0)
            throw NotEveryday();
        m_at += word.size();
    }

    void skipDigits()
    {
        while (m_at != m_end && isDigit(*m_at))
            ++m_at;
    }

    // -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
    void skipNumber()
    {
        const char* start = m_at;
        if (peek() == '-')
            ++m_at;
        if (peek() == '0')
            ++m_at;
        else if (isDigit(peek()))
            skipDigits();
        else
            throw NotEveryday();
        if (m_at != m_end && *m_at == '.') {
            ++m_at;
            if (!isDigit(peek()))
                throw NotEveryday();
            skipDigits();
        }
        if (m_at != m_end && (*m_at == 'e' || *m_at == 'E')) {
            ++m_at;
            if (peek() == '+' || peek() == '-')
                ++m_at;
            if (!isDigit(peek()))
                throw NotEveryday();
            const char* exponent = m_at;
            skipDigits();
            if (m_at - exponent > longestExponent)
                throw NotEveryday();
        }
        if (m_at - start > longestNumber)
            throw NotEveryday();
    }

    // Reads a text whose opening quote is read, up to and past its closing quote. The cursor is kept
    // in a local here, where most of the listing's bytes go by.
    Text readText()
    {
        const char* const start = m_at;
        const char* at = m_at;
        bool escaped = false;
        for (;;) {
            at = afterPlainBytes(at);
            if (at == m_end)
                throw NotEveryday();
            const auto c = static_cast<unsigned char>(*at);
            if (c == '"') {
                m_at = at + 1;
                return {std::string_view(start, static_cast<std::size_t>(at - start)), escaped};
            }
            if (c == '\\') {
                escaped = true;
                // One-character escapes go by here; only those of four hex digits need more.
                if (m_end - at >= 2 && isShortEscape(at[1])) {
                    at += 2;
                    continue;
                }
                m_at = at;
                skipUtf16Escape();
                at = m_at;
            } else if (c < 0x20) {
                throw NotEveryday();
            } else if (c < 0x80) {
                ++at;
            } else {
                m_at = at;
                skipUtf8Sequence();
                at = m_at;
            }
        }
    }

    // The first byte from `at` on that needs a closer look in a text, or one of the last few bytes.
    [[nodiscard]] const char* afterPlainBytes(const char* at) const
    {
        if constexpr (std::endian::native == std::endian::little) {
            while (m_end - at >= 8) {
                std::uint64_t bytes = 0;
                std::memcpy(&bytes, at, sizeof bytes);
                if (const std::uint64_t marks = bytesToLookAt(bytes))
                    return at + std::countr_zero(marks) / 8;
                at += 8;
            }
        }
        return at;
    }

    // Checks the escape of four hex digits (or the surrogate pair of two) that starts at the cursor's
    // backslash, and moves past it.
    void skipUtf16Escape()
    {
        const std::string_view rest(m_at, static_cast<std::size_t>(m_end - m_at));
        const std::optional<unsigned> unit = json_text::utf16Escape(rest, 0);
        // Half a surrogate pair is valid JSON that a strict reader refuses; the thorough reader
        // reads it as the replacement character.
        if (!unit || json_text::isLowSurrogate(*unit))
            throw NotEveryday();
        if (json_text::isHighSurrogate(*unit)) {
            const std::optional<unsigned> low = json_text::utf16Escape(rest, 6);
            if (!low || !json_text::isLowSurrogate(*low))
                throw NotEveryday();
            m_at += 12;
            return;
        }
        m_at += 6;
    }

    // One well-formed UTF-8 sequence of two to four bytes: no overlong form, no surrogate, nothing
    // above U+10FFFF.
    void skipUtf8Sequence()
    {
        const auto lead = static_cast<unsigned char>(*m_at);
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF; // the range of the second byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            throw NotEveryday();
        }
        if (static_cast<std::size_t>(m_end - m_at) < length)
            throw NotEveryday();
        const auto second = static_cast<unsigned char>(m_at[1]);
        if (second < low || second > high)
            throw NotEveryday();
        for (std::size_t i = 2; i < length; ++i) {
            if ((static_cast<unsigned char>(m_at[i]) & 0xC0) != 0x80)
                throw NotEveryday();
        }
        m_at += length;
    }

    const char* m_at;
    const char* const m_end;
    DeviceRecords& m_records;
    std::vector<SimulatorDevice> m_devices;
};

} // namespace

std::optional<std::vector<SimulatorDevice>> readListingQuickly(std::string_view utf8Json,
                                                               DeviceRecords& records)
{
    try {
        Reader reader(utf8Json, records);
        return reader.readListing();
    } catch (const NotEveryday&) {
        return std::nullopt;
    }
}

} // namespace simctl::detail
