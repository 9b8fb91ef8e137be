// SPDX-License-Identifier: MIT

// Starts the real root, waits until the page shows the body asked for, and saves the window as a
// PNG. Run it under a display with shadows (Xvfb), with the developer tools it should list from.
//
//   velkaro-screenshot OUT.png [listed|loading|failed|empty|no-match] [--boot|--booting|--menu]
//   [--waiting] [--width=PIXELS]
//
// --boot presses Boot on the first card once the list shows, and waits for its message.
// --booting presses Boot on the first shut-down device's card and shoots while the boot runs (give
// the tools a boot that takes its time).
// --menu opens the menu of the first booted device's card, as a right click a little inside its
// top left corner would.
// --waiting shoots the loading page once it says that it is still waiting for the tools (give the
// tools a listing that takes its time).
// --width sets the window's width, e.g. its narrowest, 360.
// --filter=TEXT opens the filter with this text once the list shows.
// --apps=UDID opens the apps view of this device once the list shows, and shoots once its apps are
// read; the device set must be the one under HOME, where the view reads apps.
// --dialog=ACTION opens the dialog that asks before ACTION (rename, duplicate, erase or delete, on
// the first booted device; delete-unavailable; new-device, shot once it has read the catalogue;
// new-device-types, the same with its device type menu open; new-device-loading, shot while it
// reads, for tools that take their time) once the list shows.

#include "main/app-start.h"
#include "page/simulator-list-page-state.h"
#include "platform/preference-store.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>

namespace {

using BodyState = SimulatorListPageState::BodyState;

std::optional<BodyState> bodyStateNamed(const QString& name)
{
    if (name == QLatin1String("listed"))
        return BodyState::Listed;
    if (name == QLatin1String("loading"))
        return BodyState::Loading;
    if (name == QLatin1String("failed"))
        return BodyState::Failed;
    if (name == QLatin1String("empty"))
        return BodyState::Empty;
    if (name == QLatin1String("no-match"))
        return BodyState::NoMatch;
    return std::nullopt;
}

// Opens the menu of the first card of a booted device; false while no such card is built yet.
bool openMenuOfFirstBootedCard(QQuickWindow* window)
{
    auto* list = window->findChild<QQuickItem*>(QStringLiteral("simulatorList"));
    for (int row = 0; list && row < list->property("count").toInt(); ++row) {
        QQuickItem* card = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, card), Q_ARG(int, row));
        if (card && card->property("isBooted").toBool())
            // As the card's keys and its right click ask the list for it.
            return QMetaObject::invokeMethod(card, "menuRequested", Q_ARG(double, 120.0),
                                             Q_ARG(double, 40.0));
    }
    return false;
}

// Asks the page, as a menu item would, before the action; false while the list is not shown.
bool openDialog(SimulatorListPageState* page, const QString& action)
{
    auto* pageItem = page->parent();
    if (action.startsWith(QLatin1String("new-device")))
        return QMetaObject::invokeMethod(pageItem, "askForNewDevice");
    const QHash<QString, simctl::DeviceVerb> verbs{
        {QStringLiteral("rename"), simctl::DeviceVerb::Rename},
        {QStringLiteral("duplicate"), simctl::DeviceVerb::Duplicate},
        {QStringLiteral("erase"), simctl::DeviceVerb::Erase},
        {QStringLiteral("delete"), simctl::DeviceVerb::Remove},
        {QStringLiteral("delete-unavailable"), simctl::DeviceVerb::RemoveUnavailable},
    };
    const int verb = static_cast<int>(verbs.value(action, simctl::DeviceVerb::Remove));
    if (action == QLatin1String("delete-unavailable"))
        return QMetaObject::invokeMethod(pageItem, "askAbout", Q_ARG(int, verb), Q_ARG(QString, QString()),
                                         Q_ARG(QString, QString()), Q_ARG(bool, false));
    const ListedDevicesModel* devices = page->simulators();
    for (int row = 0; row < devices->rowCount(); ++row) {
        const QModelIndex device = devices->index(row);
        if (device.data(ListedDevicesModel::StateRole).toString() == QLatin1String("Booted"))
            return QMetaObject::invokeMethod(
                pageItem, "askAbout", Q_ARG(int, verb),
                Q_ARG(QString, device.data(ListedDevicesModel::UdidRole).toString()),
                Q_ARG(QString, device.data(ListedDevicesModel::DeviceNameRole).toString()),
                Q_ARG(bool, true));
    }
    return false;
}

// Opens the New Device dialog's device type menu once the dialog has read the catalogue; false
// until then.
bool openDeviceTypeMenu(QQuickWindow* window, SimulatorListPageState* page)
{
    auto* field = window->findChild<QObject*>(QStringLiteral("newDeviceType"));
    auto* menu = field ? field->property("popup").value<QObject*>() : nullptr;
    if (!menu || page->newDevice()->status() != NewDeviceForm::Status::Ready)
        return false;
    return QMetaObject::invokeMethod(menu, "open");
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption bootOption(QStringLiteral("boot"));
    const QCommandLineOption bootingOption(QStringLiteral("booting"));
    const QCommandLineOption menuOption(QStringLiteral("menu"));
    const QCommandLineOption waitingOption(QStringLiteral("waiting"));
    const QCommandLineOption widthOption(QStringLiteral("width"), {}, QStringLiteral("PIXELS"));
    const QCommandLineOption filterOption(QStringLiteral("filter"), {}, QStringLiteral("TEXT"));
    const QCommandLineOption dialogOption(QStringLiteral("dialog"), {}, QStringLiteral("ACTION"));
    const QCommandLineOption appsOption(QStringLiteral("apps"), {}, QStringLiteral("UDID"));
    parser.addOptions({bootOption, bootingOption, menuOption, waitingOption, widthOption, filterOption,
                       dialogOption, appsOption});
    parser.addPositionalArgument(QStringLiteral("OUT.png"), {});
    parser.addPositionalArgument(QStringLiteral("state"), {},
                                 QStringLiteral("[listed|loading|failed|empty|no-match]"));
    const bool parsed = parser.parse(QCoreApplication::arguments());
    const QStringList positional = parser.positionalArguments();
    const std::optional<BodyState> wanted = bodyStateNamed(positional.value(1, QStringLiteral("listed")));
    if (!parsed || positional.isEmpty() || !wanted) {
        std::fprintf(stderr, "usage: velkaro-screenshot OUT.png [listed|loading|failed|empty|no-match] "
                             "[--boot|--booting|--menu|--dialog=ACTION] [--waiting] [--width=PIXELS] "
                             "[--apps=UDID]\n");
        return 2;
    }
    const bool boot = parser.isSet(bootOption);
    const bool booting = parser.isSet(bootingOption);
    const bool menu = parser.isSet(menuOption);
    const bool waiting = parser.isSet(waitingOption);
    const int width = parser.value(widthOption).toInt();
    const QString filter = parser.value(filterOption);
    const QString dialog = parser.value(dialogOption);
    const QString appsOf = parser.value(appsOption);
    const QString& output = positional.front();

    PreferenceStore store;
    QQmlApplicationEngine engine;
    QQuickWindow* window = startApp(engine, store);
    auto* page = window ? window->findChild<SimulatorListPageState*>() : nullptr;
    if (!page)
        return 1;
    if (width > 0)
        window->setWidth(width);

    bool bootPressed = false;
    bool menuOpened = false;
    bool dialogOpened = false;
    bool typeMenuOpened = false;
    bool messageShown = false;
    QObject::connect(page, &SimulatorListPageState::messageShown, [&] { messageShown = true; });
    QTimer poll;
    int settledPolls = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (boot && !bootPressed && page->bodyState() == BodyState::Listed) {
            bootPressed = true;
            page->bootSimulator(page->simulators()->devices().front().udid);
        }
        if (!filter.isEmpty() && !page->isFilterOpen() && page->bodyState() == BodyState::Listed) {
            page->openFilter();
            page->setFilterText(filter);
        }
        if (booting && !bootPressed && page->bodyState() == BodyState::Listed) {
            bootPressed = true;
            for (const simctl::SimulatorDevice& device : page->simulators()->devices())
                if (device.state == QLatin1String("Shutdown")) {
                    page->bootSimulator(device.udid);
                    break;
                }
        }
        if (!appsOf.isEmpty() && !page->deviceApps()->isOpen() && page->bodyState() == BodyState::Listed)
            page->deviceApps()->open(appsOf);
        if (menu && !menuOpened && page->bodyState() == BodyState::Listed)
            menuOpened = openMenuOfFirstBootedCard(window);
        if (!dialog.isEmpty() && !dialogOpened && page->bodyState() == BodyState::Listed)
            dialogOpened = openDialog(page, dialog);
        if (dialog == QLatin1String("new-device-types") && dialogOpened && !typeMenuOpened)
            typeMenuOpened = openDeviceTypeMenu(window, page);
        const bool ready =
            page->bodyState() == *wanted && (!boot || messageShown) &&
            (!booting || (bootPressed && !messageShown)) && (!menu || menuOpened) &&
            (dialog.isEmpty() || dialogOpened) && (!waiting || page->isListingSlow()) &&
            (!dialog.startsWith(QLatin1String("new-device")) ||
             (page->newDevice()->status() == NewDeviceForm::Status::Loading) ==
                 (dialog == QLatin1String("new-device-loading"))) &&
            (dialog != QLatin1String("new-device-types") || typeMenuOpened) &&
            (appsOf.isEmpty() || (page->deviceApps()->isOpen() && !page->deviceApps()->isReading()));
        settledPolls = ready ? settledPolls + 1 : 0;
        // A few frames more, so that animations in progress have settled.
        if (settledPolls < 8)
            return;
        poll.stop();
        const bool saved = window->grabWindow().save(output);
        std::fprintf(stderr, "%s %s\n", saved ? "saved" : "could not save", qPrintable(output));
        QCoreApplication::exit(saved ? 0 : 1);
    });
    poll.start(50);
    QTimer::singleShot(20000, [] {
        std::fprintf(stderr, "the page never reached the state asked for\n");
        QCoreApplication::exit(1);
    });
    return QGuiApplication::exec();
}
