// SPDX-License-Identifier: MIT

#include "material/material-icons-font.h"

#include <QFontDatabase>
#include <QString>
#include <QStringList>

namespace {

int registerEmbeddedFont()
{
    // Enumerating the system's fonts first matters where the system has a copy of this family too
    // (Debian's package ships a WOFF2 beside the TTF): a font added before the enumeration is
    // overridden by the system's copy of the same family and style, and decompressing that WOFF2
    // costs more than all other font work of the first frame.
    [[maybe_unused]] const QStringList families = QFontDatabase::families();
    return QFontDatabase::addApplicationFont(
        QStringLiteral(":/qt/qml/Velkaro/Material/fonts/MaterialIcons-Regular.ttf"));
}

int& fontId()
{
    static int id = -1;
    return id;
}

} // namespace

void material_icons_font::registerOnce()
{
    static const int id = registerEmbeddedFont();
    fontId() = id;
}

int material_icons_font::registeredId()
{
    return fontId();
}
