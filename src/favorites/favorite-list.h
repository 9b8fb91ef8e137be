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

// Replays presses made before the stored favourites were known onto the stored list. A mark made
// then means "make it a favourite", so it adds nothing that the stored list already holds.
[[nodiscard]] QStringList withPendingToggles(QStringList stored, const QList<FavoriteToggle>& toggles);
