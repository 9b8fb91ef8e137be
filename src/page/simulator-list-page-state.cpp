// SPDX-License-Identifier: MIT

#include "page/simulator-list-page-state.h"

#include "platform/failure-report.h"
#include "platform/failure.h"
#include "platform/preference-store.h"
#include "simctl/simulator-boot.h"
#include "simctl/simulator-listing.h"
#include "simctl/simulator-shutdown.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QSet>
#include <qcorosignal.h>

SimulatorListPageState::SimulatorListPageState(QObject* parent)
    : QObject(parent)
{
    _slowListingNotice.setSingleShot(true);
    _slowListingNotice.setInterval(_defaultSlowListingNoticeDelay);
    connect(&_slowListingNotice, &QTimer::timeout, this, [this] { _setListingSlow(_isLoading); });
}

void SimulatorListPageState::componentComplete()
{
    fetchSimulators();
    _loadFavoriteSimulators();
}

void SimulatorListPageState::fetchSimulators()
{
    _fetchSimulators();
}

void SimulatorListPageState::bootSimulator(const QString& udid)
{
    _bootSimulator(udid);
}

void SimulatorListPageState::shutdownSimulator(const QString& udid)
{
    _shutdownSimulator(udid);
}

void SimulatorListPageState::copyToClipboard(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

void SimulatorListPageState::toggleFavorite(int row)
{
    const QModelIndex listed = _shownSimulators.mapToSource(_shownSimulators.index(row, 0));
    if (listed.isValid())
        _toggleFavorite(listed.row());
}

void SimulatorListPageState::setFilterText(const QString& text)
{
    if (text == _shownSimulators.text())
        return;
    _changeState([&] { _shownSimulators.setText(text); });
    emit filterTextChanged();
}

void SimulatorListPageState::openFilter()
{
    if (_isFilterOpen)
        return;
    _isFilterOpen = true;
    emit isFilterOpenChanged();
}

void SimulatorListPageState::closeFilter()
{
    setFilterText({});
    if (!_isFilterOpen)
        return;
    _isFilterOpen = false;
    emit isFilterOpenChanged();
}

SimulatorListPageState::BodyState SimulatorListPageState::_buildBody() const
{
    if (_isLoading)
        return BodyState::Loading;
    if (_errorMessage)
        return BodyState::Failed;
    if (_simulators.isEmpty())
        return BodyState::Empty;
    if (_shownSimulators.rowCount() == 0)
        return BodyState::NoMatch;
    return BodyState::Listed;
}

template <typename Change> void SimulatorListPageState::_changeState(Change&& change)
{
    const bool wasLoading = _isLoading;
    const std::optional<QString> previousError = _errorMessage;
    const BodyState previousBody = _buildBody();
    std::forward<Change>(change)();
    if (_isLoading != wasLoading)
        emit isLoadingChanged();
    if (_errorMessage != previousError)
        emit errorMessageChanged();
    if (_buildBody() != previousBody)
        emit bodyStateChanged();
}

QCoro::Task<> SimulatorListPageState::_fetchSimulators()
{
    const ListingTicket listing = _startListing();
    ++_userListingsRunning;
    const QPointer<SimulatorListPageState> self(this);
    std::vector<simctl::SimulatorDevice> devices;
    try {
        const simctl::ListingOutput output = co_await _lister.list();
        if (!self)
            co_return;
        co_await _favoritesLoadEndedOrOverdue();
        if (!self)
            co_return;
        devices = output.devices(_favoriteSimulators);
    } catch (const std::exception& failure) {
        if (self) {
            --_userListingsRunning;
            _failListing(listing, failure);
        }
        co_return;
    }
    --_userListingsRunning;
    _finishListing(listing, std::move(devices));
    // Run whether or not a newer listing overtook this one: follow-ups that came due while listings
    // ran have waited for the last of them.
    _followUpChangesMissed();
}

SimulatorListPageState::ListingTicket SimulatorListPageState::_nextListingTicket()
{
    return {++_listingsStarted, _followUpSchedule ? _followUpSchedule->changesHeard() : 0};
}

SimulatorListPageState::ListingTicket SimulatorListPageState::_startListing()
{
    const ListingTicket listing = _nextListingTicket();
    // This listing reads the devices after every change heard so far.
    _followUpMissed = false;
    _changeState([this] {
        _isLoading = true;
        _errorMessage.reset();
        _errorRemedy.reset();
    });
    if (!_slowListingNotice.isActive() && !_isListingSlow)
        _slowListingNotice.start();
    return listing;
}

void SimulatorListPageState::_setListingSlow(bool isSlow)
{
    if (!isSlow)
        _slowListingNotice.stop();
    if (_isListingSlow == isSlow)
        return;
    _isListingSlow = isSlow;
    emit isListingSlowChanged();
}

// A listing that ends after a later-started one has ended would show older states than the page
// already shows, so it changes nothing.
bool SimulatorListPageState::_isSuperseded(ListingTicket listing) const
{
    return listing.startOrder < _newestEndedListing;
}

void SimulatorListPageState::_finishListing(ListingTicket listing,
                                            std::vector<simctl::SimulatorDevice> devices)
{
    if (_isSuperseded(listing))
        return;
    _newestEndedListing = listing.startOrder;
    _changesHeardByShownList = listing.changesHeardAtStart;
    _listedWithoutStoredFavorites = _favoritesLoad != FavoritesLoad::Loaded;
    _changeState([&] {
        _simulators.replace(std::move(devices));
        // An earlier-started listing may have failed while this one ran; its error is older news.
        _errorMessage.reset();
        _errorRemedy.reset();
        _isLoading = false;
    });
    _setListingSlow(false);
    _followDeviceSet();
}

void SimulatorListPageState::_failListing(ListingTicket listing, const std::exception& failure)
{
    reportFailure(failure);
    if (_isSuperseded(listing))
        return;
    _newestEndedListing = listing.startOrder;
    _changeState([&] {
        _errorMessage = QStringLiteral("Error fetching simulators: ") + textFormOf(failure);
        _errorRemedy = simctl::remedyForListingFailure(failure);
        _isLoading = false;
    });
    _setListingSlow(false);
}

// The set is looked for after each listing rather than once at the start: on a machine whose tools
// have never run, the first listing is what creates it.
void SimulatorListPageState::_followDeviceSet()
{
    if (_followUpSchedule)
        return;
    const QString folder = simctl::deviceSetFolder();
    if (!QFileInfo(folder).isDir())
        return;
    _followUpSchedule = new FollowUpSchedule(folder, _followUpQuietPeriod, this);
    connect(_followUpSchedule, &FollowUpSchedule::due, this, &SimulatorListPageState::_onFollowUpDue);
}

bool SimulatorListPageState::_showsList() const
{
    const BodyState body = _buildBody();
    return body == BodyState::Listed || body == BodyState::Empty || body == BodyState::NoMatch;
}

void SimulatorListPageState::_onFollowUpDue()
{
    if (_isFollowingUp || _isLoading || _userListingsRunning > 0) {
        _followUpMissed = true;
        return;
    }
    // The error view stays until the user asks again.
    if (_showsList())
        _followUpSimulators();
}

QCoro::Task<> SimulatorListPageState::_followUpSimulators()
{
    const ListingTicket listing = _nextListingTicket();
    _isFollowingUp = true;
    const QPointer<SimulatorListPageState> self(this);
    try {
        const simctl::ListingOutput output = co_await _lister.list();
        if (!self)
            co_return;
        _isFollowingUp = false;
        _finishFollowUp(listing, output.devices(_favoriteSimulators));
    } catch (const std::exception& failure) {
        if (!self)
            co_return;
        _isFollowingUp = false;
        reportFailure(failure);
    }
    _followUpChangesMissed();
}

void SimulatorListPageState::_finishFollowUp(ListingTicket listing,
                                             std::vector<simctl::SimulatorDevice> devices)
{
    // A refresh that started since owns the list now, whether it has ended or not.
    if (_isSuperseded(listing) || !_showsList())
        return;
    _newestEndedListing = listing.startOrder;
    _changesHeardByShownList = listing.changesHeardAtStart;
    _listedWithoutStoredFavorites = _favoritesLoad != FavoritesLoad::Loaded;
    _changeState([&] { _simulators.update(std::move(devices)); });
}

// Runs the follow-up that came due while it could not run, unless the list shown now was read
// after every change heard.
void SimulatorListPageState::_followUpChangesMissed()
{
    if (!_followUpMissed || _isFollowingUp || _userListingsRunning > 0 || !_showsList())
        return;
    _followUpMissed = false;
    if (_followUpSchedule && _followUpSchedule->changesHeard() > _changesHeardByShownList)
        _followUpSimulators();
}

QCoro::Task<> SimulatorListPageState::_bootSimulator(QString udid)
{
    const QPointer<SimulatorListPageState> self(this);
    _simulators.bootStarted(udid);
    const simctl::CommandOutcome outcome = co_await simctl::bootSimulator(udid);
    if (!self)
        co_return; // the window has gone: there is no page left to tell
    _simulators.bootEnded(udid);
    if (outcome.succeeded)
        fetchSimulators();
    _showMessage(outcome.message);
}

QCoro::Task<> SimulatorListPageState::_shutdownSimulator(QString udid)
{
    const QPointer<SimulatorListPageState> self(this);
    const simctl::CommandOutcome outcome = co_await simctl::shutdownSimulator(udid);
    if (!self)
        co_return; // the window has gone: there is no page left to tell
    if (outcome.succeeded)
        fetchSimulators();
    _showMessage(outcome.message);
}

void SimulatorListPageState::_showMessage(const QString& text)
{
    emit messageShown(text);
}

// A load that fails is not retried on its own; the next save tries again before it writes.
QCoro::Task<> SimulatorListPageState::_loadFavoriteSimulators()
{
    const QPointer<SimulatorListPageState> self(this);
    _favoritesLoad = FavoritesLoad::Loading;
    _favoritesWaitEnd.setRemainingTime(_favoritesWaitLimit);
    try {
        PreferenceStore* store = co_await PreferenceStore::open();
        if (!self)
            co_return;
        _adoptStoredFavorites(store->readTextList(favoriteSimulatorsKey).value_or(QStringList()));
    } catch (const TypeFailure& failure) {
        // A stored value that is not a list of texts holds no identifier to keep: the first save
        // may replace it.
        if (!self)
            co_return;
        _adoptStoredFavorites({});
        reportFailure(failure);
    } catch (const std::exception& failure) {
        if (!self)
            co_return;
        _favoritesLoad = FavoritesLoad::NotLoaded;
        emit _favoritesSettled.settled();
        reportFailure(failure);
    }
}

void SimulatorListPageState::_adoptStoredFavorites(const QStringList& stored)
{
    _favoriteSimulators = withPendingToggles(stored, _togglesBeforeLoad);
    _togglesBeforeLoad.clear();
    _favoritesLoad = FavoritesLoad::Loaded;
    _markListedFavorites();
    if (_listedWithoutStoredFavorites) {
        _simulators.putFavoritesFirst();
        _listedWithoutStoredFavorites = false;
    }
    emit favoriteSimulatorsChanged();
    emit _favoritesSettled.settled();
}

QCoro::Task<> SimulatorListPageState::_favoritesLoadEnded()
{
    if (_favoritesLoad == FavoritesLoad::Loading)
        co_await qCoro(&_favoritesSettled, &FavoritesSettled::settled);
}

QCoro::Task<> SimulatorListPageState::_favoritesLoadEndedOrOverdue()
{
    if (_favoritesLoad == FavoritesLoad::Loading && !_favoritesWaitEnd.hasExpired())
        co_await qCoro(
            &_favoritesSettled, &FavoritesSettled::settled,
            std::chrono::ceil<std::chrono::milliseconds>(_favoritesWaitEnd.remainingTimeAsDuration()));
}

void SimulatorListPageState::_markListedFavorites()
{
    const QSet<QString> favorites(_favoriteSimulators.cbegin(), _favoriteSimulators.cend());
    _simulators.markFavorites(favorites);
}

void SimulatorListPageState::_toggleFavorite(int row)
{
    const simctl::SimulatorDevice& device = _simulators.devices().at(static_cast<size_t>(row));
    const FavoriteToggle toggle{device.udid, !device.isFavorite};
    applyFavoriteToggle(_favoriteSimulators, toggle);
    if (_favoritesLoad != FavoritesLoad::Loaded)
        _togglesBeforeLoad.append(toggle);
    // Every card of that identifier changes with it, so that each mark keeps telling the truth.
    _markListedFavorites();
    emit favoriteSimulatorsChanged();
    _saveFavoriteSimulators();
}

QCoro::Task<> SimulatorListPageState::_saveFavoriteSimulators()
{
    const QPointer<SimulatorListPageState> self(this);
    try {
        if (_favoritesLoad == FavoritesLoad::NotLoaded) {
            // A heart press never moves a card, not even by the load that it starts here: the list
            // takes the stored favourites' order at the next listing.
            _listedWithoutStoredFavorites = false;
            co_await _loadFavoriteSimulators();
        } else {
            co_await _favoritesLoadEnded();
        }
        if (!self || _favoritesLoad != FavoritesLoad::Loaded)
            co_return; // never write over stored identifiers that this run has not seen
        PreferenceStore* store = co_await PreferenceStore::open();
        if (!self)
            co_return;
        store->writeTextList(favoriteSimulatorsKey, _favoriteSimulators);
    } catch (const std::exception& failure) {
        reportFailure(failure);
    }
}
