// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>

#include <optional>

class QIODevice;

// A QSettings format that keeps the types of its values, which Qt's INI format does not: a list
// of texts reads back as a list even when it is empty or holds one element. The file is one JSON
// object whose member names are the settings keys, written through QSettings and so through its
// lock file and an atomic rename.
namespace json_settings_format {

// The format as registered with QSettings; QSettings::InvalidFormat when QSettings refused it
// (it keeps a fixed number of custom formats). Registers on the first call only.
QSettings::Format format();

bool read(QIODevice& device, QSettings::SettingsMap& map);
bool write(QIODevice& device, const QSettings::SettingsMap& map);

// Why these bytes cannot be read by this format, or nothing when they can.
std::optional<QString> problemWith(const QByteArray& content);

} // namespace json_settings_format
