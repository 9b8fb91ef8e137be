// SPDX-License-Identifier: MIT

#include "platform/failure.h"
#include "platform/json-settings-format.h"
#include "platform/preference-store.h"
#include "support/await-task.h"
#include "support/captured-stream.h"
#include "support/test-preference-store.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include <csignal>

#include <sys/resource.h>

using OptionalList = std::optional<QStringList>;

// Wraps a list as a present entry, so that a table row can write texts({"A"}) and still have the
// column's type. An absent entry is OptionalList(), which is not the same as an empty list.
OptionalList texts(const QStringList& list)
{
    return list;
}

namespace QTest {
// Lets a failed comparison tell an absent entry from an empty list. QTest frees the text with
// delete[], hence qstrdup rather than a plain literal.
template <> char* toString(const OptionalList& list)
{
    return list ? toString(*list) : qstrdup("no entry");
}
} // namespace QTest

namespace {

// The key as callers pass it to the store; storedKey below is the same entry as it stands in the
// file, with the "velkaro." prefix.
const QString favourites = QStringLiteral("favoriteSimulators");
const QString storedKey = QStringLiteral("velkaro.favoriteSimulators");
// Arguments with which this program starts itself as a child process; main() looks for them before
// any test runs.
const char* const keepSavingArgument = "--keep-saving";
const char* const saveOnFullDiskArgument = "--save-on-full-disk";

// Makes the parent folders too, so writing to a path below m_file turns m_file itself into a
// folder. A fixture that is missing or cut short ends the program, as the results after it would
// mean nothing.
void writeBytes(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
}

// A missing file reads as empty bytes, just like an empty file. The read-only folder test relies
// on this when it compares an absent file with its empty content.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the file holds under a key, read with the format itself rather than through QSettings,
// whose cache could answer for a file that has changed on disk.
QVariant storedValue(const QString& path, const QString& key = storedKey)
{
    QFile file(path);
    QSettings::SettingsMap map;
    // Failures come back as marked texts rather than as an empty value, so a comparison that fails
    // shows whether the file or the entry was the trouble.
    if (!file.open(QIODevice::ReadOnly) || !json_settings_format::read(file, map))
        return QStringLiteral("<unreadable file>");
    return map.value(key, QStringLiteral("<no entry>"));
}

// Names of what the store moved or copied aside. Folders are listed as well as files, because one
// test puts a folder in the file's place.
QStringList setAside(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("Velkaro.json.unreadable-*")},
                                  QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Runs the event loop side of the asynchronous open to its end, and lets a failure of the open
// reach the caller as an exception.
PreferenceStore* openStore(PreferenceStore& store)
{
    return awaitTask(store.open());
}

// Makes a folder read-only to this process. Root ignores permission bits, so for root the folder
// also gets the immutable attribute, which binds root too.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(QString path)
        : m_path(std::move(path))
    {
        // Permission bits come first; the immutable attribute is tried only if a new file can
        // still be made after that.
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                          QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        if (acceptsNewFiles())
            m_immutable = setImmutable(true);
    }
    ~ReadOnlyFolder()
    {
        // The attribute has to go before the permissions, since an immutable folder refuses a
        // change of mode. Without both steps the temporary folder could not be deleted afterwards.
        if (m_immutable)
            m_immutable = !setImmutable(false);
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // A copy would lift the protection when it is destroyed, while the first object still counts
    // on it.
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // Tests ask this before relying on the folder and skip themselves when it is false, for
    // instance where root cannot set the attribute.
    [[nodiscard]] bool holds() const { return !acceptsNewFiles(); }

private:
    [[nodiscard]] bool acceptsNewFiles() const
    {
        // Trying to make a file answers for permissions, attributes and root's privileges at once.
        // The probe removes itself when it goes out of scope.
        QTemporaryFile probe(m_path + QStringLiteral("/probe-XXXXXX"));
        return probe.open();
    }

    // Returns whether the attribute was really changed. It is false on systems other than Linux,
    // and where the file system or the process's rights do not allow it.
    [[nodiscard]] bool setImmutable(bool on) const
    {
        bool done = false;
#ifdef Q_OS_LINUX
        const int folder = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_DIRECTORY);
        if (folder < 0)
            return false;
        int flags = 0;
        // The flags are read first and written back with one bit changed, so the folder's other
        // attributes survive.
        if (::ioctl(folder, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(folder, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(folder);
#else
        Q_UNUSED(on);
#endif
        return done;
    }

    QString m_path;
    bool m_immutable = false;
};

// Large enough that saving it takes a while, so that kills land in the middle of a save.
QStringList savedInRound(int round)
{
    QStringList list;
    // The round is part of every element, so the first one tells what the whole list must be:
    // "round-7-device-0" belongs with 2999 more from round 7. A mixture of two saves could not
    // match.
    for (int i = 0; i < 3000; ++i)
        list.append(QStringLiteral("round-%1-device-%2").arg(round).arg(i));
    return list;
}

// The child side of the kill test: saves ever new lists until it is killed. A console line means a
// save failed, which would make the test pass on a file that never changed, so it ends the child.
[[noreturn]] void keepSaving(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    QDir().mkpath(folder);
    const CapturedStream errors(STDERR_FILENO, folder);
    PreferenceStore preferences(path);
    preferences.registerPlatformFormat();
    PreferenceStore* store = openStore(preferences);
    // Waiting for the write in each round means that a console line found afterwards belongs to a
    // save already finished, and that writes do not pile up in memory.
    for (int round = 0;; ++round) {
        store->writeTextList(favourites, savedInRound(round));
        store->waitForWrites();
        if (!errors.bytes().isEmpty()) {
            errors.passOn();
            std::_Exit(3);
        }
        // Tells the parent that one complete list is on disk, so that a kill from here on always
        // has a stored list to find. Output to a pipe is buffered, so without the flush the parent
        // would wait in vain.
        if (round == 0) {
            std::fputs("saved\n", stdout);
            std::fflush(stdout);
        }
    }
}

// The child side of the full-disk test: no file it writes may grow past a few hundred bytes, as on
// a disk that is full. With SIGXFSZ ignored the writes fail with EFBIG and the store carries on;
// otherwise the signal ends the child in the middle of its save, as a full disk can end a program.
// Prints what memory holds afterwards.
[[noreturn]] void saveOnFullDisk(const QString& path, bool signalIgnored)
{
    PreferenceStore preferences(path);
    preferences.registerPlatformFormat();
    // Opening comes before the limit, so that only the save meets the full disk.
    PreferenceStore* store = openStore(preferences);
    if (signalIgnored)
        std::signal(SIGXFSZ, SIG_IGN);
    // The list has 3000 elements of at least 16 characters, such as "round-1-device-0", so it
    // needs more than 48,000 bytes and cannot fit in 512.
    constexpr rlim_t fullDisk = 512;
    const rlimit limit{fullDisk, fullDisk};
    // The limit applies to files, not to the pipes that lead to the parent, so the result can
    // still be printed. Its own exit code sets a failed setup apart from a failed save.
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
        std::_Exit(4);
    store->writeTextList(favourites, savedInRound(1));
    store->waitForWrites();
    const bool keptInMemory = store->readTextList(favourites) == savedInRound(1);
    std::fputs(keptInMemory ? "kept\n" : "lost\n", stdout);
    // std::_Exit() does not flush the standard streams, so the answer would be lost without this.
    std::fflush(stdout);
    std::_Exit(0);
}

} // namespace

// Tests the store against real files. Every test gets a new temporary folder, a store on a path
// inside it and a capture of standard error, where the store reports what it could not save or had
// to set aside. Results are checked both through the store, which answers from memory, and in the
// file, because the two may rightly differ after a failed write. Two tests start this program
// again as a child that is killed or runs out of room.
class PreferenceStoreTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Switched on before the default store below is built, so that paths asked of
        // QStandardPaths from here on are its test locations.
        QStandardPaths::setTestModeEnabled(true);
        PreferenceStore().registerPlatformFormat();
    }

    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        // Only a name at this point: the folder does not exist until a test or the store makes it,
        // so the first save into a missing folder is covered too.
        m_folder = m_home->filePath(QStringLiteral("Velkaro"));
        m_file = m_folder + QStringLiteral("/Velkaro.json");
        m_store = std::make_unique<TestPreferenceStore>(m_file);
        m_errors = std::make_unique<CapturedStream>(STDERR_FILENO);
    }

    void cleanup()
    {
        // The store goes first, while its console output is still captured and its folder still
        // exists; the folder goes last.
        m_store.reset();
        m_errors.reset();
        m_home.reset();
    }

    void textListsKeepTheirShapeAcrossRuns_data()
    {
        QTest::addColumn<QStringList>("list");
        // Qt's INI format reads the first back as no value and the second as a plain text.
        QTest::newRow("empty list") << QStringList{};
        QTest::newRow("one element") << QStringList{QStringLiteral("8A1F-01")};
        // The list is not a set: the second "A" and the order must both survive.
        QTest::newRow("order and duplicates") << QStringList{"C", "A", "B", "A"};
        QTest::newRow("empty text") << QStringList{QString()};
        QTest::newRow("unicode") << QStringList{QStringLiteral("Ünïcødé 設備"),
                                                QStringLiteral("🍎 \"quoted\"\n")};
        // QSettings' own formats give texts starting with '@' a meaning of their own.
        QTest::newRow("variant look-alikes") << QStringList{"@Invalid()", R"(@Variant(\0\0\0\x7f))", "@@"};
    }

    // Checks the list in three places: in memory straight after the write, in the file as parsed
    // by Qt's own JSON reader, and in a reopened store that has to read the file again.
    void textListsKeepTheirShapeAcrossRuns()
    {
        QFETCH(QStringList, list);
        PreferenceStore* store = openStore(m_store->store());
        store->writeTextList(favourites, list);
        QCOMPARE(store->readTextList(favourites), OptionalList(list));
        store->waitForWrites();

        const QJsonObject file = QJsonDocument::fromJson(readBytes(m_file)).object();
        QCOMPARE(file.keys(), QStringList{storedKey});
        QVERIFY(file.value(storedKey).isArray());
        QCOMPARE(file.value(storedKey).toVariant().toStringList(), list);

        m_store->reopen();
        QCOMPARE(openStore(m_store->store())->readTextList(favourites), OptionalList(list));
        QVERIFY(m_errors->takeLines().isEmpty());
    }

    void readsWhatTheFileHoldsAndWritesKeepTheRest_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("key");
        QTest::addColumn<OptionalList>("expected");
        QTest::addColumn<QString>("typeProblem"); // empty: no TypeFailure expected

        // Neighbours that must survive a write: another entry under the prefix, one with our key
        // but no prefix, which must not be taken for ours, and one that is not a list at all.
        const QByteArray others =
            R"("velkaro.other": ["x", "y"], "favoriteSimulators": ["not ours"], "velkaro.count": 3)";
        auto with = [&](const QByteArray& favouritesValue) {
            return "{" + others + R"(, "velkaro.favoriteSimulators": )" + favouritesValue + "}";
        };
        // The file does hold "favoriteSimulators" here, yet the result is no entry, because only
        // "velkaro.favoriteSimulators" counts.
        QTest::newRow("no entry") << "{" + others + "}" << favourites << OptionalList() << QString();
        QTest::newRow("other key under the prefix")
            << "{" + others + "}" << QStringLiteral("other") << texts({"x", "y"}) << QString();
        // A stored empty list is a present entry, unlike the row without one.
        QTest::newRow("stored empty list")
            << with("[]") << favourites << OptionalList(QStringList{}) << QString();
        QTest::newRow("stored list") << with(R"(["B", "A", ""])") << favourites << texts({"B", "A", ""})
                                     << QString();
        QTest::newRow("text") << with(R"("A")") << favourites << OptionalList()
                              << QStringLiteral("holds a text");
        QTest::newRow("number") << with("7") << favourites << OptionalList()
                                << QStringLiteral("holds a number");
        QTest::newRow("flag") << with("true") << favourites << OptionalList()
                              << QStringLiteral("holds a flag");
        QTest::newRow("null") << with("null") << favourites << OptionalList() << QStringLiteral("holds null");
        QTest::newRow("object") << with(R"({"A": "B"})") << favourites << OptionalList()
                                << QStringLiteral("holds an object");
        // One wrong element fails the whole read instead of being dropped. Positions count from 0,
        // so the 1 in ["A", 1] is element 1.
        QTest::newRow("list with a number")
            << with(R"(["A", 1])") << favourites << OptionalList()
            << QStringLiteral("element 1 of \"favoriteSimulators\" is a number");
        QTest::newRow("list with null") << with(R"([null, "A"])") << favourites << OptionalList()
                                        << QStringLiteral("element 0 of \"favoriteSimulators\" is null");
        QTest::newRow("list of lists") << with(R"([["A"]])") << favourites << OptionalList()
                                       << QStringLiteral("element 0 of \"favoriteSimulators\"");
    }

    void readsWhatTheFileHoldsAndWritesKeepTheRest()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, key);
        QFETCH(OptionalList, expected);
        QFETCH(QString, typeProblem);
        writeBytes(m_file, content);

        PreferenceStore* store = openStore(m_store->store());
        // Either outcome is checked against the row: a list returned where a problem was expected
        // fails, and so does an exception where none was.
        try {
            const OptionalList list = store->readTextList(key);
            QVERIFY2(typeProblem.isEmpty(), "no TypeFailure");
            QCOMPARE(list, expected);
        } catch (const TypeFailure& failure) {
            QVERIFY2(!typeProblem.isEmpty(), qPrintable(failure.textForm()));
            QVERIFY2(failure.message().contains(typeProblem), qPrintable(failure.message()));
        }

        // A write replaces its own entry, whatever it held, and leaves every other one as it was.
        const QJsonObject before = QJsonDocument::fromJson(content).object();
        store->writeTextList(key, {"new"});
        QCOMPARE(store->readTextList(key), texts({"new"}));
        store->waitForWrites();
        QJsonObject after = QJsonDocument::fromJson(readBytes(m_file)).object();
        // take() also removes the entry, so what is left of the new file can be compared with the
        // old content less that same key. The order of keys plays no part in comparing JSON
        // objects.
        QCOMPARE(after.take(QStringLiteral("velkaro.") + key).toVariant().toStringList(), QStringList{"new"});
        QJsonObject untouched = before;
        untouched.remove(QStringLiteral("velkaro.") + key);
        QCOMPARE(after, untouched);
    }

    void opensWhileTheFirstReadRunsShareIt()
    {
        writeBytes(m_file, R"({"velkaro.favoriteSimulators": ["A"]})");
        std::atomic<int> reads = 0;
        QSemaphore started;
        QSemaphore release;
        // The hook holds the read at a known point: it signals that the read has begun and then
        // waits. The test can block on "started" because the read runs on another thread, which is
        // also why the counter is atomic.
        m_store->setReadHook([&] {
            ++reads;
            started.release();
            release.acquire();
        });

        QCoro::Task<PreferenceStore*> first = m_store->store().open();
        started.acquire();
        // Asked for while the first read is held, so it has to join that read. The count of 1
        // below shows that it did.
        QCoro::Task<PreferenceStore*> second = m_store->store().open();
        release.release(2); // a second read, if one were started, must not hang the test
        PreferenceStore* store = awaitTask(std::move(first));
        QCOMPARE(awaitTask(std::move(second)), store);
        QCOMPARE(reads.load(), 1);

        // Later opens read nothing: what changes on disk meanwhile stays unseen.
        writeBytes(m_file, R"({"velkaro.favoriteSimulators": ["B"]})");
        QCOMPARE(openStore(m_store->store()), store);
        QCOMPARE(reads.load(), 1);
        QCOMPARE(store->readTextList(favourites), texts({"A"}));
    }

    void aFailedReadFailsItsOpensAndIsForgotten()
    {
        writeBytes(m_file, R"({"velkaro.favoriteSimulators": ["A"]})");
        std::atomic<int> reads = 0;
        QSemaphore started;
        QSemaphore release;
        // Only the first read waits and fails; later ones return at once, which lets the open at
        // the end succeed.
        m_store->setReadHook([&] {
            if (++reads > 1)
                return;
            started.release();
            release.acquire();
            throw Failure(QStringLiteral("disk unplugged"));
        });

        QCoro::Task<PreferenceStore*> first = m_store->store().open();
        started.acquire();
        QCoro::Task<PreferenceStore*> second = m_store->store().open();
        release.release();
        // Both opens must get the same failure, the one that started the read and the one that
        // joined it.
        for (QCoro::Task<PreferenceStore*>* open : {&first, &second}) {
            try {
                awaitTask(std::move(*open));
                QFAIL("an open waiting for the failed read succeeded");
            } catch (const Failure& failure) {
                QCOMPARE(failure.message(), QStringLiteral("disk unplugged"));
            }
        }
        QCOMPARE(reads.load(), 1);

        // The failure is not remembered: this open starts a second read and finds the list.
        PreferenceStore* store = openStore(m_store->store());
        QCOMPARE(reads.load(), 2);
        QCOMPARE(store->readTextList(favourites), texts({"A"}));
    }

    void writesReachTheFileInOrderAndTheLastOneWins()
    {
        PreferenceStore* store = openStore(m_store->store());
        store->writeTextList(QStringLiteral("other"), {"kept"});
        QStringList list;
        for (int i = 0; i < 200; ++i) {
            list.append(QString::number(i));
            store->writeTextList(favourites, list);
            // Read back without waiting for the file, so memory must already hold the newest list
            // while older ones may still be on their way to disk.
            QCOMPARE(store->readTextList(favourites), OptionalList(list));
        }
        // Shorter than the writes before it, so no earlier write can pass for it.
        store->writeTextList(favourites, {"last"});
        // Changing the list that the earlier writes were given must not change what the store
        // answers.
        list.append(QStringLiteral("edited after the write"));
        QCOMPARE(store->readTextList(favourites), texts({"last"}));
        store->waitForWrites();

        QCOMPARE(storedValue(m_file).toStringList(), QStringList{"last"});
        QCOMPARE(storedValue(m_file, QStringLiteral("velkaro.other")).toStringList(), QStringList{"kept"});
        QVERIFY(m_errors->takeLines().isEmpty());
    }

    void aReadOnlyFolderKeepsTheStoreWorking_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file
        QTest::addColumn<bool>("lockParent");
        QTest::addColumn<OptionalList>("expected");
        // Here the file exists and can be read, but nothing can be written beside it or in its
        // place by way of a new file.
        QTest::newRow("stored list") << QByteArray(R"({"velkaro.favoriteSimulators": ["A"]})") << false
                                     << texts({"A"});
        QTest::newRow("no file yet") << QByteArray() << false << OptionalList();
        // Locks the parent instead, so the store cannot even create its own folder.
        QTest::newRow("folder cannot be made") << QByteArray() << true << OptionalList();
    }

    void aReadOnlyFolderKeepsTheStoreWorking()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, lockParent);
        QFETCH(OptionalList, expected);
        if (!content.isEmpty())
            writeBytes(m_file, content);
        else if (!lockParent)
            QDir().mkpath(m_folder);
        // A local object, so the folder is writable again before cleanup() deletes it.
        const ReadOnlyFolder readOnly(lockParent ? m_home->path() : m_folder);
        if (!readOnly.holds())
            QSKIP("this process can write into any folder here");

        PreferenceStore* store = openStore(m_store->store());
        QCOMPARE(store->readTextList(favourites), expected);
        store->writeTextList(favourites, {"B"});
        store->writeTextList(favourites, {"B", "C"});
        QCOMPARE(store->readTextList(favourites), texts({"B", "C"}));
        store->waitForWrites();

        const QStringList lines = m_errors->takeLines();
        // One line for each of the two failed writes, each naming the key and the file.
        QCOMPARE(lines.size(), 2);
        for (const QString& line : lines) {
            QVERIFY2(line.contains(storedKey) && line.contains(m_file), qPrintable(line));
            QVERIFY2(!line.contains(QLatin1Char('\n')), qPrintable(line));
        }
        // The file is as it was, or still missing, in which case both sides are empty. Memory
        // keeps the newer list for this run.
        QCOMPARE(readBytes(m_file), content);
        QCOMPARE(store->readTextList(favourites), texts({"B", "C"}));
    }

    void anUnreadableFileIsMovedAsideBeforeAWrite_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: a folder in the file's place
        QTest::addColumn<bool>("spoiledDuringTheRun");
        const QByteArray cutShort = R"({"velkaro.favoriteSimulators": ["A")";
        const QByteArray notAnObject = R"([["A"]])";
        QTest::newRow("not JSON, found at open") << cutShort << false;
        QTest::newRow("not an object, found at open") << notAnObject << false;
        // The length is given because the content starts with a zero byte, which would otherwise
        // end the text at once.
        QTest::newRow("binary, found at open") << QByteArray("\x00\xff\xfe", 3) << false;
        QTest::newRow("folder, found at open") << QByteArray() << false;
        // QSettings itself would read such a file as empty and write over it.
        QTest::newRow("not JSON, appearing during the run") << cutShort << true;
        QTest::newRow("folder, appearing during the run") << QByteArray() << true;
    }

    void anUnreadableFileIsMovedAsideBeforeAWrite()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, spoiledDuringTheRun);
        // Replaces the file with the row's content, or with a folder holding a file when the
        // content is empty. The old file is removed first, as a folder cannot be made where a file
        // stands.
        auto spoil = [&] {
            QFile::remove(m_file);
            if (content.isEmpty())
                writeBytes(m_file + QStringLiteral("/inside"), "kept");
            else
                writeBytes(m_file, content);
        };
        if (spoiledDuringTheRun)
            writeBytes(m_file, R"({"velkaro.favoriteSimulators": ["A"]})");
        else
            spoil();

        PreferenceStore* store = openStore(m_store->store());
        // An unreadable file does not fail the open as long as it can be moved; the store then
        // starts without the entry. Damage that comes later leaves the list already in memory
        // alone.
        QCOMPARE(store->readTextList(favourites), spoiledDuringTheRun ? texts({"A"}) : OptionalList());
        if (spoiledDuringTheRun)
            spoil();
        store->writeTextList(favourites, {"B"});
        store->waitForWrites();

        const QStringList aside = setAside(m_folder);
        // Whatever stood in the file's place is kept whole under a new name, a folder with its
        // contents included, and the single console line says where.
        QCOMPARE(aside.size(), 1);
        const QString asidePath = m_folder + QLatin1Char('/') + aside.first();
        if (content.isEmpty())
            QCOMPARE(readBytes(asidePath + QStringLiteral("/inside")), QByteArray("kept"));
        else
            QCOMPARE(readBytes(asidePath), content);
        const QStringList lines = m_errors->takeLines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(asidePath), qPrintable(lines.first()));
        QCOMPARE(storedValue(m_file).toStringList(), QStringList{"B"});
    }

    // A value that is not a list of texts may still hold identifiers that the user wants back: the
    // first write that replaces it keeps the file as it was beside it, and the rest of the file stays.
    void anUnreadableValueIsSetAsideBeforeTheFirstWriteReplacesIt_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("a number among texts") << QByteArray(R"(["A", 7, "B"])");
        QTest::newRow("a nested object") << QByteArray(R"(["A", {"udid": "B"}])");
        QTest::newRow("a text instead of a list") << QByteArray(R"("A")");
    }
    void anUnreadableValueIsSetAsideBeforeTheFirstWriteReplacesIt()
    {
        QFETCH(QByteArray, value);
        const QByteArray content = R"({"velkaro.other": ["x"], "velkaro.favoriteSimulators": )" + value + "}";
        writeBytes(m_file, content);
        PreferenceStore* store = openStore(m_store->store());
        // The failed read leaves the store usable, and the value stays in place until a write
        // replaces it.
        QVERIFY_THROWS_EXCEPTION(TypeFailure, store->readTextList(favourites));

        store->writeTextList(favourites, {"C"});
        store->writeTextList(favourites, {"C", "D"});
        store->waitForWrites();

        const QStringList aside = setAside(m_folder);
        // Two writes but one copy: after the first, the entry is a proper list and there is
        // nothing more to rescue.
        QCOMPARE(aside.size(), 1);
        const QString asidePath = m_folder + QLatin1Char('/') + aside.first();
        QCOMPARE(readBytes(asidePath), content);
        const QStringList lines = m_errors->takeLines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(asidePath) && lines.first().contains(storedKey),
                 qPrintable(lines.first()));
        QCOMPARE(storedValue(m_file).toStringList(), QStringList({"C", "D"}));
        QCOMPARE(storedValue(m_file, QStringLiteral("velkaro.other")).toStringList(), QStringList{"x"});
    }

    void anUnreadableFileThatCannotBeMovedFailsTheOpenUntilItCan()
    {
        writeBytes(m_file, "not JSON");
        {
            // Its scope ends the lock halfway through the test, so the same store object is opened
            // once while the folder is locked and once after.
            const ReadOnlyFolder readOnly(m_folder);
            if (!readOnly.holds())
                QSKIP("this process can write into any folder here");
            try {
                openStore(m_store->store());
                QFAIL("the store opened over a file it could neither read nor move");
            } catch (const Failure& failure) {
                QVERIFY2(failure.message().contains(m_file), qPrintable(failure.message()));
            }
            QCOMPARE(readBytes(m_file), QByteArray("not JSON"));
        }

        PreferenceStore* store = openStore(m_store->store());
        QCOMPARE(store->readTextList(favourites), OptionalList());
        // No write has been made here, so the open itself moved the file aside.
        QCOMPARE(setAside(m_folder).size(), 1);
    }

    void aFullDiskKeepsTheStoredListWhole_data()
    {
        QTest::addColumn<bool>("signalIgnored");
        // With the signal ignored the child lives on and reports for itself; otherwise it dies in
        // the middle of the save. The stored list must survive both.
        QTest::newRow("writes fail") << true;
        QTest::newRow("killed by SIGXFSZ mid-save") << false;
    }
    void aFullDiskKeepsTheStoredListWhole()
    {
        QFETCH(bool, signalIgnored);
        const QByteArray stored = R"({"velkaro.favoriteSimulators": ["A", "B"]})";
        writeBytes(m_file, stored);

        QProcess saver;
        // The child is this same program; main() sends these arguments to saveOnFullDisk().
        saver.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(saveOnFullDiskArgument), m_file, signalIgnored ? "1" : "0"});
        QVERIFY(saver.waitForFinished(60000));
        const QByteArray console = saver.readAllStandardError();
        if (signalIgnored) {
            QCOMPARE(saver.exitStatus(), QProcess::NormalExit);
            QCOMPARE(saver.exitCode(), 0);
            // Memory keeps the new list for the rest of the run; the console says that it was not saved.
            QCOMPARE(saver.readAllStandardOutput(), QByteArray("kept\n"));
            QVERIFY2(console.contains("velkaro.favoriteSimulators was not saved"), console.constData());
        } else {
            QCOMPARE(saver.exitStatus(), QProcess::CrashExit);
            // For a process ended by a signal, QProcess gives the signal's number as the exit
            // code, which shows that the limit ended it and not some other crash.
            QCOMPARE(saver.exitCode(), SIGXFSZ);
        }
        // Compares bytes, not just the list, so a partial or rewritten file would show.
        QCOMPARE(readBytes(m_file), stored);
        QCOMPARE(storedValue(m_file).toStringList(), QStringList({"A", "B"}));

        // Once there is room again, the next run saves as usual over what the full disk left.
        PreferenceStore* store = openStore(m_store->store());
        QCOMPARE(store->readTextList(favourites), texts({"A", "B"}));
        store->writeTextList(favourites, {"C"});
        store->waitForWrites();
        QCOMPARE(storedValue(m_file).toStringList(), QStringList{"C"});
    }

    void aSaverKilledMidSaveLeavesACompleteList()
    {
        // The seed is printed so that the delays of a failed run can be drawn again.
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("kill moments drawn from seed %u", seed);
        QRandomGenerator random(seed);
        // All attempts use the same file, so each child after the first opens what a killed one
        // left behind.
        for (int attempt = 0; attempt < 200; ++attempt) {
            QProcess saver;
            saver.start(QCoreApplication::applicationFilePath(),
                        {QString::fromLatin1(keepSavingArgument), m_file});
            // Waits for the child's "saved" line; before that there may be no file yet to check.
            QVERIFY2(saver.waitForReadyRead(60000), qPrintable(saver.readAllStandardError()));
            // Up to 30 milliseconds, so that the kills fall at different points of a save.
            QThread::usleep(random.bounded(30000));
            // A child that ended by itself, as keepSaving() does after a failed save, would leave
            // a whole file and make the check below meaningless.
            QVERIFY2(saver.state() == QProcess::Running, qPrintable(saver.readAllStandardError()));
            saver.kill();
            QVERIFY(saver.waitForFinished());

            const QStringList stored = storedValue(m_file).toStringList();
            QVERIFY2(!stored.isEmpty(), qPrintable(storedValue(m_file).toString()));
            // Section 1 between hyphens is the round: "round-7-device-0" gives "7". Rebuilding
            // that round's list then checks every element, so a cut or mixed list fails.
            const QString round = stored.first().section(QLatin1Char('-'), 1, 1);
            QCOMPARE(stored, savedInRound(round.toInt()));
        }
    }

private:
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<TestPreferenceStore> m_store;
    std::unique_ptr<CapturedStream> m_errors; // what the store writes to the console
    QString m_folder;
    QString m_file;
};

// Written out rather than left to a QTest macro, because the child modes must be recognised before
// QTest reads the arguments. Neither child function returns, so a child never goes on to run the
// tests.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Velkaro"));
    if (argc == 3 && qstrcmp(argv[1], keepSavingArgument) == 0)
        keepSaving(QString::fromLocal8Bit(argv[2]));
    if (argc == 4 && qstrcmp(argv[1], saveOnFullDiskArgument) == 0)
        saveOnFullDisk(QString::fromLocal8Bit(argv[2]), qstrcmp(argv[3], "1") == 0);
    PreferenceStoreTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "preference-store-test.moc"
