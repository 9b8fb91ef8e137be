import QtQuick
import Velkaro.Material

Rectangle {
    width: 480
    height: 100
    color: MaterialTheme.surface

    ListEntry {
        objectName: "subject"
        width: parent.width
        title: "iPad Air 11-inch (M2) with a name long enough to elide"
        subtitle: "<span style='color:#36618e'>iOS 17.5</span> · 5F2E3C0A-21B4-4B7C-9C55-2E8A7D1B9F10"
                  + " · <span style='color:#1b6c2f'>Booted</span>"
        subtitleTextFormat: Text.RichText

        IconButton {
            checkable: true
            glyph: MaterialIcons.favoriteBorder
            checkedGlyph: MaterialIcons.favorite
        }
        ElevatedButton {
            text: "Boot"
        }
    }
}
