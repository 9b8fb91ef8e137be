#include "page/simulator-list-page-state.h"
#include "platform/preference-store.h"
#include "support/simulated-tools.h"
#include "support/time-limits.h"

#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(VelkaroPlugin)
Q_IMPORT_QML_PLUGIN(Velkaro_MaterialPlugin)

namespace {

const QByteArray listing = R"({"devices" : {"com.apple.CoreSimulator.SimRuntime.iOS-18-2" : [
    {"udid" : "BOOTED-1", "name" : "iPhone <b>16</b> & Co", "state" : "booted"},
    {"udid" : "", "name" : "Shut", "state" : "Shutdown"}
]}})";

// Whether some pixel of the area has exactly this colour: the solid middle of a glyph does.
bool holdsColour(const QImage& image, const QRect& area, QRgb colour)
{
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                return true;
    return false;
}

// List delegates are children in the item tree only, not QObject children of the window.
QList<QQuickItem*> itemsNamed(QQuickItem* root, const QString& name)
{
    QList<QQuickItem*> found;
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == name)
            found << child;
        found << itemsNamed(child, name);
    }
    std::sort(found.begin(), found.end(),
              [](QQuickItem* a, QQuickItem* b) { return a->mapToScene({}).y() < b->mapToScene({}).y(); });
    return found;
}

QRect sceneRect(QQuickItem* item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect();
}

} // namespace

// The real root, as the app starts it, against the simulated developer tools.
class SimulatorListPageTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    std::unique_ptr<QQmlApplicationEngine> m_engine;

    QQuickWindow* window() const { return qobject_cast<QQuickWindow*>(m_engine->rootObjects().value(0)); }

    template <typename T = QQuickItem> T* find(const char* objectName) const
    {
        return window()->findChild<T*>(QLatin1String(objectName));
    }

    void startApp()
    {
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Velkaro/MyApp.qml")));
        QVERIFY(window());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        useSimulatedTools(m_folder);
        useSimulatedListing(m_folder, listing);
    }

    void init()
    {
        PreferenceStore::setFilePath(m_folder.filePath(QStringLiteral("preferences.json")));
        QFile::remove(m_folder.filePath(QStringLiteral("preferences.json")));
        PreferenceStore::resetForTests();
        startApp();
    }

    void cleanup() { m_engine.reset(); }

    void firstFrameHoldsTheProgressIndicator()
    {
        QCOMPARE(window()->title(), QStringLiteral("Velkaro"));
        QVERIFY(find("progressIndicator"));
        QTRY_VERIFY_WITH_TIMEOUT(find("simulatorList"), operationTimeLimitMs);
        QVERIFY(!find("progressIndicator"));
    }

    void cardsShowTheDeviceTextsAndStateColours()
    {
        QTRY_VERIFY_WITH_TIMEOUT(find("simulatorList"), operationTimeLimitMs);
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QList<QQuickItem*> entries;
        QTRY_COMPARE((entries = itemsNamed(window()->contentItem(), QStringLiteral("entry"))).size(), 2);

        // Device texts are shown as they are, markup and all.
        QCOMPARE(entries[0]->property("title").toString(), QStringLiteral("iPhone <b>16</b> & Co (iOS.18.2)"));
        const QString subtitle = entries[0]->property("subtitle").toString();
        QVERIFY2(subtitle.contains(QStringLiteral("UUID: BOOTED-1<br>State: ")), qPrintable(subtitle));

        const QImage frame = window()->grabWindow();
        const QRect booted = sceneRect(entries[0]);
        const QRect shutDown = sceneRect(entries[1]);
        QVERIFY2(holdsColour(frame, booted, 0xFF4CAF50), "a state that reads booted in any case is green");
        QVERIFY(!holdsColour(frame, booted, 0xFFF44336));
        QVERIFY2(holdsColour(frame, shutDown, 0xFFF44336), "any other state is red");
        QVERIFY(!holdsColour(frame, shutDown, 0xFF4CAF50));
    }

    void heartMarksAtOnceAndTheCardStays()
    {
        QTRY_VERIFY_WITH_TIMEOUT(find("simulatorList"), operationTimeLimitMs);
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QList<QQuickItem*> hearts;
        QTRY_COMPARE((hearts = itemsNamed(window()->contentItem(), QStringLiteral("favoriteButton"))).size(), 2);
        QQuickItem* second = hearts[1];
        const QPointF where = second->mapToScene(QPointF(second->width() / 2, second->height() / 2));
        QTest::mouseClick(window(), Qt::LeftButton, {}, where.toPoint());
        QTRY_VERIFY(second->property("checked").toBool());
        QVERIFY(!hearts[0]->property("checked").toBool());
        QCOMPARE(second->mapToScene(QPointF(second->width() / 2, second->height() / 2)), where);
        QTRY_VERIFY(holdsColour(window()->grabWindow(), sceneRect(second), 0xFFF44336));
    }
};

QTEST_MAIN(SimulatorListPageTest)
#include "simulator_list_page_test.moc"
