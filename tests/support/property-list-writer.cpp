// SPDX-License-Identifier: MIT

#include "support/property-list-writer.h"

#include <QDateTime>
#include <QVariantList>
#include <QVariantMap>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include <plist/plist.h>

namespace support {
namespace {

using Tree = std::unique_ptr<std::remove_pointer_t<plist_t>, decltype(&plist_free)>;

// Builds the node for one value and, by recursion, those of what it holds. The caller owns the
// result. A child is handed over to its dictionary or array as it is added, so freeing the root
// frees the whole tree and no child may be freed on its own.
plist_t nodeOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        plist_t dictionary = plist_new_dict();
        const QVariantMap map = value.toMap();
        for (auto item = map.cbegin(); item != map.cend(); ++item)
            plist_dict_set_item(dictionary, item.key().toUtf8().constData(), nodeOf(item.value()));
        return dictionary;
    }
    case QMetaType::QVariantList:
    // toList() turns a string list into a list of variants, whose items then reach the default
    // case as strings.
    case QMetaType::QStringList: {
        plist_t array = plist_new_array();
        for (const QVariant& item : value.toList())
            plist_array_append_item(array, nodeOf(item));
        return array;
    }
    case QMetaType::Bool:
        return plist_new_bool(value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::LongLong:
#ifdef VELKARO_PLIST_HAS_SIGNED_INTEGERS
        return plist_new_int(value.toLongLong());
#else
        // 2.2 writes a negative integer from its 64 bits.
        return plist_new_uint(static_cast<std::uint64_t>(value.toLongLong()));
#endif
    case QMetaType::ULongLong:
        return plist_new_uint(value.toULongLong());
    case QMetaType::Double:
        return plist_new_real(value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray data = value.toByteArray();
        return plist_new_data(data.constData(), static_cast<std::uint64_t>(data.size()));
    }
    case QMetaType::QDateTime: {
        const qint64 milliseconds = value.toDateTime().toMSecsSinceEpoch();
#ifdef VELKARO_PLIST_HAS_UNIX_DATES
        // Whole seconds only: 1500 milliseconds are written as 1.
        return plist_new_unix_date(milliseconds / 1000);
#else
        // plist_new_date() counts from the start of 2001 and takes the rest in microseconds:
        // 978307201500 milliseconds give 1 second and 500000 microseconds.
        constexpr qint64 secondsFrom1970To2001 = 978307200;
        return plist_new_date(static_cast<std::int32_t>(milliseconds / 1000 - secondsFrom1970To2001),
                              static_cast<std::int32_t>(milliseconds % 1000 * 1000));
#endif
    }
    // Any other type is written as its string form, which is empty for a type that has none.
    default:
        return plist_new_string(value.toString().toUtf8().constData());
    }
}

// Copies a buffer that libplist allocated and takes it over: the owner frees it on return, even if
// the copy throws, so the caller must not use the pointer again.
QByteArray taken(char* bytes, std::uint32_t length)
{
    const std::unique_ptr<char, decltype(&std::free)> owned(bytes, &std::free);
    return QByteArray(owned.get(), static_cast<qsizetype>(length));
}

} // namespace

// The tree lives until the bytes are copied; both outputs start out empty, so nothing written
// gives an empty array.
QByteArray binaryPropertyList(const QVariant& value)
{
    const Tree tree(nodeOf(value), &plist_free);
    char* bytes = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(tree.get(), &bytes, &length);
    return taken(bytes, length);
}

QByteArray xmlPropertyList(const QVariant& value)
{
    const Tree tree(nodeOf(value), &plist_free);
    char* bytes = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(tree.get(), &bytes, &length);
    return taken(bytes, length);
}

} // namespace support
