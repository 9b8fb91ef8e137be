// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <memory>

class QSettings;

// Where the preference store keeps its entries, and how a key is spelled there. Every key lives
// under the prefix "velkaro.". On macOS the place is the user's defaults database, in the domain
// that QSettings makes of the organization domain (or name) and the application name; elsewhere
// it is one JSON file, $XDG_CONFIG_HOME/<organization or application name>/<application name>.json.
// Both kinds are built on every platform, so that tests here can look at the macOS one.
struct PreferenceLocation {
    bool native = false; // the macOS defaults database rather than a JSON file
    QString filePath;
    QString organization;
    QString application;

    // Keeps our keys apart from whatever else shares the place (on macOS the defaults domain also
    // holds the toolkit's own keys).
    static QString keyPrefix();

    // This run's place: `chosenFile` when it is not empty, else the platform's own place for the
    // application's names.
    static PreferenceLocation current(const QString& chosenFile);
    // The platforms' places for the application's names as they stand now.
    static PreferenceLocation defaultsDatabase();
    static PreferenceLocation configFile();

    // A new QSettings on this place. Throws Failure when the JSON file format is not registered.
    [[nodiscard]] std::unique_ptr<QSettings> settings() const;

    // Where the place is, as console lines name it.
    [[nodiscard]] QString describe() const;

    // The key that QSettings is given so that the place holds `storedKey`, and back from a key
    // that QSettings lists.
    [[nodiscard]] QString settingsKey(const QString& storedKey) const;
    [[nodiscard]] QString storedKey(const QString& settingsKey) const;
};
