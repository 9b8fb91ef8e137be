// SPDX-License-Identifier: MIT

#include "page/simulator-list-page-state.h"

#include "favorites/favorite-set.h"
#include "material/shown-beginning.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlEngine>

// Ties a page of simulators together: it listens to the listings, the favourites and the commands
// on devices and apps, and turns what they tell into model updates and page signals. With QML,
// classBegin() takes the environment and componentComplete() then starts the first listing and the
// load of the favourites. Changes that can alter the loading, the error or the body pass through
// _changeState(), which announces the differences. _listedWithoutStoredFavorites remembers that
// the list came before the stored favourites, so that their arrival may reorder it once.
SimulatorListPageState::SimulatorListPageState(QObject* parent)
    : QObject(parent)
{
    connect(&_listings, &DeviceListKeeper::started, this, &SimulatorListPageState::_showListingStarted);
    connect(&_listings, &DeviceListKeeper::listed, this, &SimulatorListPageState::_showListed);
    connect(&_listings, &DeviceListKeeper::failed, this, &SimulatorListPageState::_showListingFailed);
    connect(&_listings, &DeviceListKeeper::followedUp, this, &SimulatorListPageState::_showFollowUp);
    connect(&_listings, &DeviceListKeeper::deviceStateRead, this, &SimulatorListPageState::_showDeviceState);
    connect(&_listings, &DeviceListKeeper::isSlowChanged, this,
            &SimulatorListPageState::isListingSlowChanged);
    connect(&_favoriteSimulators, &FavoriteSimulators::changed, this,
            &SimulatorListPageState::_showFavorites);
    connect(&_favoriteSimulators, &FavoriteSimulators::saveFailed, this,
            &SimulatorListPageState::_showFavoritesNotSaved);
    connect(&_deviceCommands, &DeviceCommands::bootStarted, &_simulators, &ListedDevicesModel::bootStarted);
    connect(&_deviceCommands, &DeviceCommands::bootEnded, &_simulators, &ListedDevicesModel::bootEnded);
    connect(&_deviceCommands, &DeviceCommands::commandStarted, &_simulators,
            &ListedDevicesModel::commandStarted);
    connect(&_deviceCommands, &DeviceCommands::commandEnded, &_simulators, &ListedDevicesModel::commandEnded);
    connect(&_deviceCommands, &DeviceCommands::devicesChanged, this,
            &SimulatorListPageState::fetchSimulators);
    connect(&_deviceCommands, &DeviceCommands::ended, this, &SimulatorListPageState::_showMessage);
    connect(&_deviceCommands, &DeviceCommands::removed, this, &SimulatorListPageState::_forgetFavorite);
    connect(&_deviceCommands, &DeviceCommands::created, this, &SimulatorListPageState::_awaitNewDevice);
    _runAppCommands();
}

// The apps view asks; the page's runner of app commands runs and tells.
void SimulatorListPageState::_runAppCommands()
{
    // What the apps view has to say and how app commands ended reach the user by the same way as
    // the messages of device commands.
    connect(&_deviceApps, &DeviceApps::messageShown, this, &SimulatorListPageState::_showMessage);
    connect(&_appCommands, &AppCommands::ended, this, &SimulatorListPageState::_showMessage);
    connect(&_deviceApps, &DeviceApps::commandAsked, this,
            [this](apps::AppVerb verb, const apps::AppRequest& request, bool deviceIsBooted) {
                _appCommands.run(verb, request, deviceIsBooted);
            });
    connect(&_deviceApps, &DeviceApps::installAsked, this,
            [this](const QString& udid, const QString& path, bool deviceIsBooted) {
                _appCommands.install(udid, path, deviceIsBooted);
            });
    connect(&_deviceApps, &DeviceApps::dataClearAsked, this,
            [this](const QString& udid, const QString& bundleIdentifier, bool deviceIsBooted) {
                _appCommands.clearData(udid, bundleIdentifier, deviceIsBooted);
            });
    connect(&_deviceApps, &DeviceApps::folderAsked, this,
            [this](const QString& udid, const QString& bundleIdentifier, DeviceApps::AppFolder which,
                   const QString& groupIdentifier) {
                // The view and the runner each have their own enum of folders. Whatever is neither
                // the data nor the bundle folder is taken as a group's, the one case that the
                // group identifier tells apart.
                const AppCommands::Folder folder =
                    which == DeviceApps::AppFolder::DataFolder     ? AppCommands::Folder::Data
                    : which == DeviceApps::AppFolder::BundleFolder ? AppCommands::Folder::Bundle
                                                                   : AppCommands::Folder::Group;
                _appCommands.openFolder(udid, bundleIdentifier, folder, groupIdentifier);
            });
}

SimulatorListPageState::SimulatorListPageState(const PageEnvironment& environment, QObject* parent)
    : SimulatorListPageState(parent)
{
    // The constructor delegated to has made the connections by now, so a signal that these
    // settings cause is already heard.
    _useEnvironment(environment);
}

void SimulatorListPageState::_useEnvironment(const PageEnvironment& environment)
{
    _favoriteSimulators.setStore(environment.store);
    _favoriteSimulators.setWaitLimit(environment.timings.favoritesWaitLimit);
    _listings.setTimings(environment.timings);
    // Device commands and app commands share one time limit.
    _deviceCommands.setTimeLimit(environment.timings.commandTimeLimit);
    _appCommands.setTimeLimit(environment.timings.commandTimeLimit);
}

void SimulatorListPageState::classBegin()
{
    // QML calls this before it sets the object's properties. An engine that was given no
    // environment yields the default one, without a store.
    _useEnvironment(PageEnvironment::of(qmlEngine(this)));
}

void SimulatorListPageState::componentComplete()
{
    // Listing and load may end in either order. If the list is shown first, _showListed() notes it
    // and _showFavorites() moves the favourites to the front later.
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

void SimulatorListPageState::run(simctl::DeviceVerb verb, const QString& udid, const QString& name)
{
    simctl::DeviceRequest request;
    // A new device has no udid yet: everything comes from the form, and the udid and name passed
    // in are ignored.
    if (verb == simctl::DeviceVerb::Create) {
        request.name = _newDevice.name().trimmed();
        request.deviceTypeIdentifier = _newDevice.deviceTypeIdentifier();
        request.runtimeIdentifier = _newDevice.runtimeIdentifier();
    } else {
        request.udid = udid;
        // Taken from the list as it is now; a device that is not listed counts as not booted and
        // has an empty listed name.
        request.isBooted = _simulators.isBooted(udid);
        request.listedName = _simulators.nameOf(udid);
        request.name = name.trimmed();
    }
    // The name is trimmed by now, so one of blanks alone ends here without a message.
    if (simctl::needsName(verb) && request.name.isEmpty())
        return;
    _deviceCommands.run(verb, std::move(request));
}

void SimulatorListPageState::copyToClipboard(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

void SimulatorListPageState::toggleFavorite(const QString& udid)
{
    // A udid without a row is ignored, so that no favourite comes about that the user can't see.
    if (_simulators.contains(udid))
        _toggleFavorite(udid);
}

void SimulatorListPageState::setFilterText(const QString& text)
{
    if (text == _shownSimulators.text())
        return;
    // The text can leave no row to show, which takes the body from Listed to NoMatch, or back.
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
    // Comes before the check, so that a text set while the filter is closed is cleared too.
    setFilterText({});
    if (!_isFilterOpen)
        return;
    _isFilterOpen = false;
    emit isFilterOpenChanged();
}

SimulatorListPageState::BodyState SimulatorListPageState::_buildBody() const
{
    // The order decides: loading hides an error and older rows, and an error hides older rows. An
    // empty list is asked about before the filter, since it too has no row to show and would
    // otherwise read as NoMatch.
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
    const QString previousToolWords = _errorToolWords;
    // The body is worked out from the other state, so it has to be taken before the change runs.
    const BodyState previousBody = _buildBody();
    std::forward<Change>(change)();
    // Signals go out only after the whole change, so that a listener finds every member up to
    // date. A listing that fails while loading sends all three: loading ends, an error appears and
    // the body goes from Loading to Failed.
    if (_isLoading != wasLoading)
        emit isLoadingChanged();
    if (_errorMessage != previousError || _errorToolWords != previousToolWords)
        emit errorMessageChanged();
    if (_buildBody() != previousBody)
        emit bodyStateChanged();
}

SimulatorListPageState::ListingRemedy SimulatorListPageState::errorRemedy() const
{
    if (!_errorRemedy)
        return ListingRemedy::NoRemedy;
    switch (_errorRemedy->trouble) {
    case simctl::ListingTrouble::CommandLineToolsSelected:
        return ListingRemedy::SwitchToXcode;
    case simctl::ListingTrouble::NoDeveloperDirectory:
        return ListingRemedy::InstallAndSelectXcode;
    case simctl::ListingTrouble::LicenseNotAccepted:
        return ListingRemedy::AcceptXcodeLicense;
    case simctl::ListingTrouble::ServiceNotAnswering:
        return ListingRemedy::RestartSimulatorService;
    case simctl::ListingTrouble::DeveloperToolsMissing:
        return ListingRemedy::InstallDeveloperTools;
    }
    // Reached only by a trouble that has no case above.
    return ListingRemedy::NoRemedy;
}

void SimulatorListPageState::_showListingStarted()
{
    // The rows stay in the model while the body shows Loading; only a listing that succeeds
    // replaces them.
    _changeState([this] {
        _isLoading = true;
        _errorMessage.reset();
        _errorToolWords.clear();
        _errorRemedy.reset();
    });
}

void SimulatorListPageState::_showListed(const std::vector<simctl::SimulatorDevice>& devices)
{
    // Any load state but Loaded counts, so the mark is set anew with each listing.
    _listedWithoutStoredFavorites = _favoriteSimulators.loadState() != FavoriteSimulators::Load::Loaded;
    _changeState([&] {
        _simulators.replace(devices);
        // An earlier-started listing may have failed while this one ran; its error is older news.
        _errorMessage.reset();
        _errorToolWords.clear();
        _errorRemedy.reset();
        _isLoading = false;
    });
    // After the change, so that whoever hears of a new device finds it in the list.
    _announceListedNewDevices();
}

void SimulatorListPageState::_showListingFailed(const QString& failure, const QString& toolWords,
                                                const std::optional<simctl::ListingRemedy>& remedy)
{
    // The rows are kept, though the body shows the error instead of them.
    _changeState([&] {
        _errorMessage = QStringLiteral("Error fetching simulators: ") + failure;
        _errorToolWords = shown_beginning::of(toolWords);
        _errorRemedy = remedy;
        _isLoading = false;
    });
}

void SimulatorListPageState::_showFollowUp(const std::vector<simctl::SimulatorDevice>& devices)
{
    _listedWithoutStoredFavorites = _favoriteSimulators.loadState() != FavoriteSimulators::Load::Loaded;
    // Brings the rows up to date in place and leaves loading and error as they are. The last
    // device may go or a first one come, so the body is compared here too.
    _changeState([&] { _simulators.update(devices); });
    _announceListedNewDevices();
}

// A state may bring a device into the filter, or take it out.
void SimulatorListPageState::_showDeviceState(const QString& udid, const QString& state)
{
    _changeState([&] { _simulators.updateState(udid, state); });
}

void SimulatorListPageState::_awaitNewDevice(const QString& udid)
{
    // The command's end and the listing that holds the device come in either order: the udid is
    // noted and looked up at once, and again after each listing.
    _awaitedNewDevices.insert(udid);
    _announceListedNewDevices();
}

void SimulatorListPageState::_announceListedNewDevices()
{
    // Gathered first, because the set must not change while the loop walks it.
    QStringList listed;
    for (const QString& udid : std::as_const(_awaitedNewDevices))
        if (_simulators.contains(udid))
            listed << udid;
    for (const QString& udid : listed) {
        // Taken out before the signal, so that a listener that causes another look doesn't hear of
        // the same device twice.
        _awaitedNewDevices.remove(udid);
        emit simulatorCreated(udid);
    }
}

void SimulatorListPageState::_showMessage(const QString& text)
{
    emit messageShown(text);
}

// The hearts keep showing what the user asked for; the message says that the next run will not.
void SimulatorListPageState::_showFavoritesNotSaved(const QString& reason)
{
    _showMessage(QStringLiteral("Couldn't save favourites: ") + reason);
}

// Every card of an identifier changes with its mark, so that each mark keeps telling the truth.
void SimulatorListPageState::_showFavorites()
{
    const QStringList& favorites = _favoriteSimulators.identifiers();
    _simulators.markFavorites(FavoriteSet(favorites));
    // Happens once for a list: if it was shown before the load ended, the favourites move to the
    // front now and the mark is cleared; later changes only flip the hearts.
    if (_listedWithoutStoredFavorites &&
        _favoriteSimulators.loadState() == FavoriteSimulators::Load::Loaded) {
        _simulators.putFavoritesFirst();
        _listedWithoutStoredFavorites = false;
    }
    // Sent last, when the rows already carry the new marks.
    emit favoriteSimulatorsChanged();
}

void SimulatorListPageState::_toggleFavorite(const QString& udid)
{
    // Must run before the toggle and the save, as it asks for the load state from before them.
    _beforeFavoritesChange();
    _favoriteSimulators.toggle(udid);
    _saveFavoriteSimulators();
}

void SimulatorListPageState::_forgetFavorite(const QString& udid)
{
    // Only a finished load proves that the device is no favourite. Until then the wish to forget
    // it is passed on, since the stored list may still hold it.
    if (_favoriteSimulators.loadState() == FavoriteSimulators::Load::Loaded &&
        !_favoriteSimulators.contains(udid))
        return;
    _beforeFavoritesChange();
    _favoriteSimulators.forget(udid);
    _saveFavoriteSimulators();
}

// A change of the favourites never moves a card, not even by the load that its save starts: the list
// takes the stored favourites' order at the next listing.
void SimulatorListPageState::_beforeFavoritesChange()
{
    // Clearing the mark keeps _showFavorites() from reordering when the load ends. In any other
    // state the mark stays, so a load already under way may still put the favourites first.
    if (_favoriteSimulators.loadState() == FavoriteSimulators::Load::NotLoaded)
        _listedWithoutStoredFavorites = false;
}
