// SPDX-License-Identifier: MIT

#include "page/simulator-list-page-state.h"
#include "support/quick-items.h"
#include "support/real-root.h"
#include "support/simulated-tools.h"
#include "support/tab-reaches-every-control.h"
#include "support/time-limits.h"

#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The names of the menu items under the node, in order, as a screen reader finds them.
QStringList menuItemNames(QAccessibleInterface* node)
{
    // Walks the accessibility tree depth first. Menu items are collected and not searched further,
    // while other nodes are descended into. A null node gives an empty list, which also covers a
    // null child passed on by the recursion.
    QStringList names;
    for (int child = 0; node && child < node->childCount(); ++child) {
        QAccessibleInterface* inner = node->child(child);
        if (inner && inner->role() == QAccessible::MenuItem) {
            // Hidden entries still have nodes in the tree. Skipping them keeps the result
            // comparable with the items the menu shows.
            if (!inner->state().invisible)
                names << inner->text(QAccessible::Name);
        } else
            names << menuItemNames(inner);
    }
    return names;
}

// What a shell would make of it, were one ever put between the app and the tools.
const QString hostileUdid = QStringLiteral("-rf a b \"q\" 'q' $(touch pwned); x&y=1");

// Builds a listing with one device under one runtime, in the nesting of the tool's JSON: devices,
// then the runtime's key, then an array. Going through QJsonDocument escapes quotes and control
// characters, so the hostile identifier and the name with a NUL survive the trip.
QByteArray listingOf(const QString& udid, const QString& name, const QString& state)
{
    const QJsonArray devices{QJsonObject{{"udid", udid}, {"name", name}, {"state", state}}};
    const QJsonObject runtimes{{"com.apple.CoreSimulator.SimRuntime.iOS-18-2", devices}};
    return QJsonDocument(QJsonObject{{"devices", runtimes}}).toJson();
}

// The ways a user can ask for the menu. The pointer way needs the card's middle inside the window,
// the two keyboard ways need the focus inside the card.
enum class Opening { RightClick, MenuKey, ShiftF10 };

} // namespace

// Lets the enum be a test data column. The macro specializes a Qt template, so it has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Opening)

// How the user answers a dialog.
enum class Answer { Return, ClickConfirm, ClickCancel, Escape, Scrim };
Q_DECLARE_METATYPE(Answer)

// Each card's menu on the real root, against the simulated developer tools (their default devices
// unless a case lists its own), which record every argument vector they are started with.
class CardMenuTest : public QObject, public RealRootTest {
    Q_OBJECT

private:
    // Hides the base class's method and adds a wait for the card of a booted device. A test whose
    // own listing has no booted device must call RealRootTest::startApp directly, or this wait
    // would run out and fail it.
    void startApp()
    {
        RealRootTest::startApp();
        QTRY_VERIFY_WITH_TIMEOUT(cardOf(firstDeviceIn(QStringLiteral("Booted"))), operationTimeLimitMs);
    }

    // The list keeps one menu for all its cards; what its items do shows which card opened it.
    QObject* cardMenu() const { return m_root.window()->findChild<QObject*>(QStringLiteral("cardMenu")); }

    // The items that the open menu shows.
    static QList<QQuickItem*> menuItems(QObject* menu)
    {
        // Goes through the meta-object system, as the test knows the menu just as a QObject. The
        // menu's count takes in hidden items too, such as Shut Down on a device that is not
        // booted, so each item's visibility decides.
        QList<QQuickItem*> items;
        for (int i = 0; i < menu->property("count").toInt(); ++i) {
            QQuickItem* item = nullptr;
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, i));
            if (item->isVisible())
                items << item;
        }
        return items;
    }

    // Checks the layout, which the order of the items alone does not prove: an item shown late
    // could lie over its neighbour. Each top edge must be at or below the bottom edge of the item
    // before. After an item at y 100 with height 48, the next may start at 148 but not at 147.
    // Fewer than two items pass.
    static bool eachBelowTheOneBefore(const QList<QQuickItem*>& items)
    {
        for (qsizetype i = 1; i < items.size(); ++i)
            if (items[i]->mapToScene({0, 0}).y() < items[i - 1]->mapToScene({0, items[i - 1]->height()}).y())
                return false;
        return true;
    }

    static QStringList texts(const QList<QQuickItem*>& items)
    {
        QStringList texts;
        for (QQuickItem* item : items)
            texts << item->property("text").toString();
        return texts;
    }

    // Opens the card's menu as the user would and waits until it shows.
    QObject* openMenu(QQuickItem* card, Opening opening)
    {
        // The click goes to the window, not to the card, so it takes the same path as a real one
        // and fails if something covers the card.
        if (opening == Opening::RightClick) {
            const QPointF where = card->mapToScene({card->width() / 2, card->height() / 2});
            QTest::mouseClick(m_root.window(), Qt::RightButton, {}, where.toPoint());
        } else {
            // Key events go to the item with the focus, so one of the card's own controls must
            // have it first. Closing the menu is expected to bring the focus back to this button.
            childNamed(card, QStringLiteral("favoriteButton"))->forceActiveFocus(Qt::TabFocusReason);
            if (opening == Opening::MenuKey)
                QTest::keyClick(m_root.window(), Qt::Key_Menu);
            else
                QTest::keyClick(m_root.window(), Qt::Key_F10, Qt::ShiftModifier);
        }
        // Waits for "opened" rather than "visible", because a popup is visible while its opening
        // transition still runs and its items may still move. The menu is returned even when the
        // wait runs out, so a caller that depends on it checks "opened" itself.
        QObject* menu = cardMenu();
        [[maybe_unused]] const bool shown =
            QTest::qWaitFor([&] { return menu->property("opened").toBool(); }, operationTimeLimitMs);
        return menu;
    }

    // Searches the shown items only: an item that is hidden gives null, the same as one that does
    // not exist. The match is on the whole text, ellipsis included.
    QQuickItem* itemNamed(QObject* menu, const QString& text) const
    {
        for (QQuickItem* item : menuItems(menu))
            if (item->property("text").toString() == text)
                return item;
        return nullptr;
    }

    // Presses the middle of the item through the window. The item must be laid out and within the
    // window at this moment, as nothing here scrolls to it.
    void click(QQuickItem* item)
    {
        const QPointF where = item->mapToScene({item->width() / 2, item->height() / 2});
        QTest::mouseClick(m_root.window(), Qt::LeftButton, {}, where.toPoint());
    }

    QList<QStringList> invocations() const { return loggedInvocations(toolLog()); }

    // The page's dialog that is open once it has opened, or null.
    QObject* openDialog() const
    {
        // Looks both dialogs up again on each poll, so one that is created late is found too. When
        // neither opens, the full time limit passes before null is returned.
        QObject* found = nullptr;
        [[maybe_unused]] const bool opened = QTest::qWaitFor(
            [&] {
                for (const char* name : {"nameDialog", "confirmDialog"}) {
                    auto* dialog = m_root.window()->findChild<QObject*>(QLatin1String(name));
                    if (dialog && dialog->property("opened").toBool())
                        found = dialog;
                }
                return found != nullptr;
            },
            operationTimeLimitMs);
        return found;
    }

    // Picks the menu item of that text from the keyboard (Shift+F10, Down to it, Return) and waits for
    // the dialog that it opens; null when none opens.
    QObject* openDialogFromMenu(QQuickItem* card, const QString& item)
    {
        QObject* menu = openMenu(card, Opening::ShiftF10);
        // The row is counted among the shown items, so it shifts with the device's state:
        // "Rename…" is row 3 on a booted device and row 2 on one that is shut down.
        const qsizetype row = texts(menuItems(menu)).indexOf(item);
        if (row <= 0)
            return nullptr;
        // The menu opens with no item highlighted and the first Down goes to row 0, so row n takes
        // n + 1 presses. "Rename…" at row 3 takes four.
        for (qsizetype down = 0; down <= row; ++down)
            QTest::keyClick(m_root.window(), Qt::Key_Down);
        QTest::keyClick(m_root.window(), Qt::Key_Return);
        return openDialog();
    }

    // Gives one answer and returns at once. Callers wait for the dialog to go before they look at
    // what ran.
    void answerDialog(QObject* dialog, Answer answer)
    {
        // The confirm and cancel buttons bear the same names in both dialogs, so they are looked
        // for inside this dialog's footer and not in the whole window.
        auto* footer = dialog->property("footer").value<QQuickItem*>();
        switch (answer) {
        case Answer::Return:
            // Sent to whatever has the focus: it confirms a typed name, but presses Cancel in a
            // dialog that starts with the focus there.
            QTest::keyClick(m_root.window(), Qt::Key_Return);
            break;
        case Answer::ClickConfirm:
            click(childNamed(footer, QStringLiteral("dialogConfirmButton")));
            break;
        case Answer::ClickCancel:
            click(childNamed(footer, QStringLiteral("dialogCancelButton")));
            break;
        case Answer::Escape:
            QTest::keyClick(m_root.window(), Qt::Key_Escape);
            break;
        case Answer::Scrim:
            // A point 4 pixels in from the lower left corner, which has to lie outside the dialog
            // for the click to land on the scrim.
            QTest::mouseClick(m_root.window(), Qt::LeftButton, {}, QPoint(4, m_root.window()->height() - 4));
            break;
        }
    }

private slots:
    // The clipboard outlives a case. Cleared here, it cannot satisfy a later case with text that
    // an earlier one copied.
    void init()
    {
        startAfresh();
        QGuiApplication::clipboard()->clear();
    }

    // Runs after a failed case as well, so a menu or dialog left open does not reach the next one.
    void cleanup() { m_root.unload(); }

    // Shut Down is offered for a booted device only; a screen reader finds a popup menu of items.
    void menuItemsFollowTheState_data()
    {
        QTest::addColumn<Opening>("opening");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("expected");
        // The expected texts are put together from groups in menu order. A booted device shows 2 +
        // 1 + 4 + 1 = 8 items, one that is shut down 7, without the Shut Down between the copies
        // and the rest.
        const QStringList copies{"Copy Identifier", "Copy Name"};
        const QStringList life{"Rename…", "Duplicate…", "Erase…", "Delete…"};
        const QStringList apps{"Apps…"};
        QTest::newRow("booted, right click")
            << Opening::RightClick << "Booted" << copies + QStringList{"Shut Down"} + life + apps;
        QTest::newRow("booted, Menu key")
            << Opening::MenuKey << "Booted" << copies + QStringList{"Shut Down"} + life + apps;
        QTest::newRow("shut down, right click") << Opening::RightClick << "Shutdown" << copies + life + apps;
        QTest::newRow("shut down, Menu key") << Opening::MenuKey << "Shutdown" << copies + life + apps;
        // Mac keyboards have no Menu key.
        QTest::newRow("booted, Shift+F10")
            << Opening::ShiftF10 << "Booted" << copies + QStringList{"Shut Down"} + life + apps;
    }
    void menuItemsFollowTheState()
    {
        QFETCH(Opening, opening);
        QFETCH(QString, state);
        QFETCH(QStringList, expected);
        startApp();
        QQuickItem* card = cardOf(firstDeviceIn(state));
        QVERIFY(card);
        QObject* menu = openMenu(card, opening);
        // openMenu returns the menu even if it never opened, so this keeps a timeout from showing
        // up as a puzzling list of texts.
        QVERIFY(menu->property("opened").toBool());

        QCOMPARE(texts(menuItems(menu)), expected);
        QVERIFY(eachBelowTheOneBefore(menuItems(menu)));
        // A screen reader follows the focus into the menu as it opens, and reads its items from there.
        QAccessibleInterface* focused =
            QAccessible::queryAccessibleInterface(m_root.window()->activeFocusItem());
        QVERIFY(focused);
        QCOMPARE(focused->role(), QAccessible::PopupMenu);
        // The accessible names must match the shown texts, in the same order and with no hidden
        // item among them.
        QCOMPARE(menuItemNames(focused), expected);
    }

    // A device that boots while its card is listed gains Shut Down, in its place, and the press shuts
    // that device down.
    void shutDownShowsInItsPlaceOnceADeviceBoots()
    {
        // Opens and closes the menu once while the device is still shut down, so that the one
        // shared menu has already been laid out without Shut Down when the item has to appear.
        startApp();
        const QString udid = firstDeviceIn(QStringLiteral("Shutdown"));
        QObject* menu = openMenu(cardOf(udid), Opening::RightClick);
        QTest::keyClick(m_root.window(), Qt::Key_Escape);
        // The boot button lies under the popup's reach, so the click on it has to wait until the
        // menu is gone.
        QTRY_VERIFY_WITH_TIMEOUT(!menu->property("visible").toBool(), operationTimeLimitMs);
        QQuickItem* boot = childNamed(cardOf(udid), QStringLiteral("bootButton"));
        click(boot);
        // The card is looked up anew on each poll. The listing after the boot may replace it, and
        // for a moment there may be none, which the first half of the condition covers.
        QTRY_VERIFY_WITH_TIMEOUT(cardOf(udid) && cardOf(udid)->property("isBooted").toBool(),
                                 operationTimeLimitMs);

        menu = openMenu(cardOf(udid), Opening::RightClick);
        const QList<QQuickItem*> items = menuItems(menu);
        QCOMPARE(texts(items), QStringList({"Copy Identifier", "Copy Name", "Shut Down", "Rename…",
                                            "Duplicate…", "Erase…", "Delete…", "Apps…"}));
        QVERIFY(eachBelowTheOneBefore(items));
        // Removes the listings and the boot from the log, so that what is found below comes from
        // the press.
        QFile::remove(toolLog());
        click(itemNamed(menu, QStringLiteral("Shut Down")));
        // Asks whether the call is in the log rather than comparing the whole log, since a listing
        // may follow at any moment.
        QTRY_VERIFY_WITH_TIMEOUT(invocations().contains(QStringList({"xcrun", "simctl", "shutdown", udid})),
                                 operationTimeLimitMs);
    }

    // The device's own name, as Rename takes it, not the title with its runtime.
    void copyingPutsTheTextOnTheClipboard_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QList<int>>("keys"); // empty: a click on the item
        QTest::addColumn<bool>("copiesName");
        QTest::newRow("identifier, click") << "Copy Identifier" << QList<int>{} << false;
        QTest::newRow("name, click") << "Copy Name" << QList<int>{} << true;
        QTest::newRow("identifier, Down Return")
            << "Copy Identifier" << QList<int>{Qt::Key_Down, Qt::Key_Return} << false;
        QTest::newRow("name, Down Down Space")
            << "Copy Name" << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Space} << true;
        // Down, Down, Up, Down moves over rows 0, 1, 0, 1 and so ends on Copy Name. This row also
        // covers Up and the keypad's Enter; the others use Return and Space.
        QTest::newRow("name, Down Down Up Down Enter")
            << "Copy Name" << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Down, Qt::Key_Enter}
            << true;
    }
    void copyingPutsTheTextOnTheClipboard()
    {
        QFETCH(QString, item);
        QFETCH(QList<int>, keys);
        QFETCH(bool, copiesName);
        startApp();
        QQuickItem* card = cardOf(firstDeviceIn(QStringLiteral("Booted")));
        // A case without keys uses the pointer for both steps, a case with keys the keyboard for
        // both.
        QObject* menu = openMenu(card, keys.isEmpty() ? Opening::RightClick : Opening::MenuKey);
        if (keys.isEmpty())
            click(itemNamed(menu, item));
        for (int key : keys)
            QTest::keyClick(m_root.window(), Qt::Key(key));

        // The expected text is read from the card itself, so the test does not depend on which
        // default device is listed first.
        const QString expected = card->property(copiesName ? "deviceName" : "udid").toString();
        // Makes sure the comparison can tell right from wrong: the device's own name must differ
        // from the card's title, and the identifier must look like one. Otherwise copying the
        // wrong text, or none, could pass.
        QVERIFY(copiesName ? expected != card->property("name").toString()
                           : expected.contains(QLatin1Char('-')));
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), expected, operationTimeLimitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!menu->property("visible").toBool(), operationTimeLimitMs);
    }

    // Covers leaving the menu without a choice, by the effects a choice could have: the clipboard
    // and the tool log.
    void escapeClosesTheMenuAndDoesNothing()
    {
        startApp();
        QQuickItem* card = cardOf(firstDeviceIn(QStringLiteral("Booted")));
        QObject* menu = openMenu(card, Opening::MenuKey);
        // Highlights the first item, Copy Identifier, so that an Escape which also triggered the
        // highlighted item would show on the clipboard.
        QTest::keyClick(m_root.window(), Qt::Key_Down);
        QTest::keyClick(m_root.window(), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!menu->property("visible").toBool(), operationTimeLimitMs);
        // The keyboard goes on from where it was.
        QTRY_VERIFY_WITH_TIMEOUT(childNamed(card, QStringLiteral("favoriteButton"))->hasActiveFocus(),
                                 operationTimeLimitMs);
        // Empty because init cleared it and nothing was copied since.
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
        QCOMPARE(invocations().size(), 1); // the first listing
    }

    // The identifier reaches the tool as the one argument it is; a success lists again and tells,
    // a failure tells what the tool said and lists nothing.
    void shutDownTellsTheOutcome_data()
    {
        QTest::addColumn<QString>("udid"); // empty: the first booted default device
        QTest::addColumn<QByteArrayList>("environment");
        QTest::addColumn<QString>("expectedMessage"); // "%1" stands for the identifier
        QTest::addColumn<QString>("stateAfter");
        QTest::newRow("booted device")
            << QString() << QByteArrayList{} << "Successfully shut down simulator with UUID: %1"
            << "Shutdown";
        // This device comes from a listing file that the shutdown cannot change, so it is still
        // expected as Booted after a success.
        QTest::newRow("hostile identifier")
            << hostileUdid << QByteArrayList{} << "Successfully shut down simulator with UUID: %1"
            << "Booted";
        // The tool's text is expected back unchanged, with its markup characters and its final
        // line break.
        QTest::newRow("tool refuses")
            << QString()
            << QByteArrayList{"VELKARO_SIMULATED_SHUTDOWN_EXIT_CODE=1",
                              "VELKARO_SIMULATED_SHUTDOWN_STDERR=CoreSimulator is <b>not</b> running\n"}
            << "Error shutting down simulator: CoreSimulator is <b>not</b> running\n"
            << "Booted";
    }
    void shutDownTellsTheOutcome()
    {
        QFETCH(QString, udid);
        QFETCH(QByteArrayList, environment);
        QFETCH(QString, expectedMessage);
        QFETCH(QString, stateAfter);
        // A listing file prints as it is, whatever the shutdown changes.
        if (!udid.isEmpty())
            useSimulatedListing(m_folder,
                                listingOf(udid, QStringLiteral("iPhone 16"), QStringLiteral("Booted")));
        // The listing file has to be in place before this, because the app lists when it starts.
        // It names the device as Booted, which the wait in startApp needs.
        startApp();
        // An empty column can be filled in only now, once the default devices are listed.
        if (udid.isEmpty())
            udid = firstDeviceIn(QStringLiteral("Booted"));
        // Set after the start, so that the first listing runs under the default environment.
        setEnvironment(environment);
        QFile::remove(toolLog());
        QSignalSpy messages(m_root.pageState(), &SimulatorListPageState::messageShown);

        click(itemNamed(openMenu(cardOf(udid), Opening::RightClick), QStringLiteral("Shut Down")));
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, operationTimeLimitMs);
        // The refusal's message has no marker. Using replace leaves such a text alone, where
        // QString::arg would warn about the missing place.
        QCOMPARE(messages.front().front().toString(),
                 QString(expectedMessage).replace(QStringLiteral("%1"), udid));
        // After a success the message can come while the new listing is still running. Log and
        // card are looked at once the list is back.
        QTRY_COMPARE_WITH_TIMEOUT(m_root.pageState()->bodyState(), SimulatorListPageState::BodyState::Listed,
                                  operationTimeLimitMs);
        QList<QStringList> expected{{"xcrun", "simctl", "shutdown", udid}};
        // A listing belongs to a success. Since the whole log is compared, one that ran after a
        // refusal would fail the case.
        if (expectedMessage.startsWith(QStringLiteral("Successfully")))
            expected << QStringList{"xcrun", "simctl", "list", "devices", "available", "-j"};
        QCOMPARE(invocations(), expected);
        // The new listing may have rebuilt the cards, so the card is waited for and looked up
        // again rather than kept from before.
        QTRY_VERIFY_WITH_TIMEOUT(cardOf(udid), operationTimeLimitMs);
        QCOMPARE(cardOf(udid)->property("state").toString(), stateAfter);
        QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("pwned"))));
    }

    // Rename, duplicate, erase and delete ask first, from the keyboard alone: the menu item by its
    // keys, the name typed over the proposed one. The confirmation runs the command with the name
    // as typed, without its outer blanks; Cancel, Escape and a click on the scrim run nothing, and
    // Return presses Cancel where the command loses something.
    void lifeCommandsAskFirst_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("typed"); // replaces the proposed name; empty: keeps it
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QList<QStringList>>("commands"); // after "xcrun simctl"; "%1" is the identifier
        // Quotes, a command substitution and markup in one name. The row below types it with two
        // blanks on each side and expects the outer blanks gone and the inner ones kept.
        const QString hostile = QStringLiteral("Bob's \"$(touch pwned)\" <b>x</b>");
        QTest::newRow("rename, typed, Return")
            << "Rename…"
            << "  " + hostile + "  " << Answer::Return << QList<QStringList>{{"rename", "%1", hostile}};
        QTest::newRow("rename, Cancel") << "Rename…"
                                        << "New" << Answer::ClickCancel << QList<QStringList>{};
        // The tool duplicates shut-down devices only.
        QTest::newRow("duplicate, the proposed name")
            << "Duplicate…" << QString() << Answer::ClickConfirm
            << QList<QStringList>{{"clone", "%1", "iPhone 16 Pro Max Copy"}};
        QTest::newRow("erase, Return presses Cancel")
            << "Erase…" << QString() << Answer::Return << QList<QStringList>{};
        // The chosen device is booted, and simctl erases a device only when it is shut down. The
        // two commands must run in this order and still give a single message.
        QTest::newRow("erase, confirmed: shut down first")
            << "Erase…" << QString() << Answer::ClickConfirm
            << QList<QStringList>{{"shutdown", "%1"}, {"erase", "%1"}};
        QTest::newRow("delete, Escape") << "Delete…" << QString() << Answer::Escape << QList<QStringList>{};
        QTest::newRow("delete, scrim") << "Delete…" << QString() << Answer::Scrim << QList<QStringList>{};
        QTest::newRow("delete, confirmed")
            << "Delete…" << QString() << Answer::ClickConfirm << QList<QStringList>{{"delete", "%1"}};
    }
    void lifeCommandsAskFirst()
    {
        QFETCH(QString, item);
        QFETCH(QString, typed);
        QFETCH(Answer, answer);
        QFETCH(QList<QStringList>, commands);
        startApp();
        // Duplicate needs a device that is shut down. The other commands take a booted one, which
        // is also what makes erase shut it down first.
        const QString udid = firstDeviceIn(item == QStringLiteral("Duplicate…") ? QStringLiteral("Shutdown")
                                                                                : QStringLiteral("Booted"));
        QObject* dialog = openDialogFromMenu(cardOf(udid), item);
        QVERIFY(dialog);
        // Removed once the dialog is open, so the cases that expect no command compare against an
        // empty log.
        QFile::remove(toolLog());
        QSignalSpy messages(m_root.pageState(), &SimulatorListPageState::messageShown);

        // Nothing clears the field first: the first key must replace the proposed name, so the
        // dialog has to open with that name selected. The typed names must stay within Latin-1, as
        // any other character would turn into 0 here. An empty text types nothing and keeps the
        // proposal.
        for (const QChar character : typed)
            QTest::keyClick(m_root.window(), character.toLatin1());
        answerDialog(dialog, answer);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("visible").toBool(), operationTimeLimitMs);
        // With nothing expected there is no signal to wait for. The fixed pause gives a command
        // that ran by mistake the time to reach the log.
        if (commands.isEmpty()) {
            QTest::qWait(200);
            QCOMPARE(invocations(), QList<QStringList>{});
            QCOMPARE(messages.count(), 0);
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(messages.count(), 1, operationTimeLimitMs);
        // Passes the message along, so a failed case shows what the tool said.
        QVERIFY2(messages.front().front().toString().startsWith(QStringLiteral("Successfully")),
                 qPrintable(messages.front().front().toString()));
        QList<QStringList> expected;
        // Each command is taken by value because replaceInStrings changes the list in place.
        // {"erase", "%1"} becomes xcrun simctl erase followed by the identifier.
        for (QStringList command : commands)
            expected << QStringList{"xcrun", "simctl"} + command.replaceInStrings(QStringLiteral("%1"), udid);
        QList<QStringList> ran = invocations();
        // The listing after a success may or may not have been logged by now. Taking it out leaves
        // the commands, whose order and number are then compared exactly.
        ran.removeAll(QStringList{"xcrun", "simctl", "list", "devices", "available", "-j"});
        QCOMPARE(ran, expected);
        QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("pwned"))));
    }

    // The window's More menu deletes the devices of runtimes that are gone, once confirmed.
    void moreMenuDeletesUnavailableDevicesOnceConfirmed_data()
    {
        QTest::addColumn<Answer>("answer");
        // These vectors are complete, "xcrun simctl" included, because no identifier has to be put
        // in.
        QTest::addColumn<QList<QStringList>>("commands");
        QTest::newRow("confirmed") << Answer::ClickConfirm
                                   << QList<QStringList>{{"xcrun", "simctl", "delete", "unavailable"}};
        QTest::newRow("Return presses Cancel") << Answer::Return << QList<QStringList>{};
    }
    void moreMenuDeletesUnavailableDevicesOnceConfirmed()
    {
        QFETCH(Answer, answer);
        QFETCH(QList<QStringList>, commands);
        startApp();
        click(childNamed(m_root.window()->contentItem(), QStringLiteral("moreButton")));
        auto* menu = m_root.window()->findChild<QObject*>(QStringLiteral("moreMenu"));
        QVERIFY(menu);
        // The item can be pressed only when the menu has opened; before that itemNamed may find
        // nothing shown.
        QTRY_VERIFY_WITH_TIMEOUT(menu->property("opened").toBool(), operationTimeLimitMs);
        click(itemNamed(menu, QStringLiteral("Delete Unavailable Devices…")));
        // Finds whichever of the page's two dialogs opens, the same way as for the cards' menus.
        QObject* dialog = openDialog();
        QVERIFY(dialog);
        QFile::remove(toolLog());
        QSignalSpy messages(m_root.pageState(), &SimulatorListPageState::messageShown);
        answerDialog(dialog, answer);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("visible").toBool(), operationTimeLimitMs);
        // A cancelled dialog gives no message, so that case waits a fixed time, while the
        // confirmed one waits for its message.
        if (commands.isEmpty())
            QTest::qWait(200);
        else
            QTRY_COMPARE_WITH_TIMEOUT(messages.count(), 1, operationTimeLimitMs);
        QList<QStringList> ran = invocations();
        ran.removeAll(QStringList{"xcrun", "simctl", "list", "devices", "available", "-j"});
        // With Cancel both sides are empty; with the confirmation there must be exactly one delete
        // call.
        QCOMPARE(ran, commands);
    }

    // However long the name, the headline stays above the buttons, and the name is heard and shown
    // whole.
    void aLongNameLeavesTheDialogsButtonsInSight_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("title"); // "%1" stands for the name
        QTest::newRow("delete") << "Delete…"
                                << "Delete “%1”?";
        QTest::newRow("erase") << "Erase…"
                               << "Erase “%1”?";
    }
    void aLongNameLeavesTheDialogsButtonsInSight()
    {
        QFETCH(QString, item);
        QFETCH(QString, title);
        // The name runs from "Simulator0 " to "Simulator299 " and "end": 10 words of 11
        // characters, 90 of 12 and 200 of 13, then 3 more, 3793 in all. That is far more than the
        // window can show in a headline.
        QString name;
        for (int word = 0; word < 300; ++word)
            name += QStringLiteral("Simulator%1 ").arg(word);
        name += QStringLiteral("end");
        const QString udid = QStringLiteral("LONG-NAME-1");
        useSimulatedListing(m_folder, listingOf(udid, name, QStringLiteral("Shutdown")));
        // The base class's start, because the one device here is shut down and this class's own
        // startApp would wait for a booted one.
        RealRootTest::startApp();
        QTRY_VERIFY_WITH_TIMEOUT(cardOf(udid), operationTimeLimitMs);
        // From the keyboard: the card is taller than the window, its middle out of the pointer's reach.
        QObject* dialog = openDialogFromMenu(cardOf(udid), item);
        QVERIFY(dialog);

        // Header, footer and content are separate properties of the dialog, so each part is
        // fetched from its own and then measured in scene coordinates, where the areas can be
        // compared.
        auto* headline = dialog->property("header").value<QQuickItem*>();
        auto* footer = dialog->property("footer").value<QQuickItem*>();
        QQuickItem* cancel = childNamed(footer, QStringLiteral("dialogCancelButton"));
        const QRectF headlineArea =
            headline->mapRectToScene(QRectF(0, 0, headline->width(), headline->height()));
        const QRectF buttonsArea = cancel->mapRectToScene(QRectF(0, 0, cancel->width(), cancel->height()));
        // Touching edges are allowed, overlapping ones are not. The message gives both positions,
        // which a bare failure would not show.
        QVERIFY2(headlineArea.bottom() <= buttonsArea.top(),
                 qPrintable(QStringLiteral("headline ends at %1, buttons start at %2")
                                .arg(headlineArea.bottom())
                                .arg(buttonsArea.top())));
        // Being below the headline is not enough: the buttons must also end inside the window to
        // be pressed.
        QVERIFY(buttonsArea.bottom() <= m_root.window()->height());
        QAccessibleInterface* heading = QAccessible::queryAccessibleInterface(headline);
        // The accessible name must carry the full title with the whole name in it, whatever the
        // headline has room to show.
        QCOMPARE(heading->text(QAccessible::Name), title.arg(name));
        auto* supporting = childNamed(dialog->property("contentItem").value<QQuickItem*>(),
                                      QStringLiteral("dialogSupportingText"));
        QVERIFY(supporting && supporting->isVisible());
        const QRectF supportingArea =
            supporting->mapRectToScene(QRectF(0, 0, supporting->width(), supporting->height()));
        // The three areas must follow each other from top to bottom: headline, supporting text,
        // buttons.
        QVERIFY(headlineArea.bottom() <= supportingArea.top());
        QVERIFY(supportingArea.bottom() <= buttonsArea.top());
        // Escape leaves the dialog without running the erase or delete, and the buttons must still
        // let it close.
        QTest::keyClick(m_root.window(), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("visible").toBool(), operationTimeLimitMs);
    }

    // The tool's JSON may carry a NUL in a name: the card shows and reads the whole name.
    void aNameWithANulIsHeardWhole()
    {
        const QString udid = QStringLiteral("NUL-NAME-1");
        // Twelve characters with the NUL as the seventh. It is written to the listing as a JSON
        // escape and comes back as a real NUL when the app reads it.
        const QString name = QStringLiteral("Before") + QChar(0) + QStringLiteral("After");
        useSimulatedListing(m_folder, listingOf(udid, name, QStringLiteral("Shutdown")));
        RealRootTest::startApp();
        QTRY_VERIFY_WITH_TIMEOUT(cardOf(udid), operationTimeLimitMs);
        QAccessibleInterface* entry =
            QAccessible::queryAccessibleInterface(childNamed(cardOf(udid), QStringLiteral("entry")));
        QVERIFY(entry);
        const QString heard = entry->text(QAccessible::Name);
        // Code that takes the name as a C string would stop at a NUL and read just "Before", so
        // none may be left in it.
        QVERIFY2(!heard.contains(QChar(0)), qPrintable(heard));
        // U+2400, the visible symbol for NUL, is expected in its place. Only the start is compared
        // because the card's title goes on after the device's name.
        QVERIFY2(heard.startsWith(QStringLiteral("Before") + QChar(0x2400) + QStringLiteral("After")),
                 qPrintable(heard));
        // What is shown and what is heard must be the same text, so the replacement cannot apply
        // to one of them alone.
        QCOMPARE(childNamed(cardOf(udid), QStringLiteral("entry"))->property("title").toString(), heard);
    }

    // A screen reader hears each dialog's title as a heading and then its text, and the default
    // button has the focus: Cancel where the command loses something. Tab and Shift+Tab go round the
    // dialog's own controls only.
    void dialogsReadAsTheyShow_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<QStringList>("controls");
        QTest::addColumn<QString>("proposedName"); // the name field's text; empty: no field
        QTest::newRow("rename") << "Rename…"
                                << "Rename “iPhone 16 Pro”"
                                << "Name" << QStringList{"Name", "Cancel", "Rename"} << "iPhone 16 Pro";
        // The device here is the first booted one, an iPhone 16 Pro, so the proposal is "iPhone 16
        // Pro Copy". The dialog opens even though the device is booted, as nothing is confirmed in
        // this test.
        QTest::newRow("duplicate") << "Duplicate…"
                                   << "Duplicate “iPhone 16 Pro”"
                                   << "Name" << QStringList{"Name", "Cancel", "Duplicate"}
                                   << "iPhone 16 Pro Copy";
        QTest::newRow("erase") << "Erase…"
                               << "Erase “iPhone 16 Pro”?"
                               << "Cancel" << QStringList{"Cancel", "Erase"} << QString();
        QTest::newRow("delete") << "Delete…"
                                << "Delete “iPhone 16 Pro”?"
                                << "Cancel" << QStringList{"Cancel", "Delete"} << QString();
    }
    void dialogsReadAsTheyShow()
    {
        QFETCH(QString, item);
        QFETCH(QString, title);
        QFETCH(QString, focused);
        QFETCH(QStringList, controls);
        QFETCH(QString, proposedName);
        startApp();
        // A named local, so that it lives to the end of the test and covers the Tab presses below.
        const TabReachesEveryControl keyboardUser;
        click(
            itemNamed(openMenu(cardOf(firstDeviceIn(QStringLiteral("Booted"))), Opening::RightClick), item));
        QObject* dialog = openDialog();
        QVERIFY(dialog);
        QAccessibleInterface* heading =
            QAccessible::queryAccessibleInterface(dialog->property("header").value<QQuickItem*>());
        QCOMPARE(heading->role(), QAccessible::Heading);
        QCOMPARE(heading->text(QAccessible::Name), title);
        const QString supporting = dialog->property("supportingText").toString();
        // The accessible text is checked only for a dialog that has a supporting text.
        if (!supporting.isEmpty()) {
            QQuickItem* text = childNamed(dialog->property("contentItem").value<QQuickItem*>(),
                                          QStringLiteral("dialogSupportingText"));
            QAccessibleInterface* node = QAccessible::queryAccessibleInterface(text);
            QCOMPARE(node->role(), QAccessible::StaticText);
            QCOMPARE(node->text(QAccessible::Name), supporting);
        }
        if (!proposedName.isEmpty())
            QCOMPARE(dialog->property("text").toString(), proposedName);
        // The focus may arrive a little after the dialog has opened, and the lambda below needs an
        // item to ask.
        QTRY_VERIFY_WITH_TIMEOUT(m_root.window()->activeFocusItem(), operationTimeLimitMs);
        // Asks for the focused item anew at each call, since each key press may move the focus.
        const auto focusedName = [this] {
            return QAccessible::queryAccessibleInterface(m_root.window()->activeFocusItem())
                ->text(QAccessible::Name);
        };
        // Checked before the first Tab, as this is the control the user starts from.
        QCOMPARE(focusedName(), focused);
        QStringList reached;
        // Goes round twice forwards and once backwards: with three controls, six Tabs and then
        // three Shift+Tabs. If the focus left the dialog, a foreign name would be collected; if it
        // got stuck, one would be missing.
        for (qsizetype press = 0; press < 2 * controls.size(); ++press) {
            QTest::keyClick(m_root.window(), Qt::Key_Tab);
            reached << focusedName();
        }
        for (qsizetype press = 0; press < controls.size(); ++press) {
            QTest::keyClick(m_root.window(), Qt::Key_Backtab, Qt::ShiftModifier);
            reached << focusedName();
        }
        // Duplicates from the repeated rounds go and both lists are sorted, so the comparison is
        // about which controls are reached and not about their order.
        reached.removeDuplicates();
        reached.sort();
        QStringList expected = controls;
        expected.sort();
        QCOMPARE(reached, expected);
        QTest::keyClick(m_root.window(), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("visible").toBool(), operationTimeLimitMs);
    }
};

// Needs a full GUI application, because the tests use a window, the clipboard and accessibility.
QTEST_MAIN(CardMenuTest)
#include "card-menu-test.moc"
