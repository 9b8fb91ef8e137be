// SPDX-License-Identifier: MIT

#pragma once

#include "favorites/favorite-list.h"
#include "page/favorites-settled.h"
#include "page/follow-up-schedule.h"
#include "page/simulator-filter-model.h"
#include "page/simulator-list-model.h"
#include "simctl/listing-remedy.h"
#include "simctl/simulator-lister.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QQmlParserStatus>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

#include <chrono>
#include <optional>

// The page's state and the only holder of what changes. QML reads its properties and calls its
// commands; each command starts an operation and returns without waiting for it.
// Names: private data members and functions begin with "_" (_isLoading, _fetchSimulators); public
// ones, and with them everything that QML sees, do not.
class SimulatorListPageState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    Q_PROPERTY(SimulatorListModel* simulators READ simulators CONSTANT)
    // The devices that the filter lets through, which the list shows.
    Q_PROPERTY(SimulatorFilterModel* shownSimulators READ shownSimulators CONSTANT)
    Q_PROPERTY(QString filterText READ filterText WRITE setFilterText NOTIFY filterTextChanged)
    Q_PROPERTY(bool isFilterOpen READ isFilterOpen NOTIFY isFilterOpenChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    // Set while a listing that the user waits for has run longer than a listing should.
    Q_PROPERTY(bool isListingSlow READ isListingSlow NOTIFY isListingSlowChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    // What the user can do about the failure, and the command for it; empty where nothing is known.
    Q_PROPERTY(QString errorHint READ errorHint NOTIFY errorMessageChanged)
    Q_PROPERTY(QString errorHintCommand READ errorHintCommand NOTIFY errorMessageChanged)
    Q_PROPERTY(BodyState bodyState READ bodyState NOTIFY bodyStateChanged)
    Q_PROPERTY(QStringList favoriteSimulators READ favoriteSimulators NOTIFY favoriteSimulatorsChanged)

public:
    // What the page body shows; the first that holds wins, in this order.
    // NoMatch: devices are listed, but the filter lets none of them through.
    enum class BodyState { Loading, Failed, Empty, NoMatch, Listed };
    Q_ENUM(BodyState)

    explicit SimulatorListPageState(QObject* parent = nullptr);

    [[nodiscard]] SimulatorListModel* simulators() { return &_simulators; }
    [[nodiscard]] SimulatorFilterModel* shownSimulators() { return &_shownSimulators; }
    [[nodiscard]] QString filterText() const { return _shownSimulators.text(); }
    void setFilterText(const QString& text);
    [[nodiscard]] bool isFilterOpen() const { return _isFilterOpen; }
    [[nodiscard]] bool isLoading() const { return _isLoading; }
    [[nodiscard]] bool isListingSlow() const { return _isListingSlow; }
    [[nodiscard]] QString errorMessage() const { return _errorMessage.value_or(QString()); }
    [[nodiscard]] QString errorHint() const { return _errorRemedy ? _errorRemedy->advice : QString(); }
    [[nodiscard]] QString errorHintCommand() const
    {
        return _errorRemedy ? _errorRemedy->command : QString();
    }
    [[nodiscard]] BodyState bodyState() const { return _buildBody(); }
    [[nodiscard]] QStringList favoriteSimulators() const { return _favoriteSimulators; }

    Q_INVOKABLE void fetchSimulators();
    Q_INVOKABLE void bootSimulator(const QString& udid);
    // row: the row of the list shown, through the filter.
    Q_INVOKABLE void toggleFavorite(int row);
    Q_INVOKABLE void openFilter();
    // Closing clears the filter: every device shows again.
    Q_INVOKABLE void closeFilter();
    Q_INVOKABLE void shutdownSimulator(const QString& udid);
    Q_INVOKABLE void copyToClipboard(const QString& text);

    // The start hook: runs once, when QML has set the page state up and before the first frame.
    void classBegin() override {}
    void componentComplete() override;

    // How long a listing holds its output for the favourites load that the start hook begins. Tests
    // that hold the store on purpose set it so that the hold, not the machine's speed, decides.
    void setFavoritesWaitLimit(std::chrono::milliseconds limit) { _favoritesWaitLimit = limit; }
    // How long the device set must stay unchanged before a follow-up listing runs. Tests that make
    // a burst of changes set it so that the burst, not the machine's speed, decides.
    void setFollowUpQuietPeriod(std::chrono::milliseconds period) { _followUpQuietPeriod = period; }
    // How long a listing may take before it is given up, how long the user waits before the page
    // says that it is still waiting, and the pause before a listing is looked at again while the
    // simulator service settles. Tests that hold the tool on purpose shorten them.
    void setListingTimeLimit(std::chrono::milliseconds limit) { _lister.setTimeLimit(limit); }
    void setSlowListingNoticeDelay(std::chrono::milliseconds delay) { _slowListingNotice.setInterval(delay); }
    void setSettlingPause(std::chrono::milliseconds pause) { _lister.setSettlingPause(pause); }

signals:
    void isLoadingChanged();
    void isListingSlowChanged();
    void errorMessageChanged();
    void bodyStateChanged();
    void favoriteSimulatorsChanged();
    void filterTextChanged();
    void isFilterOpenChanged();
    // A transient message for the message bar at the bottom of the window.
    void messageShown(const QString& text);

private:
    struct ListingTicket {
        quint64 startOrder;
        quint64 changesHeardAtStart; // of the device set, by the follow-up schedule
    };

    QCoro::Task<> _fetchSimulators();
    QCoro::Task<> _bootSimulator(QString udid);
    QCoro::Task<> _shutdownSimulator(QString udid);
    void _showMessage(const QString& text);
    QCoro::Task<> _loadFavoriteSimulators();
    void _toggleFavorite(int row);
    QCoro::Task<> _saveFavoriteSimulators();

    // Whether the stored favourites are known. Until they are, a save could replace identifiers
    // that this run never saw, and a listing would mark devices from an incomplete list.
    enum class FavoritesLoad { NotLoaded, Loading, Loaded };
    QCoro::Task<> _favoritesLoadEnded();
    // A listing holds its output for the load for a while, so that stored favourites come first
    // from the first listed frame, but a store that never answers (a hung network home folder)
    // must not keep the list from the user: after the limit the list shows with the favourites
    // known so far, and the load, when it ends, brings the marks and the order up to date.
    static constexpr std::chrono::milliseconds _defaultFavoritesWaitLimit{2000};
    QCoro::Task<> _favoritesLoadEndedOrOverdue();
    void _adoptStoredFavorites(const QStringList& stored);
    void _markListedFavorites();
    [[nodiscard]] BodyState _buildBody() const;

    // Applies a change and announces, once each, the properties that it changed.
    template <typename Change> void _changeState(Change&& change);

    ListingTicket _startListing();
    [[nodiscard]] ListingTicket _nextListingTicket();
    [[nodiscard]] bool _isSuperseded(ListingTicket listing) const;
    void _finishListing(ListingTicket listing, std::vector<simctl::SimulatorDevice> devices);
    void _failListing(ListingTicket listing, const std::exception& failure);
    void _setListingSlow(bool isSlow);

    // Follow-up listings keep a shown list true while the devices change elsewhere (Xcode, a
    // terminal, a boot's later stages). They are quiet: no progress indicator, no error view (a
    // failure goes to the console and leaves the list as it was); they bring the list up to date in
    // place and take part in the newest-listing-wins rule like any listing. One runs at a time.
    void _followDeviceSet();
    void _onFollowUpDue();
    [[nodiscard]] bool _showsList() const;
    QCoro::Task<> _followUpSimulators();
    void _finishFollowUp(ListingTicket listing, std::vector<simctl::SimulatorDevice> devices);
    void _followUpChangesMissed();

    SimulatorListModel _simulators;
    SimulatorFilterModel _shownSimulators{&_simulators};
    bool _isFilterOpen = false;
    bool _isLoading = true;
    std::optional<QString> _errorMessage;
    std::optional<simctl::ListingRemedy> _errorRemedy;
    simctl::SimulatorLister _lister;
    static constexpr std::chrono::milliseconds _defaultSlowListingNoticeDelay{10'000};
    QTimer _slowListingNotice;
    bool _isListingSlow = false;
    // User-started listings that have not ended. Follow-ups wait for them: one that started while they
    // ran would end as the newer listing, and the failure of one of theirs would no longer show.
    int _userListingsRunning = 0;
    QStringList _favoriteSimulators;

    FavoritesLoad _favoritesLoad = FavoritesLoad::NotLoaded;
    FavoritesSettled _favoritesSettled{this};
    std::chrono::milliseconds _favoritesWaitLimit = _defaultFavoritesWaitLimit;
    QDeadlineTimer _favoritesWaitEnd;
    QList<FavoriteToggle> _togglesBeforeLoad;
    // The list shown was sorted without the stored favourites.
    bool _listedWithoutStoredFavorites = false;

    quint64 _listingsStarted = 0;
    quint64 _newestEndedListing = 0; // start order of the latest-started listing that has ended
    quint64 _changesHeardByShownList = 0;

    // Made once a device set exists; until then nothing is watched and nothing polls.
    FollowUpSchedule* _followUpSchedule = nullptr;
    std::chrono::milliseconds _followUpQuietPeriod = FollowUpSchedule::defaultQuietPeriod;
    bool _isFollowingUp = false;
    // A follow-up came due while it could not run: while another ran or the page was loading.
    bool _followUpMissed = false;
};
