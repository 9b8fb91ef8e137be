// SPDX-License-Identifier: MIT

#include "apps/ipa-archive.h"
#include "platform/command-failure.h"
#include "support/await-task.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs a helper script of the tests' with these arguments, and fails the test where it fails.
bool ranScript(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("python3"), QStringList{program} + arguments);
    if (!process.waitForFinished(operationTimeLimitMs) || process.exitCode() != 0) {
        qWarning() << program << arguments << process.readAllStandardError();
        return false;
    }
    return true;
}

// Zips these entries as an archive tool would: "name" a file, "name/" a folder, "name -> target" a
// link.
const char* const zipScript = R"(
import stat, sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as archive:
    for entry in sys.argv[2:]:
        if " -> " in entry:
            name, target = entry.split(" -> ")
            info = zipfile.ZipInfo(name)
            info.external_attr = (stat.S_IFLNK | 0o777) << 16
            archive.writestr(info, target)
        else:
            archive.writestr(entry, "" if entry.endswith("/") else "bytes")
)";

} // namespace

// Unpacking an .ipa archive with the system's unzip into a folder of its own, which goes with the
// unpacked app: its one app found, and archives without one, with several or with links that lead
// outside refused in a sentence.
class IpaArchiveTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_folder;

    [[nodiscard]] QString path(const QString& name) const { return m_folder.filePath(name); }

    // The folders that unpacking left in the temporary folder, which this test has for itself.
    [[nodiscard]] QStringList unpackedFolders() const
    {
        return QDir(path(QStringLiteral("tmp"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    bool zip(const QString& archive, const QStringList& entries) const
    {
        return ranScript(QStringLiteral("-c"), QStringList{QString::fromLatin1(zipScript), archive} + entries);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        QVERIFY(QDir().mkpath(path(QStringLiteral("tmp"))));
        qputenv("TMPDIR", path(QStringLiteral("tmp")).toUtf8());
    }

    // The archive's path is made absolute, so that a name with a leading '-' is never an option.
    void unzipsTheAbsolutePathIntoTheFolder()
    {
        const QString relative = QStringLiteral("-o $(touch pwned) \"x\".ipa");
        const CommandLine command = apps::unzipCommandLine(relative, QStringLiteral("/tmp/velkaro-ipa-1"));
        QCOMPARE(command.program, QStringLiteral("unzip"));
        QCOMPARE(command.arguments, (QStringList{"-qq", QDir::current().absoluteFilePath(relative), "-d",
                                                 "/tmp/velkaro-ipa-1"}));
    }

    // An archive as Xcode exports it, under a name that a shell would take apart, unpacks to its app,
    // which goes with the last copy of what unpacked it.
    void unpacksTheOneAppAndRemovesItAfterwards()
    {
        const QString archive = path(QStringLiteral("My \"Apps\" [beta] $(touch pwned) -x.ipa"));
        const QString tools = qEnvironmentVariable("VELKARO_SIMULATED_TOOLS");
        QVERIFY(ranScript(tools + QStringLiteral("/make-app"),
                          {path(QStringLiteral("build/Notes.app")), "--identifier", "com.example.notes", "--ipa",
                           archive}));
        QString appFolder;
        {
            const apps::UnpackedIpa unpacked = awaitTask(apps::unpackIpa(archive));
            appFolder = unpacked.appFolder();
            QVERIFY2(appFolder.endsWith(QStringLiteral("/Payload/Notes.app")), qPrintable(appFolder));
            QVERIFY(QFileInfo::exists(appFolder + QStringLiteral("/Info.plist")));
            QVERIFY(appFolder.startsWith(path(QStringLiteral("tmp/"))));
            const apps::UnpackedIpa copy = unpacked;
            QCOMPARE(copy.appFolder(), appFolder);
        }
        QVERIFY(!QFileInfo::exists(appFolder));
        QCOMPARE(unpackedFolders(), QStringList{});
        QVERIFY(!QFileInfo::exists(QStringLiteral("pwned")));
    }

    // A link that stays inside is part of a bundle; "../" is unzip's to leave out.
    void keepsWhatStaysInside()
    {
        const QString archive = path(QStringLiteral("inside.ipa"));
        QVERIFY(zip(archive, {"Payload/Notes.app/Info.plist", "Payload/Notes.app/Current -> Info.plist",
                              "../escaped"}));
        {
            const apps::UnpackedIpa unpacked = awaitTask(apps::unpackIpa(archive));
            QVERIFY(QFileInfo(unpacked.appFolder() + QStringLiteral("/Current")).isSymLink());
        }
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("escaped"))));
        QCOMPARE(unpackedFolders(), QStringList{});
    }

    void refusesWhatIsNoOneApp_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("message");
        QTest::newRow("no Payload") << QStringList{"Notes.app/Info.plist"}
                                    << "“odd.ipa” holds no app: an .ipa archive has one in its Payload folder.";
        QTest::newRow("a Payload without an app")
            << QStringList{"Payload/readme.txt", "Payload/Notes/"}
            << "“odd.ipa” holds no app: an .ipa archive has one in its Payload folder.";
        QTest::newRow("two apps") << QStringList{"Payload/Notes.app/Info.plist", "Payload/Maps.app/Info.plist"}
                                  << "“odd.ipa” holds 2 apps (Maps.app, Notes.app): an .ipa archive has only one.";
        QTest::newRow("a link to a folder outside")
            << QStringList{"Payload/Notes.app/Info.plist", "Payload/Notes.app/data -> /etc"}
            << "“odd.ipa” holds “Payload/Notes.app/data”, a link that leads outside the archive: it was not "
               "installed.";
        QTest::newRow("a link that climbs out")
            << QStringList{"Payload/Notes.app/Info.plist", "Payload/Notes.app/up -> ../../../.."}
            << "“odd.ipa” holds “Payload/Notes.app/up”, a link that leads outside the archive: it was not "
               "installed.";
        QTest::newRow("a link to nothing")
            << QStringList{"Payload/Notes.app/Info.plist", "Payload/Notes.app/gone -> missing"}
            << "“odd.ipa” holds “Payload/Notes.app/gone”, a link that leads outside the archive: it was not "
               "installed.";
    }
    void refusesWhatIsNoOneApp()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, message);
        const QString archive = path(QStringLiteral("odd.ipa"));
        QFile::remove(archive);
        QVERIFY(zip(archive, entries));

        QString failure;
        try {
            awaitTask(apps::unpackIpa(archive));
        } catch (const Failure& refusal) {
            failure = refusal.message();
        }
        QCOMPARE(failure, message);
        QCOMPARE(unpackedFolders(), QStringList{});
    }

    // What is no zip archive fails with unzip's own words (Info-ZIP's, here and on a Mac).
    void anArchiveThatUnzipCannotReadFailsWithItsWords()
    {
        const QString archive = path(QStringLiteral("text.ipa"));
        QFile file(archive);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a zip archive\n");
        file.close();

        std::optional<CommandResult> result;
        try {
            awaitTask(apps::unpackIpa(archive));
        } catch (const CommandFailure& failure) {
            result = failure.result();
        }
        QVERIFY(result);
        QVERIFY(result->exitCode != 0);
        QVERIFY2(result->standardError().contains(QStringLiteral("End-of-central-directory signature not found")),
                 qPrintable(result->standardError()));
        QCOMPARE(unpackedFolders(), QStringList{});
    }
};

QTEST_GUILESS_MAIN(IpaArchiveTest)
#include "ipa-archive-test.moc"
