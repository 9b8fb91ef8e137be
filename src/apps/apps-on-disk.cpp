// SPDX-License-Identifier: MIT

#include "apps/apps-on-disk.h"

#include "apps/app-bundle.h"
#include "plist/property-list.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>

#include <algorithm>

namespace apps {
namespace {

const QString bundleContainers = QStringLiteral("data/Containers/Bundle/Application");
const QString dataContainers = QStringLiteral("data/Containers/Data/Application");
const QString groupContainers = QStringLiteral("data/Containers/Shared/AppGroup");

// The folders in this one, by name, so that every reading meets them in the same order.
QStringList foldersIn(const QString& path)
{
    const QDir folder(path);
    QStringList folders;
    for (const QString& name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
        folders.append(folder.filePath(name));
    return folders;
}

// The identifier that CoreSimulator's container manager wrote into a container; empty where the
// file or its key is missing.
QString containerIdentifier(const QString& container)
{
    const auto metadata = plist::dictionaryFromFile(
        QDir(container).filePath(".com.apple.mobile_container_manager.metadata.plist"));
    if (!metadata)
        return {};
    const QVariant identifier = metadata->value("MCMMetadataIdentifier");
    return identifier.typeId() == QMetaType::QString ? identifier.toString() : QString();
}

// The containers of one kind by the identifier that each names; the first by folder name where two
// name the same.
QHash<QString, QString> containersByIdentifier(const QString& deviceFolder, const QString& kind)
{
    QHash<QString, QString> containers;
    for (const QString& container : foldersIn(QDir(deviceFolder).filePath(kind))) {
        const QString identifier = containerIdentifier(container);
        if (!identifier.isEmpty() && !containers.contains(identifier))
            containers.insert(identifier, container);
    }
    return containers;
}

struct ChosenBundle {
    QString path;
    AppBundle bundle;
};

// The .app folder of a bundle container: the one whose Info.plist reads and names the container's
// identifier, else the first that reads, else the first; nothing where the container holds none.
std::optional<ChosenBundle> chosenBundle(const QString& container, const QString& identifier)
{
    std::optional<ChosenBundle> chosen;
    for (const QString& folder : foldersIn(container)) {
        if (!folder.endsWith(QLatin1String(".app")))
            continue;
        ChosenBundle candidate{folder, readAppBundle(folder)};
        if (candidate.bundle.isReadable && !identifier.isEmpty() && candidate.bundle.identifier == identifier)
            return candidate;
        if (!chosen || (candidate.bundle.isReadable && !chosen->bundle.isReadable))
            chosen = std::move(candidate);
    }
    return chosen;
}

// The other containers of the device, read once for all of its apps.
struct SharedContainers {
    QHash<QString, QString> data;
    QHash<QString, QString> groups;
};

std::optional<InstalledApp> appIn(const QString& container, const SharedContainers& shared)
{
    const QString identifier = containerIdentifier(container);
    const auto chosen = chosenBundle(container, identifier);
    if (!chosen)
        return std::nullopt;
    const AppBundle& bundle = chosen->bundle;
    InstalledApp app;
    app.bundleIdentifier = bundle.identifier.isEmpty() ? identifier : bundle.identifier;
    app.displayName =
        bundle.displayName.isEmpty() ? QFileInfo(chosen->path).completeBaseName() : bundle.displayName;
    app.version = bundle.version;
    app.build = bundle.build;
    app.bundlePath = chosen->path;
    app.bundleContainer = container;
    app.dataContainer = shared.data.value(app.bundleIdentifier);
    for (const QString& group : bundle.appGroups) {
        const QString path = shared.groups.value(group);
        if (!path.isEmpty())
            app.groupContainers.push_back(AppGroupContainer{group, path});
    }
    app.iconPath = bundle.iconPath;
    app.isComplete = bundle.isReadable && !bundle.identifier.isEmpty() && !identifier.isEmpty() &&
                     !app.dataContainer.isEmpty();
    return app;
}

SharedContainers sharedContainersOf(const QString& deviceFolder)
{
    return SharedContainers{containersByIdentifier(deviceFolder, dataContainers),
                            containersByIdentifier(deviceFolder, groupContainers)};
}

// The user's language's order; English's where the process was given no language (the C locale,
// whose order is the characters' codes, numbers and all).
QLocale sortingLocale()
{
    const QLocale locale;
    return locale.language() == QLocale::C ? QLocale(QLocale::English) : locale;
}

void sortAsAPersonDoes(std::vector<InstalledApp>& apps)
{
    QCollator collator(sortingLocale());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    std::stable_sort(
        apps.begin(), apps.end(), [&collator](const InstalledApp& left, const InstalledApp& right) {
            if (const int byName = collator.compare(left.displayName, right.displayName); byName != 0)
                return byName < 0;
            if (left.bundleIdentifier != right.bundleIdentifier)
                return left.bundleIdentifier < right.bundleIdentifier;
            return left.bundlePath < right.bundlePath;
        });
}

// The folder itself where it exists, else the nearest one above it inside the device's folder, whose
// change tells that it came.
QString nearestExisting(const QString& deviceFolder, const QString& kind)
{
    QString path = QDir(deviceFolder).filePath(kind);
    while (!QFileInfo(path).isDir() && path.size() > deviceFolder.size())
        path = QFileInfo(path).path();
    return path;
}

} // namespace

std::vector<InstalledApp> appsOnDisk(const QString& deviceFolder)
{
    const SharedContainers shared = sharedContainersOf(deviceFolder);
    std::vector<InstalledApp> apps;
    for (const QString& container : foldersIn(QDir(deviceFolder).filePath(bundleContainers))) {
        if (auto app = appIn(container, shared))
            apps.push_back(std::move(*app));
    }
    sortAsAPersonDoes(apps);
    return apps;
}

std::optional<InstalledApp> appOnDisk(const QString& deviceFolder, const QString& bundleIdentifier)
{
    std::vector<InstalledApp> apps = appsOnDisk(deviceFolder);
    const auto found = std::find_if(apps.begin(), apps.end(), [&bundleIdentifier](const InstalledApp& app) {
        return app.bundleIdentifier == bundleIdentifier;
    });
    if (found == apps.end())
        return std::nullopt;
    return std::move(*found);
}

QStringList foldersToWatch(const QString& deviceFolder)
{
    QStringList folders;
    for (const QString& kind : {bundleContainers, dataContainers, groupContainers})
        folders.append(nearestExisting(deviceFolder, kind));
    // An app's own folders: a bundle replaced in its container, an Info.plist that an install
    // writes last.
    for (const QString& container : foldersIn(QDir(deviceFolder).filePath(bundleContainers))) {
        folders.append(container);
        for (const QString& folder : foldersIn(container)) {
            if (folder.endsWith(QLatin1String(".app")))
                folders.append(folder);
        }
    }
    folders.removeDuplicates();
    return folders;
}

} // namespace apps
