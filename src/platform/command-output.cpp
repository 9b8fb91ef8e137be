// SPDX-License-Identifier: MIT

#include "platform/command-output.h"

#include "platform/failure.h"

std::optional<qsizetype> firstInvalidUtf8Offset(QByteArrayView bytes)
{
    const auto byteAt = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const unsigned char lead = byteAt(i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The allowed range of the second byte is what rules out overlong forms (after E0 and F0),
        // surrogates (after ED) and code points beyond U+10FFFF (after F4).
        qsizetype length = 0;
        unsigned char secondMin = 0x80;
        unsigned char secondMax = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                secondMin = 0xA0;
            else if (lead == 0xED)
                secondMax = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                secondMin = 0x90;
            else if (lead == 0xF4)
                secondMax = 0x8F;
        } else {
            return i;
        }
        if (i + length > size)
            return i;
        const unsigned char second = byteAt(i + 1);
        if (second < secondMin || second > secondMax)
            return i;
        for (qsizetype k = 2; k < length; ++k) {
            if ((byteAt(i + k) & 0xC0) != 0x80)
                return i;
        }
        i += length;
    }
    return std::nullopt;
}

QByteArray checkedCommandOutput(QByteArray bytes, const QString& streamName, const QString& commandLine)
{
    if (const auto offset = firstInvalidUtf8Offset(bytes)) {
        throw DecodingFailure(QStringLiteral("%1 of %2 is not valid UTF-8 at byte offset %3")
                                  .arg(streamName, commandLine)
                                  .arg(*offset));
    }
    return bytes;
}
