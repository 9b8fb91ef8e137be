// SPDX-License-Identifier: MIT

#pragma once

#include "favorites/favorite-simulators.h"
#include "page/app-commands.h"
#include "page/device-apps.h"
#include "page/device-commands.h"
#include "page/device-filter-model.h"
#include "page/device-list-keeper.h"
#include "page/listed-devices-model.h"
#include "page/new-device-form.h"
#include "page/page-environment.h"
#include "simctl/listing-remedy.h"
#include "simctl/simulator-device.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

#include <optional>
#include <vector>

// The page's state and the only holder of what changes. QML reads its properties and calls its
// commands; each command starts an operation and returns without waiting for it. Three jobs have a
// class each, which the page state owns and joins to what QML sees: keeping the list true
// (DeviceListKeeper), keeping the favourites (FavoriteSimulators) and running the user's commands
// on a device (DeviceCommands). The page's commands name a device by its identifier.
// Names: private data members and functions begin with "_" (_isLoading, _fetchSimulators); public
// ones, and with them everything that QML sees, do not.
class SimulatorListPageState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    Q_PROPERTY(ListedDevicesModel* simulators READ simulators CONSTANT)
    // The devices that the filter lets through, which the list shows.
    Q_PROPERTY(DeviceFilterModel* shownSimulators READ shownSimulators CONSTANT)
    Q_PROPERTY(QString filterText READ filterText WRITE setFilterText NOTIFY filterTextChanged)
    Q_PROPERTY(bool isFilterOpen READ isFilterOpen NOTIFY isFilterOpenChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    // Set while a listing that the user waits for has run longer than a listing should.
    Q_PROPERTY(bool isListingSlow READ isListingSlow NOTIFY isListingSlowChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    // The beginning (shown-beginning.h) of what the tool of the failed listing wrote on its standard
    // error, which says what is wrong; empty when it wrote nothing. The whole is on the console.
    Q_PROPERTY(QString errorToolWords READ errorToolWords NOTIFY errorMessageChanged)
    // What the user can do about the failure, which the view words, and the command for it, which
    // the view offers to copy as it is; NoRemedy and empty where nothing is known.
    Q_PROPERTY(ListingRemedy errorRemedy READ errorRemedy NOTIFY errorMessageChanged)
    Q_PROPERTY(QString errorHintCommand READ errorHintCommand NOTIFY errorMessageChanged)
    Q_PROPERTY(BodyState bodyState READ bodyState NOTIFY bodyStateChanged)
    Q_PROPERTY(QStringList favoriteSimulators READ favoriteSimulators NOTIFY favoriteSimulatorsChanged)
    // The New Device dialog's choices.
    Q_PROPERTY(NewDeviceForm* newDevice READ newDevice CONSTANT)
    // The apps view, of one device at a time.
    Q_PROPERTY(DeviceApps* deviceApps READ deviceApps CONSTANT)

public:
    // What the page body shows; the first that holds wins, in this order.
    // NoMatch: devices are listed, but the filter lets none of them through.
    enum class BodyState { Loading, Failed, Empty, NoMatch, Listed };
    Q_ENUM(BodyState)
    // The remedy for a failed listing, by its cause: switch from the Command Line Tools to Xcode,
    // install and select Xcode where no developer directory is selected, accept the Xcode licence,
    // restart a simulator service that does not answer, install the developer tools where xcrun is
    // missing.
    enum class ListingRemedy {
        NoRemedy,
        SwitchToXcode,
        InstallAndSelectXcode,
        AcceptXcodeLicense,
        RestartSimulatorService,
        InstallDeveloperTools
    };
    Q_ENUM(ListingRemedy)

    // As QML makes it: the page takes its engine's environment as it begins (classBegin).
    explicit SimulatorListPageState(QObject* parent = nullptr);
    // Outside QML: the page works with this environment.
    explicit SimulatorListPageState(const PageEnvironment& environment, QObject* parent = nullptr);

    [[nodiscard]] ListedDevicesModel* simulators() { return &_simulators; }
    [[nodiscard]] DeviceFilterModel* shownSimulators() { return &_shownSimulators; }
    [[nodiscard]] QString filterText() const { return _shownSimulators.text(); }
    void setFilterText(const QString& text);
    [[nodiscard]] bool isFilterOpen() const { return _isFilterOpen; }
    [[nodiscard]] bool isLoading() const { return _isLoading; }
    [[nodiscard]] bool isListingSlow() const { return _listings.isSlow(); }
    [[nodiscard]] QString errorMessage() const { return _errorMessage.value_or(QString()); }
    [[nodiscard]] QString errorToolWords() const { return _errorToolWords; }
    [[nodiscard]] ListingRemedy errorRemedy() const;
    [[nodiscard]] QString errorHintCommand() const
    {
        return _errorRemedy ? _errorRemedy->command : QString();
    }
    [[nodiscard]] BodyState bodyState() const { return _buildBody(); }
    [[nodiscard]] QStringList favoriteSimulators() const { return _favoriteSimulators.identifiers(); }
    [[nodiscard]] NewDeviceForm* newDevice() { return &_newDevice; }
    [[nodiscard]] DeviceApps* deviceApps() { return &_deviceApps; }

    Q_INVOKABLE void fetchSimulators();
    Q_INVOKABLE void bootSimulator(const QString& udid);
    Q_INVOKABLE void toggleFavorite(const QString& udid);
    Q_INVOKABLE void openFilter();
    // Closing clears the filter: every device shows again.
    Q_INVOKABLE void closeFilter();
    // Runs the verb's command on the device with this identifier; a boot as bootSimulator does. A
    // rename or a duplicate takes the name without its leading and trailing blanks, and runs nothing
    // where only blanks are left. An erase of a booted device shuts it down first; a deleted device
    // leaves the favourites too. Create makes the device that the New Device form (newDevice)
    // describes, and RemoveUnavailable works on no device in particular: these two read neither
    // udid nor name. Any command but a boot brings the list up to date in place, without the page's
    // progress, and runs one at a time on its device: asked for again while it runs, the page says
    // that it runs.
    Q_INVOKABLE void run(simctl::DeviceVerb verb, const QString& udid = {}, const QString& name = {});
    Q_INVOKABLE void copyToClipboard(const QString& text);

    // The start hooks, run once each when QML has set the page state up: the first before its
    // properties are set, the second before the first frame.
    void classBegin() override;
    void componentComplete() override;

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
    // The user made this device, by a duplicate or a create, and the list now holds it.
    void simulatorCreated(const QString& udid);

private:
    QCoro::Task<> _fetchSimulators() { return _listings.list(); }
    QCoro::Task<> _bootSimulator(QString udid) { return _deviceCommands.boot(std::move(udid)); }
    void _showMessage(const QString& text);
    void _useEnvironment(const PageEnvironment& environment);
    QCoro::Task<> _loadFavoriteSimulators() { return _favoriteSimulators.load(); }
    void _toggleFavorite(const QString& udid);
    void _forgetFavorite(const QString& udid);
    void _beforeFavoritesChange();
    QCoro::Task<> _saveFavoriteSimulators() { return _favoriteSimulators.save(); }
    void _showFavoritesNotSaved(const QString& reason);
    [[nodiscard]] BodyState _buildBody() const;

    // Applies a change and announces, once each, the properties that it changed.
    template <typename Change> void _changeState(Change&& change);

    void _showListingStarted();
    void _showListed(const std::vector<simctl::SimulatorDevice>& devices);
    void _showListingFailed(const QString& failure, const QString& toolWords,
                            const std::optional<simctl::ListingRemedy>& remedy);
    void _showFollowUp(const std::vector<simctl::SimulatorDevice>& devices);
    void _showDeviceState(const QString& udid, const QString& state);
    void _showFavorites();
    void _awaitNewDevice(const QString& udid);
    void _runAppCommands();
    void _announceListedNewDevices();

    ListedDevicesModel _simulators;
    DeviceFilterModel _shownSimulators{&_simulators};
    bool _isFilterOpen = false;
    bool _isLoading = true;
    std::optional<QString> _errorMessage;
    QString _errorToolWords;
    std::optional<simctl::ListingRemedy> _errorRemedy;
    FavoriteSimulators _favoriteSimulators;
    // The list shown was ordered before the stored favourites were known: it takes their order when
    // they are.
    bool _listedWithoutStoredFavorites = false;
    // A child of the page state, so that what it makes (the device set's watcher among them) stays
    // in the page's object tree, where tools that inspect a running app look.
    DeviceListKeeper _listings{_favoriteSimulators, this};
    DeviceCommands _deviceCommands{_listings};
    // Devices that the user made and the list does not hold yet.
    QSet<QString> _awaitedNewDevices;
    NewDeviceForm _newDevice;
    AppCommands _appCommands{_deviceCommands};
    DeviceApps _deviceApps{_simulators};
};
