// SPDX-License-Identifier: MIT

pragma ComponentBehavior: Bound
import QtQuick
import Velkaro.Material

// A dialog that asks for one text, a name: an outlined text field under the supporting text, which
// has the focus and its text selected as the dialog opens. Return confirms. A text of blanks only
// cannot be confirmed; `text` is what the user typed, blanks included.
Dialog {
    id: control

    property alias text: field.text
    property alias label: field.label

    canConfirm: field.text.trim() !== ""
    confirmFilled: false

    onOpened: {
        field.forceActiveFocus(Qt.PopupFocusReason)
        field.selectAll()
    }

    OutlinedTextField {
        id: field
        objectName: "dialogTextField"
        width: parent.width
        onAccepted: control.confirm()
    }
}
