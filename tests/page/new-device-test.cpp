// SPDX-License-Identifier: MIT

#include "page/simulator-list-page-state.h"
#include "support/quick-items.h"
#include "support/real-root.h"
#include "support/simulated-tools.h"
#include "support/tab-reaches-every-control.h"
#include "support/time-limits.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What a shell would make of it, were one ever put between the app and the tools.
const QString hostileName = QStringLiteral("-rf \"q\" 'q' $(touch pwned); x&y=1 <b>bold</b>");

const QString deviceTypes = QStringLiteral("com.apple.CoreSimulator.SimDeviceType.");
const QString runtimes = QStringLiteral("com.apple.CoreSimulator.SimRuntime.");

// A catalogue of the shape the tool prints: two phones that the newest runtime runs, one that an
// older runtime runs as well.
simctl::DeviceCatalogue phones()
{
    const QByteArray types = R"({"devicetypes": [
        {"name": "iPhone 15", "identifier": "T.15", "productFamily": "iPhone", "minRuntimeVersion": 1114112},
        {"name": "iPhone 16", "identifier": "T.16", "productFamily": "iPhone", "minRuntimeVersion": 1179648},
        {"name": "iPhone 16 Pro", "identifier": "T.16P", "productFamily": "iPhone", "minRuntimeVersion": 1179648}]})";
    const QByteArray runtimesText = R"({"runtimes": [
        {"name": "iOS 17.5", "version": "17.5", "identifier": "R.17", "isAvailable": true,
         "supportedDeviceTypes": [{"identifier": "T.15"}]},
        {"name": "iOS 18.2", "version": "18.2", "identifier": "R.18", "isAvailable": true,
         "supportedDeviceTypes": [{"identifier": "T.15"}, {"identifier": "T.16"}, {"identifier": "T.16P"}]}]})";
    return simctl::readDeviceCatalogue(
        std::string_view(types.constData(), std::size_t(types.size())),
        std::string_view(runtimesText.constData(), std::size_t(runtimesText.size())));
}

} // namespace

// How the user answers the dialog.
enum class Answer { ClickCancel, Escape };
Q_DECLARE_METATYPE(Answer)

// The New Device dialog on the real root, against the simulated developer tools, which record
// every argument vector they are started with.
class NewDeviceTest : public QObject, public RealRootTest {
    Q_OBJECT

private:
    QObject* dialog() const
    {
        return m_root.window()->findChild<QObject*>(QStringLiteral("newDeviceDialog"));
    }
    NewDeviceForm* form() const { return m_root.pageState()->newDevice(); }

    QString focusedName() const
    {
        QQuickItem* focused = m_root.window()->activeFocusItem();
        QAccessibleInterface* node = focused ? QAccessible::queryAccessibleInterface(focused) : nullptr;
        return node ? node->text(QAccessible::Name) : QString();
    }

    QQuickItem* inDialog(const char* name) const
    {
        for (const char* part : {"contentItem", "footer"})
            if (QQuickItem* found =
                    childNamed(dialog()->property(part).value<QQuickItem*>(), QLatin1String(name)))
                return found;
        return nullptr;
    }

    void click(QQuickItem* item)
    {
        QVERIFY(item && item->isVisible());
        const QPointF where = item->mapToScene({item->width() / 2, item->height() / 2});
        QTest::mouseClick(m_root.window(), Qt::LeftButton, {}, where.toPoint());
    }

    // The dialog has read the catalogue and given the name the focus.
    void waitUntilReady()
    {
        QTRY_VERIFY_WITH_TIMEOUT(dialog()->property("opened").toBool(), operationTimeLimitMs);
        QTRY_COMPARE_WITH_TIMEOUT(form()->status(), NewDeviceForm::Status::Ready, operationTimeLimitMs);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("Name"), operationTimeLimitMs);
    }

    QList<QStringList> creations() const
    {
        QList<QStringList> found;
        for (const QStringList& invocation : loggedInvocations(toolLog()))
            if (invocation.value(2) == QLatin1String("create"))
                found << invocation;
        return found;
    }

private slots:
    void init() { startAfresh(); }

    void cleanup() { m_root.unload(); }

    // From Command-N to the new card with the focus, without a mouse: the name typed over the
    // suggested one, another device type chosen with the arrow keys, Create pressed with Return.
    // The name reaches the tool as one argument, without its outer blanks.
    void createsFromTheKeyboardAlone()
    {
        startApp();
        const TabReachesEveryControl keyboardUser;
        QSignalSpy created(m_root.pageState(), &SimulatorListPageState::simulatorCreated);
        QTest::keyClick(m_root.window(), Qt::Key_N, Qt::ControlModifier);
        waitUntilReady();
        QCOMPARE(form()->name(), QStringLiteral("iPhone 16"));
        QCOMPARE(form()->runtimeNames(), QStringList{QStringLiteral("iOS 18.2")});

        for (const QChar typed : QStringLiteral("  ") + hostileName + QStringLiteral("  "))
            QTest::keyClick(m_root.window(), typed.toLatin1());
        QTest::keyClick(m_root.window(), Qt::Key_Tab);
        QCOMPARE(focusedName(), QStringLiteral("Device Type"));
        QTest::keyClick(m_root.window(), Qt::Key_Down);
        QCOMPARE(form()->deviceTypeIdentifier(), deviceTypes + QStringLiteral("iPhone-16-Plus"));
        QTest::keyClick(m_root.window(), Qt::Key_Tab);
        QCOMPARE(focusedName(), QStringLiteral("Runtime"));
        QTest::keyClick(m_root.window(), Qt::Key_Tab);
        QTest::keyClick(m_root.window(), Qt::Key_Tab);
        QCOMPARE(focusedName(), QStringLiteral("Create"));
        QTest::keyClick(m_root.window(), Qt::Key_Return);

        QTRY_COMPARE_WITH_TIMEOUT(created.count(), 1, operationTimeLimitMs);
        QCOMPARE(creations(), (QList<QStringList>{{"xcrun", "simctl", "create", hostileName,
                                                   deviceTypes + QStringLiteral("iPhone-16-Plus"),
                                                   runtimes + QStringLiteral("iOS-18-2")}}));
        const QString made = created.value(0).value(0).toString();
        QTRY_VERIFY_WITH_TIMEOUT(cardOf(made) &&
                                     cardOf(made)->isAncestorOf(m_root.window()->activeFocusItem()),
                                 operationTimeLimitMs);
        QCOMPARE(cardOf(made)->property("name").toString(), hostileName + QStringLiteral(" (iOS.18.2)"));
    }

    void cancelledDialogRunsNothing_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::newRow("Cancel") << Answer::ClickCancel;
        QTest::newRow("Escape") << Answer::Escape;
    }
    void cancelledDialogRunsNothing()
    {
        QFETCH(Answer, answer);
        startApp();
        click(childNamed(m_root.window()->contentItem(), QStringLiteral("newDeviceButton")));
        waitUntilReady();
        if (answer == Answer::Escape)
            QTest::keyClick(m_root.window(), Qt::Key_Escape);
        else
            click(inDialog("dialogCancelButton"));
        QTRY_VERIFY_WITH_TIMEOUT(!dialog()->property("visible").toBool(), operationTimeLimitMs);
        QTest::qWait(200);
        QCOMPARE(creations(), QList<QStringList>{});
    }

    // Either listing failing: the dialog says what the tool said, where a screen reader reads it,
    // and cannot create; Try Again reads both afresh.
    void failedListingShowsTheToolsWordsAndTriesAgain_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("device types") << QByteArray("DEVICETYPES") << "Error fetching device types: ";
        QTest::newRow("runtimes") << QByteArray("RUNTIMES") << "Error fetching runtimes: ";
    }
    void failedListingShowsTheToolsWordsAndTriesAgain()
    {
        QFETCH(QByteArray, command);
        QFETCH(QString, prefix);
        const QString toolSaid = QStringLiteral(
            "xcrun: error: unable to find utility \"simctl\", not a developer tool or in PATH\n");
        setEnvironment({"VELKARO_SIMULATED_" + command + "_EXIT_CODE=72",
                        "VELKARO_SIMULATED_" + command + "_STDERR=" + toolSaid.toUtf8()});
        startApp();
        const TabReachesEveryControl keyboardUser;
        QTest::keyClick(m_root.window(), Qt::Key_N, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(form()->status(), NewDeviceForm::Status::Failed, operationTimeLimitMs);

        QAccessibleInterface* problem =
            QAccessible::queryAccessibleInterface(inDialog("newDeviceProblemText"));
        QCOMPARE(problem->role(), QAccessible::StaticText);
        QCOMPARE(problem->text(QAccessible::Name), prefix + toolSaid);
        QVERIFY(!inDialog("dialogConfirmButton")->isEnabled());
        QVERIFY(!inDialog("newDeviceName")->isVisible());

        qunsetenv("VELKARO_SIMULATED_" + command + "_EXIT_CODE");
        qunsetenv("VELKARO_SIMULATED_" + command + "_STDERR");
        // From the keyboard: the dialog is laid out anew as its text arrives, so a click computed
        // from an earlier layout could miss.
        for (int tab = 0; tab < 4 && focusedName() != QLatin1String("Try Again"); ++tab)
            QTest::keyClick(m_root.window(), Qt::Key_Tab);
        QCOMPARE(focusedName(), QStringLiteral("Try Again"));
        QTest::keyClick(m_root.window(), Qt::Key_Space);
        waitUntilReady();
        QVERIFY(inDialog("dialogConfirmButton")->isEnabled());
    }

    // The name is the device type's until the user writes one; a written one stays whatever type
    // is chosen, and clearing it gives it back to the type. A runtime stays chosen where the new
    // type has it too.
    void nameFollowsTheDeviceTypeUntilWritten()
    {
        NewDeviceForm form;
        form.show(phones());
        QCOMPARE(form.deviceTypeNames(), (QStringList{"iPhone 15", "iPhone 16", "iPhone 16 Pro"}));
        QCOMPARE(form.name(), QStringLiteral("iPhone 16"));
        form.setDeviceTypeIndex(2);
        QCOMPARE(form.name(), QStringLiteral("iPhone 16 Pro"));

        form.setDeviceTypeIndex(0);
        QCOMPARE(form.runtimeNames(), (QStringList{"iOS 18.2", "iOS 17.5"}));
        QCOMPARE(form.runtimeIdentifier(), QStringLiteral("R.18"));
        form.setRuntimeIndex(1);
        QCOMPARE(form.runtimeIdentifier(), QStringLiteral("R.17"));
        form.setName(QStringLiteral("Old phone"));
        form.setDeviceTypeIndex(1);
        QCOMPARE(form.name(), QStringLiteral("Old phone"));
        QCOMPARE(form.runtimeIdentifier(), QStringLiteral("R.18"));

        form.setName(QStringLiteral("  "));
        QVERIFY(!form.canCreate());
        form.setDeviceTypeIndex(2);
        QCOMPARE(form.name(), QStringLiteral("iPhone 16 Pro"));
        QVERIFY(form.canCreate());
    }
};

QTEST_MAIN(NewDeviceTest)
#include "new-device-test.moc"
