#include "platform/color/color-scheme.h"
#include "platform/color/hct.h"
#include "platform/color/tonal-palette.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTest>
#include <cmath>

namespace {

// One tonal palette of a seed's tonal spot scheme: its chroma, key colour and tones 0..100.
struct PaletteReference {
    QString name;
    double hue = 0; // as printed, 3 decimals
    double chroma = 0;
    QRgb keyColor = 0;
    QList<QRgb> tones;
};

// What the reference file says about one seed: its HCT (3 decimals), the tonal spot roles and
// palettes.
struct SeedReference {
    QRgb seed = 0;
    double hue = 0;
    double chroma = 0;
    double tone = 0;
    QList<std::pair<QString, QRgb>> roles;
    QList<PaletteReference> palettes;
};

QList<SeedReference> readReference() {
    QFile file(QStringLiteral(VELKARO_REFERENCE_DIR "/m3-colors.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("cannot read %s", qPrintable(file.fileName()));

    static const QRegularExpression seedLine(QStringLiteral("^== seed 0x([0-9A-F]{8})$"));
    static const QRegularExpression hctLine(
        QStringLiteral("^source HCT: hue=([0-9.]+) chroma=([0-9.]+) tone=([0-9.]+)$"));
    // The role table's first two columns: the role's name and its TonalSpot colour.
    static const QRegularExpression roleLine(QStringLiteral("^([a-zA-Z]+)\\s+0x([0-9A-F]{8})\\s"));

    // The tonal spot palettes, in the column order of the tone table that follows them.
    static const QRegularExpression paletteLine(QStringLiteral(
        "^([a-zA-Z]+)\\s+hue=\\s*([0-9.]+)\\s+chroma=\\s*([0-9.]+)\\s+keyColor: 0x([0-9A-F]{8})\\s"));
    static const QRegularExpression toneLine(QStringLiteral("^(\\d+)((?:\\s+0x[0-9A-F]{8})+)$"));

    enum class Section { Other, Roles, Palettes, Tones };
    QList<SeedReference> seeds;
    Section section = Section::Other;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (const auto match = seedLine.match(line); match.hasMatch()) {
            seeds.append(SeedReference());
            seeds.last().seed = match.captured(1).toUInt(nullptr, 16);
        } else if (const auto match = hctLine.match(line); match.hasMatch() && !seeds.isEmpty()) {
            seeds.last().hue = match.captured(1).toDouble();
            seeds.last().chroma = match.captured(2).toDouble();
            seeds.last().tone = match.captured(3).toDouble();
        } else if (line.startsWith(QStringLiteral("-- roles"))) {
            section = Section::Roles;
        } else if (line.startsWith(QStringLiteral("-- tonal palettes of SchemeTonalSpot"))) {
            section = Section::Palettes;
        } else if (line.startsWith(QStringLiteral("-- palette tones"))) {
            section = Section::Tones;
        } else if (line.isEmpty() || line.startsWith(QStringLiteral("--")) ||
                   line.startsWith(QStringLiteral("keyColors as computed"))) {
            // The older release's key colours follow the current ones; they are not ours.
            section = Section::Other;
        } else if (const auto match = roleLine.match(line); section == Section::Roles && match.hasMatch()) {
            seeds.last().roles.append(
                std::pair(match.captured(1), QRgb(match.captured(2).toUInt(nullptr, 16))));
        } else if (const auto match = paletteLine.match(line);
                   section == Section::Palettes && match.hasMatch()) {
            seeds.last().palettes.append({match.captured(1),
                                          match.captured(2).toDouble(),
                                          match.captured(3).toDouble(),
                                          match.captured(4).toUInt(nullptr, 16),
                                          {}});
        } else if (const auto match = toneLine.match(line); section == Section::Tones && match.hasMatch()) {
            const QStringList columns = match.captured(2).split(u' ', Qt::SkipEmptyParts);
            for (qsizetype i = 0; i < seeds.last().palettes.size() && i < columns.size(); ++i)
                seeds.last().palettes[i].tones.append(columns[i].toUInt(nullptr, 16));
        }
    }
    return seeds;
}

const QHash<QString, QRgb ColorScheme::*>& roleMembers() {
    static const QHash<QString, QRgb ColorScheme::*> members{
#define VELKARO_ROLE_MEMBER(role) {QStringLiteral(#role), &ColorScheme::role},
        VELKARO_COLOR_ROLES(VELKARO_ROLE_MEMBER)
#undef VELKARO_ROLE_MEMBER
    };
    return members;
}

QString hex(QRgb argb) {
    return QStringLiteral("0x%1")
        .arg(argb, 8, 16, QLatin1Char('0'))
        .toUpper()
        .replace(QStringLiteral("0X"), QStringLiteral("0x"));
}

} // namespace

class ColorSchemeTest : public QObject {
    Q_OBJECT
private slots:
    void referenceListsEveryRoleForEverySeed() {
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

    void tonalSpotRoleMatchesReference_data() {
        QTest::addColumn<QRgb>("seed");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QRgb>("expected");
        for (const SeedReference& reference : readReference()) {
            for (const auto& [role, argb] : reference.roles)
                QTest::addRow("%s %s", qPrintable(hex(reference.seed)), qPrintable(role))
                    << reference.seed << role << argb;
        }
    }
    void tonalSpotRoleMatchesReference() {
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

    void seedHctMatchesReference_data() {
        QTest::addColumn<QRgb>("seed");
        QTest::addColumn<double>("hue");
        QTest::addColumn<double>("chroma");
        QTest::addColumn<double>("tone");
        for (const SeedReference& reference : readReference())
            QTest::addRow("%s", qPrintable(hex(reference.seed)))
                << reference.seed << reference.hue << reference.chroma << reference.tone;
    }
    void seedHctMatchesReference() {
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

    void paletteMatchesReference_data() {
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
    void paletteMatchesReference() {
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

    void hctRoundTripGivesTheSameColor_data() {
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
    void hctRoundTripGivesTheSameColor() {
        QFETCH(QRgb, argb);
        const Hct hct = Hct::fromArgb(argb);
        QCOMPARE(hex(Hct::from(hct.hue, hct.chroma, hct.tone).argb), hex(argb));
    }
};

QTEST_GUILESS_MAIN(ColorSchemeTest)
#include "color-scheme-test.moc"
