// SPDX-License-Identifier: MIT

// Any bytes left in the preference file, by a crash, another program or a full disk: the reader
// either reads a map or refuses, and its own check agrees with it. What it reads must survive being
// written and read again unchanged, since every save writes back all the other settings.
#include "platform/json-settings-format.h"

#include <QBuffer>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer file(&content);
    file.open(QIODevice::ReadOnly);
    QSettings::SettingsMap map;
    const bool read = json_settings_format::read(file, map);
    if (read != !json_settings_format::problemWith(content).has_value()) {
        std::fprintf(stderr, "read and problemWith disagree (read: %d)\n", read);
        std::abort();
    }
    if (!read)
        return 0;

    QByteArray written;
    QBuffer out(&written);
    out.open(QIODevice::WriteOnly);
    if (!json_settings_format::write(out, map)) {
        std::fprintf(stderr, "a map read from the file cannot be written\n");
        std::abort();
    }
    QBuffer again(&written);
    again.open(QIODevice::ReadOnly);
    QSettings::SettingsMap reread;
    if (!json_settings_format::read(again, reread) || reread != map) {
        std::fprintf(stderr, "written settings read back otherwise:\n%s\n", written.constData());
        std::abort();
    }
    return 0;
}
