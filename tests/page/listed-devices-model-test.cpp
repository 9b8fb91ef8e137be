// SPDX-License-Identifier: MIT

#include "page/listed-devices-model.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

namespace {

// "udid:state" words, a "*" before the udid for a favourite; the name is the udid's.
std::vector<simctl::SimulatorDevice> devicesOf(const QString& words)
{
    std::vector<simctl::SimulatorDevice> devices;
    // Taken by value because the "*" is stripped from the word itself. Empty parts are skipped, so
    // an empty text gives an empty list.
    for (QString word : words.split(' ', Qt::SkipEmptyParts)) {
        const bool isFavorite = word.startsWith('*');
        if (isFavorite)
            word.remove(0, 1);
        const QStringList parts = word.split(':');
        // "*C:Booted" becomes identifier "C", name "C phone", state "Booted" and a favourite.
        // value(1) gives an empty state when the word has no colon. As the name depends on the
        // identifier alone, a device that stays listed never differs by name in these tests.
        devices.push_back({parts[0], parts[0] + QStringLiteral(" phone"), parts.value(1), isFavorite});
    }
    return devices;
}

// Turns devices back into the words that devicesOf() reads, so a failed comparison prints readable
// lists. Names are left out, and differences in them would go unnoticed here.
QString wordsOf(const std::vector<simctl::SimulatorDevice>& devices)
{
    QStringList words;
    for (const simctl::SimulatorDevice& device : devices)
        words << (device.isFavorite ? QStringLiteral("*") : QString()) + device.udid + ':' + device.state;
    return words.join(' ');
}

} // namespace

// Each test fills a model with replace(), attaches its spies, then makes the change under test, so
// the signals of the first filling are not counted. Everything runs on hand-written devices, with
// no page, window or tools behind the model.
class ListedDevicesModelTest : public QObject {
    Q_OBJECT

private slots:
    // The list in place: it ends with the new list's devices and values, the view's model checks
    // hold at every step, no row moves (a row of a device that stays keeps its identity and its
    // place), new devices go in after the device listed before them, and only rows that differ
    // announce a change.
    void updateChangesOnlyWhatDiffers_data()
    {
        // "before" is what the model holds, "listed" is what it is given, and "after" is what it
        // must hold then. The last two differ wherever devices that stay keep their old order
        // against the listing's.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("listed");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("changed"); // rows that announce a change, by identifier
        QTest::newRow("unchanged") << "A:Shutdown B:Booted"
                                   << "A:Shutdown B:Booted"
                                   << "A:Shutdown B:Booted" << QStringList();
        QTest::newRow("one state") << "A:Shutdown B:Booted C:Shutdown"
                                   << "A:Shutdown B:Shutdown C:Shutdown"
                                   << "A:Shutdown B:Shutdown C:Shutdown" << QStringList{"B"};
        // Inserted rows are announced as insertions, not as changes, so the last column is empty.
        // A goes before B, C after B and E after D.
        QTest::newRow("added first, between and last")
            << "B:Booted D:Shutdown"
            << "A:Booted B:Booted C:Booted D:Shutdown E:Booted"
            << "A:Booted B:Booted C:Booted D:Shutdown E:Booted" << QStringList();
        QTest::newRow("removed") << "A:Booted B:Booted C:Booted D:Booted"
                                 << "B:Booted"
                                 << "B:Booted" << QStringList();
        // A heart pressed since the list was shown: the favourite keeps its row.
        QTest::newRow("a favourite listed first stays")
            << "A:Booted B:Shutdown C:Booted"
            << "*C:Booted A:Booted B:Shutdown"
            << "A:Booted B:Shutdown *C:Booted" << QStringList{"C"};
        // A new order alone changes nothing: every device is already there with the same values,
        // so the rows stay put and nothing is announced.
        QTest::newRow("reversed") << "A:Booted B:Booted C:Booted"
                                  << "C:Booted B:Booted A:Booted"
                                  << "A:Booted B:Booted C:Booted" << QStringList();
        // In the listing's order, D follows C and E follows A; F comes first.
        QTest::newRow("added beside devices shown elsewhere")
            << "A:Booted B:Booted C:Booted"
            << "F:Booted C:Booted D:Booted B:Booted A:Booted E:Booted"
            << "F:Booted A:Booted E:Booted B:Booted C:Booted D:Booted" << QStringList();
        QTest::newRow("all new") << "A:Booted B:Booted"
                                 << "C:Booted D:Booted"
                                 << "C:Booted D:Booted" << QStringList();
        QTest::newRow("from empty") << ""
                                    << "A:Booted B:Booted"
                                    << "A:Booted B:Booted" << QStringList();
        QTest::newRow("to empty") << "A:Booted B:Booted"
                                  << ""
                                  << "" << QStringList();
        // Rows that share an identifier are paired in order of appearance: the first A stays
        // Booted and the second stays Shutdown. The third A is new and goes in after the second.
        // Only B, whose state differs, announces a change.
        QTest::newRow("identifier listed twice, once more, once less")
            << "A:Booted A:Shutdown B:Booted"
            << "A:Booted B:Shutdown A:Shutdown A:Booted"
            << "A:Booted A:Shutdown A:Booted B:Shutdown" << QStringList{"B"};
        // The one A still listed is paired with the first A row, which goes from Booted to
        // Shutdown and announces it. The second A row is removed, although its state was already
        // the listed one.
        QTest::newRow("identifier listed twice, then once") << "A:Booted B:Booted A:Shutdown"
                                                            << "B:Booted A:Shutdown"
                                                            << "A:Shutdown B:Booted" << QStringList{"A"};
    }
    void updateChangesOnlyWhatDiffers()
    {
        QFETCH(QString, before);
        QFETCH(QString, listed);
        QFETCH(QString, after);
        QFETCH(QStringList, changed);
        ListedDevicesModel list;
        list.replace(devicesOf(before));
        // The tester checks the model when it is made and again at the model's signals, so an
        // inconsistent step in the middle of update() fails the test even if the final list is
        // right.
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The first row of each device before: it is the one that stays while the device is listed.
        QList<std::pair<QString, QPersistentModelIndex>> rows;
        // Makes sure that only the first of several rows with the same identifier is tracked. A
        // later duplicate may rightly lose its row, as in "identifier listed twice, then once".
        QSet<QString> seen;
        for (int row = 0; row < list.rowCount(); ++row) {
            const QString& udid = list.devices()[static_cast<size_t>(row)].udid;
            if (!seen.contains(udid))
                rows.append({udid, QPersistentModelIndex(list.index(row))});
            seen.insert(udid);
        }
        QSignalSpy moves(&list, &QAbstractItemModel::rowsMoved);
        // A reset would give the right final list too, but it would invalidate the persistent
        // indexes, and a view would lose what it ties to its rows.
        QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
        QStringList announced;
        connect(&list, &QAbstractItemModel::dataChanged, this,
                [&](const QModelIndex& first, const QModelIndex& last) {
                    // A single signal may cover several rows, so its range is spelled out row by
                    // row, with the last included. The identifiers are read while the signal is
                    // delivered, because row numbers may shift as the update goes on.
                    for (int row = first.row(); row <= last.row(); ++row)
                        announced << list.devices()[static_cast<size_t>(row)].udid;
                });

        list.update(devicesOf(listed));

        // Both sides pass through wordsOf(), so the spacing in the data table does not matter.
        QCOMPARE(wordsOf(list.devices()), wordsOf(devicesOf(after)));
        QCOMPARE(resets.count(), 0);
        QCOMPARE(moves.count(), 0);
        // The comparison covers order and repeats as well: a row announced twice, or one announced
        // without a difference, fails here.
        QCOMPARE(announced, changed);
        // Indexes of removed devices have become invalid and are skipped. Those still valid must
        // lead to the device they were made for, wherever insertions and removals have shifted it.
        for (const auto& [udid, index] : rows)
            if (index.isValid())
                QCOMPARE(index.data(ListedDevicesModel::UdidRole).toString(), udid);
        // The loop above accepts any invalid index, so this one checks that a device still wanted
        // has kept its index. Removing and reinserting its row would give the same list but fail
        // here.
        const std::vector<simctl::SimulatorDevice> wanted = devicesOf(after);
        for (const auto& [udid, index] : rows) {
            // A plain reference for the lambda below, since C++17 does not let a lambda capture a
            // structured binding. Within this loop it hides the fetched column of the same name.
            const QString& listed = udid;
            if (std::any_of(wanted.cbegin(), wanted.cend(),
                            [&](const auto& device) { return device.udid == listed; }))
                QVERIFY2(index.isValid(),
                         qPrintable(udid + QStringLiteral(" stays listed but lost its row")));
        }
    }

    // A state read from disk for one device: only that device's rows change, each announcing the
    // state, and whether it reads booted where that changed too.
    void updateStateChangesOnlyThatDevice_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("udid");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("changed"); // rows that announce a change, by identifier
        QTest::addColumn<bool>("bootedChanged");
        QTest::newRow("booted") << "A:Shutdown B:Shutdown"
                                << "B"
                                << "Booted"
                                << "A:Shutdown B:Booted" << QStringList{"B"} << true;
        // From Shutdown to Booting the state text changes, but the device was not booted before
        // and is not now, so the booted role must be left out of the signal.
        QTest::newRow("booting, still not booted") << "A:Shutdown B:Shutdown"
                                                   << "A"
                                                   << "Booting"
                                                   << "A:Booting B:Shutdown" << QStringList{"A"} << false;
        // With no difference there is no signal, so the last column is never looked at in this row
        // or the next.
        QTest::newRow("the state shown") << "A:Shutdown B:Booted"
                                         << "B"
                                         << "Booted"
                                         << "A:Shutdown B:Booted" << QStringList() << false;
        // An unknown identifier neither adds a row nor touches the ones there.
        QTest::newRow("a device not listed") << "A:Shutdown B:Booted"
                                             << "C"
                                             << "Booted"
                                             << "A:Shutdown B:Booted" << QStringList() << false;
        // Rows 0 and 2 change while B between them does not, so each needs its own signal; one
        // range from 0 to 2 would announce B as well. Leaving Booted also changes the booted role.
        QTest::newRow("listed twice")
            << "A:Booted B:Shutdown A:Booted"
            << "A"
            << "Shutting Down"
            << "A:Shutting Down B:Shutdown A:Shutting Down" << QStringList{"A", "A"} << true;
    }
    void updateStateChangesOnlyThatDevice()
    {
        QFETCH(QString, before);
        QFETCH(QString, udid);
        QFETCH(QString, state);
        QFETCH(QString, after);
        QFETCH(QStringList, changed);
        QFETCH(bool, bootedChanged);
        ListedDevicesModel list;
        list.replace(devicesOf(before));
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QStringList announced;
        // The roles must be named: an empty list, which Qt reads as "all roles", would fail the
        // first check. A failed check returns from the lambda only, but Qt Test still records the
        // failure.
        connect(&list, &QAbstractItemModel::dataChanged, this,
                [&](const QModelIndex& first, const QModelIndex& last, const QList<int>& roles) {
                    QVERIFY(roles.contains(ListedDevicesModel::StateRole));
                    QCOMPARE(roles.contains(ListedDevicesModel::IsBootedRole), bootedChanged);
                    for (int row = first.row(); row <= last.row(); ++row)
                        announced << list.devices()[static_cast<size_t>(row)].udid;
                });

        list.updateState(udid, state);

        // The words split at blanks: "Shutting Down" is compared as the state it is.
        QStringList states;
        for (const simctl::SimulatorDevice& device : list.devices())
            states << device.udid + ':' + device.state;
        QCOMPARE(states.join(' '), after);
        QCOMPARE(announced, changed);
    }

    // The device's own name is the listed name without its last parentheses, the runtime's, and
    // follows a rename with the listed name.
    void deviceNameLeavesOutTheRuntime_data()
    {
        QTest::addColumn<QString>("listedName");
        QTest::addColumn<QString>("deviceName");
        QTest::newRow("plain") << "iPhone 16 (iOS.18.2)"
                               << "iPhone 16";
        // Only the last group in parentheses goes, so "(old)" remains part of the device's own
        // name.
        QTest::newRow("parentheses of its own") << "Work (old) (iOS.17.5)"
                                                << "Work (old)";
        // The name is cut before the last blank and parenthesis, "Work ( (iOS.17.5)" giving "Work
        // (". An unclosed parenthesis earlier on must not draw the cut forward.
        QTest::newRow("its own last parenthesis unclosed") << "Work ( (iOS.17.5)"
                                                           << "Work (";
        // A line break inside the name must not stop the runtime at its end from being found.
        QTest::newRow("lines") << "two\nlines (iOS.18.2)"
                               << "two\nlines";
        // The blank is part of what marks the runtime; without it the whole listed name is kept.
        QTest::newRow("a runtime without a blank before it") << "Work(iOS.18.2)"
                                                             << "Work(iOS.18.2)";
        QTest::newRow("no runtime") << "Work"
                                    << "Work";
    }
    void deviceNameLeavesOutTheRuntime()
    {
        QFETCH(QString, listedName);
        QFETCH(QString, deviceName);
        ListedDevicesModel list;
        // Identifier and state are the same as in the update below, so the one expected change can
        // come only from the name.
        list.replace(
            {{QStringLiteral("A"), QStringLiteral("Before (iOS.18.2)"), QStringLiteral("Shutdown")}});
        QSignalSpy changes(&list, &QAbstractItemModel::dataChanged);

        list.update({{QStringLiteral("A"), listedName, QStringLiteral("Shutdown")}});

        QCOMPARE(list.index(0).data(ListedDevicesModel::DeviceNameRole).toString(), deviceName);
        QCOMPARE(changes.count(), 1);
        // value(0) is the first recorded signal and value(2) its third argument, the roles. A view
        // that shows only the device's own name refreshes only if that role is among them.
        QVERIFY(changes.value(0).value(2).value<QList<int>>().contains(ListedDevicesModel::DeviceNameRole));
    }

    // A boot in progress is the device's, whatever list shows it: a new list keeps it, and it ends
    // only with the last of its boots.
    void bootsInProgressOutliveNewLists()
    {
        ListedDevicesModel list;
        list.replace(devicesOf("A:Shutdown B:Shutdown"));
        // Asks by row number each time, because the new list below puts the same device in another
        // row.
        const auto isBooting = [&](int row) {
            return list.index(row).data(ListedDevicesModel::IsBootingRole).toBool();
        };
        QSignalSpy changes(&list, &QAbstractItemModel::dataChanged);

        // Two boots of B run at once. Only the first changes what the row shows, so the second
        // start announces nothing.
        list.bootStarted("B");
        list.bootStarted("B");
        QCOMPARE(changes.count(), 1);
        QVERIFY(!isBooting(0));
        QVERIFY(isBooting(1));
        // B moves from row 1 to row 0 and is still booting there, so the boots are tied to the
        // identifier and not to the row.
        list.replace(devicesOf("B:Booting A:Shutdown"));
        QVERIFY(isBooting(0));
        list.bootEnded("B");
        QVERIFY(isBooting(0));
        // The last boot ends and the role turns false, although the row's state still reads
        // "Booting": the role follows the started and ended boots, not the state text.
        list.bootEnded("B");
        QVERIFY(!isBooting(0));
        // An end with no boot left to match is ignored. The two changes in all are B's first start
        // and its last end.
        list.bootEnded("B");
        QCOMPARE(changes.count(), 2);
    }
};

// The model needs no window, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(ListedDevicesModelTest)
#include "listed-devices-model-test.moc"
