// SPDX-License-Identifier: MIT

#include "favorites/favorites-first.h"

#include <QTest>

namespace {

// Records as "udid|name|state", "|favorite" after a marked one: a whole list compares in one line
// and a mismatch shows which record differs. An empty field is the null text, as a listing reads
// an absent one.
std::vector<simctl::SimulatorDevice> devicesOf(const QStringList& lines)
{
    std::vector<simctl::SimulatorDevice> devices;
    for (const QString& line : lines) {
        const QStringList fields = line.split(u'|');
        const auto field = [&](qsizetype at) { return fields[at].isEmpty() ? QString() : fields[at]; };
        devices.push_back({field(0), field(1), field(2), fields.value(3) == QLatin1String("favorite")});
    }
    return devices;
}

QString describe(const std::vector<simctl::SimulatorDevice>& devices)
{
    QStringList lines;
    for (const simctl::SimulatorDevice& device : devices)
        lines << device.udid + u'|' + device.name + u'|' + device.state +
                     (device.isFavorite ? QStringLiteral("|favorite") : QString());
    return lines.join(u';');
}

} // namespace

class FavoritesFirstTest : public QObject {
    Q_OBJECT
private slots:
    void marksAndPutsFavoritesFirst_data()
    {
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("favorites");
        QTest::addColumn<QStringList>("expected");

        const QStringList wxyz{"W|Phone (v)|Shutdown", "X|Phone (v)|Shutdown", "Y|Phone (v)|Shutdown",
                               "Z|Phone (v)|Shutdown"};
        QTest::newRow("favourites first, each group in listing order")
            << wxyz << QStringList{"Z", "X"}
            << QStringList{"X|Phone (v)|Shutdown|favorite", "Z|Phone (v)|Shutdown|favorite",
                           "W|Phone (v)|Shutdown", "Y|Phone (v)|Shutdown"};
        QTest::newRow("favourite held twice, unknown ones ignored")
            << wxyz << QStringList{"Y", "Q", "Y"}
            << QStringList{"Y|Phone (v)|Shutdown|favorite", "W|Phone (v)|Shutdown", "X|Phone (v)|Shutdown",
                           "Z|Phone (v)|Shutdown"};
        QTest::newRow("favourites compare case-sensitively")
            << wxyz << QStringList{"w", "x "}
            << QStringList{"W|Phone (v)|Shutdown", "X|Phone (v)|Shutdown", "Y|Phone (v)|Shutdown",
                           "Z|Phone (v)|Shutdown"};
        // A device listed without an identifier has the null one.
        QTest::newRow("empty udid can be a favourite")
            << QStringList{"A|Phone (v)|Shutdown", "|N (v)|"} << QStringList{""}
            << QStringList{"|N (v)||favorite", "A|Phone (v)|Shutdown"};
        QTest::newRow("marks that the favourites no longer hold are taken off")
            << QStringList{"A|Phone (v)|Shutdown|favorite", "B|Phone (v)|Shutdown|favorite"}
            << QStringList{"B"} << QStringList{"B|Phone (v)|Shutdown|favorite", "A|Phone (v)|Shutdown"};
        QTest::newRow("no favourites") << QStringList{"A|Phone (v)|Shutdown|favorite"} << QStringList()
                                       << QStringList{"A|Phone (v)|Shutdown"};
    }
    void marksAndPutsFavoritesFirst()
    {
        QFETCH(QStringList, listed);
        QFETCH(QStringList, favorites);
        QFETCH(QStringList, expected);
        std::vector<simctl::SimulatorDevice> devices = devicesOf(listed);
        markFavoritesFirst(devices, FavoriteSet(favorites));
        QCOMPARE(describe(devices), expected.join(u';'));
    }

    // Beyond 33 records a plain sort may reorder equal keys; the listing order must still hold,
    // whether the devices are marked on the way or were marked before.
    void favouritesFirstIsStableForLongLists()
    {
        QStringList listed;
        QStringList favorites;
        QStringList expectedFavorites;
        QStringList expectedOthers;
        for (int i = 0; i < 500; ++i) {
            const QString line = QString::number(i) + QStringLiteral("|Phone (v)|Shutdown");
            listed << line;
            if (i % 3 == 1 || i % 7 == 0) {
                favorites.prepend(QString::number(i)); // the favourites' own order must not matter
                expectedFavorites << line + QStringLiteral("|favorite");
            } else {
                expectedOthers << line;
            }
        }
        const QString expected = (expectedFavorites + expectedOthers).join(u';');

        std::vector<simctl::SimulatorDevice> marked = devicesOf(listed);
        markFavoritesFirst(marked, FavoriteSet(favorites));
        QCOMPARE(describe(marked), expected);

        std::vector<simctl::SimulatorDevice> markedBefore = devicesOf(listed);
        for (simctl::SimulatorDevice& device : markedBefore)
            device.isFavorite = favorites.contains(device.udid);
        QVERIFY(!hasFavoritesFirst(markedBefore));
        putFavoritesFirst(markedBefore);
        QVERIFY(hasFavoritesFirst(markedBefore));
        QCOMPARE(describe(markedBefore), expected);
    }
};

QTEST_GUILESS_MAIN(FavoritesFirstTest)
#include "favorites-first-test.moc"
