// SPDX-License-Identifier: MIT

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A root whose DeferredPart makes the file part Part.qml, beside it, while the root's `needed` is
// true, and gives it the root as its page.
const QByteArray rootFile = R"(
import QtQuick
import Velkaro

Item {
    id: root
    width: 200
    height: 100
    property bool needed
    property bool kept

    DeferredPart {
        objectName: "deferredPart"
        anchors.fill: parent
        needed: root.needed
        keptOnceMade: root.kept
        source: "Part.qml"
        page: root
    }
}
)";

// A file part as the page's are: it takes the page, reads its size as it completes, and asks for a
// height of its own.
const QByteArray pagePartFile = R"(
import QtQuick

Item {
    required property Item page
    property real widthOnCompletion: -1
    objectName: "madePart"
    implicitHeight: 40
    Component.onCompleted: widthOnCompletion = width
}
)";

} // namespace

class DeferredPartTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickItem> m_root;

    void write(const QString& name, const QByteArray& text)
    {
        QFile file(m_folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(file.write(text) == text.size());
    }

    // Loads the root, with this file as Part.qml.
    void loadRoot(const QByteArray& partFile)
    {
        write(QStringLiteral("Root.qml"), rootFile);
        write(QStringLiteral("Part.qml"), partFile);
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(m_engine.get(),
                                QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("Root.qml"))));
        m_root.reset(qobject_cast<QQuickItem*>(component.create()));
        QVERIFY2(m_root, qPrintable(component.errorString()));
    }

    [[nodiscard]] QQuickItem* deferredPart() const
    {
        return m_root->findChild<QQuickItem*>(QStringLiteral("deferredPart"));
    }

    [[nodiscard]] QQuickItem* madePart() const
    {
        return qvariant_cast<QQuickItem*>(deferredPart()->property("item"));
    }

private slots:
    void initTestCase() { QVERIFY(m_folder.isValid()); }

    void cleanup()
    {
        m_root.reset();
        m_engine.reset();
    }

    void filePartIsMadeWhileNeededWithThePageAndFillsIt()
    {
        loadRoot(pagePartFile);
        QVERIFY(deferredPart());
        QCOMPARE(madePart(), nullptr);
        QCOMPARE(m_root->findChild<QObject*>(QStringLiteral("madePart")), nullptr);

        m_root->setProperty("needed", true);
        QQuickItem* part = madePart();
        QVERIFY(part);
        QCOMPARE(part->objectName(), QStringLiteral("madePart"));
        QCOMPARE(part->property("page").value<QQuickItem*>(), m_root.get());
        QCOMPARE(part->parentItem(), deferredPart());
        QCOMPARE(part->property("widthOnCompletion").toReal(), 200.0);
        QCOMPARE(part->size(), QSizeF(200, 100));
        QCOMPARE(deferredPart()->implicitHeight(), 40.0);

        m_root->setProperty("needed", false);
        QCOMPARE(madePart(), nullptr);
        QVERIFY(!part->isVisible());
    }

    void filePartKeptOnceMadeStaysWhenNoLongerNeeded()
    {
        loadRoot(pagePartFile);
        m_root->setProperty("kept", true);
        m_root->setProperty("needed", true);
        QQuickItem* part = madePart();
        QVERIFY(part);

        m_root->setProperty("needed", false);
        QCOMPARE(madePart(), part);
        QVERIFY(part->isVisible());
    }

    // A part that is not an Item, as a menu bar, is the DeferredPart's child, through which it finds
    // its window.
    void filePartThatIsNoItemIsAChildOfTheDeferredPart()
    {
        loadRoot(R"(
import QtQuick

QtObject {
    required property Item page
    objectName: "madePart"
}
)");
        m_root->setProperty("needed", true);
        auto* part = deferredPart()->findChild<QObject*>(QStringLiteral("madePart"));
        QVERIFY(part);
        QCOMPARE(part->parent(), deferredPart());
        QCOMPARE(part->property("page").value<QQuickItem*>(), m_root.get());
        QCOMPARE(madePart(), nullptr);
    }

    void filePartThatTakesNotJustThePageIsNotMade_data()
    {
        QTest::addColumn<QByteArray>("partFile");
        QTest::addColumn<QString>("warning");
        QTest::newRow("no page property") << QByteArray(R"(
import QtQuick
Item { objectName: "madePart" }
)") << QStringLiteral("Part.qml declares no page property");
        QTest::newRow("another required property") << QByteArray(R"(
import QtQuick
Item {
    required property Item page
    required property string pageState
    objectName: "madePart"
}
)") << QStringLiteral("Required property pageState was not initialized");
    }

    // A part that would take the page silently wrong, or not at all, is never made, and says why.
    void filePartThatTakesNotJustThePageIsNotMade()
    {
        QFETCH(QByteArray, partFile);
        QFETCH(QString, warning);
        loadRoot(partFile);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
        m_root->setProperty("needed", true);
        QCOMPARE(madePart(), nullptr);
        QCOMPARE(m_root->findChild<QObject*>(QStringLiteral("madePart")), nullptr);
    }
};

QTEST_MAIN(DeferredPartTest)
#include "deferred-part-test.moc"
