// SPDX-License-Identifier: MIT

#pragma once

#include <QCoroTask>
#include <QFuture>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// The per-user key-value store that holds ordered lists of texts between runs, in the platform
// store that PreferenceLocation names: the user defaults on macOS, a JSON file elsewhere. The app
// makes one for its run and gives it to what keeps preferences; it must outlive them.
//
// The store reads the platform store once and answers reads from memory; writes go to memory at
// once and to the platform store later, one after the other, in the order sent.
class PreferenceStore {
public:
    // Keeps the entries in the JSON file `filePath`, on every platform, when it is not empty, else
    // in the platform's own place for the application's names as they are at the first read.
    // `beforeEachRead`, when given, runs on the reading thread before every read of the platform
    // store; what it throws fails that read.
    explicit PreferenceStore(QString filePath = {}, std::function<void()> beforeEachRead = {});

    // The first open reads every entry under the namespace prefix off the UI thread; opens
    // requested meanwhile share that read; a failed read is forgotten so the next open reads again;
    // later opens read nothing. Gives this store once it has read. A failed read throws Failure,
    // with the reason, to every open that waited for it.
    QCoro::Task<PreferenceStore*> open();

    // After an open has ended: no value when the key has no entry; throws TypeFailure when the
    // stored value is not a list of texts.
    std::optional<QStringList> readTextList(const QString& key) const;

    // After an open has ended: memory at once, platform store later, in order. A write that the
    // platform store refuses is reported as one console line and changes nothing else: memory
    // keeps the new value. The future gives why the platform store refused it, naming the place,
    // or nothing once it has written. In the JSON file, a stored value that is not a list of texts
    // is copied aside with its file, named as an unreadable file moved aside is, before the first
    // write replaces it.
    QFuture<std::optional<QString>> writeTextList(const QString& key, const QStringList& list);

    // Blocks until every write sent so far has reached the platform store or failed.
    void waitForWrites();

    // Makes the platform store usable; start-up calls it before anything opens the store. Throws
    // Failure when QSettings refuses the store's file format; opens then fail as well.
    void registerPlatformFormat() const;

    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;
    // Waits for the read and the writes in progress.
    ~PreferenceStore();

private:
    struct State;
    // Shared with the opens in progress, which may resume after the store has gone.
    std::shared_ptr<State> m_state;
};
