// SPDX-License-Identifier: MIT

#include "listing-probes.h"

#include <QTest>

namespace {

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
    return open.repeated(levels) + (asObjects && inner.isEmpty() ? QByteArray("1") : inner) +
           close.repeated(levels);
}

} // namespace

class ListingTextReaderTest : public QObject {
    Q_OBJECT
private slots:
    void runtimeVersionIsTheLastPieceWithDots_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("version");
        QTest::newRow("identifier") << "com.apple.CoreSimulator.SimRuntime.iOS-17-0"
                                    << "iOS.17.0";
        QTest::newRow("visionOS is keyed xrOS") << "com.apple.CoreSimulator.SimRuntime.xrOS-1-2"
                                                << "xrOS.1.2";
        QTest::newRow("no dot: whole identifier") << "iOS-17-0"
                                                  << "iOS.17.0";
        QTest::newRow("ends with a dot: empty") << "com.apple."
                                                << "";
        QTest::newRow("old name key: after the last dot") << "iOS 8.1"
                                                          << "1";
        QTest::newRow("empty") << ""
                               << "";
    }
    void runtimeVersionIsTheLastPieceWithDots()
    {
        QFETCH(QString, identifier);
        QFETCH(QString, version);
        QCOMPARE(simctl::runtimeVersion(identifier), version);
    }

    void listsTheDevices_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("no devices member") << QByteArray(R"({"runtimes":[]})") << QStringList();
        QTest::newRow("devices empty") << QByteArray(R"({"devices":{}})") << QStringList();
        QTest::newRow("empty runtime") << listing(R"("r.iOS-17-0":[])") << QStringList();
        QTest::newRow("fields and version") << listing(R"("com.apple.CoreSimulator.SimRuntime.iOS-17-0":[)" +
                                                       device("A", "iPhone 15", "Booted") + "]")
                                            << QStringList{"A|iPhone 15 (iOS.17.0)|Booted"};
        QTest::newRow("identifier without a dot")
            << listing(R"("iOS-17-0":[)" + device("A") + "]") << QStringList{"A|Phone (iOS.17.0)|Shutdown"};
        QTest::newRow("identifier ending with a dot")
            << listing(R"("iOS.":[)" + device("A") + "]") << QStringList{"A|Phone ()|Shutdown"};
        QTest::newRow("fields absent") << listing(R"("r.v":[{"isAvailable":true}])") << QStringList{"| (v)|"};
        QTest::newRow("fields null") << listing(R"("r.v":[{"udid":null,"name":null,"state":null}])")
                                     << QStringList{"| (v)|"};
        QTest::newRow("runtimes that are not arrays are skipped")
            << listing(R"("r.a":null,"r.b":{"udid":"X"},"r.c":"text","r.d":1,"r.e":true,"r.f":[)" +
                       device("A") + "]")
            << QStringList{"A|Phone (f)|Shutdown"};
        QTest::newRow("elements that are not objects are skipped")
            << listing(R"("r.v":[null,"text",)" + device("A") + R"(,1,[{"udid":"X"}],false,)" + device("B") +
                       "]")
            << QStringList{"A|Phone (v)|Shutdown", "B|Phone (v)|Shutdown"};
        QTest::newRow("other members of any type and depth are ignored")
            << QByteArray(
                   R"({"devicetypes":[{"devices":5}],"runtimes":{"udid":1},"x":null,"devices":{"r.v":[)"
                   R"({"state":"Booted","isAvailable":true,"extra":{"udid":5,"name":[1]},"udid":"A",)"
                   R"("dataPathSize":12.5e3,"lastBootedAt":null}]},"pairs":{}})")
            << QStringList{"A| (v)|Booted"};
        QTest::newRow("listing order is the text's, not sorted")
            << listing(R"("r.b":[)" + device("B1") + "," + device("B2") + R"(],"r.a":[)" + device("A1") + "]")
            << QStringList{"B1|Phone (b)|Shutdown", "B2|Phone (b)|Shutdown", "A1|Phone (a)|Shutdown"};
        QTest::newRow("same name under two runtimes")
            << listing(R"("r.iOS-16-4":[)" + device("A", "iPhone") + R"(],"r.iOS-17-0":[)" +
                       device("B", "iPhone") + "]")
            << QStringList{"A|iPhone (iOS.16.4)|Shutdown", "B|iPhone (iOS.17.0)|Shutdown"};
        QTest::newRow("escapes and raw UTF-8 in texts")
            << listing("\"r.v\":[{\"udid\":\"A\",\"name\":\"\\\"Q\\\"\\t\\\\ \\/\\nx \\u00e9 \\ud83d\\ude00 "
                       "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xf0\x9f\x93\xb1 iPhone X\xca\x80\","
                       "\"state\":\"Boo\\u0074ed\"}]")

            << QStringList{
                   QStringLiteral("A|\"Q\"\t\\ /\nx \u00e9 \U0001F600 \u05e9\u05dc\u05d5\u05dd \U0001F4F1 "
                                  "iPhone X\u0280 (v)|Booted")};
        // JSON allows an escape of half a surrogate pair; it reads as U+FFFD, wherever it stands.
        QTest::newRow("lone surrogates read as the replacement character")
            << QByteArray(
                   R"({"x":"\uDBFF","devices":{"r.\udc00":[{"udid":"\ud800","name":"a\ud800b\udc00\ud83d\ude00",)"
                   R"("state":"\\ud800 \ud800\u0041 \ud800\ud83d\ude00"}]}})")

            << QStringList{QStringLiteral(
                   "\uFFFD|a\uFFFDb\uFFFD\U0001F600 (\uFFFD)|\\ud800 \uFFFDA \uFFFD\U0001F600")};
        QTest::newRow("lone surrogate near the end of the input")
            << listing(R"("r.v":[{"udid":"A","state":"\ud800"}])")
            << QStringList{QStringLiteral("A| (v)|\uFFFD")};
        QTest::newRow("escaped member names are matched")
            << QByteArray(R"({"d\u0065vices":{"r.v":[{"ud\u0069d":"A","\u006eame":"N","stat\u0065":"S"}]}})")
            << QStringList{"A|N (v)|S"};
        QTest::newRow("escaped runtime identifier") << listing(R"("r.iOS\u002d17-0":[)" + device("A") + "]")
                                                    << QStringList{"A|Phone (iOS.17.0)|Shutdown"};
        QTest::newRow("white space around the value")
            << QByteArray(" \r\n\t") + listing(R"("r.v":[)" + device("A") + "]") + "\n\n "
            << QStringList{"A|Phone (v)|Shutdown"};

        // A document tree keeps the last of repeated member names; a repeated runtime keeps the
        // place of its first appearance.
        QTest::newRow("repeated devices: the last wins")
            << QByteArray(R"({"devices":{"r.v":[)" + device("OLD") + R"(]},"devices":{"r.w":[)" +
                          device("NEW") + "]}}")
            << QStringList{"NEW|Phone (w)|Shutdown"};
        QTest::newRow("repeated devices: a bad earlier one does not count")
            << QByteArray(R"({"devices":null,"devices":{"r.v":[{"udid":1}]},"devices":{"r.v":[)" +
                          device("A") + "]}}")
            << QStringList{"A|Phone (v)|Shutdown"};
        QTest::newRow("repeated device members: the last wins")
            << listing(R"("r.v":[{"udid":5,"udid":"A","name":"X","name":null,"state":"S","state":"T"}])")
            << QStringList{"A| (v)|T"};
        QTest::newRow("repeated runtime: first place, last value")
            << listing(R"("r.a":[)" + device("A1") + R"(],"r.b":[)" + device("B1") + R"(],"r.a":[)" +
                       device("A2") + "," + device("A3") + "]")
            << QStringList{"A2|Phone (a)|Shutdown", "A3|Phone (a)|Shutdown", "B1|Phone (b)|Shutdown"};
        QTest::newRow("repeated runtime: a later null empties it")
            << listing(R"("r.a":[)" + device("A1") + R"(],"r.b":[)" + device("B1") + R"(],"r.a":null)")
            << QStringList{"B1|Phone (b)|Shutdown"};
        QTest::newRow("repeated runtime: a bad earlier value does not count")
            << listing(R"("r.a":[{"udid":1}],"r.a":[)" + device("A") + "]")
            << QStringList{"A|Phone (a)|Shutdown"};
    }
    void listsTheDevices()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, expected);
        compareEveryWay(json, expected.join(u';'));
    }

    // The quick reader exists for these: listings as the tool prints them must never fall back to
    // the slower one.
    void theToolsOwnListingsAreReadQuickly_data()
    {
        QTest::addColumn<QByteArray>("json");

        const QByteArray pretty = R"({
  "devices" : {
    "com.apple.CoreSimulator.SimRuntime.iOS-17-0" : [
      {
        "lastBootedAt" : "2024-06-25T06:23:41Z",
        "dataPath" : "\/Users\/me\/Library\/Developer\/CoreSimulator\/Devices\/E220A839-7B1D\/data",
        "dataPathSize" : 892378583,
        "logPath" : "\/Users\/me\/Library\/Logs\/CoreSimulator\/E220A839-7B1D",
        "udid" : "E220A839-7B1D",
        "isAvailable" : true,
        "deviceTypeIdentifier" : "com.apple.CoreSimulator.SimDeviceType.iPhone-15",
        "state" : "Booted",
        "name" : "iPhone 15"
      }
    ],
    "com.apple.CoreSimulator.SimRuntime.watchOS-10-0" : [

    ]
  }
}
)";
        QTest::newRow("as the tool prints it") << pretty;
        QTest::newRow("with carriage returns") << QByteArray(pretty).replace("\n", "\r\n");
        QTest::newRow("compact") << listing(R"("r.v":[)" + device("A") + "," + device("B", "N", "Booted") +
                                            "]");
        QTest::newRow("the full listing's other members")
            << QByteArray(R"({"devicetypes":[{"name":"iPhone 15","bundlePath":"\/L"}],)"
                          R"("runtimes":[{"version":"17.0","isAvailable":true,"supportedDeviceTypes":[]}],)"
                          R"("devices":{"r.v":[)" +
                          device("A") + R"(]},"pairs":{}})");
        // Written without raw strings: moc reads a backslash before a quote in one as an escape.
        QTest::newRow("raw UTF-8 and escapes in other members")
            << listing("\"r.v\":[{\"udid\":\"A\",\"name\":\"iPhone X\xca\x80\","
                       "\"x\":\"\\u00e9\\ud83d\\ude00\\n\\t\\\"\\\\\\b\\f\\r\\/\"}]");
        QTest::newRow("numbers of every form")
            << listing(R"("r.v":[{"udid":"A","n":[0,-0,12,-3.25,1e5,1E+10,2.5e-3,0.0]}])");
        QTest::newRow("fields absent, null elsewhere, repeated")
            << listing(R"("r.v":[{"name":"N","x":null},{"udid":"A","udid":"B","y":[null,false]}])");
        QTest::newRow("no devices member") << QByteArray(R"({"runtimes":[]})");
        QTest::newRow("devices empty") << QByteArray(" {\"devices\":{}} \n");
    }
    void theToolsOwnListingsAreReadQuickly()
    {
        QFETCH(QByteArray, json);
        const QString thorough = outcomeOf(ReadingWay::Thoroughly, json);
        QVERIFY2(!thorough.contains(QStringLiteral("Failure: ")), qPrintable(thorough));
        QCOMPARE(outcomeOf(ReadingWay::Quickly, json), thorough);
    }

    // Valid JSON that Boost's parser refuses in some versions (an exponent beyond an int) and
    // reads in others: the quick reader must not decide on it either way.
    void numbersAStrictReaderMayRefuseAreLeftToTheThoroughReader_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("exponent beyond an int") << QByteArray(R"({"x":1e9999999999})");
        QTest::newRow("negative exponent beyond an int") << QByteArray(R"({"x":-1.5E-9999999999})");
        QTest::newRow("mantissa of seventy digits") << QByteArray(R"({"x":)") + QByteArray(70, '7') + "}";
    }
    void numbersAStrictReaderMayRefuseAreLeftToTheThoroughReader()
    {
        QFETCH(QByteArray, json);
        QCOMPARE(outcomeOf(ReadingWay::Quickly, json), leftToTheThoroughReader);
        QCOMPARE(outcomeOf(ReadingWay::AsTheAppReads, json), outcomeOf(ReadingWay::Thoroughly, json));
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
        QTest::newRow("devices null")
            << QByteArray(R"({"devices":null})") << R"(TypeFailure: "devices" must be an object, found null)";
        QTest::newRow("devices array") << QByteArray(R"({"devices":[{"udid":"A"}]})")
                                       << R"(TypeFailure: "devices" must be an object, found an array)";
        QTest::newRow("devices text") << QByteArray(R"({"devices":"x"})")
                                      << R"(TypeFailure: "devices" must be an object, found a text)";
        QTest::newRow("devices number") << QByteArray(R"({"devices":0})")
                                        << R"(TypeFailure: "devices" must be an object, found a number)";
        QTest::newRow("udid number after good devices")
            << listing(R"("r.iOS-17-0":[)" + device("A") + "]," + R"("r.iOS-18-0":[)" + device("B") +
                       R"(,{"udid":42,"name":"N"},)" + device("C") + "]")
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
        QTest::newRow("after a lone surrogate") << QByteArray(R"({"x":"\ud800","devices":null})")
                                                << R"(TypeFailure: "devices" must be an object, found null)";
        QTest::newRow("a repeated runtime reports from its first place")
            << listing(R"("r.a":[)" + device("A") + R"(],"r.b":[{"udid":1}],"r.a":[{"state":1}])")
            << R"(TypeFailure: "state" of a device must be a text, found a number (element 1 of "r.a"))";
    }
    void failsWithTypeFailure()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        compareEveryWay(json, expected);
    }

    void failsWithFormatFailure_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");

        QTest::newRow("empty")
            << QByteArray()
            << "FormatFailure: expected a JSON value, found none at line 1, column 1 (offset 0)";
        QTest::newRow("only white space")
            << QByteArray(" \n\t ")
            << "FormatFailure: expected a JSON value, found none at line 2, column 3 (offset 4)";
        QTest::newRow("syntax error on a later line")
            << QByteArray("{\n  \"devices\" : {\n    \"r.v\" : [ nul ]\n  }\n}")
            << "FormatFailure: syntax error at line 3, column 15 (offset 32)";
        QTest::newRow("columns count characters, not bytes")
            << QByteArray("{\"n\xc3\xa9\xc3\xa9\" 1}")
            << "FormatFailure: syntax error at line 1, column 8 (offset 9)";
        QTest::newRow("truncated") << QByteArray(R"({"devices":{"r.v":[)")
                                   << "FormatFailure: incomplete JSON at line 1, column 20 (offset 19)";
        QTest::newRow("number without digits after its point")
            << QByteArray(R"({"x":[1.]})") << "FormatFailure: syntax error at line 1, column 9 (offset 8)";
        QTest::newRow("trailing garbage")
            << QByteArray("{\"devices\":{}}\nx")
            << "FormatFailure: extra data after the JSON value at line 2, column 1 "
               "(offset 15)";
        QTest::newRow("second value") << QByteArray("{} {}")
                                      << "FormatFailure: extra data after the JSON value at line 1, column 4 "
                                         "(offset 3)";
        QTest::newRow("trailing comma") << listing(R"("r.v":[)" + device("A") + ",]")
                                        << "FormatFailure: syntax error at line 1, column 67 (offset 66)";
        QTest::newRow("invalid UTF-8 in a text")
            << QByteArray("{\"devices\":\"\xff\"}")
            << "FormatFailure: syntax error at line 1, column 13 (offset 12)";
        QTest::newRow("control character in a text")
            << QByteArray("{\"a\":\"x\ty\"}") << "FormatFailure: syntax error at line 1, column 8 (offset 7)";
        // The whole text must be JSON before a type counts, wherever the type failure stands.
        QTest::newRow("syntax error after a wrong top type")
            << QByteArray("[] x")
            << "FormatFailure: extra data after the JSON value at line 1, column 4 (offset 3)";
        QTest::newRow("syntax error after a wrong devices type")
            << QByteArray(R"({"devices":5,"x":tru})")
            << "FormatFailure: syntax error at line 1, column 18 (offset 17)";
        // Read again with lone surrogates replaced, six bytes for six: places stay the same.
        QTest::newRow("syntax error after a lone surrogate")
            << QByteArray("{\"a\":\"\\ud800\",\n\"b\":tru}")
            << "FormatFailure: syntax error at line 2, column 5 (offset 19)";
        QTest::newRow("syntax error in a lone surrogate")
            << QByteArray(R"({"a":"\ud800\u12"})")
            << "FormatFailure: expected hex digit at line 1, column 17 (offset 16)";
        QTest::newRow("syntax error after a wrong udid type")
            << listing(R"("r.v":[{"udid":1}],"r.w":[{"udid":"A"}]})")
            << "FormatFailure: extra data after the JSON value at line 1, column 54 (offset 53)";
    }
    void failsWithFormatFailure()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        compareEveryWay(json, expected);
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
            << listing(R"("r.a":[)" + good + R"(],"r.b":)" + nested(100000, "{\"udid\":1}") + R"(,"r.c":[)" +
                       device("C") + "]")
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
        compareEveryWay(json, outcome);
    }
};

QTEST_GUILESS_MAIN(ListingTextReaderTest)
#include "listing-text-reader-test.moc"
