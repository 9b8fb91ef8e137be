// SPDX-License-Identifier: MIT

#pragma once

#include <QList>
#include <QString>
#include <QtGui/qrgb.h>

#include <utility>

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

// The reference schemes of reference/tonal-spot.txt, one entry per seed in the file's order. A line
// the reader does not understand ends the test program, so that no value goes unchecked.
QList<SeedReference> readReference();

// 0xAARRGGBB, as the reference file writes colours, so that a failure shows both values alike.
QString hex(QRgb argb);
