// SPDX-License-Identifier: MIT

#include "plist/property-list.h"

#include "plist/detail/binary-shape.h"
#include "plist/detail/shape-limits.h"
#include "plist/detail/xml-shape.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <QVariantList>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

#include <plist/plist.h>

namespace plist {
namespace {

using Tree = std::unique_ptr<std::remove_pointer_t<plist_t>, decltype(&plist_free)>;

// libplist hands out what it allocates for the caller to free with free(): plist_mem_free is newer
// than the oldest libplist that the build supports.
struct FreeWithFree {
    void operator()(void* memory) const { std::free(memory); }
};
using LibplistText = std::unique_ptr<char, FreeWithFree>;

QVariant integerOf(plist_t node)
{
    std::uint64_t value = 0;
    plist_get_uint_val(node, &value);
    if (value <= static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
        return QVariant::fromValue(static_cast<qint64>(value));
#ifdef VELKARO_PLIST_HAS_SIGNED_INTEGERS
    const bool isNegative = plist_int_val_is_negative(node) != 0;
#else
    // 2.2 keeps the same 64 bits for a negative integer and for one above qint64's range, and tells
    // them apart only by the width that it compares: a node made anew from the bits has the width
    // of a negative one.
    const Tree sameBits(plist_new_uint(value), &plist_free);
    const bool isNegative = plist_compare_node_value(node, sameBits.get()) != 0;
#endif
    if (isNegative)
        return QVariant::fromValue(static_cast<qint64>(value));
    return QVariant::fromValue(static_cast<quint64>(value));
}

QVariant dateOf(plist_t node)
{
#ifdef VELKARO_PLIST_HAS_UNIX_DATES
    std::int64_t secondsSince1970 = 0;
    plist_get_unix_date_val(node, &secondsSince1970);
    const qint64 milliseconds = secondsSince1970 * 1000;
#else
    // Seconds since the first of January 2001, Core Foundation's epoch.
    constexpr qint64 secondsFrom1970To2001 = 978307200;
    std::int32_t seconds = 0;
    std::int32_t microseconds = 0;
    plist_get_date_val(node, &seconds, &microseconds);
    const qint64 milliseconds = (secondsFrom1970To2001 + seconds) * 1000 + microseconds / 1000;
#endif
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    return QDateTime::fromMSecsSinceEpoch(milliseconds, QTimeZone::UTC);
#else
    return QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC);
#endif
}

std::optional<QVariant> valueOf(plist_t node, int depth);

std::optional<QVariant> arrayOf(plist_t node, int depth)
{
    const std::uint32_t size = plist_array_get_size(node);
    QVariantList values;
    values.reserve(static_cast<qsizetype>(size));
    for (std::uint32_t i = 0; i < size; ++i) {
        auto value = valueOf(plist_array_get_item(node, i), depth + 1);
        if (!value)
            return std::nullopt;
        values.append(std::move(*value));
    }
    return values;
}

std::optional<QVariant> dictionaryOf(plist_t node, int depth)
{
    plist_dict_iter rawIterator = nullptr;
    plist_dict_new_iter(node, &rawIterator);
    const std::unique_ptr<void, FreeWithFree> iterator(rawIterator);
    QVariantMap values;
    while (true) {
        char* rawKey = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, rawIterator, &rawKey, &item);
        const LibplistText key(rawKey);
        if (!item)
            return values;
        auto value = valueOf(item, depth + 1);
        if (!value || !key)
            return std::nullopt;
        values.insert(QString::fromUtf8(key.get()), std::move(*value));
    }
}

std::optional<QVariant> valueOf(plist_t node, int depth)
{
    if (!node)
        return std::nullopt;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        std::uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return QVariant(value != 0);
    }
    case PLIST_UINT:
        return integerOf(node);
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return QVariant(value);
    }
    case PLIST_STRING: {
        std::uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return QVariant(QString::fromUtf8(text, static_cast<qsizetype>(length)));
    }
    case PLIST_DATA: {
        std::uint64_t length = 0;
        const char* data = plist_get_data_ptr(node, &length);
        return QVariant(QByteArray(data, static_cast<qsizetype>(length)));
    }
    case PLIST_DATE:
        return dateOf(node);
    // A keyed archive's reference to another of its objects: its number.
    case PLIST_UID: {
        std::uint64_t value = 0;
        plist_get_uid_val(node, &value);
        return QVariant::fromValue(static_cast<quint64>(value));
    }
    // depth counts the containers around this one.
    case PLIST_ARRAY:
        return depth < detail::deepestNesting ? arrayOf(node, depth) : std::nullopt;
    case PLIST_DICT:
        return depth < detail::deepestNesting ? dictionaryOf(node, depth) : std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<QVariant> fromBytes(QByteArrayView bytes)
{
    if (bytes.isEmpty() || bytes.size() > detail::largestBytes)
        return std::nullopt;
    const auto length = static_cast<std::uint32_t>(bytes.size());
    plist_t root = nullptr;
    if (plist_is_binary(bytes.data(), length) != 0) {
        if (!detail::binaryShapeWithinLimits(bytes))
            return std::nullopt;
        plist_from_bin(bytes.data(), length, &root);
    } else {
        if (!detail::xmlShapeWithinLimits(bytes))
            return std::nullopt;
        plist_from_xml(bytes.data(), length, &root);
    }
    const Tree tree(root, &plist_free);
    return valueOf(tree.get(), 0);
}

std::optional<QVariant> fromFile(const QString& path)
{
    // Only a regular file: a pipe or a device could hold the read for ever.
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > detail::largestBytes)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte more than the limit tells a file that grew since it was measured.
    const QByteArray bytes = file.read(detail::largestBytes + 1);
    return fromBytes(bytes);
}

std::optional<QVariantMap> dictionaryFromFile(const QString& path)
{
    const auto value = fromFile(path);
    if (!value || value->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return value->toMap();
}

} // namespace plist
