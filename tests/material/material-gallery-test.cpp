// SPDX-License-Identifier: MIT

#include "material/material-theme.h"
#include "xvfb-server.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickView>
#include <QRegularExpression>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QTest>
#include <QtMath>
#include <QtQml/QQmlExtensionPlugin>

#include <cmath>
#include <memory>
#include <optional>

Q_IMPORT_QML_PLUGIN(Velkaro_MaterialPlugin)

namespace {

int channelDistance(QColor a, QColor b)
{
    return std::max(
        {std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

} // namespace

// Renders each component on its own (and the screen they make together) into PNGs for a person to
// review, and reads back the pixels whose colour the theme decides.
class MaterialGalleryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void rendersWithoutQmlWarnings_data();
    void rendersWithoutQmlWarnings();
    void topAppBarShowsThePageColour();
    void elevatedButtonLabelIsPrimaryOnItsContainer();
    void cardContainerIsSurfaceContainerLow();
    void arcCoversItsAnglesOnly_data();
    void arcCoversItsAnglesOnly();

private:
    std::unique_ptr<QQuickView> load(const QString& scene);
    QImage grab(QQuickView& view);
    static QColor pixelAt(const QImage& image, const QQuickItem* item, QPointF local);

    QDir m_output;
    MaterialTheme m_theme;
};

void MaterialGalleryTest::initTestCase()
{
    const auto view = load(QStringLiteral("ArcScene"));
    QVERIFY(view);
    const bool software = view->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    qInfo("Rendering on the %s platform with the %s scene graph", qPrintable(QGuiApplication::platformName()),
          software ? "software" : "hardware");
    const QString dir = qEnvironmentVariable("VELKARO_GALLERY_DIR", QStringLiteral(VELKARO_GALLERY_DIR));
    QVERIFY(QDir().mkpath(dir));
    m_output.setPath(dir);
}

std::unique_ptr<QQuickView> MaterialGalleryTest::load(const QString& scene)
{
    auto view = std::make_unique<QQuickView>();
    view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view->setColor(Qt::white);
    view->setSource(QUrl(QStringLiteral("qrc:/gallery/%1.qml").arg(scene)));
    if (view->status() != QQuickView::Ready) {
        for (const QQmlError& error : view->errors())
            qWarning("%s", qPrintable(error.toString()));
        return nullptr;
    }
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        return nullptr;
    // Let entry animations (the message bar's fade and scale) finish, so the picture shows the
    // resting look; nothing is asserted about their timing.
    QTest::qWait(400);
    return view;
}

QImage MaterialGalleryTest::grab(QQuickView& view)
{
    QImage image = view.grabWindow().convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(view.devicePixelRatio());
    return image;
}

QColor MaterialGalleryTest::pixelAt(const QImage& image, const QQuickItem* item, QPointF local)
{
    const QPointF scene = item->mapToScene(local) * image.devicePixelRatio();
    return image.pixelColor(QPoint(int(scene.x()), int(scene.y())));
}

void MaterialGalleryTest::rendersWithoutQmlWarnings_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<int>("frames");

    QTest::newRow("top-app-bar") << "TopAppBarScene" << 1;
    QTest::newRow("icon-button") << "IconButtonScene" << 1;
    QTest::newRow("elevated-button") << "ElevatedButtonScene" << 1;
    QTest::newRow("card") << "CardScene" << 1;
    QTest::newRow("list-entry") << "ListEntryScene" << 1;
    // A strip of frames shows the arc growing and shrinking, which one frame cannot.
    QTest::newRow("progress-indicator") << "ProgressIndicatorScene" << 8;
    QTest::newRow("message-bar") << "MessageBarScene" << 1;
    QTest::newRow("screen") << "ScreenScene" << 1;
}

void MaterialGalleryTest::rendersWithoutQmlWarnings()
{
    QFETCH(QString, scene);
    QFETCH(int, frames);
    // A QML warning names its file: a broken binding inside a component shows up here.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^qrc:/")));

    const auto view = load(scene);
    QVERIFY(view);
    // Focus the control named "focused" by keyboard, as the focus indicator only shows then.
    if (auto* focused = view->rootObject()->findChild<QQuickItem*>(QStringLiteral("focused")))
        focused->forceActiveFocus(Qt::TabFocusReason);

    QList<QImage> shots;
    for (int frame = 0; frame < frames; ++frame) {
        if (frame > 0)
            QTest::qWait(1333 / 4);
        shots.append(grab(*view));
    }
    QImage strip(shots.first().width() * frames, shots.first().height(), QImage::Format_RGB32);
    QPainter painter(&strip);
    for (int frame = 0; frame < frames; ++frame)
        painter.drawImage(frame * shots.first().width(), 0, shots.at(frame));
    painter.end();

    const QString name = QString::fromLatin1(QTest::currentDataTag());
    const QString file = m_output.filePath(name + QStringLiteral(".png"));
    QVERIFY2(strip.save(file), qPrintable(file));

    // The scene drawn again at twice the size shows whether shadows, arcs and glyphs stay sharp
    // when scaled (a pre-rendered bitmap would blur here).
    QQuickItem* root = view->rootObject();
    const QSharedPointer<QQuickItemGrabResult> twice = root->grabToImage((root->size() * 2).toSize());
    QVERIFY(twice);
    QSignalSpy ready(twice.data(), &QQuickItemGrabResult::ready);
    QVERIFY(ready.wait());
    const QString twiceFile = m_output.filePath(name + QStringLiteral("@2x.png"));
    QVERIFY2(twice->image().save(twiceFile), qPrintable(twiceFile));
}

void MaterialGalleryTest::topAppBarShowsThePageColour()
{
    const auto view = load(QStringLiteral("TopAppBarScene"));
    QVERIFY(view);
    const auto* bar = view->rootObject()->findChild<QQuickItem*>(QStringLiteral("subject"));
    QVERIFY(bar);
    const QImage image = grab(*view);

    // Away from the title and the action: the middle of the bar, near its top edge.
    QCOMPARE(pixelAt(image, bar, {bar->width() / 2, 4}), m_theme.inversePrimary());
}

void MaterialGalleryTest::elevatedButtonLabelIsPrimaryOnItsContainer()
{
    const auto view = load(QStringLiteral("ElevatedButtonScene"));
    QVERIFY(view);
    const auto* button = view->rootObject()->findChild<QQuickItem*>(QStringLiteral("subject"));
    QVERIFY(button);
    const auto* label = button->property("contentItem").value<QQuickItem*>();
    QVERIFY(label);
    const QImage image = grab(*view);

    // Between the side padding and the label: only the container shows there.
    QCOMPARE(pixelAt(image, button, {10, button->height() / 2}), m_theme.surfaceContainerLow());

    // The label's most saturated pixel is the inside of a stroke; antialiasing blends the rest
    // with the container, so allow a few steps for the rasteriser.
    QColor strongest = m_theme.surfaceContainerLow();
    for (qreal y = 0; y < label->height(); y += 0.5) {
        for (qreal x = 0; x < label->width(); x += 0.5) {
            const QColor pixel = pixelAt(image, label, {x, y});
            if (channelDistance(pixel, m_theme.surfaceContainerLow()) >
                channelDistance(strongest, m_theme.surfaceContainerLow()))
                strongest = pixel;
        }
    }
    QVERIFY2(
        channelDistance(strongest, m_theme.primary()) <= 24,
        qPrintable(QStringLiteral("label %1, primary %2").arg(strongest.name(), m_theme.primary().name())));
}

void MaterialGalleryTest::cardContainerIsSurfaceContainerLow()
{
    const auto view = load(QStringLiteral("CardScene"));
    QVERIFY(view);
    const auto* card = view->rootObject()->findChild<QQuickItem*>(QStringLiteral("subject"));
    QVERIFY(card);
    const QImage image = grab(*view);

    // Inside the list entry's 16 px leading space, clear of the 12 px corners.
    QCOMPARE(pixelAt(image, card, {8, card->height() / 2}), m_theme.surfaceContainerLow());
    // Just outside, the page shows through, a little darkened by the shadow at most.
    QVERIFY(channelDistance(pixelAt(image, card, {-8, card->height() / 2}), m_theme.surface()) <= 4);
    // Just below, the shadow falls: a level 1 card's key shadow sits a pixel lower than the card.
    QVERIFY(channelDistance(pixelAt(image, card, {card->width() / 2, card->height() + 1}),
                            m_theme.surface()) >= 10);
}

void MaterialGalleryTest::arcCoversItsAnglesOnly_data()
{
    QTest::addColumn<qreal>("start");
    QTest::addColumn<qreal>("sweep");
    QTest::addColumn<QList<qreal>>("covered");
    QTest::addColumn<QList<qreal>>("clear");
    // Degrees from three o'clock, clockwise.
    QTest::newRow("a quarter from three o'clock")
        << 0.0 << 90.0 << QList<qreal>{5, 45, 85} << QList<qreal>{-5, 95, 180, 270};
    QTest::newRow("a negative sweep runs the other way")
        << 0.0 << -90.0 << QList<qreal>{-5, -45, -85} << QList<qreal>{5, 90, 180};
    QTest::newRow("a half from twelve o'clock")
        << -90.0 << 180.0 << QList<qreal>{-80, 0, 80} << QList<qreal>{-100, 100, 180};
    QTest::newRow("more than a turn draws the circle")
        << 30.0 << 400.0 << QList<qreal>{0, 90, 180, 270} << QList<qreal>{};
}

void MaterialGalleryTest::arcCoversItsAnglesOnly()
{
    QFETCH(qreal, start);
    QFETCH(qreal, sweep);
    QFETCH(QList<qreal>, covered);
    QFETCH(QList<qreal>, clear);
    const auto view = load(QStringLiteral("ArcScene"));
    QVERIFY(view);
    auto* arc = view->rootObject()->findChild<QQuickItem*>(QStringLiteral("subject"));
    QVERIFY(arc);
    arc->setProperty("startAngle", start);
    arc->setProperty("sweepAngle", sweep);
    const QImage image = grab(*view);

    // The 100 px arc with a 10 px stroke: its middle runs 45 px from the centre.
    const auto at = [&](qreal degrees, qreal radius) {
        const qreal radians = qDegreesToRadians(degrees);
        return pixelAt(image, arc, {50 + radius * std::cos(radians), 50 + radius * std::sin(radians)});
    };
    for (const qreal degrees : covered) {
        QVERIFY2(channelDistance(at(degrees, 45), m_theme.primary()) <= 2,
                 qPrintable(QString::number(degrees)));
        // The stroke is a ring: inside and outside it, the page.
        QVERIFY(channelDistance(at(degrees, 37), m_theme.surface()) <= 2);
        QVERIFY(channelDistance(at(degrees, 52), m_theme.surface()) <= 2);
    }
    for (const qreal degrees : clear)
        QVERIFY2(channelDistance(at(degrees, 45), m_theme.surface()) <= 2,
                 qPrintable(QString::number(degrees)));
}

int main(int argc, char* argv[])
{
    // The software scene graph needs no OpenGL: it stays on the platform the environment chose, the
    // offscreen one as on a Mac. A run as on a Mac has no X server either.
    std::optional<XvfbServer> xvfb;
    if (qgetenv("QT_QUICK_BACKEND") != "software" && qgetenv("VELKARO_HOST_PLATFORM") != "macos")
        xvfb.emplace();
    QGuiApplication app(argc, argv);
    MaterialGalleryTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "material-gallery-test.moc"
