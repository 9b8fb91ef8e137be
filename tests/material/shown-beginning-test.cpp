// SPDX-License-Identifier: MIT

#include "material/shown-beginning.h"

#include <QTest>

// What a message shows of a text: the text when it is short, else its beginning and an ellipsis.
class ShownBeginningTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheTextOrItsBeginning_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const auto times = [](const QString& part, qsizetype count) { return part.repeated(count); };
        const QString ellipsis = QStringLiteral("…");
        const qsizetype limit = shown_beginning::characterLimit;

        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("short") << QStringLiteral("Unable to boot device")
                               << QStringLiteral("Unable to boot device");
        QTest::newRow("exactly the characters")
            << times(QStringLiteral("a"), limit) << times(QStringLiteral("a"), limit);
        QTest::newRow("one character more")
            << times(QStringLiteral("a"), limit + 1) << times(QStringLiteral("a"), limit) + ellipsis;
        QTest::newRow("long single line")
            << times(QStringLiteral("b"), 1'000'000) << times(QStringLiteral("b"), limit) + ellipsis;
        QTest::newRow("exactly the lines") << QStringLiteral("1\n2\n3\n4") << QStringLiteral("1\n2\n3\n4");
        // The line break after the last line starts no line of its own.
        QTest::newRow("exactly the lines, with the last line break")
            << QStringLiteral("1\n2\n3\n4\n") << QStringLiteral("1\n2\n3\n4\n");
        QTest::newRow("one line more") << QStringLiteral("1\n2\n3\n4\n5") << QStringLiteral("1\n2\n3\n4…");
        QTest::newRow("many lines") << times(QStringLiteral("line\n"), 100'000)
                                    << QStringLiteral("line\nline\nline\nline…");
        QTest::newRow("many lines ending in CR LF")
            << times(QStringLiteral("line\r\n"), 10) << QStringLiteral("line\r\nline\r\nline\r\nline…");
        // The cut would fall between a CR and its LF: the line break goes whole.
        QTest::newRow("CR LF at the character limit")
            << times(QStringLiteral("c"), limit - 1) + QStringLiteral("\r\nmore")
            << times(QStringLiteral("c"), limit - 1) + ellipsis;
        // U+1F600 is two UTF-16 code units; the cut would fall between them.
        QTest::newRow("surrogate pair at the cut")
            << times(QStringLiteral("d"), limit - 1) + QStringLiteral("\U0001F600 and more")
            << times(QStringLiteral("d"), limit - 1) + ellipsis;
        QTest::newRow("surrogate pair just before the cut")
            << times(QStringLiteral("d"), limit - 2) + QStringLiteral("\U0001F600 and more")
            << times(QStringLiteral("d"), limit - 2) + QStringLiteral("\U0001F600") + ellipsis;
    }
    void showsTheTextOrItsBeginning()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(shown_beginning::of(text), shown);
    }
};

QTEST_APPLESS_MAIN(ShownBeginningTest)
#include "shown-beginning-test.moc"
