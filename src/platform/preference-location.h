// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <memory>

class QSettings;

// Where the preference store keeps its entries. Every key lives under the prefix "velkaro.". On
// macOS the place is the user defaults of the application's domain, its bundle identifier, where
// `defaults read <domain> velkaro.favoriteSimulators` finds them, or of the domain that
// VELKARO_DEFAULTS_DOMAIN names (the tests' own); elsewhere it is one JSON file,
// $XDG_CONFIG_HOME/<organization or application name>/<application name>.json.
struct PreferenceLocation {
    bool native = false; // the user defaults of `defaultsDomain` rather than the file at `filePath`
    QString filePath;
    QString defaultsDomain;

    // Keeps our keys apart from whatever else shares the place (on macOS the defaults domain also
    // holds the toolkit's own keys).
    static QString keyPrefix();

    // This run's place: `chosenFile` when it is not empty, else the platform's own place for the
    // application's names.
    static PreferenceLocation current(const QString& chosenFile);
    // The platforms' places for the application as it stands now.
    static PreferenceLocation userDefaults();
    static PreferenceLocation configFile();

    // Where earlier versions kept the entries on macOS: the domain that QSettings made of the
    // organization domain "velkaro.dev" and the application name, which no command looked in.
    static QString formerDefaultsDomain();

    // A new QSettings on the JSON file. Throws Failure when its format is not registered.
    [[nodiscard]] std::unique_ptr<QSettings> settings() const;

    // Where the place is, as console lines name it.
    [[nodiscard]] QString describe() const;
};
