#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The byte offset at which `bytes` stop being well-formed UTF-8 (overlong forms, surrogates, code
// points above U+10FFFF and sequences cut short all count), or none when all of it is.
std::optional<qsizetype> firstInvalidUtf8Offset(QByteArrayView bytes);

// Decodes what a command wrote to one stream. Throws DecodingFailure naming the stream (for example
// "standard output"), the command line and the byte offset of the first invalid sequence.
QString decodeCommandOutput(const QByteArray& bytes, const QString& streamName, const QString& commandLine);
