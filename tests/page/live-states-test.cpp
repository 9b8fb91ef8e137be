// SPDX-License-Identifier: MIT

#include "page/simulator-list-page-state.h"
#include "platform/preference-store.h"
#include "support/captured-stream.h"
#include "support/listed-devices.h"
#include "support/quick-items.h"
#include "support/real-root.h"
#include "support/simulated-tools.h"
#include "support/time-limits.h"

#include <QAccessible>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace std::chrono_literals;

// What a screen reader finds of the cards: the names of the list items that say they are showing,
// sorted. It does not look into what says it is hidden.
QStringList readableCards(QAccessibleInterface* node)
{
    QStringList names;
    if (!node || node->state().invisible || node->state().offscreen)
        return names;
    if (node->role() == QAccessible::ListItem)
        names << node->text(QAccessible::Name);
    for (int child = 0; child < node->childCount(); ++child)
        names << readableCards(node->child(child));
    names.sort();
    return names;
}

} // namespace

// The page of the real root following the simulated tools' device set on disk, where a Mac keeps
// its own: devices changed "from outside" by rewriting their device.plist, as Xcode or a terminal
// would.
class LiveStatesTest : public QObject, public RealRootTest {
    Q_OBJECT

private:
    // Starts the app and waits for its first list; the follow-ups that it then runs wait for the
    // device set to stay unchanged for the quiet period.
    void startApp(std::chrono::milliseconds quietPeriod = FollowUpSchedule::defaultQuietPeriod)
    {
        m_timings.followUpQuietPeriod = quietPeriod;
        loadRoot();
        // A tall window, so that every default device has its card.
        m_root.window()->resize(560, 2400);
        showListed();
        QTRY_COMPARE_WITH_TIMEOUT(cards().size(), m_root.pageState()->simulators()->rowCount(),
                                  operationTimeLimitMs);
    }

    QString shownState(const QString& udid) const
    {
        QQuickItem* card = cardOf(udid);
        QQuickItem* text = card ? childNamed(card, QStringLiteral("stateText")) : nullptr;
        return text ? text->property("text").toString() : QString();
    }

    static bool showsBootProgress(QQuickItem* card)
    {
        const QQuickItem* progress = childNamed(card, QStringLiteral("bootProgress"));
        return progress && progress->isVisible();
    }

    static bool showsCommandProgress(QQuickItem* card)
    {
        const QQuickItem* progress = childNamed(card, QStringLiteral("commandProgress"));
        return progress && progress->isVisible();
    }

    static QString accessibleDescription(QQuickItem* card)
    {
        QAccessibleInterface* entry =
            QAccessible::queryAccessibleInterface(childNamed(card, QStringLiteral("entry")));
        return entry ? entry->text(QAccessible::Description) : QString();
    }

    // Changes devices as Xcode or a terminal would: each pair of arguments is one whole rewrite.
    static void changeFromOutside(const QStringList& udidsAndStates)
    {
        QProcess tool;
        tool.start(qEnvironmentVariable("VELKARO_SIMULATED_TOOLS") + QStringLiteral("/set-device-state"),
                   udidsAndStates);
        QVERIFY(tool.waitForFinished(operationTimeLimitMs));
        QCOMPARE(tool.readAllStandardError(), QByteArray());
        QCOMPARE(tool.exitCode(), 0);
    }

    // Renames a device as a terminal would: only a listing shows a name, so that the new one on its
    // card tells that a follow-up has listed it.
    static void renameFromOutside(const QString& udid, const QString& name)
    {
        QProcess tool;
        tool.start(QStringLiteral("xcrun"), {"simctl", "rename", udid, name});
        QVERIFY(tool.waitForFinished(operationTimeLimitMs));
        QCOMPARE(tool.readAllStandardError(), QByteArray());
        QCOMPARE(tool.exitCode(), 0);
    }

    QString listedName(const QString& udid) const { return m_root.pageState()->simulators()->nameOf(udid); }

    static QString devicePlistOf(const QString& udid)
    {
        return qEnvironmentVariable("HOME") + QStringLiteral("/Library/Developer/CoreSimulator/Devices/") +
               udid + QStringLiteral("/device.plist");
    }

    // Replaces the device's device.plist by these bytes whole, by a rename, as CoreSimulator does.
    static void rewriteDevicePlist(const QString& udid, const QByteArray& contents)
    {
        QSaveFile plist(devicePlistOf(udid));
        QVERIFY(plist.open(QIODevice::WriteOnly));
        QCOMPARE(plist.write(contents), contents.size());
        QVERIFY(plist.commit());
    }

    static QByteArray devicePlistContents(const QString& udid)
    {
        QFile plist(devicePlistOf(udid));
        if (!plist.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(plist.fileName()));
        return plist.readAll();
    }

    // Makes the listings that start from now on print the list as it is now, whatever changes.
    void listAsNowFromNowOn()
    {
        QFile asNow(m_folder.filePath(QStringLiteral("as-now.json")));
        QVERIFY(asNow.open(QIODevice::WriteOnly));
        asNow.write(listingNow());
        asNow.close();
        qputenv("VELKARO_SIMULATED_LIST_STDOUT_FILE", asNow.fileName().toUtf8());
    }

    // Records every state that the model gives the device, in order, while the recorder lives.
    void recordStates(const QObject& recorder, const QString& udid, QStringList& states) const
    {
        ListedDevicesModel* model = m_root.pageState()->simulators();
        connect(model, &QAbstractItemModel::dataChanged, &recorder,
                [model, udid, &states](const QModelIndex& first, const QModelIndex& last,
                                       const QList<int>& roles) {
                    if (!roles.contains(ListedDevicesModel::StateRole))
                        return;
                    for (int row = first.row(); row <= last.row(); ++row)
                        if (model->index(row).data(ListedDevicesModel::UdidRole).toString() == udid)
                            states << model->index(row).data(ListedDevicesModel::StateRole).toString();
                });
    }

    // What the tools list now, as a follow-up would read it.
    static QByteArray listingNow()
    {
        QProcess listing;
        listing.start(QStringLiteral("xcrun"), {"simctl", "list", "devices", "available", "-j"});
        if (!listing.waitForFinished(operationTimeLimitMs) || listing.exitCode() != 0)
            qFatal("the simulated listing failed");
        return listing.readAllStandardOutput();
    }

    QStringList shownOrder() const { return shownValues(*m_root.pageState(), ListedDevicesModel::UdidRole); }

    // Writes a shut-down iPhone's folder into a folder, as CoreSimulator writes a device.
    static void writeDevice(const QDir& folder, const QString& udid, const QString& name)
    {
        QVERIFY(folder.mkdir(udid));
        QFile plist(folder.filePath(udid + QStringLiteral("/device.plist")));
        QVERIFY(plist.open(QIODevice::WriteOnly));
        plist.write(QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>UDID</key><string>%1</string>
<key>deviceType</key><string>com.apple.CoreSimulator.SimDeviceType.iPhone-16</string>
<key>isDeleted</key><false/>
<key>name</key><string>%2</string>
<key>runtime</key><string>com.apple.CoreSimulator.SimRuntime.iOS-18-2</string>
<key>state</key><integer>1</integer>
</dict></plist>
)")
                        .arg(udid, name)
                        .toUtf8());
    }

    // Adds shut-down iPhones to the set in HOME before the app starts.
    void addDevicesToTheSet(int count)
    {
        listingNow(); // makes the set with its default devices
        const QDir deviceSet(qEnvironmentVariable("HOME") +
                             QStringLiteral("/Library/Developer/CoreSimulator/Devices"));
        for (int added = 0; added < count; ++added) {
            const QString udid = QStringLiteral("0B0B0B0B-ADDE-4000-8000-%1").arg(added, 12, 10, QChar('0'));
            writeDevice(deviceSet, udid, QStringLiteral("Extra iPhone %1").arg(added, 2, 10, QChar('0')));
        }
    }

    qsizetype listingsRun() const
    {
        QFile log(toolLog());
        if (!log.open(QIODevice::ReadOnly))
            return 0;
        return log.readAll().count(R"("simctl","list")");
    }

private slots:
    void init() { startAfresh(DeviceSet::InHome); }

    void cleanup() { m_root.unload(); }

    // The card shows what the tool lists, the passing states of a boot or a shutdown included.
    void deviceChangedElsewhereShowsOnItsCard_data()
    {
        QTest::addColumn<QString>("state");
        QTest::newRow("booted") << QStringLiteral("Booted");
        QTest::newRow("booting") << QStringLiteral("Booting");
        QTest::newRow("shutting down") << QStringLiteral("Shutting Down");
    }
    void deviceChangedElsewhereShowsOnItsCard()
    {
        QFETCH(QString, state);
        startApp();
        const QString udid = firstDeviceIn(QStringLiteral("Shutdown"));
        QVERIFY(!udid.isEmpty());
        QCOMPARE(shownState(udid), QStringLiteral("Shutdown"));
        QSignalSpy loading(m_root.pageState(), &SimulatorListPageState::isLoadingChanged);

        changeFromOutside({udid, state});
        QTRY_COMPARE_WITH_TIMEOUT(shownState(udid), state, operationTimeLimitMs);
        QCOMPARE(cardOf(udid)->property("isBooted").toBool(), state == QLatin1String("Booted"));
        QCOMPARE(loading.count(), 0);
    }

    // The state is read from the device.plist as soon as it is rewritten: the card shows it while
    // the follow-up listing has not answered yet, and keeps it when the listing confirms it.
    void stateReadFromDiskShowsBeforeTheListingAnswers_data()
    {
        QTest::addColumn<QString>("state");
        QTest::newRow("booted") << QStringLiteral("Booted");
        QTest::newRow("booting") << QStringLiteral("Booting");
        QTest::newRow("shutting down") << QStringLiteral("Shutting Down");
    }
    void stateReadFromDiskShowsBeforeTheListingAnswers()
    {
        QFETCH(QString, state);
        startApp();
        const QString udid = firstDeviceIn(QStringLiteral("Shutdown"));
        QSignalSpy loading(m_root.pageState(), &SimulatorListPageState::isLoadingChanged);
        SimulatedCommandHold hold(m_folder, "LIST", QStringLiteral("confirming-follow-up"));
        hold.holdNewRuns();

        changeFromOutside({udid, state});
        QTRY_COMPARE_WITH_TIMEOUT(shownState(udid), state, operationTimeLimitMs);
        QCOMPARE(cardOf(udid)->property("isBooted").toBool(), state == QLatin1String("Booted"));
        QTRY_COMPARE_WITH_TIMEOUT(processIdsIn(hold.heldRecord()).size(), 1, operationTimeLimitMs);
        QCOMPARE(shownState(udid), state);

        hold.release();
        QVERIFY(hold.waitUntilEnded());
        QCOMPARE(shownState(udid), state);
        QCOMPARE(loading.count(), 0);
    }

    // The follow-up that the rewrite calls for started after the read: what it lists wins.
    void listingAfterTheReadHasTheLastWord()
    {
        startApp();
        const QString udid = firstDeviceIn(QStringLiteral("Shutdown"));
        SimulatedCommandHold hold(m_folder, "LIST", QStringLiteral("contradicting-follow-up"));
        listAsNowFromNowOn();
        hold.holdNewRuns();

        changeFromOutside({udid, QStringLiteral("Booted")});
        QTRY_COMPARE_WITH_TIMEOUT(shownState(udid), QStringLiteral("Booted"), operationTimeLimitMs);
        QTRY_COMPARE_WITH_TIMEOUT(processIdsIn(hold.heldRecord()).size(), 1, operationTimeLimitMs);

        hold.release();
        QTRY_COMPARE_WITH_TIMEOUT(shownState(udid), QStringLiteral("Shutdown"), operationTimeLimitMs);
    }

    // A follow-up that started before the read cannot have seen the state, and leaves it: the card
    // never goes back to the older state on its way to the follow-up after it.
    void listingBeforeTheReadLeavesIt()
    {
        startApp();
        const QString udid = firstDeviceIn(QStringLiteral("Shutdown"));
        const QString other = firstDeviceIn(QStringLiteral("Booted"));
        SimulatedCommandHold before(m_folder, "LIST", QStringLiteral("follow-up-before"));
        SimulatedCommandHold after(m_folder, "LIST", QStringLiteral("follow-up-after"));
        listAsNowFromNowOn();
        before.holdNewRuns();
        changeFromOutside({other, QStringLiteral("Shutdown")});
        QTRY_COMPARE_WITH_TIMEOUT(processIdsIn(before.heldRecord()).size(), 1, operationTimeLimitMs);
        after.holdNewRuns();
        qunsetenv("VELKARO_SIMULATED_LIST_STDOUT_FILE");
        const QObject recorder;
        QStringList states;
        recordStates(recorder, udid, states);

        changeFromOutside({udid, QStringLiteral("Booted")});
        QTRY_COMPARE_WITH_TIMEOUT(shownState(udid), QStringLiteral("Booted"), operationTimeLimitMs);
        before.release();
        QVERIFY(before.waitUntilEnded());
        QTRY_COMPARE_WITH_TIMEOUT(processIdsIn(after.heldRecord()).size(), 1, operationTimeLimitMs);
        after.release();
        QVERIFY(after.waitUntilEnded());

        QCOMPARE(states, QStringList{QStringLiteral("Booted")});
        QCOMPARE(shownState(udid), QStringLiteral("Booted"));
    }

    // What cannot be read as a state leaves the card as it was: the follow-up will tell.
    void unreadableStateChangesNothing_data()
    {
        QTest::addColumn<QString>("rewrite");
        QTest::newRow("no property list") << QStringLiteral("garbage");
        QTest::newRow("half-written") << QStringLiteral("half");
        QTest::newRow("an unknown state") << QStringLiteral("unknown state");
        QTest::newRow("no state") << QStringLiteral("no state");
    }
    void unreadableStateChangesNothing()
    {
        QFETCH(QString, rewrite);
        startApp();
        const QString udid = firstDeviceIn(QStringLiteral("Shutdown"));
        // The device's plist as the tools wrote it, spoilt.
        QByteArray contents = devicePlistContents(udid);
        static const QRegularExpression state(QStringLiteral("<key>state</key>\\s*<integer>\\d+</integer>"));
        QVERIFY(state.match(QString::fromUtf8(contents)).hasMatch());
        const QString text = QString::fromUtf8(contents);
        if (rewrite == QLatin1String("garbage"))
            contents = "bplist00 is all there is";
        else if (rewrite == QLatin1String("half"))
            contents = QString(text)
                           .replace(state, QStringLiteral("<key>state</key><integer>3</integer>"))
                           .toUtf8()
                           .left(contents.size() / 2);
        else if (rewrite == QLatin1String("unknown state"))
            contents =
                QString(text).replace(state, QStringLiteral("<key>state</key><integer>7</integer>")).toUtf8();
        else
            contents = QString(text).remove(state).toUtf8();
        SimulatedCommandHold hold(m_folder, "LIST",
                                  QStringLiteral("follow-up-%1").arg(QTest::currentDataTag()));
        hold.holdNewRuns();
        QSignalSpy changes(m_root.pageState()->simulators(), &QAbstractItemModel::dataChanged);

        rewriteDevicePlist(udid, contents);
        // The rewrite was heard, and its follow-up comes after the read.
        QTRY_COMPARE_WITH_TIMEOUT(processIdsIn(hold.heldRecord()).size(), 1, operationTimeLimitMs);

        QCOMPARE(changes.count(), 0);
        QCOMPARE(shownState(udid), QStringLiteral("Shutdown"));
        hold.release();
        QVERIFY(hold.waitUntilEnded());
    }

    // Devices that appear and go, and every card that stays the same object, focus and scroll
    // position included: a follow-up brings the list up to date in place.
    void followUpKeepsUnchangedCards()
    {
        startApp();
        const QString changed = firstDeviceIn(QStringLiteral("Shutdown"));
        QHash<QString, QPointer<QQuickItem>> before;
        for (QQuickItem* card : cards())
            before.insert(card->property("udid").toString(), card);
        auto* list = m_root.window()->findChild<QQuickItem*>(QStringLiteral("simulatorList"));
        const qreal scrolled = list->property("contentY").toReal();
        QQuickItem* lastBoot =
            itemsNamed(m_root.window()->contentItem(), QStringLiteral("bootButton")).last();
        lastBoot->forceActiveFocus();
        QVERIFY(lastBoot->hasActiveFocus());

        changeFromOutside({changed, QStringLiteral("Booted")});
        QTRY_COMPARE_WITH_TIMEOUT(shownState(changed), QStringLiteral("Booted"), operationTimeLimitMs);

        const QList<QQuickItem*> after = cards();
        QCOMPARE(after.size(), before.size());
        for (QQuickItem* card : after)
            QCOMPARE(card, before.value(card->property("udid").toString()).data());
        QVERIFY(lastBoot->hasActiveFocus());
        QCOMPARE(list->property("contentY").toReal(), scrolled);
    }

    void devicesAddedAndRemovedElsewhereComeAndGo()
    {
        startApp();
        const QString deviceSet =
            qEnvironmentVariable("HOME") + QStringLiteral("/Library/Developer/CoreSimulator/Devices");
        const QString gone = firstDeviceIn(QStringLiteral("Shutdown"));
        const QString added = QStringLiteral("0A0A0A0A-ADDE-4000-8000-000000000001");
        const int rows = m_root.pageState()->simulators()->rowCount();
        QPointer<QQuickItem> staying = cardOf(firstDeviceIn(QStringLiteral("Booted")));

        // A copy of the device under a new identifier, moved into the set whole, as a new device.
        QFile plist(deviceSet + '/' + gone + QStringLiteral("/device.plist"));
        QVERIFY(plist.open(QIODevice::ReadOnly));
        const QByteArray copy = plist.readAll().replace(gone.toUtf8(), added.toUtf8());
        const QString staging = m_folder.filePath(QStringLiteral("staging"));
        QDir(staging).removeRecursively();
        QVERIFY(QDir().mkpath(staging));
        QFile written(staging + QStringLiteral("/device.plist"));
        QVERIFY(written.open(QIODevice::WriteOnly));
        QCOMPARE(written.write(copy), copy.size());
        written.close();
        QVERIFY(QDir().rename(staging, deviceSet + '/' + added));
        QTRY_VERIFY_WITH_TIMEOUT(cardOf(added), operationTimeLimitMs);
        QCOMPARE(m_root.pageState()->simulators()->rowCount(), rows + 1);

        QVERIFY(QDir(deviceSet + '/' + gone).removeRecursively());
        QTRY_VERIFY_WITH_TIMEOUT(!cardOf(gone), operationTimeLimitMs);
        QCOMPARE(m_root.pageState()->simulators()->rowCount(), rows);
        QVERIFY(staying);
        QCOMPARE(cardOf(staying->property("udid").toString()), staying.data());
    }

    // The set deleted by hand (a common cure for a broken simulator), alone or with its parent, and
    // made again: at once, or by the tools as the listing that the deletion starts runs. Its devices
    // are followed again, and still after a second time.
    void deviceSetDeletedAndMadeAgainIsFollowed_data()
    {
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<bool>("madeAgainAtOnce");
        const QString set = QStringLiteral("Library/Developer/CoreSimulator/Devices");
        QTest::newRow("set, made again at once") << set << true;
        QTest::newRow("set, made again by the tools") << set << false;
        QTest::newRow("its parent, made again by the tools")
            << QStringLiteral("Library/Developer/CoreSimulator") << false;
    }
    void deviceSetDeletedAndMadeAgainIsFollowed()
    {
        QFETCH(QString, deleted);
        QFETCH(bool, madeAgainAtOnce);
        startApp();
        const QString home = qEnvironmentVariable("HOME");
        const QString deviceSet = home + QStringLiteral("/Library/Developer/CoreSimulator/Devices");
        QSignalSpy loading(m_root.pageState(), &SimulatorListPageState::isLoadingChanged);
        for (int round = 1; round <= 2; ++round) {
            const QString added = QStringLiteral("0C0C0C0C-ADDE-4000-8000-%1").arg(round, 12, 10, QChar('0'));
            const QTemporaryDir stagingFolder(m_folder.filePath(QStringLiteral("staging-XXXXXX")));
            QVERIFY(stagingFolder.isValid());
            const QDir staging(stagingFolder.path());
            writeDevice(staging, added, QStringLiteral("New iPhone %1").arg(round));
            const qsizetype listingsBefore = listingsRun();

            if (madeAgainAtOnce) {
                QVERIFY(QFile::copy(deviceSet + QStringLiteral("/device_set.plist"),
                                    staging.filePath(QStringLiteral("device_set.plist"))));
                QVERIFY(QDir(home + u'/' + deleted).removeRecursively());
                QVERIFY(QDir().rename(staging.path(), deviceSet));
            } else {
                QVERIFY(QDir(home + u'/' + deleted).removeRecursively());
                // The page heard the set go: its listing makes the set again, with the default devices.
                QTRY_VERIFY_WITH_TIMEOUT(
                    listingsRun() > listingsBefore &&
                        QFileInfo::exists(deviceSet + QStringLiteral("/device_set.plist")),
                    operationTimeLimitMs);
                QVERIFY(QDir().rename(staging.filePath(added), deviceSet + u'/' + added));
            }
            QTRY_VERIFY_WITH_TIMEOUT(cardOf(added), operationTimeLimitMs);
        }
        QCOMPARE(loading.count(), 0);
    }

    // A booted device writes in its folder all the time (logs, caches, its data/ folder); only its
    // device.plist and the devices coming and going change what the tool lists.
    void writesBesideTheDevicePlistStartNoListing()
    {
        startApp();
        const QString deviceSet =
            qEnvironmentVariable("HOME") + QStringLiteral("/Library/Developer/CoreSimulator/Devices");
        const QString writing = deviceSet + u'/' + firstDeviceIn(QStringLiteral("Booted"));
        const QString changed = firstDeviceIn(QStringLiteral("Shutdown"));
        const qsizetype listingsBefore = listingsRun();

        for (const QString& folder : {writing, writing + QStringLiteral("/data")}) {
            QVERIFY(QDir().mkpath(folder + QStringLiteral("/Library/Caches")));
            const QString file = folder + QStringLiteral("/system.log");
            for (const char* line : {"created\n", "changed\n"}) {
                QFile log(file);
                QVERIFY(log.open(QIODevice::Append));
                QVERIFY(log.write(line) > 0);
            }
            QVERIFY(QFile::remove(file));
        }
        // Long enough for a follow-up of those writes to have come due on its own, so that it
        // cannot merge with the one below.
        QTest::qWait(5 * static_cast<int>(FollowUpSchedule::defaultQuietPeriod.count()));

        changeFromOutside({changed, QStringLiteral("Booted")});
        QTRY_COMPARE_WITH_TIMEOUT(shownState(changed), QStringLiteral("Booted"), operationTimeLimitMs);
        // The card shows the state read from disk before its follow-up runs.
        QTRY_COMPARE_WITH_TIMEOUT(listingsRun(), listingsBefore + 1, operationTimeLimitMs);
        QTest::qWait(5 * static_cast<int>(FollowUpSchedule::defaultQuietPeriod.count()));
        QCOMPARE(listingsRun(), listingsBefore + 1);
    }

    void burstOfWritesCostsOneFollowUp()
    {
        // The burst is one run of the tool, which takes half a second here: a quiet period ten times
        // as long holds it whole on a machine ten times slower.
        startApp(5000ms);
        const QString udid = firstDeviceIn(QStringLiteral("Shutdown"));
        QStringList burst;
        for (int write = 0; write < 50; ++write)
            burst << udid << (write % 2 == 0 ? QStringLiteral("Booting") : QStringLiteral("Booted"));
        const qsizetype listingsBefore = listingsRun();

        changeFromOutside(burst);
        QTRY_COMPARE_WITH_TIMEOUT(shownState(udid), QStringLiteral("Booted"), operationTimeLimitMs);
        // The card shows the state read from disk before the burst's follow-up runs.
        QTRY_COMPARE_WITH_TIMEOUT(listingsRun(), listingsBefore + 1, operationTimeLimitMs);
        // Nothing of the burst is left over for a second one.
        QTest::qWait(3000);
        QCOMPARE(listingsRun(), listingsBefore + 1);
    }

    void failingFollowUpLeavesTheListAsItWas()
    {
        startApp();
        const QString udid = firstDeviceIn(QStringLiteral("Shutdown"));
        QSignalSpy loading(m_root.pageState(), &SimulatorListPageState::isLoadingChanged);
        QSignalSpy errors(m_root.pageState(), &SimulatorListPageState::errorMessageChanged);
        QPointer<QQuickItem> card = cardOf(udid);
        const QString name = listedName(udid);
        SimulatedCommandHold hold(m_folder, "LIST", QStringLiteral("failing-follow-up"));
        hold.holdNewRuns();
        qputenv("VELKARO_SIMULATED_LIST_EXIT_CODE", "1");
        qputenv("VELKARO_SIMULATED_LIST_STDERR", "simctl is not available");

        // A rename, which only a listing shows; a state would show at once, read from disk.
        renameFromOutside(udid, QStringLiteral("Renamed iPhone"));
        QTRY_COMPARE_WITH_TIMEOUT(processIdsIn(hold.heldRecord()).size(), 1, operationTimeLimitMs);
        hold.release();
        QVERIFY(hold.waitUntilEnded());

        QCOMPARE(m_root.pageState()->bodyState(), SimulatorListPageState::BodyState::Listed);
        QCOMPARE(loading.count(), 0);
        QCOMPARE(errors.count(), 0);
        QCOMPARE(cardOf(udid), card.data());
        QCOMPARE(shownState(udid), QStringLiteral("Shutdown"));
        QCOMPARE(listedName(udid), name);
    }

    // A refresh started after a follow-up owns the list: the follow-up's older answer, arriving
    // last, changes nothing.
    void followUpOvertakenByARefreshChangesNothing()
    {
        startApp();
        const QString udid = firstDeviceIn(QStringLiteral("Shutdown"));
        // What the follow-up will print: the list as it was at the start.
        QFile stale(m_folder.filePath(QStringLiteral("stale.json")));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write(listingNow());
        stale.close();
        SimulatedCommandHold hold(m_folder, "LIST", QStringLiteral("overtaken-follow-up"));
        hold.holdNewRuns();
        qputenv("VELKARO_SIMULATED_LIST_STDOUT_FILE", stale.fileName().toUtf8());

        changeFromOutside({udid, QStringLiteral("Booted")});
        QTRY_COMPARE_WITH_TIMEOUT(processIdsIn(hold.heldRecord()).size(), 1, operationTimeLimitMs);
        hold.stopHoldingNewRuns();
        qunsetenv("VELKARO_SIMULATED_LIST_STDOUT_FILE");
        m_root.pageState()->fetchSimulators();
        QTRY_VERIFY_WITH_TIMEOUT(!m_root.pageState()->isLoading(), operationTimeLimitMs);
        QTRY_COMPARE_WITH_TIMEOUT(shownState(udid), QStringLiteral("Booted"), operationTimeLimitMs);

        hold.release();
        QVERIFY(hold.waitUntilEnded());
        QCOMPARE(shownState(udid), QStringLiteral("Booted"));
    }

    // Of two overlapping refreshes the first has ended when a change comes: a follow-up then must
    // not end as the newest listing, or the second refresh's failure would reach only the console.
    void refreshFailureShowsAfterAChangeBetweenTwoRefreshes()
    {
        startApp(50ms);
        const QString udid = firstDeviceIn(QStringLiteral("Shutdown"));
        SimulatedCommandHold second(m_folder, "LIST", QStringLiteral("second-refresh"));
        m_root.pageState()->fetchSimulators();
        second.holdNewRuns();
        qputenv("VELKARO_SIMULATED_LIST_EXIT_CODE", "1");
        m_root.pageState()->fetchSimulators();
        second.stopHoldingNewRuns();
        qunsetenv("VELKARO_SIMULATED_LIST_EXIT_CODE");
        QTRY_VERIFY_WITH_TIMEOUT(!m_root.pageState()->isLoading(), operationTimeLimitMs);

        // A rename, which only a listing shows; a state would show at once, read from disk.
        const QString renamed = QStringLiteral("Renamed iPhone");
        renameFromOutside(udid, renamed);
        // Room for a follow-up to come due and end, were one to run now.
        [[maybe_unused]] const bool followedUp =
            QTest::qWaitFor([&] { return listedName(udid).startsWith(renamed); }, 3000);
        second.release();
        QVERIFY(second.waitUntilEnded());
        QTRY_COMPARE_WITH_TIMEOUT(m_root.pageState()->bodyState(), SimulatorListPageState::BodyState::Failed,
                                  operationTimeLimitMs);
    }

    // Cards that leave the list wait to be reused where they were, undrawn; a screen reader must not
    // find them there, whichever way they left.
    void screenReaderFindsOnlyTheShownCards_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("filter") << QStringLiteral("filter");
        QTest::newRow("listing") << QStringLiteral("listing");
        QTest::newRow("follow-up") << QStringLiteral("follow-up");
    }
    void screenReaderFindsOnlyTheShownCards()
    {
        QFETCH(QString, change);
        startApp(50ms);
        const ListedDevicesModel* model = m_root.pageState()->simulators();
        QStringList everyName;
        for (int row = 0; row < model->rowCount(); ++row)
            everyName << model->index(row, 0).data(ListedDevicesModel::NameRole).toString();
        everyName.sort();
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(m_root.window());
        QCOMPARE(readableCards(window), everyName);

        const simctl::SimulatorDevice kept = model->devices().back();
        const QString deviceSet =
            qEnvironmentVariable("HOME") + QStringLiteral("/Library/Developer/CoreSimulator/Devices");
        if (change == QLatin1String("filter")) {
            m_root.pageState()->openFilter();
            m_root.pageState()->setFilterText(kept.udid);
        } else if (change == QLatin1String("listing")) {
            QJsonObject runtimes = QJsonDocument::fromJson(listingNow())["devices"].toObject();
            for (auto runtime = runtimes.begin(); runtime != runtimes.end(); ++runtime) {
                QJsonArray devices;
                for (const QJsonValue device : runtime.value().toArray())
                    if (device["udid"].toString() == kept.udid)
                        devices.append(device);
                runtime.value() = devices;
            }
            useSimulatedListing(m_folder, QJsonDocument(QJsonObject{{"devices", runtimes}}).toJson());
            m_root.pageState()->fetchSimulators();
        } else {
            for (const simctl::SimulatorDevice& device : model->devices())
                if (device.udid != kept.udid)
                    QVERIFY(QDir(deviceSet + u'/' + device.udid).removeRecursively());
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_root.pageState()->shownSimulators()->rowCount(), 1, operationTimeLimitMs);
        QTRY_COMPARE_WITH_TIMEOUT(readableCards(window), QStringList{kept.name}, operationTimeLimitMs);
    }

    // Far down a long list, a heart pressed from the keyboard and then a change elsewhere: the
    // follow-up leaves every card where it was, the focused one with the focus at its place on the
    // screen. The favourite goes first at the next listing that the user starts.
    void followUpNeverMovesACard()
    {
        addDevicesToTheSet(48);
        m_timings.followUpQuietPeriod = 50ms;
        loadRoot();
        m_root.window()->resize(560, 700);
        showListed();
        const DeviceFilterModel* shown = m_root.pageState()->shownSimulators();
        QCOMPARE(shown->rowCount(), 60);
        auto* list = m_root.window()->findChild<QQuickItem*>(QStringLiteral("simulatorList"));
        // The window takes its new size in a later frame; only then does the list scroll.
        QTRY_VERIFY_WITH_TIMEOUT(list->height() < list->property("contentHeight").toReal(),
                                 operationTimeLimitMs);
        const QStringList order = shownOrder();
        const QString& focusedUdid = order.at(order.size() - 4);

        itemsNamed(m_root.window()->contentItem(), QStringLiteral("entry"))
            .first()
            ->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_root.window(), Qt::Key_End);
        for (int up = 0; up < 3; ++up)
            QTest::keyClick(m_root.window(), Qt::Key_Up);
        QTRY_VERIFY_WITH_TIMEOUT(cardOf(focusedUdid) &&
                                     cardOf(focusedUdid)->isAncestorOf(m_root.window()->activeFocusItem()),
                                 operationTimeLimitMs);
        QTest::keyClick(m_root.window(), Qt::Key_F);
        QCOMPARE(m_root.pageState()->favoriteSimulators(), QStringList{focusedUdid});
        QVERIFY(waitUntilLaidOut(m_root.window()));
        const qreal place = cardOf(focusedUdid)->mapToScene({}).y();
        const qreal scrolled = list->property("contentY").toReal();
        QVERIFY(scrolled > 0);

        const QString& changed = order.first();
        changeFromOutside({changed, QStringLiteral("Shutdown")});
        QTRY_COMPARE_WITH_TIMEOUT(m_root.pageState()->simulators()->isBooted(changed), false,
                                  operationTimeLimitMs);
        // The state shows at once, read from disk; the new name, which only a listing shows, tells
        // that the follow-up has run too.
        const QString renamed = QStringLiteral("Renamed iPhone");
        renameFromOutside(changed, renamed);
        QTRY_VERIFY_WITH_TIMEOUT(listedName(changed).startsWith(renamed), operationTimeLimitMs);

        QCOMPARE(shownOrder(), order);
        QVERIFY(waitUntilLaidOut(m_root.window()));
        QQuickItem* card = cardOf(focusedUdid);
        QVERIFY(card && card->isAncestorOf(m_root.window()->activeFocusItem()));
        QCOMPARE(card->mapToScene({}).y(), place);
        QCOMPARE(list->property("contentY").toReal(), scrolled);

        m_root.pageState()->fetchSimulators();
        QTRY_COMPARE_WITH_TIMEOUT(shownOrder().value(0), focusedUdid, operationTimeLimitMs);
    }

    // Where a set is missing and cannot be watched, the page would say on the console that it looks
    // every 30 s instead; without any set it neither watches, nor polls, nor says anything.
    void nothingWatchesOrPollsWithoutADeviceSet()
    {
        // The tools print a fixed listing and make no set.
        useSimulatedListing(m_folder, R"({"devices" : {"com.apple.CoreSimulator.SimRuntime.iOS-18-2" : [
            {"udid" : "A", "name" : "iPhone 16", "state" : "Shutdown"}]}})");
        CapturedStream errors(STDERR_FILENO);
        startApp(50ms);
        QVERIFY(!QDir(qEnvironmentVariable("HOME") + QStringLiteral("/Library")).exists());
        QTest::qWait(500); // ten quiet periods
        QCOMPARE(listingsRun(), 1);
        QVERIFY2(!errors.text().contains(QStringLiteral("Cannot watch")), qPrintable(errors.text()));
    }

    // While an erase runs, that card alone shows it running, to a screen reader too, until the list
    // shows what it changed.
    void commandProgressShowsOnThatCardWhileItRuns()
    {
        startApp();
        const QString udid = firstDeviceIn(QStringLiteral("Shutdown"));
        SimulatedCommandHold hold(m_folder, "ERASE", QStringLiteral("erase-held"));
        hold.holdNewRuns();
        QSignalSpy messages(m_root.pageState(), &SimulatorListPageState::messageShown);

        m_root.pageState()->run(simctl::DeviceVerb::Erase, udid);
        QTRY_COMPARE_WITH_TIMEOUT(processIdsIn(hold.heldRecord()).size(), 1, operationTimeLimitMs);
        QTRY_VERIFY_WITH_TIMEOUT(showsCommandProgress(cardOf(udid)), operationTimeLimitMs);
        QVERIFY(accessibleDescription(cardOf(udid)).endsWith(QStringLiteral(", Erasing…")));
        for (QQuickItem* other : cards())
            if (other != cardOf(udid))
                QVERIFY(!showsCommandProgress(other) && !showsBootProgress(other));
        QCOMPARE(messages.count(), 0);

        hold.release();
        QTRY_COMPARE_WITH_TIMEOUT(messages.count(), 1, operationTimeLimitMs);
        QCOMPARE(messages.front().front().toString(),
                 QStringLiteral("Successfully erased simulator with UUID: ") + udid);
        QVERIFY(cardOf(udid));
        QVERIFY(!showsCommandProgress(cardOf(udid)));
        QVERIFY(!accessibleDescription(cardOf(udid)).contains(QStringLiteral("Erasing")));
    }

    // From the press until the outcome, that card alone shows a boot running; Boot stays pressable.
    void bootProgressShowsOnThatCardUntilTheOutcome_data()
    {
        QTest::addColumn<int>("presses");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("success") << 1 << true;
        QTest::newRow("failure") << 1 << false;
        QTest::newRow("two presses, two boots") << 2 << true;
    }
    void bootProgressShowsOnThatCardUntilTheOutcome()
    {
        QFETCH(int, presses);
        QFETCH(bool, succeeds);
        startApp();
        const QString udid = firstDeviceIn(QStringLiteral("Shutdown"));
        QQuickItem* card = cardOf(udid);
        SimulatedCommandHold hold(m_folder, "BOOT", QStringLiteral("boot-%1").arg(QTest::currentDataTag()));
        hold.holdNewRuns();
        if (!succeeds)
            qputenv("VELKARO_SIMULATED_BOOT_EXIT_CODE", "1");
        QStringList messages;
        connect(m_root.pageState(), &SimulatorListPageState::messageShown, this,
                [&](const QString& text) { messages << text; });
        // Whether the device's row says it is booting at the moment each outcome is told.
        QList<bool> bootingAtOutcome;
        connect(m_root.pageState(), &SimulatorListPageState::messageShown, this, [&] {
            ListedDevicesModel* list = m_root.pageState()->simulators();
            for (int row = 0; row < list->rowCount(); ++row)
                if (list->index(row).data(ListedDevicesModel::UdidRole).toString() == udid)
                    bootingAtOutcome << list->index(row).data(ListedDevicesModel::IsBootingRole).toBool();
        });

        QQuickItem* boot = childNamed(card, QStringLiteral("bootButton"));
        for (int press = 0; press < presses; ++press)
            QTest::mouseClick(m_root.window(), Qt::LeftButton, {},
                              boot->mapToScene(QPointF(boot->width() / 2, 10)).toPoint());
        QTRY_VERIFY_WITH_TIMEOUT(showsBootProgress(card), operationTimeLimitMs);
        QAccessibleInterface* entry =
            QAccessible::queryAccessibleInterface(childNamed(card, QStringLiteral("entry")));
        QVERIFY(entry && entry->text(QAccessible::Description).endsWith(QStringLiteral(", Booting…")));
        for (QQuickItem* other : cards())
            if (other != card)
                QVERIFY(!showsBootProgress(other));
        QTRY_COMPARE_WITH_TIMEOUT(processIdsIn(hold.heldRecord()).size(), presses, operationTimeLimitMs);

        hold.release();
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), presses, operationTimeLimitMs);
        QCOMPARE(bootingAtOutcome.size(), presses);
        QCOMPARE(bootingAtOutcome.last(), false);
        if (presses > 1)
            QCOMPARE(bootingAtOutcome.first(), true);
        // Of two boots of one device the tools let one win, as CoreSimulator does.
        const QString outcome =
            succeeds ? QStringLiteral("Successfully booted") : QStringLiteral("Error booting");
        QVERIFY(std::any_of(messages.cbegin(), messages.cend(),
                            [&](const QString& text) { return text.startsWith(outcome); }));
        QTRY_VERIFY_WITH_TIMEOUT(cardOf(udid) && !showsBootProgress(cardOf(udid)), operationTimeLimitMs);
        if (succeeds)
            QTRY_COMPARE_WITH_TIMEOUT(shownState(udid), QStringLiteral("Booted"), operationTimeLimitMs);
    }
};

QTEST_MAIN(LiveStatesTest)
#include "live-states-test.moc"
