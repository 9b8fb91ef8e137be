#include "platform/color/color-scheme.h"
#include "platform/color/hct.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTest>

namespace {

// What the reference file says about one seed: its HCT (3 decimals) and the tonal spot roles.
struct SeedReference {
    QRgb seed = 0;
    double hue = 0;
    double chroma = 0;
    double tone = 0;
    QList<std::pair<QString, QRgb>> roles;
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

    QList<SeedReference> seeds;
    bool inRoles = false;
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
            inRoles = true;
        } else if (line.isEmpty() || line.startsWith(QStringLiteral("--"))) {
            inRoles = false;
        } else if (const auto match = roleLine.match(line); inRoles && match.hasMatch()) {
            seeds.last().roles.append(
                std::pair(match.captured(1), QRgb(match.captured(2).toUInt(nullptr, 16))));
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
