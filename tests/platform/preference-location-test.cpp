// SPDX-License-Identifier: MIT

#include "platform/preference-location.h"
#include "platform/user-defaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

namespace {

// Both names belong to the whole process, and the place of the preferences is derived from them,
// so a test that sets them affects the ones after it until cleanup() resets them.
void setNames(const QString& application, const QString& organization)
{
    QCoreApplication::setApplicationName(application);
    QCoreApplication::setOrganizationName(organization);
}

} // namespace

// Checks where preferences are kept: in a JSON file placed by the application's names, in a file
// the caller chose, or in a user defaults domain on macOS.
class PreferenceLocationTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Runs after each test, also one that a failed check cut short, so names such as "Acme" do not
    // leak into the next.
    void cleanup() { setNames(QStringLiteral("preference_location_test"), {}); }

    void placeFollowsTheApplicationsNames_data()
    {
        QTest::addColumn<QString>("application");
        QTest::addColumn<QString>("organization");
        QTest::addColumn<QString>("configFile");
        // With no organization the application's name also serves as the folder, giving
        // "Velkaro/Velkaro.json"; with "Acme" the folder is "Acme" and the file keeps the
        // application's name.
        QTest::newRow("as the app names itself") << "Velkaro"
                                                 << ""
                                                 << "Velkaro/Velkaro.json";
        QTest::newRow("an organization name") << "Velkaro"
                                              << "Acme"
                                              << "Acme/Velkaro.json";
    }
    void placeFollowsTheApplicationsNames()
    {
        QFETCH(QString, application);
        QFETCH(QString, organization);
        QFETCH(QString, configFile);
        setNames(application, organization);

        const PreferenceLocation file = PreferenceLocation::configFile();
        QVERIFY(!file.native);
        QCOMPARE(file.filePath,
                 QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' + configFile);

#ifdef Q_OS_MACOS
        // The variable would name the domain in place of the application, so it is taken away
        // while the names are checked and put back by the guard, since the other tests depend on
        // it.
        const QByteArray testsDomain = qgetenv("VELKARO_DEFAULTS_DOMAIN");
        qunsetenv("VELKARO_DEFAULTS_DOMAIN");
        const auto restore = qScopeGuard([&] { qputenv("VELKARO_DEFAULTS_DOMAIN", testsDomain); });
        const PreferenceLocation current = PreferenceLocation::current({});
        QVERIFY(current.native);
        // Unbundled, as a test program is, the domain is the program's name.
        QCOMPARE(current.defaultsDomain, application);
        QCOMPARE(current.describe(), QStringLiteral("the user defaults of ") + application);
#else
        QCOMPARE(PreferenceLocation::current({}).filePath, file.filePath);
#endif
    }

    void aChosenFileWinsOnEveryPlatform()
    {
        // A path given by the caller is used as it stands and makes the location a file rather
        // than a native one, on macOS too.
        const PreferenceLocation location = PreferenceLocation::current(QStringLiteral("/tmp/chosen.json"));
        QVERIFY(!location.native);
        QCOMPARE(location.filePath, QStringLiteral("/tmp/chosen.json"));
        QCOMPARE(location.describe(), QStringLiteral("/tmp/chosen.json"));
    }

    // Tests keep their user defaults, and the QML engine its compiled documents, in the tests' own
    // home, where nothing reaches the user's: not the application's domain, where the user's
    // favourites are, nor any other named domain, which would be in the user's own defaults.
    void testsKeepUserDefaultsOfTheirOwn()
    {
        const QString domain = qEnvironmentVariable("VELKARO_DEFAULTS_DOMAIN");
        QVERIFY(domain != QStringLiteral(VELKARO_BUNDLE_IDENTIFIER));
        QVERIFY2(QDir::isAbsolutePath(domain), qPrintable(domain));
        QVERIFY2(domain.startsWith(QDir::homePath() + u'/'), qPrintable(domain));
        // The account database gives the user's real home, whatever HOME says, while
        // QDir::homePath() follows HOME. Comparing with both shows that the domain lies in the
        // redirected home and not in the user's.
        const QString usersDefaults =
            QFile::decodeName(::getpwuid(::getuid())->pw_dir) + QStringLiteral("/Library/Preferences/");
        QVERIFY2(!domain.startsWith(usersDefaults), qPrintable(domain));
        QCOMPARE(PreferenceLocation::userDefaults().defaultsDomain, domain);
        const QString qmlCache = qEnvironmentVariable("QML_DISK_CACHE_PATH");
        QVERIFY2(qmlCache.startsWith(qEnvironmentVariable("XDG_CACHE_HOME") + u'/'), qPrintable(qmlCache));

        // Without it, as the application runs, the domain is the application's own.
        qunsetenv("VELKARO_DEFAULTS_DOMAIN");
        const auto restore = qScopeGuard([&] { qputenv("VELKARO_DEFAULTS_DOMAIN", domain.toUtf8()); });
        QCOMPARE(PreferenceLocation::userDefaults().defaultsDomain, user_defaults::applicationDomain());
    }

    // What the store writes is where `defaults` looks, under the key that README names, in a domain
    // of the tests' kind: a property list file in the test's home.
    void userDefaultsAreWhereTheDefaultsCommandFindsThem()
    {
#ifndef Q_OS_MACOS
        QSKIP("macOS only: the user defaults are macOS's.");
#else
        const QString folder = QDir::homePath() + QStringLiteral("/Library/Preferences");
        QVERIFY(QDir().mkpath(folder));
        // The process id keeps runs that share a home from using the same domain.
        const QString domain =
            folder + QStringLiteral("/preference-location-%1").arg(QCoreApplication::applicationPid());
        // The domain is a path without an extension, so the file is removed under both spellings.
        const auto forget = qScopeGuard([&] {
            QFile::remove(domain);
            QFile::remove(domain + QStringLiteral(".plist"));
        });
        // Quotes, a hyphen and text beyond ASCII have to come back unchanged.
        const QStringList favourites{QStringLiteral("A1B2-\"quoted\""), QStringLiteral("Ünïcode ✓")};
        QVERIFY(user_defaults::write(domain, QStringLiteral("velkaro.favoriteSimulators"), favourites));

        QProcess defaults;
        // A separate process sees what reached the user defaults, not what this process holds in
        // memory. The "-" sends the export to standard output.
        defaults.start(QStringLiteral("defaults"), {"export", domain, "-"});
        QVERIFY(defaults.waitForFinished(60000));
        QCOMPARE(defaults.exitCode(), 0);
        const QString exported = QString::fromUtf8(defaults.readAllStandardOutput());
        QVERIFY2(exported.contains(QStringLiteral("<key>velkaro.favoriteSimulators</key>")),
                 qPrintable(exported));

        // Reading takes the prefix off: "velkaro.favoriteSimulators" comes back as
        // "favoriteSimulators". Comparing the whole key list also shows that nothing else was
        // written to the domain.
        const QVariantHash entries = user_defaults::read(domain, QStringLiteral("velkaro."));
        QCOMPARE(entries.keys(), QStringList{QStringLiteral("favoriteSimulators")});
        QCOMPARE(entries.value(QStringLiteral("favoriteSimulators")).toStringList(), favourites);
#endif
    }
};

// Creates a QCoreApplication without a GUI, which the application's names and process id are taken
// from.
QTEST_GUILESS_MAIN(PreferenceLocationTest)
#include "preference-location-test.moc"
