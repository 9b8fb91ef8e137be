#include "reference.h"

#include <QFile>
#include <QRegularExpression>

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

QString hex(QRgb argb) {
    return QStringLiteral("0x%1")
        .arg(argb, 8, 16, QLatin1Char('0'))
        .toUpper()
        .replace(QStringLiteral("0X"), QStringLiteral("0x"));
}
