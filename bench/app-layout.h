// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

// A device's user-installed apps laid out on disk as CoreSimulator lays them out, for the
// benchmarks that read them: under <device folder>/data/Containers, each app's bundle container
// (its metadata plist beside <Name>.app, which holds a binary Info.plist, an executable and a PNG
// icon), its data container, and for every other app an app group; beside them the data containers
// of the system's own apps, which name no bundle of the user's.
struct AppLayout {
    // Every property list written, the apps' and the system containers' alike.
    QStringList propertyLists;
};

// Writes `count` apps into the device folder. Throws std::runtime_error when it cannot.
AppLayout layOutApps(const QString& deviceFolder, int count);
