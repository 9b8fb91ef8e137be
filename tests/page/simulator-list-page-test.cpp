// SPDX-License-Identifier: MIT

#include "page/simulator-list-page-state.h"
#include "platform/preference-store.h"
#include "support/quick-items.h"
#include "support/real-root.h"
#include "support/simulated-tools.h"
#include "support/time-limits.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>

namespace {

// Two devices that the tests rely on: the first has a lower-case state and markup in its name, the
// second an empty identifier and a different state. The colour test takes entry 0 as the booted
// one, and the screen reader test spells out both cards' texts, so a change here has to be carried
// into those expectations.
const QByteArray listing = R"({"devices" : {"com.apple.CoreSimulator.SimRuntime.iOS-18-2" : [
    {"udid" : "BOOTED-1", "name" : "iPhone <b>16</b> & Co", "state" : "booted"},
    {"udid" : "", "name" : "Shut", "state" : "Shutdown"}
]}})";

// Whether some pixel of the area has exactly this colour: the solid middle of a glyph does.
bool holdsColour(const QImage& image, const QRect& area, QRgb colour)
{
    // Clipping keeps pixel() inside the image. Where the area and the image do not overlap, the
    // intersection is a null rectangle whose right and bottom are -1, so the loops run zero times
    // and the answer is false.
    const QRect inside = area.intersected(image.rect());
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence <= in
    // both loops. The mask drops the alpha byte, so 0xFF4CAF50 matches a pixel stored as
    // 0x004CAF50.
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                return true;
    return false;
}

QRectF exactSceneRect(QQuickItem* item)
{
    // Maps the item's own rectangle, which starts at 0,0, through its parents into window
    // coordinates. The fractions are kept, so the width test can compare edges that do not fall on
    // whole pixels.
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// A listing of these devices under one iOS 18.2 runtime; each device is {udid, name, state}.
QByteArray listingOf(const QList<QStringList>& devices)
{
    QJsonArray array;
    // The three strings are read by position, so each device needs at least three of them; a
    // shorter list would be indexed out of range.
    for (const QStringList& device : devices)
        array.append(QJsonObject{{"udid", device[0]}, {"name", device[1]}, {"state", device[2]}});
    // The last part of this key is what the titles are expected to end with: iOS-18-2 shows as
    // "(iOS.18.2)".
    const QJsonObject runtimes{{"com.apple.CoreSimulator.SimRuntime.iOS-18-2", array}};
    // Building the text through QJsonDocument escapes quotes and line breaks, so a name such as "
    // iPad  Pro\n(M4)" reaches the reader of the listing unchanged.
    return QJsonDocument(QJsonObject{{"devices", runtimes}}).toJson();
}

// What a screen reader finds: every node under the window with its role, name and description.
struct AccessibleNode {
    QAccessible::Role role;
    QString name;
    QString description;

    // Compares role, name and description together, which is what contains() uses in the screen
    // reader test: a right name under a wrong role does not count as found.
    bool operator==(const AccessibleNode&) const = default;

    // Worded for failure messages, as in: role 0x2b, name "Retry", description "". Name and
    // description go in through one arg() call, so a "%3" inside a name is not taken for a
    // placeholder.
    [[nodiscard]] QString described() const
    {
        return QStringLiteral("role 0x%1, name \"%2\", description \"%3\"")
            .arg(int(role), 0, 16)
            .arg(name, description);
    }
};

// Collects depth first, each node before its descendants, into one flat list. The node passed in
// is not part of the result, and a null node gives an empty list.
QList<AccessibleNode> accessibleTree(QAccessibleInterface* node)
{
    QList<AccessibleNode> nodes;
    for (int i = 0; node && i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        // Skipping an invisible child also skips everything below it, as the recursion comes after
        // this check.
        if (!child || child->state().invisible)
            continue;
        // The texts are copied into the list here, so the result can be compared later without
        // going back to the accessibility interfaces.
        nodes << AccessibleNode{child->role(), child->text(QAccessible::Name),
                                child->text(QAccessible::Description)};
        nodes << accessibleTree(child);
    }
    return nodes;
}

} // namespace

// The real root, as the app starts it, against the simulated developer tools.
class SimulatorListPageTest : public QObject, public RealRootTest {
    Q_OBJECT

private:
    // The tests use this after loadRoot(), and find() dereferences the result without a null
    // check.
    QQuickWindow* window() const { return m_root.window(); }

    template <typename T = QQuickItem> T* find(const char* objectName) const
    {
        // findChild() walks the tree of QObject children, not the visual one, and gives null when
        // nothing has the name. Cards and the texts in them are looked up from the visual tree
        // instead, with itemsNamed() and childNamed() starting at contentItem().
        return window()->findChild<T*>(QLatin1String(objectName));
    }

private slots:
    // Qt Test runs this before each test function and before each data row. It does not load the
    // root: each test does so itself, after it has set its own environment variables, listing and
    // timings.
    void init()
    {
        startAfresh();
        useSimulatedListing(m_folder, listing);
    }

    // Qt Test also runs this when a check has failed and returned early from the test, so a
    // failing row does not leave its root to the next one.
    void cleanup() { m_root.unload(); }

    void firstFrameHoldsTheProgressIndicator()
    {
        loadRoot();
        QCOMPARE(window()->title(), QStringLiteral("Velkaro"));
        // Checked before anything waits. A QTRY macro here could run the event loop, and the
        // listing could end and take the indicator away before it was seen.
        QVERIFY(find("progressIndicator"));
        QTRY_VERIFY_WITH_TIMEOUT(find("simulatorList"), operationTimeLimitMs);
        // The indicator has to be gone as an object, not merely hidden, because find() would still
        // return a hidden one.
        QVERIFY(!find("progressIndicator"));
    }

    void cardsShowTheDeviceTextsAndStateColours()
    {
        loadRoot();
        QTRY_VERIFY_WITH_TIMEOUT(find("simulatorList"), operationTimeLimitMs);
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QList<QQuickItem*> entries;
        // The assignment inside the macro repeats the lookup on each poll, so entries ends up
        // holding the items of the last attempt and not those of an earlier, incomplete one.
        QTRY_COMPARE_WITH_TIMEOUT(
            (entries = itemsNamed(window()->contentItem(), QStringLiteral("entry"))).size(), 2,
            operationTimeLimitMs);

        const QImage frame = window()->grabWindow();
        const QRect booted = sceneRect(entries[0]);
        const QRect shutDown = sceneRect(entries[1]);
        // The listing says "booted" in lower case, while elsewhere the state is written "Booted",
        // so green here shows that the case does not matter.
        QVERIFY2(holdsColour(frame, booted, 0xFF4CAF50), "a state that reads booted in any case is green");
        // Checking that the other colour is absent rules out a card that draws both. A marked
        // heart turns the same red, so this counts on a start in which this device is no
        // favourite.
        QVERIFY(!holdsColour(frame, booted, 0xFFF44336));
        QVERIFY2(holdsColour(frame, shutDown, 0xFFF44336), "any other state is red");
        QVERIFY(!holdsColour(frame, shutDown, 0xFF4CAF50));
    }

    void heartMarksAtOnceAndTheCardStays()
    {
        loadRoot();
        QTRY_VERIFY_WITH_TIMEOUT(find("simulatorList"), operationTimeLimitMs);
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QList<QQuickItem*> hearts;
        QTRY_COMPARE_WITH_TIMEOUT(
            (hearts = itemsNamed(window()->contentItem(), QStringLiteral("favoriteButton"))).size(), 2,
            operationTimeLimitMs);
        QQuickItem* second = hearts[1];
        // The heart's centre is taken before the click and compared again afterwards: if marking a
        // favourite moved its card in the list, the two points would differ.
        const QPointF where = second->mapToScene(QPointF(second->width() / 2, second->height() / 2));
        QTest::mouseClick(window(), Qt::LeftButton, {}, where.toPoint());
        QTRY_VERIFY_WITH_TIMEOUT(second->property("checked").toBool(), operationTimeLimitMs);
        // The second device has an empty identifier, so this also shows that marking it does not
        // spill over to the other card.
        QVERIFY(!hearts[0]->property("checked").toBool());
        QCOMPARE(second->mapToScene(QPointF(second->width() / 2, second->height() / 2)), where);
        // The colour is polled with a new grab each time, since the property can change before the
        // frame that draws it in the new colour.
        QTRY_VERIFY_WITH_TIMEOUT(holdsColour(window()->grabWindow(), sceneRect(second), 0xFFF44336),
                                 operationTimeLimitMs);
    }

    // Device texts and what the tools say come from outside: each is drawn as exactly its
    // characters, in a plain-text item, whatever markup, entities, blanks or line breaks it holds.
    void deviceAndToolTextsShowExactly_data()
    {
        QTest::addColumn<QString>("udid");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("bootError"); // none: the boot succeeds
        QTest::newRow("tags and entities")
            << QStringLiteral("<i>A</i>&amp;1") << QStringLiteral("iPhone <b>16</b> &lt;Pro&gt;")
            << QStringLiteral("Shutting  Down") << QStringLiteral("Invalid device: <i>AAA</i> &amp; more");
        QTest::newRow("blanks and line breaks")
            << QStringLiteral("A  B\nC ") << QStringLiteral("  iPad  Pro\n(M4)")
            << QStringLiteral("Booted\n\nnow") << QStringLiteral("line one\n  line  two\n");
        // The default-constructed QString is null, which is what selects the successful boot. An
        // empty but non-null string would select a failing boot with no error text.
        QTest::newRow("markup in the identifier of a boot that succeeds")
            << QStringLiteral("<b>X</b>&nbsp;<br>") << QStringLiteral("<br/>&#65;<!-- c -->")
            << QStringLiteral("<font color=\"red\">Shutdown</font>") << QString();
    }
    void deviceAndToolTextsShowExactly()
    {
        QFETCH(QString, udid);
        QFETCH(QString, name);
        QFETCH(QString, state);
        QFETCH(QString, bootError);
        // Replaces the listing that init() chose, with a single device, so the one cardFrame found
        // below is this device's card. It has to come before loadRoot(), which starts the listing.
        useSimulatedListing(m_folder, listingOf({{udid, name, state}}));
        if (!bootError.isNull()) {
            qputenv("VELKARO_SIMULATED_BOOT_EXIT_CODE", "1");
            qputenv("VELKARO_SIMULATED_BOOT_STDERR", bootError.toUtf8());
        }
        loadRoot();
        QTRY_VERIFY_WITH_TIMEOUT(find("simulatorList"), operationTimeLimitMs);
        QQuickItem* card = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((card = childNamed(window()->contentItem(), QStringLiteral("cardFrame"))),
                                 operationTimeLimitMs);

        // Each expected text is the outside text joined to its fixed part, with nothing trimmed or
        // decoded. In the second row the title is "  iPad  Pro\n(M4) (iOS.18.2)", with both
        // leading blanks.
        const QList<std::pair<const char*, QString>> shown{
            {"titleText", name + QStringLiteral(" (iOS.18.2)")},
            {"udidText", QStringLiteral("UUID: ") + udid},
            {"stateLabel", QStringLiteral("State: ")},
            {"stateText", state},
        };
        for (const auto& [objectName, expected] : shown)
            verifyShownExactly(childNamed(card, QLatin1String(objectName)), expected);

        QQuickItem* boot = childNamed(card, QStringLiteral("bootButton"));
        QVERIFY(boot);
        QTest::mouseClick(window(), Qt::LeftButton, {},
                          boot->mapToScene(QPointF(boot->width() / 2, 10)).toPoint());
        QQuickItem* host = find("messageBarHost");
        // The message appears once the boot has ended, whether well or badly, so one wait serves
        // both cases.
        QTRY_VERIFY_WITH_TIMEOUT(!host->property("currentText").toString().isEmpty(), 30000);
        // Both outcomes carry outside text: the identifier where the boot succeeds, the tool's
        // error where it fails. A line break at the end of the error is expected to stay in the
        // message.
        const QString message = bootError.isNull()
                                    ? QStringLiteral("Successfully booted simulator with UUID: ") + udid
                                    : QStringLiteral("Error booting simulator: ") + bootError;
        verifyShownExactly(childNamed(host, QStringLiteral("messageBarText")), message);
    }

    // At every width the window allows, each card holds its whole title, identifier and state:
    // the texts wrap and the card grows, rather than cutting any of them.
    void everyCardShowsItsWholeTextsAtEveryWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("narrowest") << 360;
        QTest::newRow("default") << 560;
    }
    void everyCardShowsItsWholeTextsAtEveryWidth()
    {
        QFETCH(int, width);
        // Undoes what init() set, and has to happen before loadRoot(). The count of 12 below
        // belongs to that default listing and changes with it.
        qunsetenv("VELKARO_SIMULATED_LISTING"); // the default listing, with its longest names
        loadRoot();
        window()->setWidth(width);
        QQuickItem* list = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((list = find("simulatorList")), operationTimeLimitMs);
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        // Confirms that the window really took the width; if it were held to a larger minimum, the
        // checks below would measure another layout.
        QCOMPARE(window()->width(), width);
        const int count = list->property("count").toInt();
        QCOMPARE(count, 12);
        for (int row = 0; row < count; ++row) {
            // A list view creates delegates for the rows in and near its view, and itemAtIndex()
            // gives null for the others. So each row is scrolled into view before its delegate is
            // asked for.
            QVERIFY(QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, row),
                                              Q_ARG(int, 4 /* Contain */)));
            window()->grabWindow(); // lays the list out
            QQuickItem* delegate = nullptr;
            QVERIFY(QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, delegate),
                                              Q_ARG(int, row)));
            QVERIFY(delegate);
            QQuickItem* frame = childNamed(delegate, QStringLiteral("cardFrame"));
            QVERIFY(frame);
            const QRectF card = exactSceneRect(frame);
            QVERIFY2(card.left() >= 0 && card.right() <= width,
                     qPrintable(QStringLiteral("card %1").arg(row)));
            for (const char* objectName : {"titleText", "udidText", "stateLabel", "stateText"}) {
                auto* text = childNamed(delegate, QLatin1String(objectName));
                QVERIFY(text);
                // The device's text is filled in last, so a percent sign followed by a digit in it
                // is not replaced by a later arg().
                const QString what = QStringLiteral("%1 of card %2 (%3)")
                                         .arg(QLatin1String(objectName))
                                         .arg(row)
                                         .arg(text->property("text").toString());
                const QRectF area = exactSceneRect(text);
                // The text has to lie within its card as well as within the window's width; the
                // two checks after this one look at what is drawn inside the text's own item.
                QVERIFY2(card.contains(area) && area.left() >= 0 && area.right() <= width,
                         qPrintable(what + QStringLiteral(" lies outside its card")));
                QVERIFY2(!text->property("truncated").toBool(), qPrintable(what + QStringLiteral(" is cut")));
                // A text can run past its item without being marked as truncated, so the size of
                // the content is compared too. Half a pixel is allowed for rounding: content 300.4
                // wide in an item of 300 passes, 300.6 fails.
                QVERIFY2(text->property("contentWidth").toReal() <= text->width() + 0.5 &&
                             text->property("contentHeight").toReal() <= text->height() + 0.5,
                         qPrintable(what + QStringLiteral(" overflows its item")));
            }
        }
    }

    // Each body as a screen reader finds it: every text that shows is there, with its role.
    void screenReadersFindEveryTextOfEachBody_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QByteArray>("exitCode");
        QTest::addColumn<int>("body");
        QTest::newRow("loading") << listing << QByteArray()
                                 << int(SimulatorListPageState::BodyState::Loading);
        // Loading, with the tools slow to answer: the page says what it waits for.
        QTest::newRow("waiting") << listing << QByteArray()
                                 << int(SimulatorListPageState::BodyState::Loading);
        // This row keeps the valid listing as output, so it is the exit status that has to bring
        // up the failed body.
        QTest::newRow("failed") << listing << QByteArray("1")
                                << int(SimulatorListPageState::BodyState::Failed);
        QTest::newRow("empty") << QByteArray(R"({"devices" : {}})") << QByteArray()
                               << int(SimulatorListPageState::BodyState::Empty);
        QTest::newRow("listed") << listing << QByteArray() << int(SimulatorListPageState::BodyState::Listed);
        QTest::newRow("no match") << listing << QByteArray()
                                  << int(SimulatorListPageState::BodyState::NoMatch);
    }
    void screenReadersFindEveryTextOfEachBody()
    {
        QFETCH(QByteArray, output);
        QFETCH(QByteArray, exitCode);
        QFETCH(int, body);
        useSimulatedListing(m_folder, output);
        if (!exitCode.isEmpty())
            qputenv("VELKARO_SIMULATED_LIST_EXIT_CODE", exitCode);
        // The "loading" and "waiting" rows carry the same values, and the row's name alone tells
        // them apart. Renaming that row without changing this line would turn it into a second
        // plain loading row.
        const bool waiting = QByteArrayView(QTest::currentDataTag()) == "waiting";
        // The tools answer once this file exists, which the test makes when it has looked.
        const QString release = m_folder.filePath(QStringLiteral("release-listing"));
        // The folder is a member shared by the rows. A file left from an earlier run would let the
        // tools answer at once, and the slow notice might not come.
        QFile::remove(release);
        if (waiting)
            qputenv("VELKARO_SIMULATED_LIST_HOLD_UNTIL", release.toUtf8());
        // Shortens the delay before the notice so the row need not sit through the usual one. It
        // is set before loadRoot() so that the first listing is started with it.
        if (waiting)
            m_timings.slowListingNoticeDelay = std::chrono::milliseconds(50);
        loadRoot();
        auto* state = window()->findChild<SimulatorListPageState*>();
        QVERIFY(state);
        if (waiting)
            QTRY_VERIFY_WITH_TIMEOUT(state->isListingSlow(), operationTimeLimitMs);
        // A filter can match nothing only once there are devices, so the listing has to arrive
        // first. The markup in the filter text must come back literally in the page's message.
        if (body == int(SimulatorListPageState::BodyState::NoMatch)) {
            QTRY_COMPARE_WITH_TIMEOUT(state->bodyState(), SimulatorListPageState::BodyState::Listed,
                                      operationTimeLimitMs);
            state->openFilter();
            state->setFilterText(QStringLiteral("<i>no such</i>"));
        }
        // The first frame is the loading body; nothing has run the event loop yet to end the listing.
        QTRY_COMPARE_WITH_TIMEOUT(int(state->bodyState()), body, operationTimeLimitMs);
        // The state can turn to Listed before the list has created its delegates, and the
        // accessible tree would then lack the cards.
        if (body == int(SimulatorListPageState::BodyState::Listed))
            QTRY_COMPARE_WITH_TIMEOUT(itemsNamed(window()->contentItem(), QStringLiteral("entry")).size(), 2,
                                      operationTimeLimitMs);

        // These nodes are expected in every body. The comparison below asks only that each
        // expected node is found, so further nodes do not fail the test.
        QList<AccessibleNode> expected{
            {QAccessible::ToolBar, QStringLiteral("Velkaro"), {}},
            {QAccessible::Button, QStringLiteral("Search"), {}},
            {QAccessible::Button, QStringLiteral("Refresh"), {}},
        };
        switch (SimulatorListPageState::BodyState(body)) {
        case SimulatorListPageState::BodyState::Loading:
            expected << AccessibleNode{QAccessible::ProgressBar, QStringLiteral("Loading"), {}};
            if (waiting)
                expected << AccessibleNode{
                    QAccessible::StaticText,
                    QStringLiteral("Still waiting for the developer tools. This usually means that the "
                                   "simulator service is busy or stuck, or that Xcode is waiting to "
                                   "finish its first launch."),
                    {}};
            break;
        case SimulatorListPageState::BodyState::Failed:
            // The message holds details that depend on the run, so its beginning is checked here
            // and the whole text is then taken from the state itself as the expected node.
            QVERIFY(state->errorMessage().startsWith(
                QStringLiteral("Error fetching simulators: CommandFailure(")));
            expected << AccessibleNode{QAccessible::StaticText, state->errorMessage(), {}}
                     << AccessibleNode{QAccessible::Button, QStringLiteral("Retry"), {}};
            break;
        case SimulatorListPageState::BodyState::Empty:
            expected << AccessibleNode{
                QAccessible::StaticText, QStringLiteral("No iOS simulators found on this machine."), {}};
            break;
        case SimulatorListPageState::BodyState::NoMatch:
            expected << AccessibleNode{QAccessible::EditableText, QStringLiteral("Search devices"), {}}
                     << AccessibleNode{QAccessible::Button, QStringLiteral("Close Search"), {}}
                     << AccessibleNode{QAccessible::StaticText,
                                       QStringLiteral("No devices match “<i>no such</i>”."),
                                       {}};
            break;
        // Both cards hold a heart and a boot button, yet each is listed once: contains() is
        // satisfied by one match and does not count them.
        case SimulatorListPageState::BodyState::Listed:
            expected << AccessibleNode{QAccessible::ListItem,
                                       QStringLiteral("iPhone <b>16</b> & Co (iOS.18.2)"),
                                       QStringLiteral("UUID: BOOTED-1, State: booted")}
                     << AccessibleNode{QAccessible::CheckBox, QStringLiteral("Favourite"), {}}
                     << AccessibleNode{QAccessible::Button, QStringLiteral("Boot"), {}}
                     << AccessibleNode{QAccessible::ListItem, QStringLiteral("Shut (iOS.18.2)"),
                                       QStringLiteral("UUID: , State: Shutdown")};
            break;
        }
        // If the window has no accessible interface, the tree is empty and the first expected node
        // is reported as not found.
        const QList<AccessibleNode> found = accessibleTree(QAccessible::queryAccessibleInterface(window()));
        for (const AccessibleNode& node : expected)
            QVERIFY2(found.contains(node), qPrintable(QStringLiteral("not found: ") + node.described()));
        // Before the delay has passed, the loading body must show no text at all. The "waiting"
        // row is left out because the notice is its expected text.
        if (body == int(SimulatorListPageState::BodyState::Loading) && !waiting)
            QVERIFY(std::none_of(found.cbegin(), found.cend(), [](const AccessibleNode& node) {
                return node.role == QAccessible::StaticText;
            }));
        // A listing still running when the root goes would outlive the test.
        if (waiting) {
            // Opening for writing creates the file, and the temporary QFile closes it again at
            // once. Its existence is the signal, so nothing is written.
            QVERIFY(QFile(release).open(QIODevice::WriteOnly));
            QTRY_COMPARE_WITH_TIMEOUT(state->bodyState(), SimulatorListPageState::BodyState::Listed,
                                      operationTimeLimitMs);
        }
    }

    // The failed body shows the tool's words exactly, and under them the advice that fits the
    // failure's cause, recognised by the tool's words and status, with the command of it to copy;
    // nothing more where no advice fits.
    void failedListingShowsTheAdviceForItsCause_data()
    {
        QTest::addColumn<QByteArray>("exitCode"); // none: the listing does not answer
        QTest::addColumn<QByteArray>("errorText");
        QTest::addColumn<QString>("advice");
        QTest::addColumn<QString>("command");
        // Two rows share these words: with status 72 they call for advice, with status 1 they do
        // not, which shows that the words alone are not enough. The line break is a separate
        // literal because a raw string would keep the backslash and the n as two characters.
        const QByteArray toolNotFound =
            R"(xcrun: error: unable to find utility "simctl", not a developer tool or in PATH)"
            "\n";
        const QString selectXcode = QStringLiteral("sudo xcode-select --switch /Applications/Xcode.app");
        QTest::newRow("Command Line Tools selected")
            << QByteArray("72") << toolNotFound
            << QStringLiteral("The selected developer directory is the Command Line Tools, which have no "
                              "simulators. Select Xcode in Terminal, then retry:")
            << selectXcode;
        QTest::newRow("no developer directory")
            << QByteArray("1")
            << QByteArray(
                   "xcrun: error: invalid active developer path (/Library/Developer/CommandLineTools), "
                   "missing xcrun at: /Library/Developer/CommandLineTools/usr/bin/xcrun\n")
            << QStringLiteral(
                   "No developer directory is selected, or the selected one is gone. Install Xcode, "
                   "select it in Terminal, then retry:")
            << selectXcode;
        QTest::newRow("licence not accepted")
            << QByteArray("69")
            << QByteArray("You have not agreed to the Xcode license agreements, please run 'sudo xcodebuild "
                          "-license' from within a Terminal window to review and agree to the Xcode license "
                          "agreements.\n")
            << QStringLiteral(
                   "The Xcode license has not been accepted yet. Accept it in Terminal, then retry:")
            << QStringLiteral("sudo xcodebuild -license accept");
        QTest::newRow("not answering")
            << QByteArray() << QByteArray()
            << QStringLiteral(
                   "The simulator service is not answering: it is often stuck after an update of "
                   "macOS or Xcode, or Xcode has not finished its first launch (sudo xcodebuild "
                   "-runFirstLaunch). Quit Simulator, restart the service in Terminal, then retry:")
            << QStringLiteral("killall -9 com.apple.CoreSimulator.CoreSimulatorService");
        QTest::newRow("tool not found, other status")
            << QByteArray("1") << toolNotFound << QString() << QString();
        QTest::newRow("unrecognised")
            << QByteArray("149")
            << QByteArray("An error was encountered processing the command "
                          "(domain=com.apple.CoreSimulator.SimError, code=405):\nUnable to boot device in "
                          "current state: Booted\n")
            << QString() << QString();
    }
    void failedListingShowsTheAdviceForItsCause()
    {
        QFETCH(QByteArray, exitCode);
        QFETCH(QByteArray, errorText);
        QFETCH(QString, advice);
        QFETCH(QString, command);
        // An empty exit code means here that the tool does not answer, unlike in the screen reader
        // test, where it leaves the status unset and the listing succeeds.
        const bool answers = !exitCode.isEmpty();
        if (answers) {
            qputenv("VELKARO_SIMULATED_LIST_EXIT_CODE", exitCode);
            qputenv("VELKARO_SIMULATED_LIST_STDERR", errorText);
        }
        // Where the tool does not answer, the start's listing never does, and is given up.
        SimulatedCommandHold never(m_folder, "LIST", QStringLiteral("never"));
        if (!answers) {
            // The 2 seconds appear again in the expected text "did not answer within 2 s" below,
            // so the two have to change together. Both the limit and the hold are in place before
            // loadRoot() starts the listing.
            m_timings.listingTimeLimit = std::chrono::seconds(2);
            never.holdNewRuns();
        }
        loadRoot();
        SimulatorListPageState* state = m_root.pageState();
        QVERIFY(state);
        QTRY_COMPARE_WITH_TIMEOUT(state->bodyState(), SimulatorListPageState::BodyState::Failed,
                                  operationTimeLimitMs);
        never.stopHoldingNewRuns();
        // A run was held only in the row without an answer, so only there is an end to wait for.
        if (!answers)
            QVERIFY(never.waitUntilEnded());
        QQuickItem* page = window()->contentItem();
        // The failed body's items may come after the change of state, so the retry button is
        // awaited before its neighbours are looked up without waiting.
        QTRY_VERIFY_WITH_TIMEOUT(childNamed(page, QStringLiteral("retryButton")), operationTimeLimitMs);

        const QString failure = answers ? QStringLiteral("exitCode %1").arg(QString::fromLatin1(exitCode))
                                        : QStringLiteral("did not answer within 2 s");
        // For the first row this gives "CommandFailure(xcrun simctl list devices available -j,
        // exitCode 72, workingDirectory: ...)", ending in the test process's own current
        // directory. Both parts go in through one arg() call, so a percent sign in the path is
        // left alone.
        verifyShownExactly(
            childNamed(page, QStringLiteral("errorText")),
            QStringLiteral("Error fetching simulators: CommandFailure(xcrun simctl list devices "
                           "available -j, %1, workingDirectory: %2)")
                .arg(failure, QDir::currentPath()));
        // The advice, command and copy button are expected to exist even where no advice fits.
        // They are then hidden, which is why visibility is compared and not mere presence.
        QQuickItem* adviceText = childNamed(page, QStringLiteral("errorHint"));
        QVERIFY(adviceText);
        QCOMPARE(adviceText->isVisible(), !advice.isEmpty());
        if (!advice.isEmpty())
            verifyShownExactly(adviceText, advice);
        QQuickItem* commandText = childNamed(page, QStringLiteral("errorHintCommand"));
        QQuickItem* copyButton = childNamed(page, QStringLiteral("copyHintCommandButton"));
        QVERIFY(commandText && copyButton);
        QCOMPARE(commandText->isVisible(), !command.isEmpty());
        QCOMPARE(copyButton->isVisible(), !command.isEmpty());
        QCOMPARE(commandText->property("textFormat").toInt(), int(Qt::PlainText));
        QCOMPARE(commandText->property("text").toString(), command);
    }

    // The tool's own words, which say what is wrong, show under the failure in the failed body,
    // their first lines where they are many; nothing shows there when the tool wrote nothing.
    void failedListingShowsTheToolsWords_data()
    {
        QTest::addColumn<QByteArray>("errorText");
        QTest::addColumn<QString>("shown");
        QTest::newRow("words") << QByteArray("Unable to locate device set: Operation timed out\n")
                               << QStringLiteral("Unable to locate device set: Operation timed out");
        QTest::newRow("none") << QByteArray() << QString();
        QByteArray manyLines;
        // A thousand lines, of which the first four are to show, with an ellipsis right after the
        // fourth. The "words" row shows the other side: a single line loses its final line break
        // and gains no ellipsis.
        for (int line = 1; line <= 1000; ++line)
            manyLines += "detail " + QByteArray::number(line) + "\n";
        QTest::newRow("many lines") << manyLines << QStringLiteral("detail 1\ndetail 2\ndetail 3\ndetail 4…");
    }
    void failedListingShowsTheToolsWords()
    {
        QFETCH(QByteArray, errorText);
        QFETCH(QString, shown);
        qputenv("VELKARO_SIMULATED_LIST_EXIT_CODE", "1");
        qputenv("VELKARO_SIMULATED_LIST_STDERR", errorText);
        loadRoot();
        QTRY_COMPARE_WITH_TIMEOUT(m_root.pageState()->bodyState(), SimulatorListPageState::BodyState::Failed,
                                  operationTimeLimitMs);
        QQuickItem* page = window()->contentItem();
        QTRY_VERIFY_WITH_TIMEOUT(childNamed(page, QStringLiteral("retryButton")), operationTimeLimitMs);
        QQuickItem* words = childNamed(page, QStringLiteral("errorToolWords"));
        QVERIFY(words);
        // The failure's own text stays as it was, above them.
        QQuickItem* error = childNamed(page, QStringLiteral("errorText"));
        QVERIFY(error);
        // Only the beginning is compared, since the directory that follows depends on where the
        // test runs.
        QVERIFY(error->property("text").toString().startsWith(QStringLiteral(
            "Error fetching simulators: CommandFailure(xcrun simctl list devices available -j, "
            "exitCode 1, workingDirectory: ")));
        // Where the tool wrote nothing the item is still there but hidden, so the text and
        // position checks after this are skipped.
        QCOMPARE(words->isVisible(), !shown.isEmpty());
        if (shown.isEmpty())
            return;
        verifyShownExactly(words, shown);
        QVERIFY(sceneRect(error).bottom() <= sceneRect(words).top());
    }

private:
    // The item draws exactly these characters: as plain text (never read as markup), not cut.
    static void verifyShownExactly(QQuickItem* text, const QString& expected)
    {
        // A failed check returns from this helper alone: the failure is recorded, but the calling
        // test goes on. Callers can therefore pass a lookup's result directly, since a null item
        // fails here before it is used.
        QVERIFY(text);
        // The text property gives back the same characters whatever the format, so comparing it
        // alone would not show that markup is drawn literally. The format has to be checked as
        // well.
        QCOMPARE(text->property("textFormat").toInt(), int(Qt::PlainText));
        QCOMPARE(text->property("text").toString(), expected);
        QVERIFY(!text->property("truncated").toBool());
        QCOMPARE(text->property("elide").toInt(), int(Qt::ElideNone));
        // A line break at the very end starts no line that shows; Qt versions differ in counting it.
        QString shownLines = expected;
        while (shownLines.endsWith(QLatin1Char('\n')))
            shownLines.chop(1);
        // At least this many lines, not exactly, because a narrow item wraps and adds some. For
        // "line one\n  line  two\n" the final break is dropped, one is left, and two lines are the
        // minimum.
        QVERIFY(text->property("lineCount").toInt() >= shownLines.count(QLatin1Char('\n')) + 1);
    }
};

// Supplies main(), which creates the application object and runs the private slots as tests. The
// moc file is included below because the class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_MAIN(SimulatorListPageTest)
#include "simulator-list-page-test.moc"
