// SPDX-License-Identifier: MIT

#include "platform/preference-location.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTest>

namespace {

// What QSettings on macOS does to a key on its way into the defaults database: a '/' is stored as
// '.', a '.' as a middle dot and a middle dot as '/'. Reading lists the keys the other way round.
QString spellingInDefaults(QString qtKey)
{
    for (QChar& character : qtKey) {
        if (character == u'/')
            character = u'.';
        else if (character == u'.')
            character = u'\u00b7';
        else if (character == u'\u00b7')
            character = u'/';
    }
    return qtKey;
}

QString spellingInQt(const QString& defaultsKey)
{
    return spellingInDefaults(spellingInDefaults(defaultsKey));
}

void setNames(const QString& application, const QString& organization, const QString& domain)
{
    QCoreApplication::setApplicationName(application);
    QCoreApplication::setOrganizationName(organization);
    QCoreApplication::setOrganizationDomain(domain);
}

} // namespace

// The macOS place is built here too, so that its key spelling, which only macOS uses, is tested on
// every platform.
class PreferenceLocationTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void cleanup() { setNames(QStringLiteral("preference_location_test"), {}, {}); }

    void keysArriveAsTheStoreSpellsThem_data()
    {
        QTest::addColumn<bool>("defaultsDatabase");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("arrivingKey");
        // The key that `defaults read <domain> velkaro.favoriteSimulators` asks for.
        QTest::newRow("defaults database: favourites") << true << "favoriteSimulators"
                                                       << "velkaro.favoriteSimulators";
        QTest::newRow("defaults database: a dot") << true << "a.b"
                                                  << "velkaro.a.b";
        QTest::newRow("defaults database: a slash") << true << "a/b"
                                                    << "velkaro.a/b";
        QTest::newRow("defaults database: a middle dot") << true << "a\u00b7b"
                                                         << "velkaro.a\u00b7b";
        QTest::newRow("file: favourites") << false << "favoriteSimulators"
                                          << "velkaro.favoriteSimulators";
        QTest::newRow("file: a dot") << false << "a.b"
                                     << "velkaro.a.b";
    }
    void keysArriveAsTheStoreSpellsThem()
    {
        QFETCH(bool, defaultsDatabase);
        QFETCH(QString, key);
        QFETCH(QString, arrivingKey);
        const PreferenceLocation location =
            defaultsDatabase ? PreferenceLocation::defaultsDatabase() : PreferenceLocation::configFile();
        const QString storedKey = PreferenceLocation::keyPrefix() + key;
        QCOMPARE(storedKey, arrivingKey);

        // The JSON file format keeps QSettings' keys as they are.
        const auto arriving = [&](const QString& qtKey) {
            return defaultsDatabase ? spellingInDefaults(qtKey) : qtKey;
        };
        const auto listed = [&](const QString& placeKey) {
            return defaultsDatabase ? spellingInQt(placeKey) : placeKey;
        };
        QCOMPARE(arriving(location.settingsKey(storedKey)), arrivingKey);
        QCOMPARE(location.storedKey(listed(arrivingKey)), storedKey);
    }

    void placeFollowsTheApplicationsNames_data()
    {
        QTest::addColumn<QString>("application");
        QTest::addColumn<QString>("organization");
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("configFile");
        QTest::addColumn<QString>("defaultsOrganization");
        QTest::newRow("as the app names itself") << "Velkaro"
                                                 << ""
                                                 << "velkaro.dev"
                                                 << "Velkaro/Velkaro.json"
                                                 << "velkaro.dev";
        QTest::newRow("an organization name only") << "Velkaro"
                                                   << "Acme"
                                                   << ""
                                                   << "Acme/Velkaro.json"
                                                   << "Acme";
        QTest::newRow("name and domain: the file takes the name, the defaults the domain")
            << "Velkaro"
            << "Acme"
            << "acme.com"
            << "Acme/Velkaro.json"
            << "acme.com";
        QTest::newRow("no organization") << "Velkaro"
                                         << ""
                                         << ""
                                         << "Velkaro/Velkaro.json"
                                         << "";
    }
    void placeFollowsTheApplicationsNames()
    {
        QFETCH(QString, application);
        QFETCH(QString, organization);
        QFETCH(QString, domain);
        QFETCH(QString, configFile);
        QFETCH(QString, defaultsOrganization);
        setNames(application, organization, domain);

        const PreferenceLocation file = PreferenceLocation::configFile();
        QVERIFY(!file.native);
        QCOMPARE(file.filePath,
                 QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' + configFile);

        const PreferenceLocation defaults = PreferenceLocation::defaultsDatabase();
        QVERIFY(defaults.native);
        QCOMPARE(defaults.organization, defaultsOrganization);
        QCOMPARE(defaults.application, application);

#ifdef Q_OS_MACOS
        QCOMPARE(PreferenceLocation::current({}).native, true);
#else
        QCOMPARE(PreferenceLocation::current({}).filePath, file.filePath);
#endif
    }

    void aChosenFileWinsOnEveryPlatform()
    {
        const PreferenceLocation location = PreferenceLocation::current(QStringLiteral("/tmp/chosen.json"));
        QVERIFY(!location.native);
        QCOMPARE(location.filePath, QStringLiteral("/tmp/chosen.json"));
        QCOMPARE(location.describe(), QStringLiteral("/tmp/chosen.json"));
    }
};

QTEST_GUILESS_MAIN(PreferenceLocationTest)
#include "preference-location-test.moc"
