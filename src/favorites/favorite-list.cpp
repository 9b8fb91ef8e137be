// SPDX-License-Identifier: MIT

#include "favorites/favorite-list.h"

#include <algorithm>

void applyFavoriteToggle(QStringList& favorites, const FavoriteToggle& toggle)
{
    if (toggle.marked)
        favorites.append(toggle.udid);
    else
        favorites.removeAll(toggle.udid);
}

QStringList withPendingToggles(QStringList stored, const QList<FavoriteToggle>& toggles)
{
    for (auto press = toggles.cbegin(); press != toggles.cend(); ++press) {
        const auto ofThisDevice = [&](const FavoriteToggle& other) { return other.udid == press->udid; };
        // An identifier's last press says where its mark ended, and it puts a new mark in its place
        // in the list, as the presses did on the page.
        if (std::any_of(press + 1, toggles.cend(), ofThisDevice))
            continue;
        const FavoriteToggle& first = *std::find_if(toggles.cbegin(), press + 1, ofThisDevice);
        if (first.marked != press->marked)
            continue; // back to the mark that the user first saw
        if (press->marked && stored.contains(press->udid))
            continue;
        applyFavoriteToggle(stored, *press);
    }
    return stored;
}
