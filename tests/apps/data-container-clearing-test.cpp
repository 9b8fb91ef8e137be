// SPDX-License-Identifier: MIT

#include "apps/data-container-clearing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Builds a small app container and a folder beside it inside one temporary folder, runs
// apps::clearDataContainer on the container, and compares what is left with the tree a fresh
// install has. init() rebuilds both folders first, because the temporary folder is shared by the
// test functions and data rows. A test then seeds files or links, calls the function once, and
// checks two things: the returned list, which is empty on success and otherwise has one line per
// failure, and the tree that everythingIn() lists. The link tests also look outside the container,
// by listing and by content.
const QString metadata = QStringLiteral(".com.apple.mobile_container_manager.metadata.plist");

// Missing parent folders are made first, so a test can name a deep path straight away; a file
// already there is overwritten. A failure aborts the whole program through qFatal, since a QVERIFY
// in here would only return from this helper and let the test go on.
void write(const QString& path, const QByteArray& bytes = "bytes")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(bytes);
}

// Every path under the folder, links not followed, sorted.
QStringList everythingIn(const QString& folder)
{
    QStringList paths;
    const QDir root(folder);
    // Hidden is needed for the metadata file, whose name starts with a dot, and System for links
    // whose target is missing, which QDir otherwise leaves out.
    for (const QFileInfo& entry :
         root.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        // Folders end in "/" while links never do, so a link left in place of Library shows as
        // "Library" and fails a comparison with "Library/". isDir() follows links, hence the extra
        // isSymLink() test; without it below, a link to ".." would send the recursion round in
        // circles.
        paths << entry.fileName() + (entry.isDir() && !entry.isSymLink() ? QStringLiteral("/") : QString());
        if (entry.isDir() && !entry.isSymLink())
            for (const QString& inner : everythingIn(entry.filePath()))
                paths << entry.fileName() + QLatin1Char('/') + inner;
    }
    return paths;
}

// In the order everythingIn() gives, as comparing lists depends on it: a folder comes before its
// contents, and "." sorts before capitals, which sort before "tmp/".
const QStringList freshContainer{metadata,          "Documents/", "Library/", "Library/Caches/",
                                 "Library/Preferences/", "tmp/"};

} // namespace

// Clearing an app's data container: a fresh install's folders and the metadata file stay, the rest
// goes; nothing outside the container is ever touched, whatever links inside lead to.
class DataContainerClearingTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    QString m_container;
    QString m_outside;

    // Every path of the test's folder but the container's.
    [[nodiscard]] QStringList everythingOutside() const
    {
        QStringList paths = everythingIn(m_folder.path());
        // The paths are relative to m_folder. The prefix ends in "/", so it drops the container's
        // own entry as well as its contents.
        paths.removeIf([](const QString& path) { return path.startsWith(QStringLiteral("Data/Application/0F1E/")); });
        return paths;
    }

private slots:
    // Qt Test calls this before each test function and again before each data row, so what one row
    // removed or linked can't reach the next.
    void init()
    {
        QVERIFY(m_folder.isValid());
        m_container = m_folder.filePath(QStringLiteral("Data/Application/0F1E"));
        m_outside = m_folder.filePath(QStringLiteral("outside"));
        QDir(m_container).removeRecursively();
        QDir(m_outside).removeRecursively();
        // Differs from the default bytes of write(), so the test can tell a kept metadata file
        // from one written anew.
        write(m_container + QLatin1Char('/') + metadata, "the app's name");
        write(m_outside + QStringLiteral("/precious.txt"));
        write(m_outside + QStringLiteral("/folder/inner.txt"));
    }

    // What the app wrote goes, hidden files and deep folders too; what an install makes is there
    // again, empty, and the metadata file is as it was.
    void leavesTheContainerAsAFreshInstallDoes()
    {
        write(m_container + QStringLiteral("/Documents/notes/2025/a.txt"));
        write(m_container + QStringLiteral("/Library/Preferences/com.example.notes.plist"));
        write(m_container + QStringLiteral("/Library/Caches/.hidden"));
        write(m_container + QStringLiteral("/Library/Application Support/db.sqlite"));
        // Shell syntax, quotes and a newline in a name must make no difference to its removal.
        write(m_container + QStringLiteral("/tmp/$(touch pwned) \"x\"\n"));
        // Neither SystemData nor the empty Library/Empty below is part of a fresh container, so
        // the folders themselves have to go, not just the files in them.
        write(m_container + QStringLiteral("/SystemData/com.apple.x/y"));
        QVERIFY(QDir(m_container).mkpath(QStringLiteral("Library/Empty")));

        QCOMPARE(apps::clearDataContainer(m_container), QStringList{});
        QCOMPARE(everythingIn(m_container), freshContainer);
        QFile kept(m_container + QLatin1Char('/') + metadata);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("the app's name"));
    }

    // A link is removed as a link wherever it leads; what it leads to stays.
    void removesLinksWithoutFollowingThem_data()
    {
        QTest::addColumn<QString>("link");   // in the container
        QTest::addColumn<QString>("target"); // "<outside>" is the folder outside the container
        QTest::newRow("to a file outside") << "Documents/precious" << "<outside>/precious.txt";
        QTest::newRow("to a folder outside") << "Library/Caches/folder" << "<outside>/folder";
        // A relative target counts from the link's own folder: "up" sits directly in the
        // container, so ".." is Data/Application.
        QTest::newRow("to the folder above the container") << "up" << "..";
        QTest::newRow("to the root") << "Library/root" << "/";
        // Leads to a file that must survive, so following this link would show as a missing
        // metadata file.
        QTest::newRow("to the metadata file") << "Documents/metadata" << "../" + metadata;
        // Here the link has to be removed and a real Library made in its place, with Caches and
        // Preferences inside it and not in the outside folder.
        QTest::newRow("in place of a fresh install's folder") << "Library" << "<outside>/folder";
        // An existence check that follows links reports this one as absent, although the link
        // itself is there to be removed.
        QTest::newRow("to nothing") << "tmp/gone" << "<outside>/missing";
    }
    void removesLinksWithoutFollowingThem()
    {
        QFETCH(QString, link);
        QFETCH(QString, target);
        const QString linkPath = m_container + QLatin1Char('/') + link;
        QDir().mkpath(QFileInfo(linkPath).absolutePath());
        // QFile::link takes the target first. Only "<outside>" is replaced, so "<outside>/folder"
        // becomes a full path while ".." stays relative.
        QVERIFY(QFile::link(QString(target).replace(QStringLiteral("<outside>"), m_outside), linkPath));
        const QStringList outsideBefore = everythingOutside();

        QCOMPARE(apps::clearDataContainer(m_container), QStringList{});
        QCOMPARE(everythingIn(m_container), freshContainer);
        QCOMPARE(everythingOutside(), outsideBefore);
        // The listings compare names only; reading the file also shows that it was not emptied or
        // rewritten through the link.
        QFile precious(m_outside + QStringLiteral("/precious.txt"));
        QVERIFY(precious.open(QIODevice::ReadOnly));
        QCOMPARE(precious.readAll(), QByteArray("bytes"));
        QVERIFY(QFileInfo::exists(m_outside + QStringLiteral("/folder/inner.txt")));
    }

    // A container path that is itself a link is not followed: nothing is removed where it leads.
    void refusesAContainerThatIsALink()
    {
        const QString link = m_folder.filePath(QStringLiteral("Data/Application/LINK"));
        QVERIFY(QFile::link(m_outside, link));

        const QStringList failures = apps::clearDataContainer(link);
        QCOMPARE(failures, QStringList{link + QStringLiteral(": a link, which is not followed")});
        QVERIFY(QFileInfo::exists(m_outside + QStringLiteral("/precious.txt")));
        QVERIFY(QFileInfo::exists(m_outside + QStringLiteral("/folder/inner.txt")));
        // init() doesn't clear this path, so the link would otherwise stay in the shared folder
        // for later tests. Removing it leaves its target alone.
        QVERIFY(QFile::remove(link));
    }

    // The line starts with the full path, as for a refused link; failures within a container are
    // told relative to it instead.
    void saysWhereTheContainerIsMissing()
    {
        const QString missing = m_folder.filePath(QStringLiteral("Data/Application/MISSING"));
        QCOMPARE(apps::clearDataContainer(missing), QStringList{missing + QStringLiteral(": No such file or directory")});
    }

    // What cannot be removed is told, each on a line of its own, and the rest still goes.
    void goesOnPastWhatItCannotRemove()
    {
        if (::geteuid() == 0)
            QSKIP("root may remove files from a folder without write permission");
        write(m_container + QStringLiteral("/Documents/locked/a.txt"));
        write(m_container + QStringLiteral("/Documents/locked/b.txt"));
        write(m_container + QStringLiteral("/Library/Caches/free.txt"));
        const QString locked = m_container + QStringLiteral("/Documents/locked");
        // Removing a file needs write permission on its folder, not on the file. Mode 0555 still
        // lets the folder be listed and entered, so both files are found and both fail.
        QVERIFY(::chmod(QFile::encodeName(locked).constData(), 0555) == 0);

        QStringList failures = apps::clearDataContainer(m_container);
        // Sorted so that the test doesn't depend on the order in which the folder is read.
        failures.sort();
        // Write permission returns before any comparison, as a failed one leaves the function at
        // once and the locked folder could then not be cleaned up.
        QVERIFY(::chmod(QFile::encodeName(locked).constData(), 0755) == 0);
        // Documents/locked stays too, because it isn't empty, but gets no line of its own.
        QCOMPARE(failures, (QStringList{"Documents/locked/a.txt: Permission denied",
                                        "Documents/locked/b.txt: Permission denied"}));
        QVERIFY(!QFileInfo::exists(m_container + QStringLiteral("/Library/Caches/free.txt")));
        QCOMPARE(everythingIn(m_container),
                 (QStringList{metadata, "Documents/", "Documents/locked/", "Documents/locked/a.txt",
                              "Documents/locked/b.txt", "Library/", "Library/Caches/", "Library/Preferences/",
                              "tmp/"}));
    }
};

QTEST_GUILESS_MAIN(DataContainerClearingTest)
#include "data-container-clearing-test.moc"
