// SPDX-License-Identifier: MIT

#include "favorites/favorites-first.h"
#include "listing-probes.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTest>

#include <algorithm>

// The reader over listings that real developer tools printed. The samples sit beside the
// repository where this project's CI runs, not in public clones: there CTest reports this test as
// skipped, by the words of initTestCase.
class ListingCorpusTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        const QDir corpus(QStringLiteral(VELKARO_LISTING_CORPUS));
        if (!corpus.exists())
            QSKIP(qPrintable(QStringLiteral("no corpus of real listings beside the clone: %1 is missing")
                                 .arg(corpus.absolutePath())));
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
             {71, "20FDD0DF-0369-43FF-98E6-DBB8C820341E|test (iOS.13.7)|Shutdown",
              "|iPod touch (7th generation) ("}},
            {"openbakery-xcode14.3-list.json",
             {21, "CB6022FD-701D-4738-8FFC-8EB7D0EE6639|iPhone 8 (iOS.16.1)|Shutdown",
              "B086C3D1-8089-436C-B64A-AB0CF8DEBA41|iPhone 14 Pro Max (iOS.16.4)|Booted"}},
            {"skip-xcode15-devices-booted-ios.json",
             {1, "15D3857C-12C8-4FB8-9CB5-7D79E4CC0748|iPhone 14 (iOS.17.0)|Booted",
              "|iPhone 14 (iOS.17.0)|"}},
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
        const QStringList files = corpus.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
        QVERIFY2(!files.isEmpty(), qPrintable(corpus.absolutePath()));
        for (const QString& file : files) {
            // A new sample without an expectation fails here, so that none is read unchecked.
            const Expectation expectation =
                expectations.value(file, {-2, "no expectation for this file", ""});
            QTest::newRow(qPrintable(file))
                << corpus.filePath(file) << expectation.count << QString::fromUtf8(expectation.first)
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
        // Every listing the tool printed takes the quick way, which exists for them.
        QCOMPARE(outcomeOf(ReadingWay::Quickly, json), lines.join(u';'));
        QCOMPARE(lines.size(), count);
        QCOMPARE(lines.first(), first);
        const auto holdsContained = [&](const QString& line) { return line.contains(contained); };
        QVERIFY2(std::any_of(lines.cbegin(), lines.cend(), holdsContained), qPrintable(contained));

        // A favourite from the end of the listing moves to the front, the rest keeps its order.
        const QString lastUdid = lines.last().section(u'|', 0, 0);
        std::vector<simctl::SimulatorDevice> devices = read(json);
        markFavoritesFirst(devices, FavoriteSet({lastUdid}));
        const QStringList marked = describe(devices);
        QCOMPARE(marked.first(), lines.last() + QStringLiteral("|favorite"));
        QCOMPARE(marked.mid(1), lines.mid(0, lines.size() - 1));
    }
};

QTEST_GUILESS_MAIN(ListingCorpusTest)
#include "listing-corpus-test.moc"
