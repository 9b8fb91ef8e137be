// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>
#include <QVariantHash>

// The user defaults of macOS, where the command `defaults` finds them: the current user's entries
// of one domain, on any host. Elsewhere there are none, and every call throws Failure.
namespace user_defaults {

// The domain that macOS gives this application: its bundle identifier, or without a bundle (a
// test program) its name.
[[nodiscard]] QString applicationDomain();

// Every entry of `domain` whose key starts with `prefix`, keyed without it: texts, lists, numbers,
// flags, data and dates as QVariants of their kind; a dictionary as an empty QVariantMap.
[[nodiscard]] QVariantHash read(const QString& domain, const QString& prefix);

// Stores `list` under `key` and saves the domain; false when the system refused.
[[nodiscard]] bool write(const QString& domain, const QString& key, const QStringList& list);

} // namespace user_defaults
