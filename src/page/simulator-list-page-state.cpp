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

template <typename Change> void SimulatorListPageState::changeState(Change&& change)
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
    const ListingTicket listing = startListing();
    const QPointer<SimulatorListPageState> self(this);
    try {
        const simctl::ListingOutput output = co_await simctl::listSimulators();
        if (!self)
            co_return;
        co_await favoritesLoadEndedOrOverdue();
        if (!self)
            co_return;
        finishListing(listing, output.devices(_favoriteSimulators));
    } catch (const std::exception& failure) {
        if (self)
            failListing(listing, failure);
    }
}

SimulatorListPageState::ListingTicket SimulatorListPageState::startListing()
{
    const ListingTicket listing{++m_listingsStarted};
    changeState([this] {
        _isLoading = true;
        _errorMessage.reset();
    });
    return listing;
}

// A listing that ends after a later-started one has ended would show older states than the page
// already shows, so it changes nothing.
bool SimulatorListPageState::isSuperseded(ListingTicket listing) const
{
    return listing.startOrder < m_newestEndedListing;
}

void SimulatorListPageState::finishListing(ListingTicket listing,
                                           std::vector<simctl::SimulatorDevice> devices)
{
    if (isSuperseded(listing))
        return;
    m_newestEndedListing = listing.startOrder;
    m_listedWithoutStoredFavorites = m_favoritesLoad != FavoritesLoad::Loaded;
    changeState([&] {
        _simulators.replace(std::move(devices));
        // An earlier-started listing may have failed while this one ran; its error is older news.
        _errorMessage.reset();
        _isLoading = false;
    });
}

void SimulatorListPageState::failListing(ListingTicket listing, const std::exception& failure)
{
    reportFailure(failure);
    if (isSuperseded(listing))
        return;
    m_newestEndedListing = listing.startOrder;
    changeState([&] {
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
    m_favoritesLoad = FavoritesLoad::Loading;
    m_favoritesWaitEnd.setRemainingTime(m_favoritesWaitLimit);
    try {
        PreferenceStore* store = co_await PreferenceStore::open();
        if (!self)
            co_return;
        adoptStoredFavorites(store->readTextList(favoriteSimulatorsKey).value_or(QStringList()));
    } catch (const TypeFailure& failure) {
        // A stored value that is not a list of texts holds no identifier to keep: the first save
        // may replace it.
        if (!self)
            co_return;
        adoptStoredFavorites({});
        reportFailure(failure);
    } catch (const std::exception& failure) {
        if (!self)
            co_return;
        m_favoritesLoad = FavoritesLoad::NotLoaded;
        emit favoritesSettled();
        reportFailure(failure);
    }
}

void SimulatorListPageState::adoptStoredFavorites(const QStringList& stored)
{
    _favoriteSimulators = withPendingToggles(stored, m_togglesBeforeLoad);
    m_togglesBeforeLoad.clear();
    m_favoritesLoad = FavoritesLoad::Loaded;
    markListedFavorites();
    if (m_listedWithoutStoredFavorites) {
        _simulators.putFavoritesFirst();
        m_listedWithoutStoredFavorites = false;
    }
    emit favoriteSimulatorsChanged();
    emit favoritesSettled();
}

QCoro::Task<> SimulatorListPageState::favoritesLoadEnded()
{
    if (m_favoritesLoad == FavoritesLoad::Loading)
        co_await qCoro(this, &SimulatorListPageState::favoritesSettled);
}

QCoro::Task<> SimulatorListPageState::favoritesLoadEndedOrOverdue()
{
    if (m_favoritesLoad == FavoritesLoad::Loading && !m_favoritesWaitEnd.hasExpired())
        co_await qCoro(
            this, &SimulatorListPageState::favoritesSettled,
            std::chrono::ceil<std::chrono::milliseconds>(m_favoritesWaitEnd.remainingTimeAsDuration()));
}

void SimulatorListPageState::markListedFavorites()
{
    const QSet<QString> favorites(_favoriteSimulators.cbegin(), _favoriteSimulators.cend());
    _simulators.markFavorites(favorites);
}

void SimulatorListPageState::_toggleFavorite(int row)
{
    const simctl::SimulatorDevice& device = _simulators.devices().at(static_cast<size_t>(row));
    const FavoriteToggle toggle{device.udid, !device.isFavorite};
    applyFavoriteToggle(_favoriteSimulators, toggle);
    if (m_favoritesLoad != FavoritesLoad::Loaded)
        m_togglesBeforeLoad.append(toggle);
    // Every card of that identifier changes with it, so that each mark keeps telling the truth.
    markListedFavorites();
    emit favoriteSimulatorsChanged();
    _saveFavoriteSimulators();
}

QCoro::Task<> SimulatorListPageState::_saveFavoriteSimulators()
{
    const QPointer<SimulatorListPageState> self(this);
    try {
        if (m_favoritesLoad == FavoritesLoad::NotLoaded)
            co_await _loadFavoriteSimulators();
        else
            co_await favoritesLoadEnded();
        if (!self || m_favoritesLoad != FavoritesLoad::Loaded)
            co_return; // never write over stored identifiers that this run has not seen
        PreferenceStore* store = co_await PreferenceStore::open();
        if (!self)
            co_return;
        store->writeTextList(favoriteSimulatorsKey, _favoriteSimulators);
    } catch (const std::exception& failure) {
        reportFailure(failure);
    }
}
