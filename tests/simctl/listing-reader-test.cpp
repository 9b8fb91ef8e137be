#include "platform/failure.h"
#include "simctl/listing-reader.h"

#include <QDir>
#include <QFile>
#include <QTest>


namespace {

// One record as "udid|name|state", with "|favorite" when marked: a whole list compares in one line
// and a mismatch shows which record differs.
QStringList describe(const std::vector<SimulatorDevice>& devices)
{
    QStringList lines;
    for (const SimulatorDevice& device : devices)
        lines << device.udid + u'|' + device.name + u'|' + device.state
                     + (device.isFavorite ? QStringLiteral("|favorite") : QString());
    return lines;
}

std::vector<SimulatorDevice> read(const QByteArray& json, const QStringList& favorites = {})
{
    return readSimulatorListing(std::string_view(json.constData(), static_cast<std::size_t>(json.size())),
                                favorites);
}

// Runs the reader and returns the text form of what it threw; a listing or another kind of
// failure shows in the text, so that a mismatch explains itself.
template <typename Expected> QString failureOf(const QByteArray& json)
{
    try {
        return QStringLiteral("listed %1 devices").arg(read(json).size());
    } catch (const Expected& failure) {
        return failure.textForm();
    } catch (const Failure& failure) {
        return QStringLiteral("unexpected ") + failure.textForm();
    }
}

QByteArray device(const char* udid, const char* name = "Phone", const char* state = "Shutdown")
{
    return QByteArray(R"({"udid":")") + udid + R"(","name":")" + name + R"(","state":")" + state + R"("})";
}

QByteArray listing(const QByteArray& devicesMembers)
{
    return R"({"devices":{)" + devicesMembers + "}}";
}

// An array nested `levels` deep around `inner`, written as an object chain when `asObjects`.
QByteArray nested(int levels, const QByteArray& inner = {}, bool asObjects = false)
{
    const QByteArray open = asObjects ? QByteArray(R"({"a":)") : QByteArray("[");
    const QByteArray close = asObjects ? QByteArray("}") : QByteArray("]");
    return open.repeated(levels) + (asObjects && inner.isEmpty() ? QByteArray("1") : inner) + close.repeated(levels);
}

} // namespace

class ListingReaderTest : public QObject {
    Q_OBJECT
private slots:
    void runtimeVersionIsTheLastPieceWithDots_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("version");
        QTest::newRow("identifier") << "com.apple.CoreSimulator.SimRuntime.iOS-17-0" << "iOS.17.0";
        QTest::newRow("visionOS is keyed xrOS") << "com.apple.CoreSimulator.SimRuntime.xrOS-1-2" << "xrOS.1.2";
        QTest::newRow("no dot: whole identifier") << "iOS-17-0" << "iOS.17.0";
        QTest::newRow("ends with a dot: empty") << "com.apple." << "";
        QTest::newRow("old name key: after the last dot") << "iOS 8.1" << "1";
        QTest::newRow("empty") << "" << "";
    }
    void runtimeVersionIsTheLastPieceWithDots()
    {
        QFETCH(QString, identifier);
        QFETCH(QString, version);
        QCOMPARE(runtimeVersion(identifier), version);
    }

    void listsTheDevices_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("favorites");
        QTest::addColumn<QStringList>("expected");

        const QStringList none;
        QTest::newRow("no devices member") << QByteArray(R"({"runtimes":[]})") << none << QStringList();
        QTest::newRow("devices empty") << QByteArray(R"({"devices":{}})") << none << QStringList();
        QTest::newRow("empty runtime") << listing(R"("r.iOS-17-0":[])") << none << QStringList();
        QTest::newRow("fields and version")
            << listing(R"("com.apple.CoreSimulator.SimRuntime.iOS-17-0":[)" + device("A", "iPhone 15", "Booted") + "]")
            << none << QStringList{"A|iPhone 15 (iOS.17.0)|Booted"};
        QTest::newRow("identifier without a dot") << listing(R"("iOS-17-0":[)" + device("A") + "]") << none
                                                  << QStringList{"A|Phone (iOS.17.0)|Shutdown"};
        QTest::newRow("identifier ending with a dot")
            << listing(R"("iOS.":[)" + device("A") + "]") << none << QStringList{"A|Phone ()|Shutdown"};
        QTest::newRow("fields absent") << listing(R"("r.v":[{"isAvailable":true}])") << none
                                       << QStringList{"| (v)|"};
        QTest::newRow("fields null") << listing(R"("r.v":[{"udid":null,"name":null,"state":null}])") << none
                                     << QStringList{"| (v)|"};
        QTest::newRow("runtimes that are not arrays are skipped")
            << listing(R"("r.a":null,"r.b":{"udid":"X"},"r.c":"text","r.d":1,"r.e":true,"r.f":[)" + device("A")
                       + "]")
            << none << QStringList{"A|Phone (f)|Shutdown"};
        QTest::newRow("elements that are not objects are skipped")
            << listing(R"("r.v":[null,"text",)" + device("A") + R"(,1,[{"udid":"X"}],false,)" + device("B") + "]")
            << none << QStringList{"A|Phone (v)|Shutdown", "B|Phone (v)|Shutdown"};
        QTest::newRow("other members of any type and depth are ignored")
            << QByteArray(R"({"devicetypes":[{"devices":5}],"runtimes":{"udid":1},"x":null,"devices":{"r.v":[)"
                          R"({"state":"Booted","isAvailable":true,"extra":{"udid":5,"name":[1]},"udid":"A",)"
                          R"("dataPathSize":12.5e3,"lastBootedAt":null}]},"pairs":{}})")
            << none << QStringList{"A| (v)|Booted"};
        QTest::newRow("listing order is the text's, not sorted")
            << listing(R"("r.b":[)" + device("B1") + "," + device("B2") + R"(],"r.a":[)" + device("A1") + "]")
            << none << QStringList{"B1|Phone (b)|Shutdown", "B2|Phone (b)|Shutdown", "A1|Phone (a)|Shutdown"};
        QTest::newRow("same name under two runtimes")
            << listing(R"("r.iOS-16-4":[)" + device("A", "iPhone") + R"(],"r.iOS-17-0":[)" + device("B", "iPhone")
                       + "]")
            << none << QStringList{"A|iPhone (iOS.16.4)|Shutdown", "B|iPhone (iOS.17.0)|Shutdown"};
        QTest::newRow("escapes and raw UTF-8 in texts")
            << listing("\"r.v\":[{\"udid\":\"A\",\"name\":\"\\\"Q\\\"\\t\\\\ \\/\\nx \\u00e9 \\ud83d\\ude00 "
                       "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xf0\x9f\x93\xb1 iPhone X\xca\x80\","
                       "\"state\":\"Boo\\u0074ed\"}]")
            << none
            << QStringList{QStringLiteral("A|\"Q\"\t\\ /\nx \u00e9 \U0001F600 \u05e9\u05dc\u05d5\u05dd \U0001F4F1 "
                                          "iPhone X\u0280 (v)|Booted")};
        QTest::newRow("escaped member names are matched")
            << QByteArray(R"({"d\u0065vices":{"r.v":[{"ud\u0069d":"A","\u006eame":"N","stat\u0065":"S"}]}})")
            << none << QStringList{"A|N (v)|S"};
        QTest::newRow("escaped runtime identifier") << listing(R"("r.iOS\u002d17-0":[)" + device("A") + "]")
                                                    << none << QStringList{"A|Phone (iOS.17.0)|Shutdown"};
        QTest::newRow("white space around the value")
            << QByteArray(" \r\n\t") + listing(R"("r.v":[)" + device("A") + "]") + "\n\n " << none
            << QStringList{"A|Phone (v)|Shutdown"};

        // A document tree keeps the last of repeated member names; a repeated runtime keeps the
        // place of its first appearance.
        QTest::newRow("repeated devices: the last wins")
            << QByteArray(R"({"devices":{"r.v":[)" + device("OLD") + R"(]},"devices":{"r.w":[)" + device("NEW")
                          + "]}}")
            << none << QStringList{"NEW|Phone (w)|Shutdown"};
        QTest::newRow("repeated devices: a bad earlier one does not count")
            << QByteArray(R"({"devices":null,"devices":{"r.v":[{"udid":1}]},"devices":{"r.v":[)" + device("A")
                          + "]}}")
            << none << QStringList{"A|Phone (v)|Shutdown"};
        QTest::newRow("repeated device members: the last wins")
            << listing(R"("r.v":[{"udid":5,"udid":"A","name":"X","name":null,"state":"S","state":"T"}])") << none
            << QStringList{"A| (v)|T"};
        QTest::newRow("repeated runtime: first place, last value")
            << listing(R"("r.a":[)" + device("A1") + R"(],"r.b":[)" + device("B1") + R"(],"r.a":[)" + device("A2")
                       + "," + device("A3") + "]")
            << none << QStringList{"A2|Phone (a)|Shutdown", "A3|Phone (a)|Shutdown", "B1|Phone (b)|Shutdown"};
        QTest::newRow("repeated runtime: a later null empties it")
            << listing(R"("r.a":[)" + device("A1") + R"(],"r.b":[)" + device("B1") + R"(],"r.a":null)") << none
            << QStringList{"B1|Phone (b)|Shutdown"};
        QTest::newRow("repeated runtime: a bad earlier value does not count")
            << listing(R"("r.a":[{"udid":1}],"r.a":[)" + device("A") + "]") << none
            << QStringList{"A|Phone (a)|Shutdown"};

        const QByteArray wxyz = listing(R"("r.v":[)" + device("W") + "," + device("X") + "," + device("Y") + ","
                                        + device("Z") + "]");
        QTest::newRow("favourites first, each group in listing order")
            << wxyz << QStringList{"Z", "X"}
            << QStringList{"X|Phone (v)|Shutdown|favorite", "Z|Phone (v)|Shutdown|favorite", "W|Phone (v)|Shutdown",
                           "Y|Phone (v)|Shutdown"};
        QTest::newRow("favourite held twice, unknown ones ignored")
            << wxyz << QStringList{"Y", "Q", "Y"}
            << QStringList{"Y|Phone (v)|Shutdown|favorite", "W|Phone (v)|Shutdown", "X|Phone (v)|Shutdown",
                           "Z|Phone (v)|Shutdown"};
        QTest::newRow("favourites compare case-sensitively")
            << wxyz << QStringList{"w", "x "}
            << QStringList{"W|Phone (v)|Shutdown", "X|Phone (v)|Shutdown", "Y|Phone (v)|Shutdown",
                           "Z|Phone (v)|Shutdown"};
        QTest::newRow("empty udid can be a favourite")
            << listing(R"("r.v":[)" + device("A") + R"(,{"name":"N"}])") << QStringList{""}
            << QStringList{"|N (v)||favorite", "A|Phone (v)|Shutdown"};
    }
    void listsTheDevices()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, favorites);
        QFETCH(QStringList, expected);
        QCOMPARE(describe(read(json, favorites)), expected);
    }

    void favouritesFirstIsStableForLongLists()
    {
        // Beyond 33 records a plain sort may reorder equal keys; the listing order must still hold.
        QByteArray members;
        QStringList favorites;
        QStringList expectedFavorites;
        QStringList expectedOthers;
        for (int i = 0; i < 500; ++i) {
            const QByteArray udid = QByteArray::number(i);
            members += (i ? "," : "") + device(udid.constData());
            const QString line = QString::fromLatin1(udid) + QStringLiteral("|Phone (v)|Shutdown");
            if (i % 3 == 1 || i % 7 == 0) {
                favorites.prepend(QString::fromLatin1(udid)); // the favourites' own order must not matter
                expectedFavorites << line + QStringLiteral("|favorite");
            } else {
                expectedOthers << line;
            }
        }
        QCOMPARE(describe(read(listing(R"("r.v":[)" + members + "]"), favorites)), expectedFavorites + expectedOthers);
    }

    void failsWithTypeFailure_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");

        QTest::newRow("top array") << QByteArray("[]")
                                   << "TypeFailure: the listing must be a JSON object, found an array";
        QTest::newRow("top text") << QByteArray(R"("devices")")
                                  << "TypeFailure: the listing must be a JSON object, found a text";
        QTest::newRow("top number") << QByteArray("-1.5e3")
                                    << "TypeFailure: the listing must be a JSON object, found a number";
        QTest::newRow("top flag") << QByteArray("true")
                                  << "TypeFailure: the listing must be a JSON object, found a boolean";
        QTest::newRow("top null") << QByteArray(" null ")
                                  << "TypeFailure: the listing must be a JSON object, found null";
        QTest::newRow("devices null") << QByteArray(R"({"devices":null})")
                                      << R"(TypeFailure: "devices" must be an object, found null)";
        QTest::newRow("devices array") << QByteArray(R"({"devices":[{"udid":"A"}]})")
                                       << R"(TypeFailure: "devices" must be an object, found an array)";
        QTest::newRow("devices text") << QByteArray(R"({"devices":"x"})")
                                      << R"(TypeFailure: "devices" must be an object, found a text)";
        QTest::newRow("devices number") << QByteArray(R"({"devices":0})")
                                        << R"(TypeFailure: "devices" must be an object, found a number)";
        QTest::newRow("udid number after good devices")
            << listing(R"("r.iOS-17-0":[)" + device("A") + "]," + R"("r.iOS-18-0":[)" + device("B")
                       + R"(,{"udid":42,"name":"N"},)" + device("C") + "]")
            << R"(TypeFailure: "udid" of a device must be a text, found a number (element 2 of "r.iOS-18-0"))";
        QTest::newRow("state number") << listing(R"("r.v":[null,{"state":1}])")
                                      << "TypeFailure: \"state\" of a device must be a text, found a number "
                                         "(element 2 of \"r.v\")";
        QTest::newRow("name flag") << listing(R"("r.v":[{"name":false}])")
                                   << "TypeFailure: \"name\" of a device must be a text, found a boolean "
                                      "(element 1 of \"r.v\")";
        QTest::newRow("name array") << listing(R"("r.v":[{"name":["iPhone"]}])")
                                    << "TypeFailure: \"name\" of a device must be a text, found an array "
                                       "(element 1 of \"r.v\")";
        QTest::newRow("name object") << listing(R"("r.v":[{"name":{}}])")
                                     << "TypeFailure: \"name\" of a device must be a text, found an object "
                                        "(element 1 of \"r.v\")";
        QTest::newRow("a text after a wrong type does not repair it")
            << listing(R"("r.v":[{"udid":"A","udid":1}])")
            << R"(TypeFailure: "udid" of a device must be a text, found a number (element 1 of "r.v"))";
        QTest::newRow("within a device udid is checked before state")
            << listing(R"("r.v":[{"state":1,"udid":2}])")
            << R"(TypeFailure: "udid" of a device must be a text, found a number (element 1 of "r.v"))";
        QTest::newRow("the first in listing order is reported")
            << listing(R"("r.a":[)" + device("A") + R"(,{"name":1}],"r.b":[{"udid":1}])")
            << R"(TypeFailure: "name" of a device must be a text, found a number (element 2 of "r.a"))";
        QTest::newRow("a repeated runtime reports from its first place")
            << listing(R"("r.a":[)" + device("A") + R"(],"r.b":[{"udid":1}],"r.a":[{"state":1}])")
            << R"(TypeFailure: "state" of a device must be a text, found a number (element 1 of "r.a"))";
    }
    void failsWithTypeFailure()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        QCOMPARE(failureOf<TypeFailure>(json), expected);
    }

    void failsWithFormatFailure_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");

        QTest::newRow("empty") << QByteArray()
                               << "FormatFailure: expected a JSON value, found none at line 1, column 1 (offset 0)";
        QTest::newRow("only white space")
            << QByteArray(" \n\t ")
            << "FormatFailure: expected a JSON value, found none at line 2, column 3 (offset 4)";
        QTest::newRow("syntax error on a later line")
            << QByteArray("{\n  \"devices\" : {\n    \"r.v\" : [ nul ]\n  }\n}")
            << "FormatFailure: syntax error at line 3, column 15 (offset 32)";
        QTest::newRow("columns count characters, not bytes")
            << QByteArray("{\"n\xc3\xa9\xc3\xa9\" 1}") << "FormatFailure: syntax error at line 1, column 8 (offset 9)";
        QTest::newRow("truncated") << QByteArray(R"({"devices":{"r.v":[)")
                                   << "FormatFailure: incomplete JSON at line 1, column 20 (offset 19)";
        QTest::newRow("trailing garbage") << QByteArray("{\"devices\":{}}\nx")
                                          << "FormatFailure: extra data after the JSON value at line 2, column 1 "
                                             "(offset 15)";
        QTest::newRow("second value") << QByteArray("{} {}")
                                      << "FormatFailure: extra data after the JSON value at line 1, column 4 "
                                         "(offset 3)";
        QTest::newRow("trailing comma") << listing(R"("r.v":[)" + device("A") + ",]")
                                        << "FormatFailure: syntax error at line 1, column 67 (offset 66)";
        QTest::newRow("invalid UTF-8 in a text") << QByteArray("{\"devices\":\"\xff\"}")
                                                 << "FormatFailure: syntax error at line 1, column 13 (offset 12)";
        QTest::newRow("control character in a text") << QByteArray("{\"a\":\"x\ty\"}")
                                                     << "FormatFailure: syntax error at line 1, column 8 (offset 7)";
        // The whole text must be JSON before a type counts, wherever the type failure stands.
        QTest::newRow("syntax error after a wrong top type")
            << QByteArray("[] x") << "FormatFailure: extra data after the JSON value at line 1, column 4 (offset 3)";
        QTest::newRow("syntax error after a wrong devices type")
            << QByteArray(R"({"devices":5,"x":tru})") << "FormatFailure: syntax error at line 1, column 18 (offset 17)";
        QTest::newRow("syntax error after a wrong udid type")
            << listing(R"("r.v":[{"udid":1}],"r.w":[{"udid":"A"}]})")
            << "FormatFailure: extra data after the JSON value at line 1, column 54 (offset 53)";
    }
    void failsWithFormatFailure()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        QCOMPARE(failureOf<FormatFailure>(json), expected);
    }

    void deepNesting_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("outcome");

        // Boost's parser recurses once a level: these need far more stack than a test thread has in
        // a debug or sanitizer build, and the deepest one more than any default stack.
        const QByteArray good = device("A");
        QTest::newRow("deep arrays in an ignored member")
            << QByteArray(R"({"x":)" + nested(100000) + R"(,"devices":{"r.v":[)" + good + "]}}")
            << "A|Phone (v)|Shutdown";
        QTest::newRow("deep objects inside a device")
            << listing(R"("r.v":[{"udid":"A","extra":)" + nested(100000, {}, true) + R"(,"name":"N"}])")
            << "A|N (v)|";
        QTest::newRow("deep ignored runtime between two listed")
            << listing(R"("r.a":[)" + good + R"(],"r.b":)" + nested(100000, "{\"udid\":1}") + R"(,"r.c":[)"
                       + device("C") + "]")
            << "A|Phone (a)|Shutdown;C|Phone (c)|Shutdown";
        QTest::newRow("type failure after deep nesting")
            << listing(R"("r.v":[{"x":)" + nested(100000) + R"(,"udid":1}])")
            << R"(TypeFailure: "udid" of a device must be a text, found a number (element 1 of "r.v"))";
        QTest::newRow("deep and never closed")
            << QByteArray(R"({"devices":{},"x":)") + QByteArray(100000, '[')
            << "FormatFailure: incomplete JSON at line 1, column 100019 (offset 100018)";
        QTest::newRow("deep with a syntax error at the bottom")
            << QByteArray(R"({"x":)") + nested(100000, "1 2")
            << "FormatFailure: syntax error at line 1, column 100008 (offset 100007)";
        QTest::newRow("deeper than any listing may nest")
            << QByteArray(1200000, '[') + QByteArray(1200000, ']')
            << "FormatFailure: nested deeper than 1000000 levels at line 1, column 1000001 (offset 1000000)";
    }
    void deepNesting()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, outcome);
        QString actual;
        try {
            actual = describe(read(json)).join(u';');
        } catch (const Failure& failure) {
            actual = failure.textForm();
        }
        QCOMPARE(actual, outcome);
    }

    void readsTheRealListings_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("contained");

        // Counts are the "devices" members only (full listings also hold devicetypes, runtimes and
        // pairs). Old name-keyed runtimes ("iOS 11.0") show only the digit after their last dot.
        struct Expectation {
            int count;
            const char* first;
            const char* contained;
        };
        const QHash<QString, Expectation> expectations{
            {"run_loop-xcode7.3-devices.json",
             {104, "945BD341-62FC-43F1-9663-4DFA3E0D344B|iPhone 4s (1)|Shutdown", "|Resizable iPad (1)|"}},
            {"fourflusher-xcode8-devices-with-unavailable.json",
             {26, "872DB32B-E22D-4F31-A6C1-606F2B5EE2A1|iPhone 5 (0)|Shutdown", "|iPad (0)|"}},
            {"ios-control-simctl-xcode9beta-list.json",
             {57, "90EDD7FB-282F-4902-83C0-954F683FB58C|iPhone 5s (0)|Shutdown",
              "5EFAC0B6-0583-48EA-BDC6-E80FBFF76116|iPad Air (iOS.10.3)|Booted"}},
            {"fourflusher-xcode10.1-devices.json",
             {53, "4899944E-F87A-4C26-800D-7FC0AAB23817|iPhone X (0)|Booted", "|Apple TV (0)|"}},
            {"node-simctl-xcode10.2beta-devices-with-unavailable.json",
             {32, "FA628127-1D5C-45C3-9918-A47BF7E2AE14|Apple TV (tvOS.12.1)|Shutdown", "(watchOS.5.2)|"}},
            {"fourflusher-xcode10.2beta-list.json",
             {378, "19E3B444-5066-4233-9227-88209E221E71|iPhone 5s (iOS.12.0)|Shutdown",
              "752D7F9C-561D-4320-A4FE-A43351D57EAC|iPhone X\u0280 (iOS.12.2)|Shutdown"}},
            {"fourflusher-xcode11beta-list.json",
             {81, "F0311D14-2473-4B62-A2D0-A5F0D1FE7EBC|iPhone 5s (iOS.12.2)|Shutdown",
              "CEEBBC11-C0D0-4F63-B056-2BC109C1BC54|iPhone X\u0280 (iOS.12.2)|Shutdown"}},
            {"simpreboot-xcode12.3-list.json",
             {121, "31D49565-DF5F-4EDA-BF53-5389CF995133|Apple TV (tvOS.14.2)|Shutdown",
              "C74B6E02-6094-4B4C-A0ED-F27A55B4B508|perm1 (iOS.14.3)|Booted"}},
            {"openbakery-xcode13-list.json",
             {144, "23B73C37-9C99-43A0-82C9-12E34E5D9FDA|iPhone 8 (iOS.14.3)|Shutdown",
              "85D2EF7C-354D-4A08-BBE7-5C730E07A6C4|iPhone X\u0280 (iOS.14.2)|Shutdown"}},
            {"go-xcode-xcode14beta-list.json",
             {71, "20FDD0DF-0369-43FF-98E6-DBB8C820341E|test (iOS.13.7)|Shutdown", "|iPod touch (7th generation) ("}},
            {"openbakery-xcode14.3-list.json",
             {21, "CB6022FD-701D-4738-8FFC-8EB7D0EE6639|iPhone 8 (iOS.16.1)|Shutdown",
              "B086C3D1-8089-436C-B64A-AB0CF8DEBA41|iPhone 14 Pro Max (iOS.16.4)|Booted"}},
            {"skip-xcode15-devices-booted-ios.json",
             {1, "15D3857C-12C8-4FB8-9CB5-7D79E4CC0748|iPhone 14 (iOS.17.0)|Booted", "|iPhone 14 (iOS.17.0)|"}},
            {"openbakery-xcode15rc-list.json",
             {84, "39E4F701-1227-4C49-82B4-D31F37EE5571|Apple TV (tvOS.16.4)|Shutdown", "(iOS.17.0)|"}},
            {"openbakery-xcode16rc-list.json",
             {47, "ABECF68B-BC4C-44B3-BC32-F9AAC93692CB|Apple Vision Pro (xrOS.1.2)|Shutdown",
              "BA519339-BEC4-4E69-B98B-BE2EFDA190F0|iPad Pro 11-inch (M4) (iOS.18.0)|Booted"}},
            // Lines that other tools printed in front of the JSON: not valid, and the reader must say so.
            {"fourflusher-output-noise-invalid.json",
             {-1, "FormatFailure: syntax error at line 1, column 1 (offset 0)", ""}},
        };

        const QDir corpus(QStringLiteral(VELKARO_LISTING_CORPUS));
        // The samples sit beside the repository where this project's CI runs, not in public clones.
        if (!corpus.exists())
            QSKIP(qPrintable(corpus.absolutePath() + QStringLiteral(" is not here")));
        const QStringList files = corpus.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
        QVERIFY2(!files.isEmpty(), qPrintable(corpus.absolutePath()));
        for (const QString& file : files) {
            // A new sample without an expectation fails here, so that none is read unchecked.
            const Expectation expectation = expectations.value(file, {-2, "no expectation for this file", ""});
            QTest::newRow(qPrintable(file)) << corpus.filePath(file) << expectation.count
                                            << QString::fromUtf8(expectation.first)
                                            << QString::fromUtf8(expectation.contained);
        }
        QCOMPARE(files.size(), expectations.size());
    }
    void readsTheRealListings()
    {
        QFETCH(QString, file);
        QFETCH(int, count);
        QFETCH(QString, first);
        QFETCH(QString, contained);

        QFile input(file);
        QVERIFY2(input.open(QIODevice::ReadOnly), qPrintable(file));
        const QByteArray json = input.readAll();
        QVERIFY2(count != -2, "no expectation for this file");
        if (count < 0) {
            QCOMPARE(failureOf<FormatFailure>(json), first);
            return;
        }
        const QStringList lines = describe(read(json));
        QCOMPARE(lines.size(), count);
        QCOMPARE(lines.first(), first);
        const auto holdsContained = [&](const QString& line) { return line.contains(contained); };
        QVERIFY2(std::any_of(lines.cbegin(), lines.cend(), holdsContained), qPrintable(contained));

        // A favourite from the end of the listing moves to the front, the rest keeps its order.
        const QString lastUdid = lines.last().section(u'|', 0, 0);
        const QStringList marked = describe(read(json, {lastUdid}));
        QCOMPARE(marked.first(), lines.last() + QStringLiteral("|favorite"));
        QCOMPARE(marked.mid(1), lines.mid(0, lines.size() - 1));
    }
};

QTEST_GUILESS_MAIN(ListingReaderTest)
#include "listing-reader-test.moc"
