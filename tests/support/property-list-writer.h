// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QVariant>

// Property lists as the tools write them, for the tests to put on disk: written by libplist itself,
// so that the reader is checked against another's writing. A value takes the types that the reader
// gives (property-list.h); a qint64 is written as an integer, a quint64 as one above its range.
namespace support {

[[nodiscard]] QByteArray binaryPropertyList(const QVariant& value);
[[nodiscard]] QByteArray xmlPropertyList(const QVariant& value);

} // namespace support
