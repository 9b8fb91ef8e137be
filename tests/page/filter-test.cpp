// SPDX-License-Identifier: MIT

#include "page/simulator-list-page-state.h"
#include "platform/preference-store.h"
#include "support/listed-devices.h"
#include "support/quick-items.h"
#include "support/real-root.h"
#include "support/simulated-tools.h"
#include "support/time-limits.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

// Typing to find a device, on the real root against the simulated tools' twelve default devices.
class FilterTest : public QObject, public RealRootTest {
    Q_OBJECT

private:
    // The names that the list shows, in its order.
    QStringList shownNames() const { return shownValues(*m_root.pageState(), ListedDevicesModel::NameRole); }

    // Reads the whole listing from simulators(), where shownNames() reads the model behind the
    // visible list. Comparing the two shows that filtering hides devices without removing them
    // from the listing.
    QStringList allNames() const
    {
        QStringList names;
        for (const simctl::SimulatorDevice& device : m_root.pageState()->simulators()->devices())
            names << device.name;
        return names;
    }

    // Qt Test types whole texts into widgets only; a window takes them a key at a time.
    void typeText(const QString& text) const
    {
        // Each key goes to whatever has the focus in the window, so a test that types must first
        // wait for the search field to have it. toLatin1() gives 0 for a character outside
        // Latin-1, so the typed texts must stay within that set.
        for (const QChar character : text)
            QTest::keyClick(m_root.window(), character.toLatin1());
    }

    QQuickItem* searchInput() const
    {
        // Looked up afresh on each call, because the tests start asking before the field is known
        // to be there. Callers that wait for it check for null before asking about the focus.
        return childNamed(m_root.window()->contentItem(), QStringLiteral("searchInput"));
    }

private slots:
    // Qt Test runs init() and cleanup() around each data row as well as each test function, so no
    // row sees the filter text or favourites that another left in the page.
    void init() { startAfresh(); }
    void cleanup() { m_root.unload(); }

    // Every word must be found, ignoring case, in the name with its runtime, the identifier or the
    // state; the list keeps its order; Escape clears, closes and brings every device back.
    void typingNarrowsAndEscapeRestores_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        // The three words need not stand together: "18.2" is found in the runtime part of the
        // name. "iPad Pro 11-inch (M4) (iOS.18.2)" has "pro" and "18.2" but is left out for want
        // of "16".
        QTest::newRow("words anywhere in the name")
            << "16 pro 18.2" << QStringList{"iPhone 16 Pro (iOS.18.2)", "iPhone 16 Pro Max (iOS.18.2)"};
        // Neither name contains the word, so both devices match by their state alone.
        QTest::newRow("the state, any case")
            << "BOOTED"
            << QStringList{"iPhone 16 Pro (iOS.18.2)", "Apple Watch Series 10 (46mm) (watchOS.11.2)"};
        QTest::newRow("part of an identifier") << "ead2b985" << QStringList{"iPhone 16 Pro (iOS.18.2)"};
        // "watch" comes from the name and "shutdown" from the state. The Series 10 watch has the
        // first word only, being booted, and so drops out.
        QTest::newRow("words from different texts")
            << "watch shutdown" << QStringList{"Apple Watch Ultra 2 (49mm) (watchOS.11.2)"};
        // The blanks count for nothing in matching, yet they stay in the filter text, which is
        // compared with exactly what was typed.
        QTest::newRow("blanks around and between")
            << "  tv   1080p " << QStringList{"Apple TV 4K (3rd generation) (at 1080p) (tvOS.18.2)"};
    }
    void typingNarrowsAndEscapeRestores()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, shown);
        startApp();
        // Taken before the filter opens, this is the baseline both for the untouched listing and
        // for what Escape must bring back.
        const QStringList everything = shownNames();
        QCOMPARE(everything.size(), 12);

        QTest::keyClick(m_root.window(), Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(searchInput() && searchInput()->hasActiveFocus(), operationTimeLimitMs);
        typeText(typed);
        // Checked without waiting: the text, the shown rows and the view's count must all have
        // followed by the time the last key click returns.
        QCOMPARE(m_root.pageState()->filterText(), typed);
        QCOMPARE(shownNames(), shown);
        QCOMPARE(allNames(), everything);
        QCOMPARE(m_root.window()
                     ->findChild<QQuickItem*>(QStringLiteral("simulatorList"))
                     ->property("count")
                     .toInt(),
                 shown.size());

        // One Escape must both empty the text and close the filter. The page state is checked at
        // once, while the field's disappearance is waited for.
        QTest::keyClick(m_root.window(), Qt::Key_Escape);
        QVERIFY(!m_root.pageState()->isFilterOpen());
        QCOMPARE(m_root.pageState()->filterText(), QString());
        QCOMPARE(shownNames(), everything);
        QTRY_VERIFY_WITH_TIMEOUT(!searchInput()->isVisible(), operationTimeLimitMs);
    }

    void searchButtonOpensTheFilterAndNoMatchIsSaid()
    {
        startApp();
        QQuickItem* search = childNamed(m_root.window()->contentItem(), QStringLiteral("searchButton"));
        QVERIFY(search);
        // mouseClick() takes a point in the window, so the button's centre is mapped from its own
        // coordinates to the scene's.
        QTest::mouseClick(m_root.window(), Qt::LeftButton, {},
                          search->mapToScene(QPointF(search->width() / 2, search->height() / 2)).toPoint());
        QTRY_VERIFY_WITH_TIMEOUT(searchInput() && searchInput()->hasActiveFocus(), operationTimeLimitMs);

        typeText(QStringLiteral("iPhone XR"));
        QCOMPARE(m_root.pageState()->filterText(), QStringLiteral("iPhone XR"));
        QCOMPARE(m_root.pageState()->bodyState(), SimulatorListPageState::BodyState::NoMatch);
        QQuickItem* text = nullptr;
        // The assignment sits inside the condition so that each retry looks the item up again; it
        // may not exist yet when the state already says NoMatch.
        QTRY_VERIFY_WITH_TIMEOUT(
            (text = childNamed(m_root.window()->contentItem(), QStringLiteral("noMatchText"))),
            operationTimeLimitMs);
        QCOMPARE(text->property("text").toString(), QStringLiteral("No devices match “iPhone XR”."));

        // Two Backspaces turn "iPhone XR" into "iPhone ", whose trailing blank must not keep the
        // iPhones from matching.
        QTest::keyClick(m_root.window(), Qt::Key_Backspace);
        QTest::keyClick(m_root.window(), Qt::Key_Backspace);
        QCOMPARE(m_root.pageState()->bodyState(), SimulatorListPageState::BodyState::Listed);
        // The list built again shows the devices that match now, as the first one did.
        QQuickItem* list = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (list = m_root.window()->findChild<QQuickItem*>(QStringLiteral("simulatorList"))) &&
                list->isVisible(),
            operationTimeLimitMs);
        // Without this check the comparison below could pass with both counts at zero.
        QVERIFY(m_root.pageState()->shownSimulators()->rowCount() > 0);
        QTRY_COMPARE_WITH_TIMEOUT(list->property("count").toInt(),
                                  m_root.pageState()->shownSimulators()->rowCount(), operationTimeLimitMs);
    }

    // Favourites stay first among the devices that match; a heart pressed in a filtered list marks
    // the device on that card.
    void favouritesFirstThroughTheFilter()
    {
        startApp();
        m_root.pageState()->openFilter();
        m_root.pageState()->setFilterText(QStringLiteral("ipad"));
        const QStringList before = shownNames();
        QCOMPARE(before, (QStringList{"iPad Pro 11-inch (M4) (iOS.18.2)", "iPad mini (A17 Pro) (iOS.18.2)"}));
        // Row 1 of the filtered model is the iPad mini. The index belongs to that model, so the
        // identifier must be read through it; row 1 of the whole listing may be another device.
        const QModelIndex marked = m_root.pageState()->shownSimulators()->index(1, 0);
        m_root.pageState()->toggleFavorite(marked.data(ListedDevicesModel::UdidRole).toString());
        QCOMPARE(m_root.pageState()->favoriteSimulators(),
                 QStringList{marked.data(ListedDevicesModel::UdidRole).toString()});
        // The same index still leads to the marked device: pressing the heart changes its value
        // but leaves its row in place until the next listing.
        QVERIFY(marked.data(ListedDevicesModel::IsFavoriteRole).toBool());

        // The next listing puts the favourite first, and the filter shows it first.
        m_root.pageState()->fetchSimulators();
        QTRY_VERIFY_WITH_TIMEOUT(!m_root.pageState()->isLoading(), operationTimeLimitMs);
        QCOMPARE(shownNames(), (QStringList{before[1], before[0]}));
        // The favourite leads the unfiltered devices too, so the order comes from the listing and
        // the filter merely keeps it.
        QCOMPARE(m_root.pageState()->simulators()->devices().front().name, before[1]);
    }

    // A listing while the filter is set shows its result through the filter.
    void listingDuringAFilterShowsThroughIt()
    {
        startApp();
        m_root.pageState()->openFilter();
        m_root.pageState()->setFilterText(QStringLiteral("booted"));
        QCOMPARE(shownNames().size(), 2);
        // Picks the first shut-down device from the whole listing, since the "booted" filter hides
        // it from the shown one. The isEmpty() test keeps later matches from replacing it.
        QString shutDown;
        for (const simctl::SimulatorDevice& device : m_root.pageState()->simulators()->devices())
            if (device.state == QLatin1String("Shutdown") && shutDown.isEmpty())
                shutDown = device.udid;

        QString message;
        connect(m_root.pageState(), &SimulatorListPageState::messageShown, this,
                [&](const QString& text) { message = text; });
        m_root.pageState()->bootSimulator(shutDown);
        // The message must be awaited before the loading flag: until the boot has ended its
        // listing may not have begun, and the second wait would pass at once.
        QTRY_VERIFY_WITH_TIMEOUT(!message.isEmpty(), operationTimeLimitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!m_root.pageState()->isLoading(), operationTimeLimitMs);
        QCOMPARE(m_root.pageState()->filterText(), QStringLiteral("booted"));
        // The two devices booted at the start plus the one just booted, which the new listing lets
        // through the filter.
        QCOMPARE(shownNames().size(), 3);
        QCOMPARE(m_root.pageState()->simulators()->rowCount(), 12);
    }
};

// The tests need a real window, focus and key events, so the program runs with a GUI application
// object.
QTEST_MAIN(FilterTest)
#include "filter-test.moc"
