// SPDX-License-Identifier: MIT

#include "page/simulator-list-page-state.h"
#include "support/simulated-tools.h"
#include "support/time-limits.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlListReference>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The entries of a Qt.labs.platform menu bar or menu, as its list property holds them.
QList<QObject*> entries(QObject* owner, const char* listProperty)
{
    const QQmlListReference list(owner, listProperty);
    QList<QObject*> found;
    for (qsizetype i = 0; i < list.count(); ++i)
        found << list.at(i);
    return found;
}

QObject* menuItem(QObject* menuBar, const QString& menuTitle, const QString& itemText)
{
    for (QObject* menu : entries(menuBar, "menus")) {
        if (menu->property("title").toString() != menuTitle)
            continue;
        for (QObject* item : entries(menu, "items"))
            if (item->property("text").toString() == itemText)
                return item;
    }
    return nullptr;
}

} // namespace

// The native menu bar exists only on macOS, but its QML is plain Qt.labs.platform, which loads
// anywhere: elsewhere it falls back to Qt Widgets menus (hence a QApplication), whose items trigger
// all the same.
class AppMenuBarTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    QString m_log;

    // Every command that the simulated tools ran, one line each.
    QByteArray toolsLog() const
    {
        QFile log(m_log);
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        useSimulatedTools(m_folder);
        m_log = m_folder.filePath(QStringLiteral("tools.log"));
        qputenv("VELKARO_SIMULATED_LOG", m_log.toUtf8());
    }

    void viewRefreshStartsAListing()
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        // The menu bar works on a page, as the window's is; a page lists as it starts.
        QQmlComponent pageComponent(&engine,
                                    QUrl(QStringLiteral("qrc:/qt/qml/Velkaro/SimulatorListPage.qml")));
        const std::unique_ptr<QObject> page(pageComponent.create());
        QVERIFY2(page, qPrintable(pageComponent.errorString()));
        auto* pageStateObject = qvariant_cast<SimulatorListPageState*>(page->property("pageState"));
        QVERIFY(pageStateObject);
        SimulatorListPageState& pageState = *pageStateObject;
        QTRY_VERIFY_WITH_TIMEOUT(!pageState.isLoading(), operationTimeLimitMs);
        QVERIFY(QFile::remove(m_log));

        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Velkaro/AppMenuBar.qml")));
        const std::unique_ptr<QObject> menuBar(component.createWithInitialProperties(
            {{QStringLiteral("page"), QVariant::fromValue(page.get())}}));
        QVERIFY2(menuBar, qPrintable(component.errorString()));
        QObject* refresh = menuItem(menuBar.get(), QStringLiteral("View"), QStringLiteral("Refresh"));
        QVERIFY(refresh);

        // The start's listing has left the log; the first listing is the test's, so that the page is
        // at rest and the menu's listing shows.
        pageState.fetchSimulators();
        QTRY_VERIFY_WITH_TIMEOUT(!pageState.isLoading(), operationTimeLimitMs);
        const QByteArray listingCommand = R"(["xcrun","simctl","list","devices","available","-j"])"
                                          "\n";
        QCOMPARE(toolsLog(), listingCommand);

        // What the native menu does when the user picks the item.
        QVERIFY(QMetaObject::invokeMethod(refresh, "triggered"));
        QVERIFY(pageState.isLoading());
        QTRY_VERIFY_WITH_TIMEOUT(!pageState.isLoading(), operationTimeLimitMs);
        QCOMPARE(toolsLog(), listingCommand.repeated(2));
        QCOMPARE(pageState.errorMessage(), QString());
    }
};

QTEST_MAIN(AppMenuBarTest)
#include "app-menu-bar-test.moc"
