// SPDX-License-Identifier: MIT

#pragma once

#include "platform/preference-store.h"
#include "support/await-task.h"

#include <QFile>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

// A test's own preference store, in a file of its own, whose reads the test can hold or fail. A new
// run is a new store over the same file: reopen() forgets this one once its writes have ended.
class TestPreferenceStore {
public:
    explicit TestPreferenceStore(QString filePath = {})
        : m_filePath(std::move(filePath))
    {
        reopen();
    }

    [[nodiscard]] PreferenceStore& store() { return *m_store; }
    [[nodiscard]] const QString& filePath() const { return m_filePath; }

    // The store, once it has read; what its read throws, the open throws.
    PreferenceStore& open() { return *awaitTask(m_store->open()); }

    // Forgets the store once its writes and reads have ended: the next open reads the file again.
    // Nothing may hold the store that goes.
    void reopen()
    {
        m_store.reset();
        m_store = std::make_unique<PreferenceStore>(m_filePath, [this] { runReadHook(); });
    }

    // A new store over no file: the one that goes ends its writes first, so that a save it still had
    // on its way cannot bring back the file that this removes.
    void startEmpty()
    {
        m_store.reset();
        QFile::remove(m_filePath);
        reopen();
    }

    // Runs on the reading thread before every read that starts from now on; what it throws fails
    // that read. An empty hook lets reads run as they come.
    void setReadHook(std::function<void()> hook)
    {
        const std::lock_guard<std::mutex> lock(m_hookMutex);
        m_readHook = std::move(hook);
    }

private:
    void runReadHook()
    {
        std::function<void()> hook;
        {
            const std::lock_guard<std::mutex> lock(m_hookMutex);
            hook = m_readHook;
        }
        if (hook)
            hook();
    }

    QString m_filePath;
    std::mutex m_hookMutex;
    std::function<void()> m_readHook;
    std::unique_ptr<PreferenceStore> m_store;
};
