#include "favorites/favorite-list.h"

void applyFavoriteToggle(QStringList& favorites, const FavoriteToggle& toggle)
{
    if (toggle.marked)
        favorites.append(toggle.udid);
    else
        favorites.removeAll(toggle.udid);
}

QStringList withPendingToggles(QStringList stored, const QList<FavoriteToggle>& toggles)
{
    for (const FavoriteToggle& toggle : toggles) {
        if (toggle.marked && stored.contains(toggle.udid))
            continue;
        applyFavoriteToggle(stored, toggle);
    }
    return stored;
}
