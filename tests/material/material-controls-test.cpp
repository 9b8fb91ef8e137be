// SPDX-License-Identifier: MIT

#include "material/material-icons-font.h"
#include "support/time-limits.h"

#include <QAccessible>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <limits>
#include <memory>

Q_IMPORT_QML_PLUGIN(Velkaro_MaterialPlugin)

namespace {

enum class Activation { Mouse, Space, Return, Enter, PressAction };

enum class Dismissal { Escape, Click, SwipeLeft, SwipeRight };

// The item of that name under root in the item tree, where a bar's look is made.
QQuickItem* childNamed(QQuickItem* root, QLatin1StringView name)
{
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem* found = childNamed(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

Q_DECLARE_METATYPE(Activation)
Q_DECLARE_METATYPE(Dismissal)

// How a person reaches the controls without a mouse, and how a screen reader does, plus the
// message bar's queue.
class MaterialControlsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void buttonFiresOnceForEachWayOfActivating_data();
    void buttonFiresOnceForEachWayOfActivating();
    void favouriteTogglesAndReportsItsState_data();
    void favouriteTogglesAndReportsItsState();
    void disabledButtonIgnoresEveryWayOfActivating_data();
    void disabledButtonIgnoresEveryWayOfActivating();
    void controlsExposeTheirRoleAndName_data();
    void controlsExposeTheirRoleAndName();
    void tabVisitsEnabledControlsInOrderAndShowsFocus();
    void dropdownChoosesFromTheKeyboard_data();
    void dropdownChoosesFromTheKeyboard();
    void dropdownChoosesWithTheMouse();
    void iconFontIsEmbeddedInTheModule();

    void messageBarShowsMessagesOneAtATimeInOrder();
    void messageBarDismissBringsTheNextMessage();
    void messageBarShowsForFourSecondsByDefault();
    void messageBarCountsRepeatsOnOneBar();
    void messageBarIsDismissedByTheUser_data();
    void messageBarIsDismissedByTheUser();
    void messageBarStaysWhenASwipeFallsShort();
    void messageBarWaitsLessWhileOthersWaitBehindIt();
    void messageBarShowsTheBeginningAndCopiesTheWhole();

private:
    QQuickItem* item(const char* name) const;
    // The bar of the host, once it shows: every part of it has faded in and grown to its size.
    QQuickItem* shownBar(QQuickItem* host) const;
    void activate(QQuickItem* control, Activation how);
    static void addActivationRows(const char* control);

    std::unique_ptr<QQuickView> m_view;
};

void MaterialControlsTest::init()
{
    m_view = std::make_unique<QQuickView>();
    m_view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    m_view->setSource(QUrl(QStringLiteral("qrc:/scenes/controls.qml")));
    QCOMPARE(m_view->status(), QQuickView::Ready);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    m_view->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
}

void MaterialControlsTest::cleanup()
{
    m_view.reset();
}

QQuickItem* MaterialControlsTest::item(const char* name) const
{
    auto* found = m_view->rootObject()->findChild<QQuickItem*>(QLatin1String(name));
    if (!found)
        qFatal("no item named %s in the scene", name);
    return found;
}

void MaterialControlsTest::activate(QQuickItem* control, Activation how)
{
    switch (how) {
    case Activation::Mouse:
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {},
                          control->mapToScene({control->width() / 2, control->height() / 2}).toPoint());
        return;
    case Activation::Space:
    case Activation::Return:
    case Activation::Enter:
        control->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_view.get(), how == Activation::Space    ? Qt::Key_Space
                                      : how == Activation::Return ? Qt::Key_Return
                                                                  : Qt::Key_Enter);
        return;
    case Activation::PressAction: {
        // What a screen reader sends: the press action of the control's accessible interface.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        QVERIFY(accessible);
        QVERIFY(accessible->actionInterface());
        QVERIFY(
            accessible->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        return;
    }
    }
}

void MaterialControlsTest::addActivationRows(const char* control)
{
    const std::pair<const char*, Activation> activations[] = {
        {"mouse", Activation::Mouse},
        {"space", Activation::Space},
        {"return", Activation::Return},
        {"keypad enter", Activation::Enter},
        {"press action", Activation::PressAction},
    };
    for (const auto& [name, how] : activations)
        QTest::addRow("%s, %s", control, name) << QByteArray(control) << how;
}

void MaterialControlsTest::buttonFiresOnceForEachWayOfActivating_data()
{
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<Activation>("how");
    addActivationRows("refresh");
    addActivationRows("boot");
}

void MaterialControlsTest::buttonFiresOnceForEachWayOfActivating()
{
    QFETCH(QByteArray, control);
    QFETCH(Activation, how);
    QQuickItem* button = item(control.constData());
    QSignalSpy clicked(button, SIGNAL(clicked()));

    activate(button, how);

    QCOMPARE(clicked.count(), 1);
}

void MaterialControlsTest::favouriteTogglesAndReportsItsState_data()
{
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<Activation>("how");
    addActivationRows("favourite");
}

void MaterialControlsTest::favouriteTogglesAndReportsItsState()
{
    QFETCH(Activation, how);
    QQuickItem* heart = item("favourite");
    const auto* glyph = heart->property("contentItem").value<QQuickItem*>();
    QVERIFY(glyph);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(heart);
    QVERIFY(accessible);
    QVERIFY(accessible->state().checkable);
    QSignalSpy clicked(heart, SIGNAL(clicked()));

    // On, then off again: the state, what a screen reader hears and the glyph follow each time.
    for (const bool expected : {true, false}) {
        activate(heart, how);
        QCOMPARE(heart->property("checked").toBool(), expected);
        QCOMPARE(accessible->state().checked, expected);
        QCOMPARE(glyph->property("text").toString(),
                 expected ? QStringLiteral(u"\ue87d") : QStringLiteral(u"\ue87e"));
    }
    QCOMPARE(clicked.count(), 2);
}

void MaterialControlsTest::disabledButtonIgnoresEveryWayOfActivating_data()
{
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<Activation>("how");
    addActivationRows("retryDisabled");
}

void MaterialControlsTest::disabledButtonIgnoresEveryWayOfActivating()
{
    QFETCH(Activation, how);
    QQuickItem* button = item("retryDisabled");
    QSignalSpy clicked(button, SIGNAL(clicked()));

    activate(button, how);

    QCOMPARE(clicked.count(), 0);
}

void MaterialControlsTest::controlsExposeTheirRoleAndName_data()
{
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");

    // Icon-only buttons have no text to fall back on: the name must be the one the page gives.
    QTest::newRow("refresh") << QByteArray("refresh") << QAccessible::Button << "Refresh";
    // A toggle is announced as a check box, so that its checked state is read out with it.
    QTest::newRow("favourite") << QByteArray("favourite") << QAccessible::CheckBox << "Favourite";
    // An elevated button without an explicit name is named by its label.
    QTest::newRow("boot") << QByteArray("boot") << QAccessible::Button << "Boot";
    QTest::newRow("progress") << QByteArray("progress") << QAccessible::ProgressBar << "Loading";
    QTest::newRow("dropdown") << QByteArray("dropdown") << QAccessible::ComboBox << "Device Type";
}

void MaterialControlsTest::controlsExposeTheirRoleAndName()
{
    QFETCH(QByteArray, control);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item(control.constData()));
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), role);
    QCOMPARE(accessible->text(QAccessible::Name), name);
}

void MaterialControlsTest::tabVisitsEnabledControlsInOrderAndShowsFocus()
{
    const char* const order[] = {"refresh", "favourite", "boot", "dropdown", "refresh"};
    for (const char* name : order) {
        QTest::keyClick(m_view.get(), Qt::Key_Tab);
        QQuickItem* focused = m_view->activeFocusItem();
        QVERIFY(focused);
        QCOMPARE(focused->objectName(), QLatin1String(name));
        QVERIFY(focused->property("visualFocus").toBool());
    }
}

// Space opens the menu at the chosen entry, the arrows move through it, Return chooses and Escape
// leaves the choice as it was; closed, the arrows choose at once.
void MaterialControlsTest::dropdownChoosesFromTheKeyboard_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("activations");
    QTest::newRow("menu, Return") << QList<int>{Qt::Key_Space, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}
                                  << 2 << 1;
    QTest::newRow("menu, Escape") << QList<int>{Qt::Key_Space, Qt::Key_Down, Qt::Key_Escape} << 0 << 0;
    QTest::newRow("closed, arrows") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << 1 << 3;
}

void MaterialControlsTest::dropdownChoosesFromTheKeyboard()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, chosen);
    QFETCH(int, activations);
    QQuickItem* dropdown = item("dropdown");
    dropdown->forceActiveFocus(Qt::TabFocusReason);
    QSignalSpy activated(dropdown, SIGNAL(activated(int)));
    auto* menu = dropdown->property("popup").value<QObject*>();
    for (const int key : keys) {
        QTest::keyClick(m_view.get(), Qt::Key(key));
        if (key == Qt::Key_Space)
            QTRY_VERIFY_WITH_TIMEOUT(menu->property("opened").toBool(), operationTimeLimitMs);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!menu->property("visible").toBool(), operationTimeLimitMs);
    QCOMPARE(dropdown->property("currentIndex").toInt(), chosen);
    QCOMPARE(dropdown->property("displayText").toString(),
             QStringList({"iPhone 15", "iPhone 16", "iPhone 16 Pro", "iPad mini"}).at(chosen));
    QCOMPARE(activated.count(), activations);
}

void MaterialControlsTest::dropdownChoosesWithTheMouse()
{
    QQuickItem* dropdown = item("dropdown");
    QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, dropdown->mapToScene({40, 36}).toPoint());
    auto* menu = dropdown->property("popup").value<QObject*>();
    QTRY_VERIFY_WITH_TIMEOUT(menu->property("opened").toBool(), operationTimeLimitMs);
    // The entries are the items of the menu's list, made once it has opened.
    QQuickItem* entry = nullptr;
    const auto findEntry = [&] {
        QList<QQuickItem*> items{menu->property("contentItem").value<QQuickItem*>()};
        while (!items.isEmpty() && !entry) {
            QQuickItem* candidate = items.takeFirst();
            if (candidate->property("text").toString() == QLatin1String("iPad mini"))
                entry = candidate;
            items << candidate->childItems();
        }
        return entry != nullptr;
    };
    QTRY_VERIFY_WITH_TIMEOUT(findEntry(), operationTimeLimitMs);
    QTest::mouseClick(m_view.get(), Qt::LeftButton, {},
                      entry->mapToScene({20, entry->height() / 2}).toPoint());
    QTRY_VERIFY_WITH_TIMEOUT(!menu->property("visible").toBool(), operationTimeLimitMs);
    QCOMPARE(dropdown->property("currentIndex").toInt(), 3);
}

void MaterialControlsTest::iconFontIsEmbeddedInTheModule()
{
    // Without it every icon button would draw an empty box, or nothing, where its glyph should be.
    // Importing the module is what registers it: nothing here asks for it.
    const int id = material_icons_font::registeredId();
    QVERIFY(id >= 0);
    const QString family = m_view->rootObject()->property("iconFontFamily").toString();
    QCOMPARE(family, QStringLiteral("Material Icons"));
    QCOMPARE(QFontDatabase::applicationFontFamilies(id), QStringList{family});
}

void MaterialControlsTest::messageBarShowsMessagesOneAtATimeInOrder()
{
    QQuickItem* host = item("messages");
    auto* timer = host->findChild<QObject*>(QStringLiteral("messageBarTimer"));
    QVERIFY(timer);

    // The page calls show() from C++ as well as from QML.
    for (const char* text : {"first", "second", "third"})
        QVERIFY(QMetaObject::invokeMethod(host, "show", Q_ARG(QString, QString::fromLatin1(text))));

    for (const char* expected : {"first", "second", "third"}) {
        QCOMPARE(host->property("currentText").toString(), QLatin1String(expected));
        QVERIFY(timer->property("running").toBool());
        // Stand in for the timeout rather than wait four seconds for it.
        QMetaObject::invokeMethod(timer, "triggered");
    }
    QCOMPARE(host->property("currentText").toString(), QString());
    QCOMPARE(host->property("pendingCount").toInt(), 0);
    QVERIFY(!timer->property("running").toBool());
}

void MaterialControlsTest::messageBarDismissBringsTheNextMessage()
{
    QQuickItem* host = item("messages");
    QMetaObject::invokeMethod(host, "show", Q_ARG(QString, QStringLiteral("first")));
    QMetaObject::invokeMethod(host, "show", Q_ARG(QString, QStringLiteral("second")));
    QCOMPARE(host->property("pendingCount").toInt(), 1);

    QMetaObject::invokeMethod(host, "dismiss");

    QCOMPARE(host->property("currentText").toString(), QStringLiteral("second"));
    QCOMPARE(host->property("pendingCount").toInt(), 0);
    // A message that arrives while the bar is free shows at once, without waiting for a timeout.
    QMetaObject::invokeMethod(host, "dismiss");
    QMetaObject::invokeMethod(host, "show", Q_ARG(QString, QStringLiteral("third")));
    QCOMPARE(host->property("currentText").toString(), QStringLiteral("third"));
}

// A slow machine only makes the message stay longer: a timer never ends early, beyond the 5 % that
// a coarse timer may take off.
void MaterialControlsTest::messageBarShowsForFourSecondsByDefault()
{
    QQuickItem* host = item("messages");
    QElapsedTimer shown;
    QMetaObject::invokeMethod(host, "show", Q_ARG(QString, QStringLiteral("booted")));
    shown.start();

    QCOMPARE(host->property("currentText").toString(), QStringLiteral("booted"));
    QTRY_COMPARE_WITH_TIMEOUT(host->property("currentText").toString(), QString(), operationTimeLimitMs);
    QVERIFY2(shown.elapsed() >= 3800, qPrintable(QString::number(shown.elapsed())));
}

QQuickItem* MaterialControlsTest::shownBar(QQuickItem* host) const
{
    auto* bar = host->findChild<QQuickItem*>(QStringLiteral("messageBar"));
    if (!bar)
        return nullptr;
    const auto settled = [bar] { return bar->opacity() == 1.0 && bar->scale() == 1.0; };
    if (!QTest::qWaitFor(settled, operationTimeLimitMs))
        return nullptr;
    return bar;
}

// Nine boots of one device in a row end in nine identical messages: one bar says so with its
// count, and no other waits behind it. The next different message is a bar of its own again.
void MaterialControlsTest::messageBarCountsRepeatsOnOneBar()
{
    QQuickItem* host = item("messages");
    auto* timer = host->findChild<QObject*>(QStringLiteral("messageBarTimer"));
    const QString booted = QStringLiteral("Successfully booted simulator with UUID: A");
    for (int i = 0; i < 9; ++i)
        QMetaObject::invokeMethod(host, "show", Q_ARG(QString, booted));
    QCOMPARE(host->property("currentText").toString(), booted);
    QCOMPARE(host->property("currentCount").toInt(), 9);
    QCOMPARE(host->property("pendingCount").toInt(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(
        childNamed(host, QLatin1StringView("messageBarText"))->property("text").toString(),
        booted + QStringLiteral(" (×9)"), operationTimeLimitMs);

    // Repeats of a message that waits add to its count as well.
    for (int i = 0; i < 3; ++i)
        QMetaObject::invokeMethod(host, "show", Q_ARG(QString, QStringLiteral("Error booting simulator: ")));
    QCOMPARE(host->property("pendingCount").toInt(), 1);
    QMetaObject::invokeMethod(timer, "triggered");
    QCOMPARE(host->property("currentText").toString(), QStringLiteral("Error booting simulator: "));
    QCOMPARE(host->property("currentCount").toInt(), 3);
    QMetaObject::invokeMethod(host, "show", Q_ARG(QString, booted));
    QCOMPARE(host->property("pendingCount").toInt(), 1);
}

void MaterialControlsTest::messageBarIsDismissedByTheUser_data()
{
    QTest::addColumn<Dismissal>("dismissal");
    QTest::newRow("Escape") << Dismissal::Escape;
    QTest::newRow("click") << Dismissal::Click;
    QTest::newRow("swipe to the left") << Dismissal::SwipeLeft;
    QTest::newRow("swipe to the right") << Dismissal::SwipeRight;
}

// Whichever way the user takes a bar away, the next message follows at once.
void MaterialControlsTest::messageBarIsDismissedByTheUser()
{
    QFETCH(Dismissal, dismissal);
    QQuickItem* host = item("messages");
    // Only the user takes the first message away here, however slowly the machine runs.
    host->setProperty("duration", std::numeric_limits<int>::max());
    host->setProperty("hurriedDuration", std::numeric_limits<int>::max());
    QMetaObject::invokeMethod(host, "show", Q_ARG(QString, QStringLiteral("first")));
    QMetaObject::invokeMethod(host, "show", Q_ARG(QString, QStringLiteral("second")));
    QQuickItem* bar = shownBar(host);
    QVERIFY(bar);
    // Left of the middle: the Copy action is at the end.
    const QPoint onBar = bar->mapToScene({bar->width() / 4, bar->height() / 2}).toPoint();
    switch (dismissal) {
    case Dismissal::Escape:
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        break;
    case Dismissal::Click:
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, onBar);
        break;
    case Dismissal::SwipeLeft:
    case Dismissal::SwipeRight: {
        const int step = dismissal == Dismissal::SwipeLeft ? -20 : 20;
        QTest::mousePress(m_view.get(), Qt::LeftButton, {}, onBar);
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(m_view.get(), onBar + QPoint(step * i, 0));
        QTest::mouseRelease(m_view.get(), Qt::LeftButton, {}, onBar + QPoint(step * 10, 0));
        break;
    }
    }
    QTRY_COMPARE_WITH_TIMEOUT(host->property("currentText").toString(), QStringLiteral("second"),
                              operationTimeLimitMs);
    QCOMPARE(host->property("pendingCount").toInt(), 0);
}

void MaterialControlsTest::messageBarStaysWhenASwipeFallsShort()
{
    QQuickItem* host = item("messages");
    QMetaObject::invokeMethod(host, "show", Q_ARG(QString, QStringLiteral("first")));
    QQuickItem* bar = shownBar(host);
    QVERIFY(bar);
    const QPoint onBar = bar->mapToScene({bar->width() / 4, bar->height() / 2}).toPoint();
    QTest::mousePress(m_view.get(), Qt::LeftButton, {}, onBar);
    for (int i = 1; i <= 5; ++i)
        QTest::mouseMove(m_view.get(), onBar + QPoint(10 * i, 0));
    QTest::mouseRelease(m_view.get(), Qt::LeftButton, {}, onBar + QPoint(50, 0));
    QCOMPARE(host->property("currentText").toString(), QStringLiteral("first"));
    QTRY_COMPARE_WITH_TIMEOUT(bar->opacity(), 1.0, operationTimeLimitMs);
}

// A bar stays four seconds while it is alone, and a second and a half while others wait behind it,
// so that the last of a burst of outcomes is not shown long after it came.
void MaterialControlsTest::messageBarWaitsLessWhileOthersWaitBehindIt()
{
    QQuickItem* host = item("messages");
    auto* timer = host->findChild<QObject*>(QStringLiteral("messageBarTimer"));
    QMetaObject::invokeMethod(host, "show", Q_ARG(QString, QStringLiteral("first")));
    QCOMPARE(timer->property("interval").toInt(), 4000);
    for (const char* text : {"second", "third"})
        QMetaObject::invokeMethod(host, "show", Q_ARG(QString, QString::fromLatin1(text)));
    QCOMPARE(timer->property("interval").toInt(), 1500);
    QVERIFY(timer->property("running").toBool());
    QMetaObject::invokeMethod(timer, "triggered");
    QCOMPARE(host->property("currentText").toString(), QStringLiteral("second"));
    QCOMPARE(timer->property("interval").toInt(), 1500);
    QMetaObject::invokeMethod(timer, "triggered");
    QCOMPARE(host->property("currentText").toString(), QStringLiteral("third"));
    QCOMPARE(timer->property("interval").toInt(), 4000);
    QVERIFY(timer->property("running").toBool());
}

// A tool may write megabytes: the bar shows their first lines, and its Copy action gives them whole.
void MaterialControlsTest::messageBarShowsTheBeginningAndCopiesTheWhole()
{
    QQuickItem* host = item("messages");
    const QString whole = QStringLiteral("Error booting simulator: ") +
                          QStringLiteral("a line that the tool wrote\n").repeated(50'000);
    QMetaObject::invokeMethod(host, "show", Q_ARG(QString, whole));
    QQuickItem* bar = shownBar(host);
    QVERIFY(bar);
    const QString shown = childNamed(host, QLatin1StringView("messageBarText"))->property("text").toString();
    QCOMPARE(shown,
             QStringLiteral("Error booting simulator: a line that the tool wrote\na line that the tool "
                            "wrote\na line that the tool wrote\na line that the tool wrote…"));
    QVERIFY(bar->height() < m_view->height());

    QGuiApplication::clipboard()->clear();
    QQuickItem* copy = childNamed(host, QLatin1StringView("messageBarCopyButton"));
    QVERIFY(copy);
    QTest::mouseClick(m_view.get(), Qt::LeftButton, {},
                      copy->mapToScene({copy->width() / 2, copy->height() / 2}).toPoint());
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), whole, operationTimeLimitMs);
    // Copying leaves the message where it is.
    QCOMPARE(host->property("currentText").toString(), shown);
}

QTEST_MAIN(MaterialControlsTest)

#include "material-controls-test.moc"
