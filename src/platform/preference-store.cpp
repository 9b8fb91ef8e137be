// SPDX-License-Identifier: MIT

#include "platform/preference-store.h"

#include "platform/console.h"
#include "platform/failure.h"
#include "platform/json-settings-format.h"
#include "platform/preference-location.h"
#include "platform/user-defaults.h"

#include <QCoroFuture>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryFile>
#include <QThreadPool>
#include <QVariant>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

struct ReadOutcome {
    QVariantHash entries;
    std::exception_ptr failure;
};

struct PendingRead {
    QFuture<ReadOutcome> future;
    std::shared_ptr<const PreferenceLocation> location;
};

// A new name beside the file for what it held, which nothing else has taken.
QString asidePathFor(const QString& path)
{
    const QString stem = path + QStringLiteral(".unreadable-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = stem;
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = stem + QLatin1Char('-') + QString::number(n);
    return aside;
}

// A file that the format cannot read would be replaced by QSettings with only the keys written
// now; moving it aside first keeps whatever the user had in it. Throws when the file cannot be
// read at all, since then nobody knows what it holds, or when it cannot be moved.
void setAsideIfUnreadable(const QString& path)
{
    const QFileInfo info(path);
    QString problem;
    if (info.isDir()) {
        problem = QStringLiteral("a folder is in its place");
    } else if (!info.exists()) {
        return;
    } else {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw Failure(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
        const QByteArray content = file.readAll();
        // QSettings treats an empty file as one without entries.
        if (content.isEmpty())
            return;
        const std::optional<QString> found = json_settings_format::problemWith(content);
        if (!found)
            return;
        problem = *found;
    }

    const QString aside = asidePathFor(path);
    if (!QDir().rename(path, aside))
        throw Failure(QStringLiteral("%1 cannot be read (%2) and could not be moved aside to %3")
                          .arg(path, problem, aside));
    console::writeLines(
        console::Stream::Errors,
        QStringLiteral("%1 could not be read (%2); moved aside to %3").arg(path, problem, aside));
}

// A write replaces one entry and keeps the others, so the file stays where it is and a copy beside
// it keeps the value that could not be read. Throws when the copy cannot be made: the write would
// then lose the value.
void setValueAside(const QString& path, const QString& storedKey, const QString& problem)
{
    if (!QFileInfo(path).isFile())
        return;
    const QString aside = asidePathFor(path);
    if (!QFile::copy(path, aside))
        throw Failure(QStringLiteral("%1 in %2 cannot be read (%3) and could not be set aside to %4")
                          .arg(storedKey, path, problem, aside));
    console::writeLines(console::Stream::Errors,
                        QStringLiteral("%1 in %2 could not be read (%3); the file was copied aside to %4")
                            .arg(storedKey, path, problem, aside));
}

QVariantHash readUserDefaults(const PreferenceLocation& location)
{
    const QString prefix = PreferenceLocation::keyPrefix();
    QVariantHash entries = user_defaults::read(location.defaultsDomain, prefix);
    // Entries saved by an earlier version in a domain of QSettings' making come along; writes go
    // to the application's own domain from then on.
    if (entries.isEmpty() && location.defaultsDomain == user_defaults::applicationDomain())
        entries = user_defaults::read(PreferenceLocation::formerDefaultsDomain(), prefix);
    return entries;
}

QVariantHash readEntries(const PreferenceLocation& location)
{
    if (location.native)
        return readUserDefaults(location);
    setAsideIfUnreadable(location.filePath);
    const std::unique_ptr<QSettings> settings = location.settings();
    QVariantHash entries;
    const QStringList keys = settings->allKeys();
    const QString prefix = PreferenceLocation::keyPrefix();
    for (const QString& key : keys) {
        if (key.startsWith(prefix))
            entries.insert(key.mid(prefix.size()), settings->value(key));
    }
    // Only a file replaced between the check above and this read gets here with an error.
    if (settings->status() != QSettings::NoError)
        throw Failure(QStringLiteral("cannot read the preferences in %1").arg(location.describe()));
    return entries;
}

ReadOutcome readPlatformStore(const PreferenceLocation& location, const std::function<void()>& hook)
{
    try {
        if (hook)
            hook();
        return {readEntries(location), {}};
    } catch (...) {
        return {{}, std::current_exception()};
    }
}

QString describeType(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return QStringLiteral("a text");
    case QMetaType::Bool:
        return QStringLiteral("a flag");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return QStringLiteral("a number");
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        return QStringLiteral("an object");
    case QMetaType::Nullptr:
    case QMetaType::UnknownType:
        return QStringLiteral("null");
    default:
        return QString::fromLatin1(value.typeName());
    }
}

// `bytes`: what the new file takes, so that a disk without room for it says so.
QString whyNotWritable(const QString& path, qint64 bytes)
{
    const QFileInfo file(path);
    const QString folder = file.absolutePath();
    // QDir::mkpath keeps the system's reason to itself.
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(folder).toStdString()),
                                        error);
    if (error)
        return QStringLiteral("cannot create the folder %1: %2")
            .arg(folder, QString::fromLocal8Bit(error.message().c_str()));
    QTemporaryFile probe(folder + QStringLiteral("/.velkaro-probe-XXXXXX"));
    if (!probe.open())
        return QStringLiteral("cannot create files in %1: %2").arg(folder, probe.errorString());
    if (probe.write(QByteArray(bytes, ' ')) != bytes || !probe.flush())
        return QStringLiteral("cannot write %1 bytes in %2: %3")
            .arg(QString::number(bytes), folder, probe.errorString());
    if (file.exists() && !file.isWritable())
        return QStringLiteral("the file is read-only");
    return QStringLiteral("QSettings could not replace the file");
}

// Gives why the entry was not written, naming the place, or nothing when it was.
std::optional<QString> writeEntry(const PreferenceLocation& location, const QString& key,
                                  const QStringList& list, const std::optional<QString>& unreadableValue)
{
    const QString storedKey = PreferenceLocation::keyPrefix() + key;
    QString reason;
    try {
        if (location.native) {
            if (user_defaults::write(location.defaultsDomain, storedKey, list))
                return std::nullopt;
            reason = QStringLiteral("the defaults database refused the write");
        } else {
            setAsideIfUnreadable(location.filePath);
            if (unreadableValue)
                setValueAside(location.filePath, storedKey, *unreadableValue);
            const std::unique_ptr<QSettings> settings = location.settings();
            settings->setValue(storedKey, list);
            settings->sync();
            if (settings->status() == QSettings::NoError)
                return std::nullopt;
            reason = whyNotWritable(location.filePath,
                                    QJsonDocument(QJsonArray::fromStringList(list)).toJson().size());
        }
    } catch (const Failure& failure) {
        reason = failure.message();
    }
    console::writeLines(
        console::Stream::Errors,
        QStringLiteral("%1 was not saved to %2: %3").arg(storedKey, location.describe(), reason));
    return QStringLiteral("%1: %2").arg(location.describe(), reason);
}

// Why the value is not a list of texts, or nothing when it is one.
std::optional<QString> problemWithTextList(const QString& key, const QVariant& value)
{
    if (value.typeId() == QMetaType::QStringList)
        return std::nullopt;
    if (value.typeId() != QMetaType::QVariantList)
        return QStringLiteral("\"%1\" holds %2, not a list of texts").arg(key, describeType(value));
    const QVariantList elements = value.toList();
    for (qsizetype i = 0; i < elements.size(); ++i) {
        // Strictly texts: QVariant would happily turn a number or a flag into one.
        if (elements[i].typeId() != QMetaType::QString)
            return QStringLiteral("element %1 of \"%2\" is %3, not a text")
                .arg(QString::number(i), key, describeType(elements[i]));
    }
    return std::nullopt;
}

} // namespace

struct PreferenceStore::State {
    QString filePath;
    std::function<void()> beforeEachRead;
    std::shared_ptr<PendingRead> pendingRead;
    // Known once a read has succeeded.
    std::optional<QVariantHash> entries;
    // The store writes where it read.
    std::shared_ptr<const PreferenceLocation> location;
    QThreadPool writer;
};

PreferenceStore::PreferenceStore(QString filePath, std::function<void()> beforeEachRead)
    : m_state(std::make_shared<State>())
{
    m_state->filePath = std::move(filePath);
    m_state->beforeEachRead = std::move(beforeEachRead);
    // One thread, first in first out: the platform store sees the writes in the order sent.
    m_state->writer.setMaxThreadCount(1);
}

PreferenceStore::~PreferenceStore()
{
    if (m_state->pendingRead)
        m_state->pendingRead->future.waitForFinished();
    m_state->writer.waitForDone();
}

QCoro::Task<PreferenceStore*> PreferenceStore::open()
{
    // The state, not the store, from here on: an open may resume after the store has gone.
    const std::shared_ptr<State> state = m_state;
    if (state->entries)
        co_return this;

    if (!state->pendingRead) {
        auto read = std::make_shared<PendingRead>();
        read->location =
            std::make_shared<const PreferenceLocation>(PreferenceLocation::current(state->filePath));
        read->future = QtConcurrent::run([location = read->location, hook = state->beforeEachRead] {
            return readPlatformStore(*location, hook);
        });
        state->pendingRead = read;
    }
    const std::shared_ptr<PendingRead> read = state->pendingRead;
    const ReadOutcome outcome = co_await read->future;

    // The first of the waiting opens to resume settles the read for all of them.
    if (state->pendingRead == read)
        state->pendingRead.reset();
    if (outcome.failure)
        std::rethrow_exception(outcome.failure);
    if (!state->entries) {
        state->entries = outcome.entries;
        state->location = read->location;
    }
    co_return this;
}

std::optional<QStringList> PreferenceStore::readTextList(const QString& key) const
{
    Q_ASSERT(m_state->entries);
    const QVariantHash& entries = *m_state->entries;
    const auto entry = entries.constFind(key);
    if (entry == entries.constEnd())
        return std::nullopt;
    if (const std::optional<QString> problem = problemWithTextList(key, *entry))
        throw TypeFailure(*problem);
    return entry->toStringList();
}

QFuture<std::optional<QString>> PreferenceStore::writeTextList(const QString& key, const QStringList& list)
{
    Q_ASSERT(m_state->entries);
    QVariantHash& entries = *m_state->entries;
    const auto replaced = entries.constFind(key);
    const std::optional<QString> unreadableValue =
        replaced == entries.constEnd() ? std::nullopt : problemWithTextList(key, *replaced);
    entries.insert(key, QVariant(list));
    return QtConcurrent::run(&m_state->writer, [location = m_state->location, key, list, unreadableValue] {
        return writeEntry(*location, key, list, unreadableValue);
    });
}

void PreferenceStore::waitForWrites()
{
    m_state->writer.waitForDone();
}

void PreferenceStore::registerPlatformFormat() const
{
    const bool registered = json_settings_format::format() != QSettings::InvalidFormat;
    if (!registered && !PreferenceLocation::current(m_state->filePath).native)
        throw Failure(QStringLiteral("QSettings refused the preference file format; favourites will not be "
                                     "read or saved"));
}
