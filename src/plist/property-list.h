// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// Apple's property lists, binary or XML, as Qt values. The one place that knows the library that
// parses them: the rest of the code reads property lists only through these functions.
namespace plist {

// A property list's value: a dictionary as a QVariantMap, an array as a QVariantList, a string as a
// QString, an integer as a qint64 (one above its range as a quint64), a real as a double, a boolean
// as a bool, data as a QByteArray, a date as a QDateTime in UTC. Nothing where the bytes are no
// property list, or one nested deeper than any that the tools write.
[[nodiscard]] std::optional<QVariant> fromBytes(QByteArrayView bytes);

// The property list in this file; nothing where the file cannot be read, is larger than any that
// the tools write, or holds no property list.
[[nodiscard]] std::optional<QVariant> fromFile(const QString& path);

// The dictionary at the top of this file; nothing where the file holds none.
[[nodiscard]] std::optional<QVariantMap> dictionaryFromFile(const QString& path);

} // namespace plist
