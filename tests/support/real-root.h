// SPDX-License-Identifier: MIT

#pragma once

#include "main/app-start.h"
#include "page/simulator-list-page-state.h"
#include "support/listed-devices.h"
#include "support/quick-items.h"
#include "support/simulated-tools.h"
#include "support/test-preference-store.h"
#include "support/time-limits.h"

#include <QDir>
#include <QList>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The real root, started as the app starts it (startApp), in the test's own process. The page starts its
// first listing as it loads. Tests that use it are Quick tests (velkaro_add_quick_test), which import the
// app's QML plugins.
class RealRoot {
public:
    // The store must outlive the root.
    void load(PreferenceStore& store, const PageTimings& timings)
    {
        m_engine = std::make_unique<QQmlApplicationEngine>();
        [[maybe_unused]] QQuickWindow* root = startApp(*m_engine, store, timings);
    }

    void unload() { m_engine.reset(); }

    [[nodiscard]] QQuickWindow* window() const
    {
        return m_engine ? qobject_cast<QQuickWindow*>(m_engine->rootObjects().value(0)) : nullptr;
    }

    [[nodiscard]] SimulatorListPageState* pageState() const
    {
        return window()->findChild<SimulatorListPageState*>();
    }

private:
    std::unique_ptr<QQmlApplicationEngine> m_engine;
};

// The base of the tests that drive the real root against the simulated developer tools, in a folder
// of the test's own. Every test function starts afresh: the test's init() calls startAfresh() and
// its cleanup() unloads the root.
class RealRootTest {
protected:
    // Where the simulated tools keep their devices: in the test's folder, or where the app looks for
    // them and watches them, under a home of the test's own (as on a Mac with Xcode).
    enum class DeviceSet { InFolder, InHome };

    // The tools answer unscripted, with their default devices in a new set; a new store holds no
    // favourites; the tools record every run in toolLog(); the page's timings are the app's until
    // the test sets m_timings before it loads the root.
    //
    // Each start has a device set and a log of its own: a command that an earlier start left running
    // (a listing outlives the root that started it) ends in those of its own start, where it can
    // neither add a line to this start's log nor make this start's set.
    void startAfresh(DeviceSet where = DeviceSet::InFolder)
    {
        QVERIFY(m_folder.isValid());
        m_root.unload(); // before the store that it works with goes
        ++m_starts;
        resetSimulatedTools();
        if (where == DeviceSet::InHome)
            useSimulatedToolsWithSetInHome(m_folder, QStringLiteral("home-%1").arg(m_starts));
        else
            useSimulatedTools(m_folder, QStringLiteral("state-%1").arg(m_starts));
        qputenv("VELKARO_SIMULATED_LOG", toolLog().toUtf8());
        // A store of the start's own: a save that the last start's store still had on its way (a
        // heart pressed just before the test ended) lands in that start's file, never in this one.
        m_store = std::make_unique<TestPreferenceStore>(
            m_folder.filePath(QStringLiteral("preferences-%1.json").arg(m_starts)));
        m_timings = {};
    }

    [[nodiscard]] QString toolLog() const
    {
        return m_folder.filePath(QStringLiteral("tools-%1.log").arg(m_starts));
    }

    // Loads the root as the app starts; startApp() then waits for what the user first sees.
    void loadRoot()
    {
        m_root.load(m_store->store(), m_timings);
        QVERIFY(m_root.window());
    }

    // Loads the root and waits until its active window shows the listed devices.
    void startApp()
    {
        loadRoot();
        showListed();
    }

    void showListed()
    {
        QVERIFY(QTest::qWaitForWindowExposed(m_root.window()));
        m_root.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_root.window()));
        QTRY_COMPARE_WITH_TIMEOUT(m_root.pageState()->bodyState(), SimulatorListPageState::BodyState::Listed,
                                  operationTimeLimitMs);
    }

    [[nodiscard]] QString firstDeviceIn(const QString& state) const
    {
        return ::firstDeviceIn(*m_root.pageState(), state);
    }

    // The card of each row, in the list's order.
    [[nodiscard]] QList<QQuickItem*> cards() const
    {
        QList<QQuickItem*> cards;
        auto* list = m_root.window()->findChild<QQuickItem*>(QStringLiteral("simulatorList"));
        for (int row = 0; list && row < list->property("count").toInt(); ++row) {
            if (QQuickItem* card = delegateAt(list, row))
                cards << card;
        }
        return cards;
    }

    [[nodiscard]] QQuickItem* cardOf(const QString& udid) const
    {
        for (QQuickItem* card : cards())
            if (card->property("udid").toString() == udid)
                return card;
        return nullptr;
    }

    QTemporaryDir m_folder;
    std::unique_ptr<TestPreferenceStore> m_store;
    PageTimings m_timings;
    RealRoot m_root;

private:
    int m_starts = 0;
};
