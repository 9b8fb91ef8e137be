// SPDX-License-Identifier: MIT

#include "platform/preference-location.h"

#include "platform/failure.h"
#include "platform/json-settings-format.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>

namespace {

// QSettings on macOS spells the defaults database's '.' as '/', its '/' as a middle dot and its
// middle dot as '.'; rotating by one step goes from the Qt spelling to the stored one, by two back.
QString rotateSeparators(QString key, int steps)
{
    static constexpr char16_t separators[] = {u'/', u'.', u'\u00b7'};
    for (QChar& character : key) {
        for (int i = 0; i < 3; ++i) {
            if (character == QChar(separators[i])) {
                character = QChar(separators[(i + steps) % 3]);
                break;
            }
        }
    }
    return key;
}

} // namespace

QString PreferenceLocation::keyPrefix()
{
    return QStringLiteral("velkaro.");
}

PreferenceLocation PreferenceLocation::current(const QString& chosenFile)
{
    if (!chosenFile.isEmpty()) {
        PreferenceLocation location;
        location.application = QCoreApplication::applicationName();
        location.filePath = chosenFile;
        return location;
    }
#ifdef Q_OS_MACOS
    return defaultsDatabase();
#else
    return configFile();
#endif
}

PreferenceLocation PreferenceLocation::defaultsDatabase()
{
    // QSettings makes the defaults domain of these two names; of the organization domain
    // "example.com" and the application name "Velkaro" it makes "com.example.Velkaro".
    PreferenceLocation location;
    location.native = true;
    location.application = QCoreApplication::applicationName();
    location.organization = QCoreApplication::organizationDomain().isEmpty()
                                ? QCoreApplication::organizationName()
                                : QCoreApplication::organizationDomain();
    return location;
}

PreferenceLocation PreferenceLocation::configFile()
{
    PreferenceLocation location;
    location.application = QCoreApplication::applicationName();
    const QString folder = QCoreApplication::organizationName().isEmpty()
                               ? location.application
                               : QCoreApplication::organizationName();
    location.filePath = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                        QLatin1Char('/') + folder + QLatin1Char('/') + location.application +
                        QStringLiteral(".json");
    return location;
}

std::unique_ptr<QSettings> PreferenceLocation::settings() const
{
    if (native) {
        auto settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                    organization, application);
        // Without this, reads would also see the organization's and the global domain's keys.
        settings->setFallbacksEnabled(false);
        return settings;
    }
    if (JsonSettingsFormat::format() == QSettings::InvalidFormat)
        throw Failure(QStringLiteral("the preference file format is not registered with QSettings"));
    return std::make_unique<QSettings>(filePath, JsonSettingsFormat::format());
}

QString PreferenceLocation::describe() const
{
    return native ? QSettings(QSettings::NativeFormat, QSettings::UserScope, organization, application)
                        .fileName()
                  : filePath;
}

QString PreferenceLocation::settingsKey(const QString& storedKey) const
{
    return native ? rotateSeparators(storedKey, 2) : storedKey;
}

QString PreferenceLocation::storedKey(const QString& settingsKey) const
{
    return native ? rotateSeparators(settingsKey, 1) : settingsKey;
}
