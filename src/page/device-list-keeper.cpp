// SPDX-License-Identifier: MIT

#include "page/device-list-keeper.h"

#include "favorites/favorites-first.h"
#include "platform/command-failure.h"
#include "platform/failure-report.h"

#include <QFileInfo>
#include <QPointer>

DeviceListKeeper::DeviceListKeeper(FavoriteSimulators& favorites, QObject* parent)
    : QObject(parent)
    , m_favorites(favorites)
{
    m_slowNotice.setSingleShot(true);
    connect(&m_slowNotice, &QTimer::timeout, this, [this] { setSlow(m_shown == Shown::Progress); });
    setTimings({});
}

void DeviceListKeeper::setTimings(const PageTimings& timings)
{
    m_lister.setTimeLimit(timings.listingTimeLimit);
    m_lister.setSettlingPause(timings.settlingPause);
    m_slowNotice.setInterval(timings.slowListingNoticeDelay);
    m_followUpQuietPeriod = timings.followUpQuietPeriod;
}

QCoro::Task<> DeviceListKeeper::list()
{
    const Ticket listing = startUserListing();
    ++m_userListingsRunning;
    const QPointer<DeviceListKeeper> self(this);
    std::vector<simctl::SimulatorDevice> devices;
    try {
        const simctl::ListingOutput output = co_await m_lister.list();
        if (!self)
            co_return;
        co_await m_favorites.loadEndedOrOverdue();
        if (!self)
            co_return;
        devices = shownDevicesOf(output);
    } catch (const std::exception& failure) {
        if (self) {
            --m_userListingsRunning;
            fail(listing, failure);
        }
        co_return;
    }
    --m_userListingsRunning;
    finish(listing, std::move(devices));
    // Run whether or not a newer listing overtook this one: follow-ups that came due while listings
    // ran have waited for the last of them.
    followUpChangesMissed();
}

QCoro::Task<> DeviceListKeeper::listInPlace()
{
    if (m_shown == Shown::List && m_userListingsRunning == 0)
        co_await followUp();
    else
        co_await list();
}

std::vector<simctl::SimulatorDevice>
DeviceListKeeper::shownDevicesOf(const simctl::ListingOutput& output) const
{
    std::vector<simctl::SimulatorDevice> devices = output.devices();
    markFavoritesFirst(devices, FavoriteSet(m_favorites.identifiers()));
    return devices;
}

DeviceListKeeper::Ticket DeviceListKeeper::nextTicket()
{
    return {++m_listingsStarted, m_followUpSchedule ? m_followUpSchedule->changesHeard() : 0};
}

DeviceListKeeper::Ticket DeviceListKeeper::startUserListing()
{
    const Ticket listing = nextTicket();
    // This listing reads the devices after every change heard so far.
    m_followUpMissed = false;
    m_shown = Shown::Progress;
    emit started();
    if (!m_slowNotice.isActive() && !m_isSlow)
        m_slowNotice.start();
    return listing;
}

bool DeviceListKeeper::takesOver(Ticket listing)
{
    if (listing.startOrder < m_newestEndedListing)
        return false;
    m_newestEndedListing = listing.startOrder;
    m_changesHeardByShownList = listing.changesHeardAtStart;
    return true;
}

void DeviceListKeeper::finish(Ticket listing, std::vector<simctl::SimulatorDevice> devices)
{
    if (!takesOver(listing))
        return;
    keepStatesReadSince(listing, devices);
    m_shown = Shown::List;
    emit listed(devices);
    setSlow(false);
    followDeviceSet();
}

void DeviceListKeeper::fail(Ticket listing, const std::exception& failure)
{
    reportFailure(failure);
    // A failed listing read no devices: the list shown, if any, stays what it was read from.
    if (listing.startOrder < m_newestEndedListing)
        return;
    m_newestEndedListing = listing.startOrder;
    m_shown = Shown::Failure;
    emit failed(textFormOf(failure), standardErrorOf(failure), simctl::remedyForListingFailure(failure));
    setSlow(false);
}

void DeviceListKeeper::setSlow(bool isSlow)
{
    if (!isSlow)
        m_slowNotice.stop();
    if (m_isSlow == isSlow)
        return;
    m_isSlow = isSlow;
    emit isSlowChanged();
}

// The set is looked for after each listing rather than once at the start: on a machine whose tools
// have never run, the first listing is what creates it.
void DeviceListKeeper::followDeviceSet()
{
    if (m_followUpSchedule)
        return;
    const QString folder = simctl::deviceSetFolder();
    if (!QFileInfo(folder).isDir())
        return;
    m_followUpSchedule =
        new FollowUpSchedule(folder, m_followUpQuietPeriod, FollowUpSchedule::defaultPollInterval, this);
    connect(m_followUpSchedule, &FollowUpSchedule::due, this, &DeviceListKeeper::onFollowUpDue);
    connect(m_followUpSchedule, &FollowUpSchedule::deviceStateRead, this,
            &DeviceListKeeper::onDeviceStateRead);
}

void DeviceListKeeper::onFollowUpDue()
{
    if (m_followUpsRunning > 0 || m_userListingsRunning > 0 || m_shown == Shown::Progress) {
        m_followUpMissed = true;
        return;
    }
    // The error view stays until the user asks again.
    if (m_shown == Shown::List)
        followUp();
}

QCoro::Task<> DeviceListKeeper::followUp()
{
    const Ticket listing = nextTicket();
    ++m_followUpsRunning;
    const QPointer<DeviceListKeeper> self(this);
    try {
        const simctl::ListingOutput output = co_await m_lister.list();
        if (!self)
            co_return;
        --m_followUpsRunning;
        finishFollowUp(listing, shownDevicesOf(output));
    } catch (const std::exception& failure) {
        if (!self)
            co_return;
        --m_followUpsRunning;
        reportFailure(failure);
    }
    followUpChangesMissed();
}

void DeviceListKeeper::finishFollowUp(Ticket listing, std::vector<simctl::SimulatorDevice> devices)
{
    // A refresh that started since owns the list now, whether it has ended or not.
    if (m_shown != Shown::List || !takesOver(listing))
        return;
    keepStatesReadSince(listing, devices);
    emit followedUp(devices);
}

// Runs the follow-up that came due while it could not run, unless the list shown now was read
// after every change heard.
void DeviceListKeeper::followUpChangesMissed()
{
    if (!m_followUpMissed || m_followUpsRunning > 0 || m_userListingsRunning > 0 || m_shown != Shown::List)
        return;
    m_followUpMissed = false;
    if (m_followUpSchedule && m_followUpSchedule->changesHeard() > m_changesHeardByShownList)
        followUp();
}

void DeviceListKeeper::onDeviceStateRead(const QString& udid, const QString& state)
{
    m_statesRead.insert(udid, {m_followUpSchedule->changesHeard(), state});
    emit deviceStateRead(udid, state);
}

void DeviceListKeeper::keepStatesReadSince(Ticket listing, std::vector<simctl::SimulatorDevice>& devices)
{
    m_statesRead.removeIf([&](QHash<QString, StateRead>::iterator read) {
        return read->changesHeard <= listing.changesHeardAtStart;
    });
    if (m_statesRead.isEmpty())
        return;
    for (simctl::SimulatorDevice& device : devices) {
        const auto read = m_statesRead.constFind(device.udid);
        if (read != m_statesRead.cend())
            device.state = read->state;
    }
}
