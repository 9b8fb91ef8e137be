// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The byte offset at which `bytes` stop being well-formed UTF-8 (overlong forms, surrogates, code
// points above U+10FFFF and sequences cut short all count), or none when all of it is.
std::optional<qsizetype> firstInvalidUtf8Offset(QByteArrayView bytes);

// What a command wrote to one stream, once it is known to be UTF-8. Throws DecodingFailure naming the
// stream (for example "standard output"), the command line and the byte offset of the first invalid
// sequence.
QByteArray checkedCommandOutput(QByteArray bytes, const QString& streamName, const QString& commandLine);
