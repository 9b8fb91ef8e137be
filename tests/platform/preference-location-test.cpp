// SPDX-License-Identifier: MIT

#include "platform/preference-location.h"
#include "platform/user-defaults.h"

#include <QCoreApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

namespace {

// Sets both process-wide names that the expected paths are built from. They outlive the test that
// set them, so cleanup() calls this again after each test.
void setNames(const QString& application, const QString& organization)
{
    QCoreApplication::setApplicationName(application);
    QCoreApplication::setOrganizationName(organization);
}

} // namespace

// Checks where preferences are kept: in a JSON file named after the application, in the macOS user
// defaults, or in a file the caller chose.
class PreferenceLocationTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before the first test, so that every path asked of QStandardPaths here lies in Qt's
    // test folders and not among the user's own settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void cleanup() { setNames(QStringLiteral("preference_location_test"), {}); }

    void placeFollowsTheApplicationsNames_data()
    {
        QTest::addColumn<QString>("application");
        QTest::addColumn<QString>("organization");
        QTest::addColumn<QString>("configFile");
        // Without an organization the application's name also serves as the folder: "Velkaro" and
        // "" give Velkaro/Velkaro.json, while "Acme" as organization gives Acme/Velkaro.json.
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
        // An empty argument means that no file was chosen, so the platform decides: the user
        // defaults here, the config file elsewhere.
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
        // Runs on macOS as well, where a chosen path has to turn the native store off. The
        // description is then the bare path.
        const PreferenceLocation location = PreferenceLocation::current(QStringLiteral("/tmp/chosen.json"));
        QVERIFY(!location.native);
        QCOMPARE(location.filePath, QStringLiteral("/tmp/chosen.json"));
        QCOMPARE(location.describe(), QStringLiteral("/tmp/chosen.json"));
    }

    // What the store writes is where `defaults` looks, under the key that README names.
    void userDefaultsAreWhereTheDefaultsCommandFindsThem()
    {
#ifndef Q_OS_MACOS
        QSKIP("macOS only: the user defaults are macOS's.");
#else
        // The process id keeps test runs that happen at the same time out of each other's domain.
        const QString domain = QStringLiteral("dev.velkaro.tests.preference-location-%1")
                                   .arg(QCoreApplication::applicationPid());
        // Set up before the write, because a failing QVERIFY or QCOMPARE returns from the function
        // at once; the guard deletes the domain on that way out too.
        const auto forget = qScopeGuard([&] {
            QProcess::execute(QStringLiteral("defaults"), {"delete", domain});
        });
        const QStringList favourites{QStringLiteral("A1B2-\"quoted\""), QStringLiteral("Ünïcode ✓")};
        QVERIFY(user_defaults::write(domain, QStringLiteral("velkaro.favoriteSimulators"), favourites));

        QProcess defaults;
        // The "-" sends the export to standard output. Asking another process shows that the entry
        // has left this one.
        defaults.start(QStringLiteral("defaults"), {"export", domain, "-"});
        QVERIFY(defaults.waitForFinished(60000));
        QCOMPARE(defaults.exitCode(), 0);
        const QString exported = QString::fromUtf8(defaults.readAllStandardOutput());
        QVERIFY2(exported.contains(QStringLiteral("<key>velkaro.favoriteSimulators</key>")),
                 qPrintable(exported));

        // Reading takes the prefix off: the entry written as "velkaro.favoriteSimulators" comes
        // back as "favoriteSimulators". The quotes and non-ASCII letters must survive the round
        // trip.
        const QVariantHash entries = user_defaults::read(domain, QStringLiteral("velkaro."));
        QCOMPARE(entries.keys(), QStringList{QStringLiteral("favoriteSimulators")});
        QCOMPARE(entries.value(QStringLiteral("favoriteSimulators")).toStringList(), favourites);
#endif
    }
};

QTEST_GUILESS_MAIN(PreferenceLocationTest)
#include "preference-location-test.moc"
