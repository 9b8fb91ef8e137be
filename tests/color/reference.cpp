// SPDX-License-Identifier: MIT

#include "reference.h"

#include <QFile>

namespace {

// Reads one line's fields and stops the program at the first one that does not parse: a reference
// value read as zero would make a test compare with nothing.
class LineFields {
public:
    LineFields(QStringList fields, int lineNumber)
        : m_fields(std::move(fields))
        , m_lineNumber(lineNumber)
    {
    }

    qsizetype size() const { return m_fields.size(); }
    const QString& text(qsizetype index) const { return m_fields.at(index); }

    QRgb color(qsizetype index) const
    {
        bool ok = false;
        const QRgb argb = m_fields.at(index).startsWith(QStringLiteral("0x"))
                              ? m_fields.at(index).sliced(2).toUInt(&ok, 16)
                              : 0;
        if (!ok)
            fail();
        return argb;
    }

    double number(qsizetype index) const
    {
        bool ok = false;
        const double value = m_fields.at(index).toDouble(&ok);
        if (!ok)
            fail();
        return value;
    }

    [[noreturn]] void fail() const
    {
        qFatal("%s:%d: cannot read \"%s\"", VELKARO_REFERENCE_FILE, m_lineNumber,
               qPrintable(m_fields.join(u' ')));
    }

private:
    QStringList m_fields;
    int m_lineNumber;
};

// Adds what one line says to the seeds read so far; false for a line of no known shape, or one
// before the first seed.
bool addLine(const LineFields& fields, QList<SeedReference>& seeds)
{
    const QString& kind = fields.text(0);
    if (kind == u"seed" && fields.size() == 5) {
        seeds.append({fields.color(1), fields.number(2), fields.number(3), fields.number(4), {}, {}});
        return true;
    }
    if (seeds.isEmpty())
        return false;
    QList<PaletteReference>& palettes = seeds.last().palettes;
    if (kind == u"role" && fields.size() == 3) {
        seeds.last().roles.append(std::pair(fields.text(1), fields.color(2)));
        return true;
    }
    if (kind == u"palette" && fields.size() == 5) {
        palettes.append({fields.text(1), fields.number(2), fields.number(3), fields.color(4), {}});
        return true;
    }
    // One column per palette line above, and the tones in order without a gap.
    if (kind == u"tone" && fields.size() == 2 + palettes.size() && !palettes.isEmpty() &&
        fields.text(1) == QString::number(palettes.first().tones.size())) {
        for (qsizetype i = 0; i < palettes.size(); ++i)
            palettes[i].tones.append(fields.color(2 + i));
        return true;
    }
    return false;
}

} // namespace

QList<SeedReference> readReference()
{
    QFile file(QStringLiteral(VELKARO_REFERENCE_FILE));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("cannot read %s", qPrintable(file.fileName()));

    QList<SeedReference> seeds;
    for (int lineNumber = 1; !file.atEnd(); ++lineNumber) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const LineFields fields(line.split(u' ', Qt::SkipEmptyParts), lineNumber);
        if (!addLine(fields, seeds))
            fields.fail();
    }
    return seeds;
}

QString hex(QRgb argb)
{
    return QStringLiteral("0x%1")
        .arg(argb, 8, 16, QLatin1Char('0'))
        .toUpper()
        .replace(QStringLiteral("0X"), QStringLiteral("0x"));
}
