// SPDX-License-Identifier: MIT

#include "platform/command-output.h"
#include "platform/failure.h"

#include <QStringDecoder>
#include <QTest>

class CommandOutputTest : public QObject {
    Q_OBJECT
private slots:
    void findsTheFirstInvalidUtf8Byte_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qsizetype>("offset"); // -1: all valid
        QTest::newRow("empty") << QByteArray() << qsizetype(-1);
        QTest::newRow("one to four bytes")
            << QByteArray("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x93\xB1") << qsizetype(-1);
        QTest::newRow("highest code point") << QByteArray("\xF4\x8F\xBF\xBF") << qsizetype(-1);
        QTest::newRow("stray continuation") << QByteArray("ab\x80") << qsizetype(2);
        QTest::newRow("latin-1 byte") << QByteArray("caf\xE9!") << qsizetype(3);
        QTest::newRow("overlong two bytes") << QByteArray("\xC0\xAF") << qsizetype(0);
        QTest::newRow("overlong three bytes") << QByteArray("x\xE0\x80\xAF") << qsizetype(1);
        QTest::newRow("overlong four bytes") << QByteArray("\xF0\x8F\xBF\xBF") << qsizetype(0);
        QTest::newRow("surrogate") << QByteArray("ab\xED\xA0\x80") << qsizetype(2);
        QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << qsizetype(0);
        QTest::newRow("no such lead byte") << QByteArray("\xF5\x80\x80\x80") << qsizetype(0);
        QTest::newRow("cut short at the end") << QByteArray("abc\xE2\x82") << qsizetype(3);
        QTest::newRow("cut short by ASCII") << QByteArray("\xE2\x82"
                                                          "a")
                                            << qsizetype(0);
        QTest::newRow("bad third byte after good ones")
            << QByteArray("\xC3\xA9\xF0\x9F\x93(") << qsizetype(2);
    }
    void findsTheFirstInvalidUtf8Byte()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qsizetype, offset);
        QCOMPARE(firstInvalidUtf8Offset(bytes).value_or(-1), offset);

        // Qt's own decoder must agree on whether the bytes are valid at all.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        [[maybe_unused]] const QString text = decoder.decode(bytes);
        QCOMPARE(decoder.hasError(), offset != -1);
    }

    void decodingFailureNamesStreamCommandAndOffset()
    {
        try {
            checkedCommandOutput(QByteArray("ok\xFF"), QStringLiteral("standard error"),
                                 QStringLiteral("tool -x"));
            QFAIL("invalid bytes were decoded");
        } catch (const DecodingFailure& failure) {
            QCOMPARE(failure.textForm(),
                     QStringLiteral(
                         "DecodingFailure: standard error of tool -x is not valid UTF-8 at byte offset 2"));
        }
        QCOMPARE(checkedCommandOutput(QByteArray("Grüße"), QString(), QString()), QByteArray("Grüße"));
    }
};

QTEST_GUILESS_MAIN(CommandOutputTest)
#include "command-output-test.moc"
