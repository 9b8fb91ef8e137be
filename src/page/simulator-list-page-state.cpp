// SPDX-License-Identifier: MIT

#include "page/simulator-list-page-state.h"

#include "platform/failure-report.h"
#include "platform/failure.h"
#include "platform/preference-store.h"
#include "simctl/simulator-boot.h"
#include "simctl/simulator-listing.h"

#include <QPointer>
#include <QSet>
#include <qcorosignal.h>

SimulatorListPageState::SimulatorListPageState(QObject* parent)
    : QObject(parent)
{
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

void SimulatorListPageState::toggleFavorite(int row)
{
    if (row >= 0 && row < _simulators.rowCount())
        _toggleFavorite(row);
}

SimulatorListPageState::BodyState SimulatorListPageState::_buildBody() const
{
    if (_isLoading)
        return BodyState::Loading;
    if (_errorMessage)
        return BodyState::Failed;
    if (_simulators.isEmpty())
        return BodyState::Empty;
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
    const QPointer<SimulatorListPageState> self(this);
    try {
        const simctl::ListingOutput output = co_await simctl::listSimulators();
        if (!self)
            co_return;
        co_await _favoritesLoadEndedOrOverdue();
        if (!self)
            co_return;
        _finishListing(listing, output.devices(_favoriteSimulators));
    } catch (const std::exception& failure) {
        if (self)
            _failListing(listing, failure);
    }
}

SimulatorListPageState::ListingTicket SimulatorListPageState::_startListing()
{
    const ListingTicket listing{++_listingsStarted};
    _changeState([this] {
        _isLoading = true;
        _errorMessage.reset();
    });
    return listing;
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
    _listedWithoutStoredFavorites = _favoritesLoad != FavoritesLoad::Loaded;
    _changeState([&] {
        _simulators.replace(std::move(devices));
        // An earlier-started listing may have failed while this one ran; its error is older news.
        _errorMessage.reset();
        _isLoading = false;
    });
}

void SimulatorListPageState::_failListing(ListingTicket listing, const std::exception& failure)
{
    reportFailure(failure);
    if (_isSuperseded(listing))
        return;
    _newestEndedListing = listing.startOrder;
    _changeState([&] {
        _errorMessage = QStringLiteral("Error fetching simulators: ") + textFormOf(failure);
        _isLoading = false;
    });
}

QCoro::Task<> SimulatorListPageState::_bootSimulator(QString udid)
{
    const QPointer<SimulatorListPageState> self(this);
    const simctl::BootOutcome outcome = co_await simctl::bootSimulator(std::move(udid));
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
        if (_favoritesLoad == FavoritesLoad::NotLoaded)
            co_await _loadFavoriteSimulators();
        else
            co_await _favoritesLoadEnded();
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
