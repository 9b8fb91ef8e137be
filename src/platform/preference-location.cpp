// SPDX-License-Identifier: MIT

#include "platform/preference-location.h"

#include "platform/failure.h"
#include "platform/json-settings-format.h"
#include "platform/user-defaults.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>

QString PreferenceLocation::keyPrefix()
{
    return QStringLiteral("velkaro.");
}

PreferenceLocation PreferenceLocation::current(const QString& chosenFile)
{
    if (!chosenFile.isEmpty()) {
        PreferenceLocation location;
        location.filePath = chosenFile;
        return location;
    }
#ifdef Q_OS_MACOS
    return userDefaults();
#else
    return configFile();
#endif
}

PreferenceLocation PreferenceLocation::userDefaults()
{
    PreferenceLocation location;
    location.native = true;
    // Tests name a domain of their own, a property list file in their own home, so that nothing
    // they do reaches the user's real defaults; the application itself never has it set.
    const QString chosen = qEnvironmentVariable("VELKARO_DEFAULTS_DOMAIN");
    location.defaultsDomain = chosen.isEmpty() ? user_defaults::applicationDomain() : chosen;
    return location;
}

QString PreferenceLocation::formerDefaultsDomain()
{
    return QStringLiteral("com.velkaro-dev.Velkaro");
}

PreferenceLocation PreferenceLocation::configFile()
{
    PreferenceLocation location;
    const QString application = QCoreApplication::applicationName();
    const QString folder =
        QCoreApplication::organizationName().isEmpty() ? application : QCoreApplication::organizationName();
    location.filePath = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                        QLatin1Char('/') + folder + QLatin1Char('/') + application + QStringLiteral(".json");
    return location;
}

std::unique_ptr<QSettings> PreferenceLocation::settings() const
{
    if (json_settings_format::format() == QSettings::InvalidFormat)
        throw Failure(QStringLiteral("the preference file format is not registered with QSettings"));
    return std::make_unique<QSettings>(filePath, json_settings_format::format());
}

QString PreferenceLocation::describe() const
{
    return native ? QStringLiteral("the user defaults of %1").arg(defaultsDomain) : filePath;
}
