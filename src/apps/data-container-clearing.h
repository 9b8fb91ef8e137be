// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

namespace apps {

// Empties an app's data container as a fresh install leaves it: removes everything in it but its
// .com.apple.mobile_container_manager.metadata.plist, which names the app it belongs to, then makes
// again the folders that an install makes (Documents, Library, Library/Caches, Library/Preferences,
// tmp). It never follows a link: a link inside is removed as a link, and whatever it leads to, in
// the container or outside, stays as it was. A container path that is itself a link is refused.
// Blocks on the disk: run it off the user-interface thread.
//
// Goes on past what it cannot remove and gives one line for each, "<path in the container>: <the
// system's reason>" (the container's own line where it could not be opened); empty when all went.
[[nodiscard]] QStringList clearDataContainer(const QString& container);

} // namespace apps
