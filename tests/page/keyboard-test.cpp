// SPDX-License-Identifier: MIT

#include "page/simulator-list-page-state.h"
#include "platform/preference-store.h"
#include "support/captured-stream.h"
#include "support/listed-devices.h"
#include "support/quick-items.h"
#include "support/real-root.h"
#include "support/simulated-tools.h"
#include "support/time-limits.h"

#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>

// Moving between cards and acting on them from the keyboard, on the real root against the simulated
// tools' twelve default devices.
class KeyboardTest : public QObject, public RealRootTest {
    Q_OBJECT

private:
    void startApp()
    {
        RealRootTest::startApp();
        QTRY_VERIFY_WITH_TIMEOUT(firstEntry(), operationTimeLimitMs);
    }

    QQuickItem* firstEntry() const
    {
        const QList<QQuickItem*> entries =
            itemsNamed(m_root.window()->contentItem(), QStringLiteral("entry"));
        return entries.isEmpty() ? nullptr : entries.first();
    }

    // The identifier of the card whose entry has the focus, or empty.
    QString focusedUdid() const
    {
        QQuickItem* focused = m_root.window()->activeFocusItem();
        if (!focused || focused->objectName() != QLatin1String("entry"))
            return {};
        for (QQuickItem* card : cards())
            if (card->isAncestorOf(focused))
                return card->property("udid").toString();
        return {};
    }

    QString udidAt(int row) const
    {
        return m_root.pageState()
            ->shownSimulators()
            ->index(row, 0)
            .data(ListedDevicesModel::UdidRole)
            .toString();
    }

private slots:
    void init() { startAfresh(); }
    void cleanup() { m_root.unload(); }

    // Tab reaches a card; Up, Down, Home and End move between cards, scrolling the last into view;
    // the focused card wears the focus ring and tells screen readers who it is.
    void arrowsHomeAndEndMoveBetweenCards()
    {
        startApp();
        firstEntry()->forceActiveFocus(Qt::TabFocusReason);
        QCOMPARE(focusedUdid(), udidAt(0));
        QVERIFY(childNamed(cardOf(udidAt(0)), QStringLiteral("focusRing"))->isVisible());

        const QList<std::pair<Qt::Key, int>> moves{
            {Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Up, 1}, {Qt::Key_End, 11},
            {Qt::Key_Up, 10},  {Qt::Key_Home, 0}, {Qt::Key_Up, 0},
        };
        for (const auto& [key, row] : moves) {
            QTest::keyClick(m_root.window(), key);
            QTRY_COMPARE_WITH_TIMEOUT(focusedUdid(), udidAt(row), operationTimeLimitMs);
        }
        QTest::keyClick(m_root.window(), Qt::Key_End);
        QTRY_COMPARE_WITH_TIMEOUT(focusedUdid(), udidAt(11), operationTimeLimitMs);
        QVERIFY(waitUntilLaidOut(m_root.window()));
        QQuickItem* last = m_root.window()->activeFocusItem();
        const QRectF shown = last->mapRectToScene(QRectF(0, 0, last->width(), last->height()));
        QVERIFY2(shown.bottom() <= m_root.window()->height(),
                 qPrintable(QStringLiteral("%1 %2 %3")
                                .arg(shown.top())
                                .arg(shown.bottom())
                                .arg(m_root.window()->height())));
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(last);
        QVERIFY(node);
        QCOMPARE(node->role(), QAccessible::ListItem);
        QVERIFY(node->state().focused);
    }

    // Where Tab reaches only text fields and lists (a Mac with Keyboard navigation off), the list is
    // the stop: it hands the focus to the card that had it last, the card's keys reach the rest, and
    // Tab and Shift+Tab go on to the search field and back.
    void tabReachesTheCardsWhereOnlyListsAndTextFieldsTakeIt()
    {
        QStyleHints* hints = QGuiApplication::styleHints();
        const Qt::TabFocusBehavior usual = hints->tabFocusBehavior();
        hints->setTabFocusBehavior(Qt::TabFocusTextControls);
        const auto restore = qScopeGuard([&] { hints->setTabFocusBehavior(usual); });
        startApp();

        QTest::keyClick(m_root.window(), Qt::Key_Tab);
        QTRY_COMPARE_WITH_TIMEOUT(focusedUdid(), udidAt(0), operationTimeLimitMs);
        QTest::keyClick(m_root.window(), Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedUdid(), udidAt(1), operationTimeLimitMs);
        QTest::keyClick(m_root.window(), Qt::Key_F);
        QCOMPARE(m_root.pageState()->favoriteSimulators(), QStringList{udidAt(1)});

        m_root.pageState()->openFilter();
        const auto inSearchField = [&] {
            QQuickItem* focused = m_root.window()->activeFocusItem();
            return focused && focused->inherits("QQuickTextInput");
        };
        QTRY_VERIFY_WITH_TIMEOUT(inSearchField(), operationTimeLimitMs);
        QTest::keyClick(m_root.window(), Qt::Key_Tab);
        QTRY_COMPARE_WITH_TIMEOUT(focusedUdid(), udidAt(1), operationTimeLimitMs);
        QTest::keyClick(m_root.window(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY_WITH_TIMEOUT(inSearchField(), operationTimeLimitMs);
    }

    // Return or F held down boots once and flips the heart once, however long the key repeats.
    void heldKeysActOnce()
    {
        startApp();
        // The second device, which is shut down.
        firstEntry()->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_root.window(), Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedUdid(), udidAt(1), operationTimeLimitMs);
        const QString udid = udidAt(1);
        QStringList messages;
        connect(m_root.pageState(), &SimulatorListPageState::messageShown, this,
                [&](const QString& text) { messages << text; });

        for (const auto& [key, text] :
             {std::pair{Qt::Key_Return, QStringLiteral("\r")}, std::pair{Qt::Key_F, QStringLiteral("f")}}) {
            for (int press = 0; press < 6; ++press) {
                QKeyEvent held(QEvent::KeyPress, key, Qt::NoModifier, text, press > 0);
                QGuiApplication::sendEvent(m_root.window(), &held);
            }
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
            QGuiApplication::sendEvent(m_root.window(), &release);
        }

        QCOMPARE(m_root.pageState()->favoriteSimulators(), QStringList{udid});
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, operationTimeLimitMs);
        // Boots that the repeats had started would have ended by now, beside the first.
        QTest::qWait(1000);
        QCOMPARE(messages, QStringList{QStringLiteral("Successfully booted simulator with UUID: ") + udid});
    }

    // Command-R (Ctrl+R elsewhere) lists once: on a Mac the menu bar's View > Refresh owns the key,
    // elsewhere the window's shortcut, never both. A listing says its command line on the console
    // as it starts, before the key press returns.
    // Held down, the key repeats as the system repeats it, and still lists once.
    void refreshKeyListsOnce_data()
    {
        QTest::addColumn<int>("presses");
        QTest::newRow("pressed") << 1;
        QTest::newRow("held") << 6;
    }
    void refreshKeyListsOnce()
    {
        QFETCH(int, presses);
        startApp();
        const QString listing = QStringLiteral("$ xcrun simctl list devices available -j");
        CapturedStream console(STDOUT_FILENO);

        // As the system delivers a held key: presses, all but the first repeats, then one release.
        for (int press = 0; press < presses; ++press)
            QTest::simulateEvent(m_root.window(), true, Qt::Key_R, Qt::ControlModifier, {}, press > 0);
        QTest::simulateEvent(m_root.window(), false, Qt::Key_R, Qt::ControlModifier, {}, false);
        QCOMPARE(console.text().count(listing), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!m_root.pageState()->isLoading(), operationTimeLimitMs);
    }

    // F flips the focused card's heart, Copy copies its identifier and Return boots its device.
    void keysActOnTheFocusedCard()
    {
        startApp();
        firstEntry()->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_root.window(), Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedUdid(), udidAt(1), operationTimeLimitMs);
        const QString udid = udidAt(1);

        QTest::keyClick(m_root.window(), Qt::Key_F);
        QCOMPARE(m_root.pageState()->favoriteSimulators(), QStringList{udid});
        // Command-C on a Mac: Qt calls the Command key Control.
        QTest::keyClick(m_root.window(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), udid);

        QString message;
        connect(m_root.pageState(), &SimulatorListPageState::messageShown, this,
                [&](const QString& text) { message = text; });
        QTest::keyClick(m_root.window(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(message, QStringLiteral("Successfully booted simulator with UUID: ") + udid,
                                  operationTimeLimitMs);
    }

    // A command on a device far down the list, its card focused from the keyboard or its Boot button
    // clicked: once the list shows the outcome, the device is at the same place on the screen and its
    // card has the focus. A boot lists again as the user waits, behind the page's progress indicator;
    // the user's other commands bring the list up to date in place and never show it.
    void commandsKeepTheUsersPlace_data()
    {
        QTest::addColumn<simctl::DeviceVerb>("verb");
        QTest::addColumn<bool>("clicked");
        QTest::newRow("boot, clicked") << simctl::DeviceVerb::Boot << true;
        QTest::newRow("boot, Return") << simctl::DeviceVerb::Boot << false;
        QTest::newRow("erase") << simctl::DeviceVerb::Erase << false;
    }
    void commandsKeepTheUsersPlace()
    {
        QFETCH(simctl::DeviceVerb, verb);
        QFETCH(bool, clicked);
        loadRoot();
        m_root.window()->resize(560, 500);
        showListed();
        auto* list = m_root.window()->findChild<QQuickItem*>(QStringLiteral("simulatorList"));
        // The window takes its new size in a later frame; only then does the list scroll.
        QTRY_VERIFY_WITH_TIMEOUT(list->height() < list->property("contentHeight").toReal(),
                                 operationTimeLimitMs);
        QTRY_VERIFY_WITH_TIMEOUT(firstEntry(), operationTimeLimitMs);
        const QStringList states = shownValues(*m_root.pageState(), ListedDevicesModel::StateRole);
        const qsizetype row = states.lastIndexOf(QStringLiteral("Shutdown"));
        QVERIFY(row > states.size() / 2);
        const QString udid = udidAt(static_cast<int>(row));
        firstEntry()->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_root.window(), Qt::Key_End);
        for (qsizetype up = row; up < states.size() - 1; ++up)
            QTest::keyClick(m_root.window(), Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedUdid(), udid, operationTimeLimitMs);
        QVERIFY(waitUntilLaidOut(m_root.window()));
        QVERIFY(list->property("contentY").toReal() > 0);
        const qreal place = cardOf(udid)->mapToScene({}).y();
        QSignalSpy loading(m_root.pageState(), &SimulatorListPageState::isLoadingChanged);
        QSignalSpy messages(m_root.pageState(), &SimulatorListPageState::messageShown);

        if (clicked) {
            QQuickItem* boot = childNamed(cardOf(udid), QStringLiteral("bootButton"));
            QTest::mouseClick(m_root.window(), Qt::LeftButton, {},
                              boot->mapToScene(QPointF(boot->width() / 2, boot->height() / 2)).toPoint());
        } else if (verb == simctl::DeviceVerb::Boot) {
            QTest::keyClick(m_root.window(), Qt::Key_Return);
        } else {
            m_root.pageState()->run(verb, udid);
        }
        QTRY_COMPARE_WITH_TIMEOUT(messages.count(), 1, operationTimeLimitMs);
        QVERIFY2(messages.front().front().toString().startsWith(QStringLiteral("Successfully")),
                 qPrintable(messages.front().front().toString()));
        // The boot's listing has started by the time it tells; the other commands tell once the list
        // shows what they changed.
        if (verb == simctl::DeviceVerb::Boot)
            QTRY_COMPARE_WITH_TIMEOUT(loading.count(), 2, operationTimeLimitMs);
        else
            QCOMPARE(loading.count(), 0);
        QCOMPARE(m_root.pageState()->bodyState(), SimulatorListPageState::BodyState::Listed);
        QVERIFY(waitUntilLaidOut(m_root.window()));
        QQuickItem* card = cardOf(udid);
        QVERIFY(card);
        QCOMPARE(card->mapToScene({}).y(), place);
        QVERIFY(card->isAncestorOf(m_root.window()->activeFocusItem()));
    }
};

QTEST_MAIN(KeyboardTest)
#include "keyboard-test.moc"
