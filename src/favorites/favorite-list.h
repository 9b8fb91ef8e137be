// SPDX-License-Identifier: MIT

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The preference that holds the favourite device identifiers, oldest mark first.
inline const QString favoriteSimulatorsKey = QStringLiteral("favoriteSimulators");

// One press of a heart: the device's identifier and whether the press marked or unmarked it.
struct FavoriteToggle {
    QString udid;
    bool marked = false;
};

// Marking appends, without looking for an earlier copy. Unmarking removes every copy: with one left
// behind, the device would come back marked at the next listing.
void applyFavoriteToggle(QStringList& favorites, const FavoriteToggle& toggle);

// Replays presses made before the stored favourites were known onto the stored list. Only where an
// identifier's presses took its mark counts: presses that bring the mark back to what the user
// first saw change nothing; a mark added means "make it a favourite", which adds nothing that the
// stored list already holds; a mark taken off removes every copy.
[[nodiscard]] QStringList withPendingToggles(QStringList stored, const QList<FavoriteToggle>& toggles);
