// SPDX-License-Identifier: MIT

#include "color/color-scheme.h"
#include "color/hct.h"
#include "color/tonal-palette.h"
#include "reference.h"

#include <QHash>
#include <QTest>

#include <cmath>

namespace {

const QHash<QString, QRgb ColorScheme::*>& roleMembers()
{
    static const QHash<QString, QRgb ColorScheme::*> members{
#define VELKARO_ROLE_MEMBER(role) {QStringLiteral(#role), &ColorScheme::role},
        VELKARO_COLOR_ROLES(VELKARO_ROLE_MEMBER)
#undef VELKARO_ROLE_MEMBER
    };
    return members;
}

} // namespace

class ColorSchemeTest : public QObject {
    Q_OBJECT
private slots:
    void referenceListsEveryRoleForEverySeed()
    {
        const QList<SeedReference> seeds = readReference();
        QVERIFY(!seeds.isEmpty());
        for (const SeedReference& reference : seeds) {
            QStringList missing = roleMembers().keys();
            for (const auto& [role, argb] : reference.roles) {
                QVERIFY2(roleMembers().contains(role),
                         qPrintable(role + QStringLiteral(" is no ColorScheme field")));
                missing.removeAll(role);
            }
            QVERIFY2(missing.isEmpty(),
                     qPrintable(hex(reference.seed) + QStringLiteral(" lacks ") + missing.join(u' ')));
        }
    }

    void tonalSpotRoleMatchesReference_data()
    {
        QTest::addColumn<QRgb>("seed");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QRgb>("expected");
        for (const SeedReference& reference : readReference()) {
            for (const auto& [role, argb] : reference.roles)
                QTest::addRow("%s %s", qPrintable(hex(reference.seed)), qPrintable(role))
                    << reference.seed << role << argb;
        }
    }
    void tonalSpotRoleMatchesReference()
    {
        QFETCH(QRgb, seed);
        QFETCH(QString, role);
        QFETCH(QRgb, expected);
        // One scheme per seed is enough; the rows of a seed share it.
        static QHash<QRgb, ColorScheme> schemes;
        if (!schemes.contains(seed))
            schemes.insert(seed, tonalSpotLightScheme(seed));
        const QRgb actual = schemes.value(seed).*roleMembers().value(role);
        QCOMPARE(hex(actual), hex(expected));
    }

    void seedHctMatchesReference_data()
    {
        QTest::addColumn<QRgb>("seed");
        QTest::addColumn<double>("hue");
        QTest::addColumn<double>("chroma");
        QTest::addColumn<double>("tone");
        for (const SeedReference& reference : readReference())
            QTest::addRow("%s", qPrintable(hex(reference.seed)))
                << reference.seed << reference.hue << reference.chroma << reference.tone;
    }
    void seedHctMatchesReference()
    {
        QFETCH(QRgb, seed);
        QFETCH(double, hue);
        QFETCH(double, chroma);
        QFETCH(double, tone);
        const Hct hct = Hct::fromArgb(seed);
        // The file prints three decimals: anything within half the last digit is the same value.
        constexpr double halfDigit = 0.0005 + 1e-9;
        QVERIFY2(qAbs(hct.hue - hue) <= halfDigit, qPrintable(QString::number(hct.hue, 'f', 6)));
        QVERIFY2(qAbs(hct.chroma - chroma) <= halfDigit, qPrintable(QString::number(hct.chroma, 'f', 6)));
        QVERIFY2(qAbs(hct.tone - tone) <= halfDigit, qPrintable(QString::number(hct.tone, 'f', 6)));
    }

    void paletteMatchesReference_data()
    {
        QTest::addColumn<double>("hue");
        QTest::addColumn<double>("chroma");
        QTest::addColumn<QRgb>("keyColor");
        QTest::addColumn<QList<QRgb>>("tones");
        for (const SeedReference& reference : readReference()) {
            const double sourceHue = Hct::fromArgb(reference.seed).hue;
            for (const PaletteReference& palette : reference.palettes) {
                // The file prints the hue rounded; the palette is built on the seed's exact hue
                // (turned by 60 degrees for tertiary), except the fixed red of error.
                double hue = palette.name == u"tertiary" ? std::fmod(sourceHue + 60.0, 360.0)
                             : palette.name == u"error"  ? 25.0
                                                         : sourceHue;
                QVERIFY2(qAbs(hue - palette.hue) <= 0.0005 + 1e-9, qPrintable(palette.name));
                QTest::addRow("%s %s", qPrintable(hex(reference.seed)), qPrintable(palette.name))
                    << hue << palette.chroma << palette.keyColor << palette.tones;
            }
        }
    }
    void paletteMatchesReference()
    {
        QFETCH(double, hue);
        QFETCH(double, chroma);
        QFETCH(QRgb, keyColor);
        QFETCH(QList<QRgb>, tones);
        QCOMPARE(tones.size(), 101);
        const TonalPalette palette(hue, chroma);
        QCOMPARE(hex(palette.keyColor().argb), hex(keyColor));
        for (int tone = 0; tone <= 100; ++tone) {
            QVERIFY2(palette.tone(tone) == tones[tone],
                     qPrintable(QStringLiteral("tone %1: %2, expected %3")
                                    .arg(tone)
                                    .arg(hex(palette.tone(tone)), hex(tones[tone]))));
        }
    }

    void hctRoundTripGivesTheSameColor_data()
    {
        QTest::addColumn<QRgb>("argb");
        QTest::newRow("black") << QRgb(0xFF000000);
        QTest::newRow("white") << QRgb(0xFFFFFFFF);
        QTest::newRow("mid grey") << QRgb(0xFF777777);
        QTest::newRow("dark near-black blue") << QRgb(0xFF00040C);
        // Pure primaries and secondaries lie on the gamut's edge, where the solver has to bisect.
        QTest::newRow("red") << QRgb(0xFFFF0000);
        QTest::newRow("green") << QRgb(0xFF00FF00);
        QTest::newRow("blue") << QRgb(0xFF0000FF);
        QTest::newRow("yellow") << QRgb(0xFFFFFF00);
        QTest::newRow("cyan") << QRgb(0xFF00FFFF);
        QTest::newRow("magenta") << QRgb(0xFFFF00FF);
        QTest::newRow("seed blue") << QRgb(0xFF2196F3);
        QTest::newRow("seed purple") << QRgb(0xFF6750A4);
        QTest::newRow("seed orange") << QRgb(0xFFFF5722);
        QTest::newRow("seed green") << QRgb(0xFF4CAF50);
        QTest::newRow("pale pink") << QRgb(0xFFFFDAD6);
    }
    void hctRoundTripGivesTheSameColor()
    {
        QFETCH(QRgb, argb);
        const Hct hct = Hct::fromArgb(argb);
        QCOMPARE(hex(Hct::from(hct.hue, hct.chroma, hct.tone).argb), hex(argb));
    }
};

QTEST_GUILESS_MAIN(ColorSchemeTest)
#include "color-scheme-test.moc"
