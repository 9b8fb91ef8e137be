// SPDX-License-Identifier: MIT

#include "page/simulator-list-page-state.h"
#include "support/quick-items.h"
#include "support/real-root.h"
#include "support/tab-reaches-every-control.h"
#include "support/time-limits.h"

#include <QAccessible>
#include <QFile>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <algorithm>

// A device's apps view on the real root, against the simulated tools with their set where the app
// looks for it: opened from a card by the keyboard, beside the list in a wide window and in its place
// in a narrow one, and left again with the focus back on the card.
class AppsViewTest : public QObject, public RealRootTest {
    Q_OBJECT

private:
    void startApp(int width)
    {
        loadRoot();
        m_root.window()->resize(width, 700);
        showListed();
        QTRY_VERIFY_WITH_TIMEOUT(cardOf(firstDeviceIn(QStringLiteral("Shutdown"))), operationTimeLimitMs);
    }

    // Puts the focus on the device's card from the keyboard's side, as Tab would.
    void focusCard(const QString& udid)
    {
        QQuickItem* entry = childNamed(cardOf(udid), QStringLiteral("entry"));
        QVERIFY(entry);
        entry->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY_WITH_TIMEOUT(entry->hasActiveFocus(), operationTimeLimitMs);
    }

    [[nodiscard]] QQuickItem* appsPane() const
    {
        return m_root.window()->findChild<QQuickItem*>(QStringLiteral("appsPane"));
    }

    [[nodiscard]] bool focusIsIn(QQuickItem* item) const
    {
        QQuickItem* focused = m_root.window()->activeFocusItem();
        return item && focused && (item == focused || item->isAncestorOf(focused));
    }

    // Runs one of the simulated tools' helpers for tests; its exit status.
    [[nodiscard]] static int runTool(const QString& name, const QStringList& arguments)
    {
        QProcess tool;
        tool.start(simulatedToolsFolder() + QLatin1Char('/') + name, arguments);
        if (!tool.waitForFinished(operationTimeLimitMs))
            return -1;
        if (tool.exitCode() != 0)
            qWarning().noquote() << tool.readAllStandardError();
        return tool.exitCode();
    }

    [[nodiscard]] QList<QStringList> invocations() const { return loggedInvocations(toolLog()); }

    [[nodiscard]] QString shownAppName(int row) const
    {
        return m_root.pageState()
            ->deviceApps()
            ->apps()
            ->index(row)
            .data(InstalledAppsModel::NameRole)
            .toString();
    }

    // The dialog that the apps view asks with, once it is open.
    [[nodiscard]] QObject* openedAppDialog() const
    {
        QObject* dialog = nullptr;
        [[maybe_unused]] const bool opened = QTest::qWaitFor(
            [&] {
                dialog = m_root.window()->findChild<QObject*>(QStringLiteral("appDialog"));
                return dialog && dialog->property("opened").toBool();
            },
            operationTimeLimitMs);
        return dialog;
    }

    // Opens the focused app's menu from the keyboard and picks its item at this place.
    void pickFromAppMenu(int item)
    {
        QTest::keyClick(m_root.window(), Qt::Key_F10, Qt::ShiftModifier);
        auto* menu = m_root.window()->findChild<QObject*>(QStringLiteral("appMenu"));
        QVERIFY(menu);
        QTRY_VERIFY_WITH_TIMEOUT(menu->property("opened").toBool(), operationTimeLimitMs);
        for (int down = 0; down <= item; ++down)
            QTest::keyClick(m_root.window(), Qt::Key_Down);
        QTest::keyClick(m_root.window(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!menu->property("visible").toBool(), operationTimeLimitMs);
    }

    [[nodiscard]] QString focusedAppName() const
    {
        QQuickItem* focused = m_root.window()->activeFocusItem();
        return focused && focused->objectName() == QLatin1String("appEntry")
                   ? focused->property("title").toString()
                   : QString();
    }

private slots:
    void init() { startAfresh(DeviceSet::InHome); }
    void cleanup() { m_root.unload(); }

    // A on a focused card opens its device's apps with the focus in them; a shut-down device says
    // that its apps' commands boot it first. Narrow, the view takes the list's place; wide, it goes
    // beside it. Escape or the back button closes it, and the card has the focus again.
    void aKeyOpensTheAppsAndClosingReturnsToTheCard_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("narrow, Escape") << 360 << true;
        QTest::newRow("narrow, back button") << 560 << false;
        QTest::newRow("wide, Escape") << 1000 << true;
    }
    void aKeyOpensTheAppsAndClosingReturnsToTheCard()
    {
        QFETCH(int, width);
        QFETCH(bool, byEscape);
        startApp(width);
        const bool wide = width >= 840;
        const QString udid = firstDeviceIn(QStringLiteral("Shutdown"));
        focusCard(udid);
        auto* list = m_root.window()->findChild<QQuickItem*>(QStringLiteral("simulatorList"));

        QTest::keyClick(m_root.window(), Qt::Key_A);
        DeviceApps* apps = m_root.pageState()->deviceApps();
        QCOMPARE(apps->udid(), udid);
        QTRY_VERIFY_WITH_TIMEOUT(appsPane() && appsPane()->isVisible(), operationTimeLimitMs);
        QTRY_VERIFY_WITH_TIMEOUT(focusIsIn(appsPane()), operationTimeLimitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!apps->isReading(), operationTimeLimitMs);
        QVERIFY(childNamed(appsPane(), QStringLiteral("shutDownNotice"))->isVisible());
        QCOMPARE(list->isVisible(), wide);

        if (byEscape) {
            QTest::keyClick(m_root.window(), Qt::Key_Escape);
        } else {
            QQuickItem* back = childNamed(appsPane(), QStringLiteral("appsBackButton"));
            QTest::mouseClick(m_root.window(), Qt::LeftButton, {},
                              back->mapToScene(QPointF(back->width() / 2, back->height() / 2)).toPoint());
        }
        QTRY_VERIFY_WITH_TIMEOUT(!apps->isOpen(), operationTimeLimitMs);
        QVERIFY(!appsPane()->isVisible());
        QVERIFY(list->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(focusIsIn(cardOf(udid)), operationTimeLimitMs);
    }

    // By the keyboard alone, on a shut-down device: its apps open with the focus on the first; Return
    // launches it once the user agrees to boot the device first (the boot runs, then the launch); its
    // menu opens its data folder; Uninstall… asks, and the app leaves the list by itself.
    void keyboardAloneLaunchesOpensAndUninstalls()
    {
        startApp(560);
        // Tab reaches the dialog's buttons, as for a Mac keyboard user with Keyboard navigation on.
        const TabReachesEveryControl tabReachesEveryControl;
        const QString udid = QStringLiteral("F740AE4A-657D-4999-9E91-E8337CB78FC9");
        QCOMPARE(m_root.pageState()->simulators()->isBooted(udid), false);
        focusCard(udid);
        QTest::keyClick(m_root.window(), Qt::Key_A);
        InstalledAppsModel* apps = m_root.pageState()->deviceApps()->apps();
        QTRY_COMPARE_WITH_TIMEOUT(apps->rowCount(), 2, operationTimeLimitMs);
        QCOMPARE(shownAppName(0), QStringLiteral("Tide Tables"));
        QCOMPARE(shownAppName(1), QStringLiteral("Trailhead"));
        QTRY_COMPARE_WITH_TIMEOUT(focusedAppName(), QStringLiteral("Tide Tables"), operationTimeLimitMs);
        QFile::remove(toolLog());

        QTest::keyClick(m_root.window(), Qt::Key_Return);
        QObject* dialog = openedAppDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->property("title").toString(),
                 QStringLiteral("Boot “iPhone 16” and launch “Tide Tables”?"));
        QTest::keyClick(m_root.window(), Qt::Key_Return);
        const QStringList launch{"xcrun", "simctl", "launch", udid, "org.harbourlabs.tides"};
        QTRY_VERIFY_WITH_TIMEOUT(invocations().contains(launch), operationTimeLimitMs);
        const QList<QStringList> ran = invocations();
        // The boot as the card's Boot runs it, with the host's architecture after the device.
        const auto boot = std::find_if(ran.cbegin(), ran.cend(), [&](const QStringList& command) {
            return command.mid(0, 4) == QStringList{"xcrun", "simctl", "boot", udid};
        });
        QVERIFY(boot != ran.cend());
        QVERIFY(boot - ran.cbegin() < ran.indexOf(launch));
        QTRY_VERIFY_WITH_TIMEOUT(m_root.pageState()->deviceApps()->isBooted(), operationTimeLimitMs);

        QTRY_COMPARE_WITH_TIMEOUT(focusedAppName(), QStringLiteral("Tide Tables"), operationTimeLimitMs);
        const QString dataFolder = apps->index(0).data(InstalledAppsModel::DataContainerRole).toString();
        QVERIFY(!dataFolder.isEmpty());
        pickFromAppMenu(4); // Open Data Folder
        QTRY_VERIFY_WITH_TIMEOUT(invocations().contains(QStringList({"open", dataFolder})),
                                 operationTimeLimitMs);

        QTRY_COMPARE_WITH_TIMEOUT(focusedAppName(), QStringLiteral("Tide Tables"), operationTimeLimitMs);
        pickFromAppMenu(3); // Uninstall…
        dialog = openedAppDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Uninstall “Tide Tables”?"));
        QVERIFY(dialog->property("supportingText").toString().contains(QStringLiteral("with its data")));
        // Cancel is the default: Tab goes on to Uninstall.
        QTest::keyClick(m_root.window(), Qt::Key_Tab);
        QTest::keyClick(m_root.window(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(invocations().contains(QStringList(
                                     {"xcrun", "simctl", "uninstall", udid, "org.harbourlabs.tides"})),
                                 operationTimeLimitMs);
        QTRY_COMPARE_WITH_TIMEOUT(apps->rowCount(), 1, operationTimeLimitMs);
        QCOMPARE(shownAppName(0), QStringLiteral("Trailhead"));
    }

    // An app put on the device from outside while the view shows its apps comes in at its place, and
    // the rows already shown stay where they are, without a reset.
    void theViewFollowsAnInstallFromOutside()
    {
        startApp(1000);
        const QString udid = QStringLiteral("F740AE4A-657D-4999-9E91-E8337CB78FC9");
        m_root.pageState()->deviceApps()->open(udid);
        InstalledAppsModel* apps = m_root.pageState()->deviceApps()->apps();
        QTRY_COMPARE_WITH_TIMEOUT(apps->rowCount(), 2, operationTimeLimitMs);
        QSignalSpy resets(apps, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(apps, &QAbstractItemModel::rowsInserted);

        const QString bundle = m_folder.filePath(QStringLiteral("Atlas.app"));
        QCOMPARE(runTool(QStringLiteral("make-app"),
                         {bundle, QStringLiteral("--identifier"), QStringLiteral("com.example.atlas")}),
                 0);
        QCOMPARE(runTool(QStringLiteral("put-app"), {udid, bundle}), 0);

        QTRY_COMPARE_WITH_TIMEOUT(apps->rowCount(), 3, operationTimeLimitMs);
        QCOMPARE(shownAppName(0), QStringLiteral("Atlas"));
        QCOMPARE(shownAppName(1), QStringLiteral("Tide Tables"));
        QCOMPARE(resets.count(), 0);
        QCOMPARE(inserted.count(), 1);
    }

    // What a screen reader finds in the view: each app as a list item named after it, described by its
    // version and identifier, with its buttons named after it too.
    void aScreenReaderFindsTheAppsAndTheirActions()
    {
        startApp(1000);
        m_root.pageState()->deviceApps()->open(QStringLiteral("EAD2B985-E3B3-49AC-A9D8-31DC81C2CEBA"));
        QTRY_COMPARE_WITH_TIMEOUT(m_root.pageState()->deviceApps()->apps()->rowCount(), 3,
                                  operationTimeLimitMs);
        QTRY_VERIFY_WITH_TIMEOUT(itemsNamed(appsPane(), QStringLiteral("appEntry")).size() == 3,
                                 operationTimeLimitMs);
        QList<std::tuple<QAccessible::Role, QString, QString>> found;
        for (const char* name : {"appEntry", "launchButton", "appMenuButton", "appsBackButton"}) {
            for (QQuickItem* item : itemsNamed(appsPane(), QLatin1String(name))) {
                QAccessibleInterface* node = QAccessible::queryAccessibleInterface(item);
                QVERIFY(node);
                found.append(
                    {node->role(), node->text(QAccessible::Name), node->text(QAccessible::Description)});
            }
        }
        const QList<std::tuple<QAccessible::Role, QString, QString>> expected{
            {QAccessible::ListItem, "Pocket Ledger", "Version 1.0 (7), com.northwindlabs.ledger"},
            {QAccessible::ListItem, "Sketchbook", "Version 3.2 (2024.11.5), io.inkwell.sketchbook"},
            {QAccessible::ListItem, "Trailhead", "Version 2.4.1 (318), com.northwindlabs.trailhead"},
            {QAccessible::Button, "Launch “Pocket Ledger”", ""},
            {QAccessible::Button, "Launch “Sketchbook”", ""},
            {QAccessible::Button, "Launch “Trailhead”", ""},
            {QAccessible::Button, "More for “Pocket Ledger”", ""},
            {QAccessible::Button, "More for “Sketchbook”", ""},
            {QAccessible::Button, "More for “Trailhead”", ""},
            {QAccessible::Button, "Close Apps", ""},
        };
        QCOMPARE(found, expected);

        // Trailhead's menu, with an item of its own for its app group's folder and for its path.
        QQuickItem* more = itemsNamed(appsPane(), QStringLiteral("appMenuButton")).at(2);
        QTest::mouseClick(m_root.window(), Qt::LeftButton, {},
                          more->mapToScene(QPointF(more->width() / 2, more->height() / 2)).toPoint());
        auto* menu = m_root.window()->findChild<QObject*>(QStringLiteral("appMenu"));
        QTRY_VERIFY_WITH_TIMEOUT(menu->property("opened").toBool(), operationTimeLimitMs);
        QStringList items;
        for (int item = 0; item < menu->property("count").toInt(); ++item) {
            QQuickItem* shown = nullptr;
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, shown), Q_ARG(int, item));
            items << QAccessible::queryAccessibleInterface(shown)->text(QAccessible::Name);
        }
        QCOMPARE(items,
                 QStringList({"Launch", "Terminate", "Relaunch", "Uninstall…", "Open Data Folder",
                              "Show App Bundle", "Open App Group “group.com.northwindlabs.trailhead”",
                              "Copy Bundle Identifier", "Copy Path of App Bundle", "Copy Path of Data Folder",
                              "Copy Path of App Group “group.com.northwindlabs.trailhead”", "Clear Data…"}));
    }

    // A drop installs each .app folder and .ipa file on the card's device, and refuses anything
    // else with a message that names it.
    void dropsInstallAppsAndRefuseOtherFiles()
    {
        startApp(560);
        const QString udid = firstDeviceIn(QStringLiteral("Booted"));
        const QString app = m_folder.filePath(QStringLiteral("My App.app"));
        const QString ipa = m_folder.filePath(QStringLiteral("Other.IPA"));
        const QString text = m_folder.filePath(QStringLiteral("notes.app.txt"));
        QVERIFY(QDir().mkpath(app));
        for (const QString& file : {ipa, text})
            QVERIFY(QFile(file).open(QIODevice::WriteOnly));
        DeviceApps* apps = m_root.pageState()->deviceApps();
        QSignalSpy installs(apps, &DeviceApps::installAsked);
        QSignalSpy messages(m_root.pageState(), &SimulatorListPageState::messageShown);

        apps->install(udid, {QUrl::fromLocalFile(app), QUrl::fromLocalFile(text), QUrl::fromLocalFile(ipa),
                             QUrl(QStringLiteral("https://example.com/x.ipa"))});

        QCOMPARE(installs.count(), 2);
        QCOMPARE(installs.at(0), (QVariantList{udid, app, true}));
        QCOMPARE(installs.at(1), (QVariantList{udid, ipa, true}));
        // The refusals are told at once, the installs' ends (these are no real apps) later.
        QStringList refusals;
        for (const QList<QVariant>& message : messages)
            if (message.at(0).toString().contains(QStringLiteral("cannot be installed")))
                refusals << message.at(0).toString();
        QCOMPARE(refusals,
                 QStringList({QStringLiteral("“notes.app.txt” cannot be installed: drop an .app folder or an "
                                             ".ipa file."),
                              QStringLiteral("“https://example.com/x.ipa” cannot be installed: drop an .app "
                                             "folder or an .ipa file.")}));
    }
};

QTEST_MAIN(AppsViewTest)
#include "apps-view-test.moc"
