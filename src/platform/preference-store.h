// SPDX-License-Identifier: MIT

#pragma once

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

struct PreferenceLocation;

// The per-user key-value store that holds ordered lists of texts between runs, in the platform
// store that PreferenceLocation names: the user defaults on macOS, a JSON file elsewhere.
//
// The store reads the platform store once per run and answers reads from memory; writes go to
// memory at once and to the platform store later, one after the other, in the order sent.
class PreferenceStore {
public:
    // One store per run, shared by all callers. The first open reads every entry under the
    // namespace prefix off the UI thread; opens requested meanwhile share that read; a failed read
    // is forgotten so the next open reads again; later opens read nothing. A failed read throws
    // Failure, with the reason, to every open that waited for it.
    static QCoro::Task<PreferenceStore*> open();

    // No value when the key has no entry; throws TypeFailure when the stored value is not a list
    // of texts.
    std::optional<QStringList> readTextList(const QString& key) const;

    // Memory at once, platform store later, in order. A write that the platform store refuses is
    // reported as one console line and changes nothing else: memory keeps the new value.
    void writeTextList(const QString& key, const QStringList& list);

    // Blocks until every write sent so far has reached the platform store or failed.
    void waitForWrites();

    // Makes the platform store usable; start-up calls it before anything opens the store. Throws
    // Failure when QSettings refuses the store's file format; opens then fail as well.
    static void registerPlatformFormat();

    // Keeps the store in this JSON file, on every platform, instead of the default place; an empty
    // path restores the default. Takes effect at the next read of the platform store.
    static void setFilePath(const QString& path);

    // Tests only: forgets the per-run store once its writes have ended, so that the next open
    // reads the platform store again.
    static void resetForTests();
    // Tests only: runs on the reading thread before every read of the platform store; what it
    // throws fails that read.
    static void setReadHookForTests(std::function<void()> hook);

    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;
    ~PreferenceStore();

private:
    PreferenceStore(QVariantHash entries, std::shared_ptr<const PreferenceLocation> location);

    QVariantHash m_entries;
    // The store writes where it read, even when the file path changes afterwards.
    std::shared_ptr<const PreferenceLocation> m_location;
    QThreadPool m_writer;
};
