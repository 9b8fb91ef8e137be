// SPDX-License-Identifier: MIT

#pragma once

#include "favorites/favorite-list.h"
#include "page/simulator-list-page-state.h"
#include "platform/preference-store.h"
#include "support/await-task.h"
#include "support/simulated-tools.h"
#include "support/test-preference-store.h"
#include "support/time-limits.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

// The base of the tests that drive the page state against the simulated developer tools, in a
// folder of the test's own. Every test function starts afresh: the test's init() calls
// startAfresh().
class PageStateTest {
protected:
    // The tools answer unscripted, from PATH as it was when the test began, with their default
    // devices in a new set, and record every run in toolLog(); the store holds no favourites; the
    // pages' timings are the app's until the test sets m_timings.
    //
    // Each start has a device set and a log of its own, so that a command that an earlier test left
    // running can neither add a line to this test's log nor change this test's devices.
    void startAfresh()
    {
        m_timings = {};
        QVERIFY(m_folder.isValid());
        ++m_starts;
        qputenv("PATH", m_toolsPath.toLocal8Bit());
        resetSimulatedTools();
        useSimulatedTools(m_folder, QStringLiteral("state-%1").arg(m_starts));
        qputenv("VELKARO_SIMULATED_LOG", toolLog().toUtf8());
        m_store.startEmpty();
        m_store.setReadHook({});
    }

    [[nodiscard]] QString toolLog() const
    {
        return m_folder.filePath(QStringLiteral("tools-%1.log").arg(m_starts));
    }

    // What a page of this test works with: the test's store and timings.
    [[nodiscard]] PageEnvironment environment() { return {&m_store.store(), m_timings}; }

    // What the store file holds, as a new run would read it, once the writes sent so far have ended.
    [[nodiscard]] std::optional<QStringList> storedFavorites()
    {
        m_store.store().waitForWrites();
        PreferenceStore nextRun(m_store.filePath());
        return awaitTask(nextRun.open())->readTextList(favoriteSimulatorsKey);
    }

    // The page's start, as QML makes it, until its first listing has ended.
    static void startPage(SimulatorListPageState& page)
    {
        page.componentComplete();
        QTRY_VERIFY_WITH_TIMEOUT(!page.isLoading(), operationTimeLimitMs);
    }

    static void listOnce(SimulatorListPageState& page)
    {
        page.fetchSimulators();
        QTRY_VERIFY_WITH_TIMEOUT(!page.isLoading(), operationTimeLimitMs);
    }

    QTemporaryDir m_folder;
    TestPreferenceStore m_store{m_folder.filePath(QStringLiteral("preferences.json"))};
    PageTimings m_timings;

private:
    QString m_toolsPath = pathWithSimulatedToolsFirst();
    int m_starts = 0;
};
