// SPDX-License-Identifier: MIT

#include "plist/property-list.h"
#include "support/property-list-writer.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <cstdint>
#include <limits>

namespace {

// Checks that plist::fromBytes gives back the value that the support writers encoded, in binary
// and in XML, and that it answers with an empty result when the input is damaged, cyclic or nested
// too deeply. Values go from a data row through written() to the reader and are compared whole,
// while shapes that no writer makes are put together byte by byte in binaryOfArrays(). The file
// readers are tested on a temporary folder, where the size of the file and the kind of its top
// value count too.
enum class Format { Binary, Xml };

QByteArray written(Format format, const QVariant& value)
{
    return format == Format::Binary ? support::binaryPropertyList(value) : support::xmlPropertyList(value);
}

// The depth counts the arrays themselves: 1 gives one empty array, 3 gives [[[]]]. The loop starts
// at 1 because the innermost array already stands, so a depth of 0 also gives one array.
QVariant nestedArrays(int depth)
{
    QVariant value = QVariantList{};
    for (int level = 1; level < depth; ++level)
        value = QVariantList{value};
    return value;
}

// A binary list written by hand, for the shapes that no writer makes: object i is an array of the
// objects that arrays[i] names, and the object after the last array is true.
QByteArray binaryOfArrays(const QList<QList<std::uint8_t>>& arrays)
{
    QByteArray bytes("bplist00");
    QList<std::uint16_t> offsets;
    for (const auto& references : arrays) {
        offsets.append(static_cast<std::uint16_t>(bytes.size()));
        // The low four bits of an array's marker hold its count, and 15 there means that the count
        // follows separately. This short form therefore holds for at most 14 references per array.
        bytes.append(static_cast<char>(0xA0 | references.size()));
        for (const std::uint8_t reference : references)
            bytes.append(static_cast<char>(reference));
    }
    offsets.append(static_cast<std::uint16_t>(bytes.size()));
    bytes.append(static_cast<char>(0x09));
    const auto offsetTable = static_cast<std::uint64_t>(bytes.size());
    // Offsets are written high byte first and two bytes wide, which the trailer must repeat. For
    // {{0}} the array stands at 8 and true at 10, so the table starts at 11 and reads 00 08 00 0A.
    for (const std::uint16_t offset : offsets) {
        bytes.append(static_cast<char>(offset >> 8));
        bytes.append(static_cast<char>(offset & 0xFF));
    }
    const auto bigEndian = [&bytes](std::uint64_t value) {
        for (int shift = 56; shift >= 0; shift -= 8)
            bytes.append(static_cast<char>((value >> shift) & 0xFF));
    };
    // The trailer is 32 bytes: these six, the two sizes, then three numbers of eight bytes each. A
    // reader finds it by counting back from the end, so nothing may be appended after it.
    bytes.append(QByteArray(6, '\0'));
    bytes.append(char{2}); // offset size
    bytes.append(char{1}); // reference size
    // The count includes the closing true, so it is one more than the number of arrays. The zero
    // after it makes the first array the top object.
    bigEndian(static_cast<std::uint64_t>(offsets.size()));
    bigEndian(0);
    bigEndian(offsetTable);
    return bytes;
}

} // namespace

// Lets Qt Test carry a Format in a data column. The macro specialises a Qt template, so it has to
// stand at global scope, outside the unnamed namespace, and ahead of the first use in a column.
Q_DECLARE_METATYPE(Format)

class PropertyListTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs slots by name: the one ending in _data fills the table, and its partner then
    // runs once per row. Renaming one of them alone breaks the pair.
    void readsEveryValueAsWritten_data();
    void readsEveryValueAsWritten();
    void refusesWhatIsNoPropertyList_data();
    void refusesWhatIsNoPropertyList();
    void readsFilesOfRegularSizeOnly_data();
    void readsFilesOfRegularSizeOnly();
};

void PropertyListTest::readsEveryValueAsWritten_data()
{
    QTest::addColumn<Format>("format");
    QTest::addColumn<QVariant>("value");

    // The integers sit on the edges of both 64-bit types; "above qint64" is 9223372036854775808,
    // the first value that needs the unsigned one. The data value starts with a zero byte, so its
    // length of 7 is given explicitly, or it would end up empty.
    const QVariantMap everyType{
        {"string", QString("Hello")},
        {"empty string", QString()},
        {"true", true},
        {"false", false},
        {"zero", qint64{0}},
        {"negative", qint64{-42}},
        {"lowest", std::numeric_limits<qint64>::min()},
        {"highest", std::numeric_limits<qint64>::max()},
        {"above qint64", quint64{std::numeric_limits<qint64>::max()} + 1},
        {"highest unsigned", std::numeric_limits<quint64>::max()},
        {"real", 2.5},
        {"data", QByteArray("\x00\x01\xFEmore", 7)},
        {"date", QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58), QTimeZone::utc())},
        {"array", QVariantList{QString("a"), qint64{1}, true}},
        {"dictionary", QVariantMap{{"inner", QVariantMap{{"deeper", QVariantList{QVariantMap{}}}}}}},
        {"empty array", QVariantList{}},
        {"empty dictionary", QVariantMap{}},
    };
    const QVariantMap nonAscii{
        {QString::fromUtf8("名前"), QString::fromUtf8("値")},
        {QString::fromUtf8("émoji 😀"), QString::fromUtf8("👩‍💻")},
        {QString::fromUtf8("שם"), QString::fromUtf8("עברית \u200F")},
        {QString("<markup> & \"quotes\"\n"), QString("]]> --> <!--")},
    };
    for (const Format format : {Format::Binary, Format::Xml}) {
        const char* name = format == Format::Binary ? "binary" : "XML";
        // The explicit QVariant matters: a streamed value must have the type of its column, and a
        // bare QVariantMap does not.
        QTest::addRow("%s: every type", name) << format << QVariant(everyType);
        QTest::addRow("%s: non-ASCII keys and markup in strings", name) << format << QVariant(nonAscii);
        QTest::addRow("%s: empty dictionary", name) << format << QVariant(QVariantMap{});
        QTest::addRow("%s: empty array at the top", name) << format << QVariant(QVariantList{});
        QTest::addRow("%s: a string at the top", name) << format << QVariant(QString("alone"));
        QTest::addRow("%s: as deep as the tools ever nest", name) << format << nestedArrays(64);
    }
}

void PropertyListTest::readsEveryValueAsWritten()
{
    QFETCH(Format, format);
    QFETCH(QVariant, value);

    const auto read = plist::fromBytes(written(format, value));

    // A failed check returns from the test, so the empty result is not dereferenced below.
    QVERIFY(read);
    QCOMPARE(*read, value);
}

void PropertyListTest::refusesWhatIsNoPropertyList_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QVariantMap dictionary{{"CFBundleIdentifier", QString("com.example.app")}, {"n", qint64{7}}};
    const QByteArray binary = support::binaryPropertyList(dictionary);
    const QByteArray xml = support::xmlPropertyList(dictionary);
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("garbage") << QByteArray("\x01\x02garbage\xFF", 10);
    QTest::newRow("the binary header alone") << QByteArray("bplist00");
    // Nine bytes take the whole offset of the offset table and one byte of the top object's
    // number, while the header stays intact.
    QTest::newRow("binary cut short") << binary.first(binary.size() - 9);
    QTest::newRow("binary without its trailer's last byte") << binary.chopped(1);
    QTest::newRow("XML cut short") << xml.first(xml.size() / 2);
    QTest::newRow("XML closed as another container") << QByteArray("<plist><array></dict></plist>");
    // One level more than the 64 that readsEveryValueAsWritten() accepts, so the two tests
    // together pin the limit from both sides.
    QTest::newRow("binary nested deeper than the tools nest")
        << support::binaryPropertyList(nestedArrays(65));
    QTest::newRow("XML nested deeper than the tools nest") << support::xmlPropertyList(nestedArrays(65));
    QTest::newRow("XML nested a hundred thousand deep")
        << QByteArray("<plist>") + QByteArray("<array>").repeated(100'000);
    // Markup that a comment or an attribute hides must not hide a level from the count.
    QTest::newRow("XML closing inside comments") << QByteArray("<plist>") +
                                                        QByteArray("<array><!-- </array> -->").repeated(100) +
                                                        QByteArray("</plist>");
    // The attribute's value contains "/>", which a plain text search would take for the end of an
    // empty element.
    QTest::newRow("XML array tag with an attribute") << QByteArray("<plist><array a=\"/>\"></array></plist>");
    // Thirty arrays, each naming the next one twice: a billion values once copied out.
    QList<QList<std::uint8_t>> doubling;
    // Array 0 names object 1 twice, and so on until array 29 names object 30, the closing true.
    // That makes 2 to the power of 30 paths, 1073741824, from a list of only 193 bytes.
    for (std::uint8_t next = 1; next <= 30; ++next)
        doubling.append({next, next});
    QTest::newRow("binary naming its objects a billion times") << binaryOfArrays(doubling);
    QTest::newRow("binary array holding itself") << binaryOfArrays({{0}});
    QTest::newRow("binary arrays holding each other") << binaryOfArrays({{1}, {0}});
    // Only objects 0 and 1 exist here, so reference 9 points past the offset table.
    QTest::newRow("binary naming an object that it lacks") << binaryOfArrays({{9}});
}

void PropertyListTest::refusesWhatIsNoPropertyList()
{
    QFETCH(QByteArray, bytes);

    QVERIFY(!plist::fromBytes(bytes));
}

void PropertyListTest::readsFilesOfRegularSizeOnly_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("isRead");

    const QByteArray dictionary = support::binaryPropertyList(QVariantMap{{"name", QString("iPhone")}});
    QTest::newRow("a dictionary") << dictionary << true;
    QTest::newRow("an array where a dictionary is asked for")
        << support::xmlPropertyList(QVariantList{QString("iPhone")}) << false;
    QTest::newRow("an empty file") << QByteArray() << false;
    // Larger than any Info.plist or device.plist: a dictionary padded with whitespace past 8 MiB.
    QByteArray padded = support::xmlPropertyList(QVariantMap{{"name", QString("iPhone")}});
    // Whitespace is allowed between the XML prolog and the root element, so the document stays
    // well formed and its size alone is the reason to refuse it.
    padded.insert(padded.indexOf("<plist"), QByteArray(8 * 1024 * 1024, ' '));
    QTest::newRow("a file too large") << padded << false;
}

void PropertyListTest::readsFilesOfRegularSizeOnly()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, isRead);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("device.plist");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(contents), contents.size());
    // Closing flushes the buffered bytes; without it the reader could find a file that is still
    // short.
    file.close();

    const auto read = plist::dictionaryFromFile(path);

    QCOMPARE(read.has_value(), isRead);
    // A refused row leaves no value to look into.
    if (isRead)
        QCOMPARE(read->value("name").toString(), QString("iPhone"));
    QVERIFY(!plist::fromFile(folder.filePath("missing.plist")));
    // The folder exists, unlike the path before it, but a directory has no contents to read as a
    // list.
    QVERIFY(!plist::fromFile(folder.path()));
}

QTEST_GUILESS_MAIN(PropertyListTest)
#include "property-list-test.moc"
