// SPDX-License-Identifier: MIT

#include "plist/detail/binary-shape.h"

#include "plist/detail/shape-limits.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace plist::detail {
namespace {

// Decides from raw bytes alone, without building a tree, whether a binary property list is small
// enough when expanded. The trailer is turned into a checked layout first, and the later reads
// rely on its bounds. A graph reader then decodes single objects on demand, and a walk from the
// root asks it for each container's references. The walk keeps a state, a depth and a value count
// per object number, and passes results from a finished child to its parent. The first unreadable
// object, cycle, bad key or exceeded limit ends everything with false.
constexpr std::size_t headerSize = 8;
constexpr std::size_t trailerSize = 32;
constexpr unsigned asciiStringMarker = 0x5;
constexpr unsigned utf16StringMarker = 0x6;
constexpr unsigned arrayMarker = 0xA;
constexpr unsigned setMarker = 0xC;
constexpr unsigned dictionaryMarker = 0xD;
constexpr unsigned countFollows = 0xF;

// The layout that the trailer gives, checked against the size of the bytes.
struct Layout {
    std::size_t offsetSize = 0;
    std::size_t referenceSize = 0;
    std::uint64_t objectCount = 0;
    std::uint64_t rootObject = 0;
    // Also where the objects end: no object's header or contents may reach past it.
    std::size_t offsetTable = 0;
};

// Gives nothing unless all `size` bytes lie inside `bytes`. Testing `at` first keeps the
// subtraction from wrapping below zero. The bytes 01 02 give 1 * 256 + 2 = 258.
std::optional<std::uint64_t> bigEndian(QByteArrayView bytes, std::size_t at, std::size_t size)
{
    if (size == 0 || size > sizeof(std::uint64_t) || at > static_cast<std::size_t>(bytes.size()) ||
        size > static_cast<std::size_t>(bytes.size()) - at)
        return std::nullopt;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes[static_cast<qsizetype>(at + i)]);
    return value;
}

std::optional<Layout> layoutOf(QByteArrayView bytes)
{
    const auto size = static_cast<std::size_t>(bytes.size());
    // Must come before the subtraction below, which would wrap on shorter input.
    if (size < headerSize + trailerSize)
        return std::nullopt;
    const std::size_t trailer = size - trailerSize;
    Layout layout;
    layout.offsetSize = static_cast<std::uint8_t>(bytes[static_cast<qsizetype>(trailer + 6)]);
    layout.referenceSize = static_cast<std::uint8_t>(bytes[static_cast<qsizetype>(trailer + 7)]);
    const auto objectCount = bigEndian(bytes, trailer + 8, 8);
    const auto rootObject = bigEndian(bytes, trailer + 16, 8);
    const auto offsetTable = bigEndian(bytes, trailer + 24, 8);
    // The sizes are checked before the next test divides by offsetSize, which therefore cannot be
    // zero.
    if (layout.offsetSize < 1 || layout.offsetSize > 8 || layout.referenceSize < 1 ||
        layout.referenceSize > 8 || !objectCount || !rootObject || !offsetTable)
        return std::nullopt;
    // Every object takes a byte at least and an entry in the offset table.
    if (*objectCount == 0 || *objectCount > trailer || *rootObject >= *objectCount ||
        *offsetTable < headerSize || *offsetTable > trailer ||
        *objectCount > (trailer - *offsetTable) / layout.offsetSize)
        return std::nullopt;
    // The count is now bounded by the bytes present, so the tables that the walk allocates per
    // object are too, and `object * offsetSize` cannot overflow.
    layout.objectCount = *objectCount;
    layout.rootObject = *rootObject;
    layout.offsetTable = static_cast<std::size_t>(*offsetTable);
    return layout;
}

// A container's references: where they begin and how many there are (a dictionary's keys, which
// come first, and its values both count).
struct References {
    // A byte position in the list, not an object number.
    std::size_t first = 0;
    std::uint64_t count = 0;
    std::uint64_t keys = 0;
};

class ObjectGraph {
public:
    ObjectGraph(QByteArrayView bytes, const Layout& layout)
        : m_bytes(bytes)
        , m_layout(layout)
    {
    }

    // Nothing where the object is no container; an error where it cannot be read.
    bool referencesOf(std::uint64_t object, std::optional<References>& references) const
    {
        references.reset();
        const auto header = headerOf(object);
        if (!header)
            return false;
        if (header->type != arrayMarker && header->type != setMarker && header->type != dictionaryMarker)
            return true;
        std::uint64_t count = header->count;
        std::uint64_t keys = 0;
        if (header->type == dictionaryMarker) {
            // Bounds the count before it is doubled, so that a huge one cannot wrap to a small
            // number.
            if (count > m_layout.offsetTable)
                return false;
            // Three pairs give keys = 3 and count = 6: references 0 to 2 are keys, 3 to 5 their
            // values.
            keys = count;
            count *= 2;
        }
        // Dividing the room left avoids a product that could overflow; headerOf has made sure that
        // the contents begin no later than the offset table.
        if (count > (m_layout.offsetTable - header->contents) / m_layout.referenceSize)
            return false;
        references = References{header->contents, count, keys};
        return true;
    }

    // Whether the object is a string without a NUL: libplist 2.2 stops on an assertion when it
    // hands out a dictionary's key that holds one.
    bool isKey(std::uint64_t object) const
    {
        const auto header = headerOf(object);
        if (!header || (header->type != asciiStringMarker && header->type != utf16StringMarker))
            return false;
        // The count of a UTF-16 string is in units of two bytes. Each unit is read whole, because
        // the zero high byte in 00 41 ("A") is no NUL.
        const std::uint64_t unitSize = header->type == utf16StringMarker ? 2 : 1;
        if (header->count > (m_layout.offsetTable - header->contents) / unitSize)
            return false;
        for (std::uint64_t unit = 0; unit < header->count; ++unit) {
            const auto value = bigEndian(m_bytes, header->contents + unit * unitSize, unitSize);
            if (!value || *value == 0)
                return false;
        }
        return true;
    }

    // `index` must be below references.count. The number given is below objectCount, so callers
    // may index their per-object tables with it unchecked.
    std::optional<std::uint64_t> reference(const References& references, std::uint64_t index) const
    {
        const auto object =
            bigEndian(m_bytes, references.first + index * m_layout.referenceSize, m_layout.referenceSize);
        if (!object || *object >= m_layout.objectCount)
            return std::nullopt;
        return object;
    }

private:
    // An object's type, the count that its marker gives (a length, or a number of references) and
    // where what it holds begins.
    struct Header {
        unsigned type = 0;
        std::uint64_t count = 0;
        std::size_t contents = 0;
    };

    // `object` must be below objectCount, which keeps its entry inside the offset table. The
    // marker's high half is the type and its low half the count: D2 is a dictionary of 2 pairs.
    std::optional<Header> headerOf(std::uint64_t object) const
    {
        const auto offset =
            bigEndian(m_bytes, m_layout.offsetTable + object * m_layout.offsetSize, m_layout.offsetSize);
        if (!offset || *offset < headerSize || *offset >= m_layout.offsetTable)
            return std::nullopt;
        const auto at = static_cast<std::size_t>(*offset);
        const auto marker = static_cast<std::uint8_t>(m_bytes[static_cast<qsizetype>(at)]);
        Header header{static_cast<unsigned>(marker >> 4), marker & 0xFU, at + 1};
        // A longer count follows as a marker of its own, then 1, 2, 4 or 8 bytes. With 5F 10 14
        // the size marker 10 announces one byte, so the string has 20 characters and begins three
        // bytes after the object does.
        if (header.count == countFollows) {
            const auto sizeMarker = bigEndian(m_bytes, header.contents, 1);
            if (!sizeMarker || (*sizeMarker >> 4) != 1 || (*sizeMarker & 0xF) > 3)
                return std::nullopt;
            const std::size_t countSize = std::size_t{1} << (*sizeMarker & 0xF);
            const auto longCount = bigEndian(m_bytes, header.contents + 1, countSize);
            if (!longCount)
                return std::nullopt;
            header.count = *longCount;
            header.contents += 1 + countSize;
        }
        // Callers subtract contents from offsetTable, which would wrap without this.
        if (header.contents > m_layout.offsetTable)
            return std::nullopt;
        return header;
    }

    QByteArrayView m_bytes;
    Layout m_layout;
};

// An object is Open exactly while its frame is on the stack; one that is not a container goes from
// NotYet straight to Done.
enum class Visit : std::uint8_t { NotYet, Open, Done };

// A depth-first walk with one frame per open container: a cycle meets an open object, and a shared
// object is measured once, so that no list makes the walk longer than its bytes.
class ShapeWalk {
public:
    ShapeWalk(const ObjectGraph& graph, std::uint64_t objectCount)
        : m_graph(graph)
        , m_visits(objectCount, Visit::NotYet)
        , m_depths(objectCount, 0)
        , m_values(objectCount, 0)
        , m_goodKeys(objectCount, false)
    {
    }

    // Good for one call per walk, since the tables and, after a failure, the frames keep what it
    // left.
    bool withinLimits(std::uint64_t root)
    {
        if (!open(root))
            return false;
        while (!m_frames.empty()) {
            Frame& frame = m_frames.back();
            if (frame.next == frame.references.count) {
                if (!close())
                    return false;
                continue;
            }
            const bool isKey = frame.next < frame.references.keys;
            const auto child = m_graph.reference(frame.references, frame.next++);
            // An Open child is one of the containers around this one, so following it would never
            // end. A Done child is merely shared and is allowed.
            if (!child || m_visits[*child] == Visit::Open || (isKey && !isGoodKey(*child)))
                return false;
            if (m_visits[*child] == Visit::NotYet && !open(*child))
                return false;
            // Fetches the frame anew because open() may have grown the vector and left `frame`
            // dangling. A child container just opened is still Open here; close() adds it later.
            if (m_visits[*child] == Visit::Done)
                add(m_frames.back(), *child);
        }
        return true;
    }

private:
    struct Frame {
        std::uint64_t object = 0;
        References references;
        std::uint64_t next = 0;
        int depth = 0;
        // Starts at 1 for the container itself; a dictionary with one pair of strings comes to 3.
        std::int32_t values = 1;
    };

    // A key's text is read once, however often the dictionaries name it.
    bool isGoodKey(std::uint64_t object)
    {
        if (!m_goodKeys[object])
            m_goodKeys[object] = m_graph.isKey(object);
        return m_goodKeys[object];
    }

    bool open(std::uint64_t object)
    {
        std::optional<References> references;
        if (!m_graph.referencesOf(object, references))
            return false;
        if (!references) {
            // The depth stays 0, so an empty container has depth 1.
            m_visits[object] = Visit::Done;
            m_values[object] = 1;
            return true;
        }
        // Limits the open containers to deepestNesting before another is pushed. Depth reached
        // through an already measured child does not show here; close() catches that.
        if (static_cast<int>(m_frames.size()) >= deepestNesting)
            return false;
        m_visits[object] = Visit::Open;
        m_frames.push_back(Frame{object, *references, 0, 0, 1});
        return true;
    }

    bool close()
    {
        // A copy, since pop_back() destroys the frame.
        const Frame frame = m_frames.back();
        m_frames.pop_back();
        m_visits[frame.object] = Visit::Done;
        // Fits the byte: children that passed this check are at most 64 deep, so this is at most
        // 65.
        m_depths[frame.object] = static_cast<std::uint8_t>(frame.depth + 1);
        m_values[frame.object] = frame.values;
        if (!m_frames.empty())
            add(m_frames.back(), frame.object);
        // With 40 levels already measured in a shared child, containers around it pass up to 64
        // and the next one out fails, though few frames were ever open.
        return m_depths[frame.object] <= deepestNesting && m_values[frame.object] <= mostValues;
    }

    void add(Frame& frame, std::uint64_t child)
    {
        frame.depth = std::max(frame.depth, int{m_depths[child]});
        // Capped one above the limit, enough to fail in close() without overflowing. If arrays
        // each name the next one twice, the counts run 3, 7, 15; the nineteenth holds 1048575 and
        // passes, the twentieth is capped at 1048577 and fails.
        frame.values = std::min(frame.values + m_values[child], static_cast<std::int32_t>(mostValues + 1));
    }

    const ObjectGraph& m_graph;
    // This and the next three tables are indexed by object number; depths and values mean
    // something only once the object is Done.
    std::vector<Visit> m_visits;
    std::vector<std::uint8_t> m_depths;
    std::vector<std::int32_t> m_values;
    std::vector<bool> m_goodKeys;
    std::vector<Frame> m_frames;
};

} // namespace

bool binaryShapeWithinLimits(QByteArrayView bytes)
{
    const auto layout = layoutOf(bytes);
    if (!layout)
        return false;
    // Must outlive the walk, which keeps a reference to it.
    const ObjectGraph graph(bytes, *layout);
    ShapeWalk walk(graph, layout->objectCount);
    return walk.withinLimits(layout->rootObject);
}

} // namespace plist::detail
