// SPDX-License-Identifier: MIT

#pragma once

#include "favorites/favorite-simulators.h"
#include "page/follow-up-schedule.h"
#include "page/page-timings.h"
#include "simctl/listing-remedy.h"
#include "simctl/settling-lister.h"
#include "simctl/simulator-device.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <qcorotask.h>

#include <chrono>
#include <exception>
#include <optional>
#include <vector>

// Keeps the page's list true: the listings that the user waits for (the start, refresh, after a
// boot) and quiet follow-ups, after the user's other commands and while the devices change
// elsewhere (Xcode, a terminal, a boot's later stages). Follow-ups show no progress and no error
// view (a failure goes to the console and leaves the list as it was), and bring the list up to date
// in place. Of those that the device set calls for, one runs at a time.
//
// Listings overlap, and the newest to start wins: one that ends after a later-started one has ended
// would show older states than the page already shows, so it changes nothing. A device's state read
// from its rewritten device.plist shows at once, ahead of the follow-up that the rewrite calls for;
// a listing that started before the read cannot have seen it and leaves it, one that started after
// it has the last word.
class DeviceListKeeper : public QObject {
    Q_OBJECT

public:
    // The listings mark and order the devices by these favourites.
    explicit DeviceListKeeper(FavoriteSimulators& favorites, QObject* parent = nullptr);

    // A listing that the user waits for.
    QCoro::Task<> list();
    // A listing after a command of the user's that changed the devices: where the list shows, it
    // takes them in place, quietly, as a follow-up does; where it does not (a failure shows, or a
    // listing that the user waits for runs), the user waits for this one too. Ends when the listing
    // has.
    QCoro::Task<> listInPlace();

    // Set while a listing that the user waits for has run longer than a listing should.
    [[nodiscard]] bool isSlow() const { return m_isSlow; }

    // The listing, notice and follow-up timings; before the first listing.
    void setTimings(const PageTimings& timings);

signals:
    // A listing that the user waits for has started.
    void started();
    // The newest listing's devices: a whole new list from a listing that the user waited for.
    void listed(const std::vector<simctl::SimulatorDevice>& devices);
    // The newest listing, which the user waited for, failed: its text form, what the tool wrote on
    // its standard error (empty when it wrote nothing, or did not run) and what to do about it.
    void failed(const QString& failure, const QString& toolWords,
                const std::optional<simctl::ListingRemedy>& remedy);
    // A follow-up's devices, for the list shown to take in place.
    void followedUp(const std::vector<simctl::SimulatorDevice>& devices);
    // A device's new state, read from its device.plist, for the list shown to take in place.
    void deviceStateRead(const QString& udid, const QString& state);
    void isSlowChanged();

private:
    struct Ticket {
        quint64 startOrder;
        quint64 changesHeardAtStart; // of the device set, by the follow-up schedule
    };
    // What the page shows of the listings that the user waited for.
    enum class Shown { Progress, Failure, List };
    struct StateRead {
        quint64 changesHeard; // of the device set, once the rewrite that held the state was heard
        QString state;
    };

    // A listing's devices as the page shows them: marked by the favourites known now, and first.
    [[nodiscard]] std::vector<simctl::SimulatorDevice>
    shownDevicesOf(const simctl::ListingOutput& output) const;
    [[nodiscard]] Ticket nextTicket();
    Ticket startUserListing();
    // Whether the listing is the newest to end; if it is, it owns what the page shows from now on.
    bool takesOver(Ticket listing);
    void finish(Ticket listing, std::vector<simctl::SimulatorDevice> devices);
    void fail(Ticket listing, const std::exception& failure);
    void setSlow(bool isSlow);

    void followDeviceSet();
    void onFollowUpDue();
    QCoro::Task<> followUp();
    void finishFollowUp(Ticket listing, std::vector<simctl::SimulatorDevice> devices);
    void followUpChangesMissed();
    void onDeviceStateRead(const QString& udid, const QString& state);
    // Gives the listing's devices the states read since it started, and forgets the ones read
    // before, which it has seen.
    void keepStatesReadSince(Ticket listing, std::vector<simctl::SimulatorDevice>& devices);

    FavoriteSimulators& m_favorites;
    simctl::SettlingLister m_lister;
    Shown m_shown = Shown::Progress;

    QTimer m_slowNotice;
    bool m_isSlow = false;

    quint64 m_listingsStarted = 0;
    quint64 m_newestEndedListing = 0; // start order of the latest-started listing that has ended
    quint64 m_changesHeardByShownList = 0;
    // User-started listings that have not ended. Follow-ups wait for them: one that started while
    // they ran would end as the newer listing, and the failure of one of theirs would no longer show.
    int m_userListingsRunning = 0;

    // Made once a device set exists; until then nothing is watched and nothing polls.
    FollowUpSchedule* m_followUpSchedule = nullptr;
    std::chrono::milliseconds m_followUpQuietPeriod = FollowUpSchedule::defaultQuietPeriod;
    // Follow-ups that have not ended. Those that the device set calls for wait for them; one after a
    // command runs at once, beside any, since one that started before the command may not see it.
    int m_followUpsRunning = 0;
    // A follow-up came due while it could not run: while another ran or the user waited for one.
    bool m_followUpMissed = false;
    // States read from disk that a listing which took over the list may not have seen yet.
    QHash<QString, StateRead> m_statesRead; // by device identifier
};
