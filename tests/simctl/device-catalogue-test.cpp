// SPDX-License-Identifier: MIT

#include "platform/failure.h"
#include "simctl/device-catalogue.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <algorithm>

namespace {

using simctl::DeviceCatalogue;
using simctl::readDeviceCatalogue;

// Feeds simulator listings as JSON text to readDeviceCatalogue() and checks which device types,
// runtimes and suggestion come out, or which Failure is thrown. Small builders write single
// entries and wrap them into the two listings, and the helpers that take a catalogue reduce it to
// names, so that one comparison covers both choice and order. The view made here owns nothing: it
// points into the byte array, which must stay alive and unchanged until the reader has returned.
std::string_view view(const QByteArray& text)
{
    return {text.constData(), static_cast<std::size_t>(text.size())};
}

QStringList typeNames(const DeviceCatalogue& catalogue)
{
    QStringList names;
    for (const simctl::DeviceType& type : catalogue.deviceTypes())
        names << type.name;
    return names;
}

// The names of the runtimes that run the device type of this name, in the order offered.
QStringList runtimesOf(const DeviceCatalogue& catalogue, const QString& typeName)
{
    // The first type of that name counts. An unknown name gives an empty list, just as a type
    // without runtimes would, so a test that expects an empty list cannot tell the two apart.
    const auto& types = catalogue.deviceTypes();
    const auto type = std::find_if(types.cbegin(), types.cend(), [&](const simctl::DeviceType& candidate) {
        return candidate.name == typeName;
    });
    QStringList names;
    if (type != types.cend())
        for (const simctl::Runtime& runtime : catalogue.runtimesFor(type->identifier))
            names << (runtime.name + QLatin1Char(' ') + runtime.version.toString());
    return names;
}

QString suggested(const DeviceCatalogue& catalogue)
{
    // A negative index means that there is nothing to suggest and becomes a null string; otherwise
    // it is a position in deviceTypes().
    const int index = catalogue.suggestedDeviceType();
    return index < 0 ? QString() : catalogue.deviceTypes().at(static_cast<std::size_t>(index)).name;
}

// Writes one device type as a JSON object. The kind becomes the identifier "T." plus kind, which
// runtime() builds in the same way to refer to it. Further members go in through the last
// argument, which must bring its own leading comma. Nothing is escaped, so a JSON escape in the
// name reaches the reader as written.
QByteArray type(const char* name, const char* kind, const char* family, const char* more = "")
{
    // One arg() call with all the texts replaces the markers in a single pass, so a percent sign
    // in a text is not taken for a marker.
    return QStringLiteral(R"({"name": "%1", "identifier": "T.%2", "productFamily": "%3"%4})")
        .arg(QLatin1String(name), QLatin1String(kind), QLatin1String(family), QLatin1String(more))
        .toUtf8();
}

// Writes one runtime that lists the given kinds as its supported device types. It is available
// unless the last argument says otherwise; passing that argument replaces the default whole, so
// availability has to be stated again.
QByteArray runtime(const char* name, const char* version, const char* kind, const QByteArrayList& kinds,
                   const char* more = R"(, "isAvailable": true)")
{
    QByteArrayList supported;
    for (const QByteArray& each : kinds)
        supported << R"({"identifier": "T.)" + each + R"("})";
    return QStringLiteral(
               R"({"name": "%1", "version": "%2", "identifier": "R.%3", "supportedDeviceTypes": [%4]%5})")
        .arg(QLatin1String(name), QLatin1String(version), QLatin1String(kind),
             QString::fromUtf8(supported.join(", ")), QLatin1String(more))
        .toUtf8();
}

QByteArray typesListing(const QByteArrayList& types)
{
    return R"({"devicetypes": [)" + types.join(", ") + "]}";
}

QByteArray runtimesListing(const QByteArrayList& runtimes)
{
    return R"({"runtimes": [)" + runtimes.join(", ") + "]}";
}

} // namespace

// What a new device can be made of, read from the two listings of the tool.
class DeviceCatalogueTest : public QObject {
    Q_OBJECT

private slots:
    // Only available runtimes, only device types that one of them runs, in the tool's order;
    // runtimes newest first by version, not by name or order; of one identifier the newer runtime.
    void offersWhatCanBeMade()
    {
        // The last two entries, an object without an identifier and a bare number, must be skipped
        // without failing the whole listing.
        const QByteArray types = typesListing({
            type("iPhone 15", "15", "iPhone", R"(, "minRuntimeVersion": 1114112)"),
            type("iPhone 16", "16", "iPhone", R"(, "minRuntimeVersion": 1179648)"),
            type("iPhone 16 Pro", "16P", "iPhone", R"(, "minRuntimeVersion": 1179648)"),
            type("Apple TV", "TV", "Apple TV"),
            type("iPad", "iPad", "iPad"),
            R"({"name": "no identifier"})",
            "42",
        });
        // The runtimes stand out of order on purpose of the check: 9.3 comes first, and as text it
        // would sort above 18.2. Two entries share the identifier iOS-17-0, of which 17.0.1 has to
        // win. The iPad is listed only by the unavailable 19.0, and tvOS 18.2 lists no types, so
        // neither the iPad nor the Apple TV may be offered.
        const QByteArray runtimes = runtimesListing({
            runtime("iOS 9.3", "9.3", "iOS-9-3", {"15"}),
            runtime("iOS 17.0", "17.0", "iOS-17-0", {"15"}),
            runtime("iOS 18.2", "18.2", "iOS-18-2", {"15", "16", "16P"}),
            runtime("iOS 17.0", "17.0.1", "iOS-17-0", {"15", "16"}),
            runtime("iOS 19.0", "19.0", "iOS-19-0", {"15", "16", "iPad"},
                    R"(, "isAvailable": false, "availabilityError": "The disk image is missing.")"),
            runtime("tvOS 18.2", "18.2", "tvOS-18-2", {}),
        });

        const DeviceCatalogue catalogue = readDeviceCatalogue(view(types), view(runtimes));

        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(typeNames(catalogue), (QStringList{"iPhone 15", "iPhone 16", "iPhone 16 Pro"}));
        // Version 17.0 is gone although it lists this type too, since 17.0.1 has the same
        // identifier. Version 9.3 stays because it names "15" itself.
        QCOMPARE(runtimesOf(catalogue, "iPhone 15"),
                 (QStringList{"iOS 18.2 18.2", "iOS 17.0 17.0.1", "iOS 9.3 9.3"}));
        QCOMPARE(runtimesOf(catalogue, "iPhone 16"), (QStringList{"iOS 18.2 18.2", "iOS 17.0 17.0.1"}));
        // The plainest of the newest phones.
        QCOMPARE(suggested(catalogue), QStringLiteral("iPhone 16"));
    }

    // Older tools: no runtime says which device types it runs, runtimes say "(available)" in
    // words, and the oldest name no product family.
    void olderToolsOfferThePlatformsDeviceTypes()
    {
        // With no supported types listed, the version bounds and the platform have to decide. The
        // iPad Air has neither bounds nor a family, and the Apple TV has no runtime of its
        // platform here.
        const QByteArray types = typesListing({
            type("iPhone 4s", "4s", "iPhone",
                 R"(, "minRuntimeVersion": 327680, "maxRuntimeVersion": 655359)"),
            type("iPhone 12", "12", "iPhone", R"(, "minRuntimeVersion": 917760)"),
            R"({"name": "iPad Air", "identifier": "T.Air"})",
            type("Apple TV 4K", "TV", "Apple TV"),
        });
        // The raw strings need a delimiter of their own, because the text "(available)" contains
        // the very characters that would end a plain raw string.
        const QByteArray runtimes = runtimesListing({
            R"({"name": "iOS 14.4", "version": "14.4", "identifier": "R.SimRuntime.iOS-14-4", "isAvailable": true})",
            R"json({"name": "iOS 11.1", "version": "11.1", "identifier": "R.SimRuntime.iOS-11-1", "availability": "(available)"})json",
            R"json({"name": "iOS 10.0", "version": "10.0", "identifier": "R.SimRuntime.iOS-10-0", "availability": "(unavailable, runtime profile not found)"})json",
        });

        const DeviceCatalogue catalogue = readDeviceCatalogue(view(types), view(runtimes));

        // The iPhone 4s is missing because its maximum keeps out both available runtimes.
        QCOMPARE(typeNames(catalogue), (QStringList{"iPhone 12", "iPad Air"}));
        // The minimum of the iPhone 12 admits 14.4 but not 11.1, while the iPad Air below, without
        // a minimum, gets both.
        QCOMPARE(runtimesOf(catalogue, "iPhone 12"), QStringList{"iOS 14.4 14.4"});
        QCOMPARE(runtimesOf(catalogue, "iPad Air"), (QStringList{"iOS 14.4 14.4", "iOS 11.1 11.1"}));
    }

    void nothingToMakeSuggestsNothing()
    {
        // The temporary listings live until the end of this whole statement, long enough for the
        // call. The device type itself is well formed; it drops out only because no runtime is
        // there to run it.
        const DeviceCatalogue catalogue = readDeviceCatalogue(
            view(typesListing({type("iPhone 16", "16", "iPhone")})), view(runtimesListing({})));
        QVERIFY(catalogue.deviceTypes().empty());
        QCOMPARE(catalogue.suggestedDeviceType(), -1);
    }

    // Whatever the tool prints, the reader answers with a failure that says what was wrong, or a
    // catalogue: never a crash.
    void badListingsFail_data()
    {
        QTest::addColumn<QByteArray>("types");
        QTest::addColumn<QByteArray>("runtimes");
        // Qt Test stores a streamed string literal as a QString, so the rows can give the expected
        // text without a conversion.
        QTest::addColumn<QString>("failure");
        // Each row pairs one bad listing with a good one, so the failure can come only from the
        // part under test.
        const QByteArray goodTypes = typesListing({type("iPhone 16", "16", "iPhone")});
        const QByteArray goodRuntimes = runtimesListing({runtime("iOS 18.2", "18.2", "iOS-18-2", {"16"})});
        QTest::newRow("empty")
            << QByteArray() << goodRuntimes
            << "FormatFailure: expected a JSON value, found none at line 1, column 1 (offset 0)";
        // The first 40 bytes have offsets 0 to 39, so the text ends at offset 40, which is column
        // 41 because columns count from 1.
        QTest::newRow("cut off") << goodTypes << goodRuntimes.left(40)
                                 << "FormatFailure: incomplete JSON at line 1, column 41 (offset 40)";
        // The brackets at offsets 0 to 63 open the 64 levels allowed, and the one at offset 64 is
        // the first too many. The reader has to stop there instead of following all 100000.
        QTest::newRow("too deep")
            << QByteArray(100'000, '[') << goodRuntimes
            << "FormatFailure: nested deeper than 64 levels at line 1, column 65 (offset 64)";
        QTest::newRow("not an object") << goodTypes << QByteArray("[]")
                                       << "TypeFailure: the listing must be a JSON object, found an array";
        QTest::newRow("no runtimes") << goodTypes << QByteArray(R"({"runtimes": {}})")
                                     << R"(TypeFailure: "runtimes" must be an array, found an object)";
        QTest::newRow("a number for a name")
            << typesListing({R"({"name": 16, "identifier": "T.16"})"}) << goodRuntimes
            << R"(TypeFailure: "name" must be a text, found a number)";
        QTest::newRow("supported types not a list")
            << goodTypes << runtimesListing({R"({"identifier": "R.1", "supportedDeviceTypes": "T.16"})"})
            << R"(TypeFailure: "supportedDeviceTypes" must be an array, found a text)";
    }
    void badListingsFail()
    {
        QFETCH(QByteArray, types);
        QFETCH(QByteArray, runtimes);
        QFETCH(QString, failure);
        try {
            [[maybe_unused]] const DeviceCatalogue catalogue =
                readDeviceCatalogue(view(types), view(runtimes));
            // QFAIL does not throw a Failure, so the handler below cannot mistake a listing that
            // was read for the expected error.
            QFAIL("read a bad listing");
        } catch (const Failure& thrown) {
            // Only the start is compared, so the failure may go on with further detail. The
            // message shows the whole text when the check fails.
            QVERIFY2(thrown.textForm().startsWith(failure), qPrintable(thrown.textForm()));
        }
    }

    // Half a surrogate pair, which JSON allows, reads as the replacement character.
    void loneSurrogateReadsAsReplacement()
    {
        // In a raw string the escape stays six plain characters, so it is the JSON reader, not the
        // C++ compiler, that meets the lone surrogate.
        const QByteArray types = typesListing({type(R"(iPhone \ud800)", "16", "iPhone")});
        const QByteArray runtimes = runtimesListing({runtime("iOS 18.2", "18.2", "iOS-18-2", {"16"})});
        QCOMPARE(typeNames(readDeviceCatalogue(view(types), view(runtimes))),
                 QStringList{QStringLiteral("iPhone \uFFFD")});
    }

    // What real tools printed: "list -j" holds both listings.
    void readsRealListings_data()
    {
        QTest::addColumn<QString>("file");
        // A count of -1 means that the number of types is not checked for that row, and an empty
        // suggestion likewise leaves the suggestion unchecked.
        QTest::addColumn<int>("types");
        QTest::addColumn<QString>("typeName");
        QTest::addColumn<QStringList>("runtimes");
        QTest::addColumn<QString>("suggestion");
        QTest::newRow("Xcode 16") << "openbakery-16rc-list.json" << 57 << "iPhone 15"
                                  << QStringList{"iOS 18.0 18.0", "iOS 17.5 17.5"} << "iPhone 16";
        QTest::newRow("Xcode 12, no supported types") << "openbakery-12.4-list.json" << -1 << "iPhone 12"
                                                      << QStringList{"iOS 14.4 14.4"} << "iPhone 12";
        QTest::newRow("Xcode 9, availability in words")
            << "marathon-9.2-list.json" << -1 << "Apple TV" << QStringList{"tvOS 11.2 11.2"} << QString();
    }
    void readsRealListings()
    {
        QFETCH(QString, file);
        QFETCH(int, types);
        QFETCH(QString, typeName);
        QFETCH(QStringList, runtimes);
        QFETCH(QString, suggestion);
        // The macro must expand to a string literal, since it is joined to the slash at compile
        // time.
        QFile listing(QStringLiteral(VELKARO_COMMANDS_CORPUS "/") + file);
        // Without the corpus the row is skipped, not failed, so a run can succeed without having
        // read a real listing.
        if (!listing.open(QIODevice::ReadOnly))
            QSKIP(qPrintable(
                QStringLiteral("no corpus of real outputs beside the clone: %1").arg(listing.fileName())));
        const QByteArray text = listing.readAll();

        // The same text serves as both listings, so each must be found by its own key while the
        // other members are passed over.
        const DeviceCatalogue catalogue = readDeviceCatalogue(view(text), view(text));

        if (types >= 0)
            QCOMPARE(static_cast<int>(catalogue.deviceTypes().size()), types);
        // Checked for every row. The expected lists are not empty, so a type name that the
        // catalogue lacks fails here too.
        QCOMPARE(runtimesOf(catalogue, typeName), runtimes);
        if (!suggestion.isEmpty())
            QCOMPARE(suggested(catalogue), suggestion);
    }
};

QTEST_GUILESS_MAIN(DeviceCatalogueTest)
#include "device-catalogue-test.moc"
