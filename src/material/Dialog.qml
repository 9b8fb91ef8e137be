// SPDX-License-Identifier: MIT

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velkaro.Material

// Material 3 basic dialog: a headline, supporting text and under it what the dialog declares as its
// children, over a scrim, in surfaceContainerHigh with 28 px corners at elevation level 3, 280 to
// 560 px wide and 24 px in from the window's edges; Cancel and the confirming button at the end,
// text buttons, or a filled one for the confirmation where it is the dialog's whole point.
//
// The template keeps the focus inside while it is open, and Escape or a click on the scrim rejects
// it, as Cancel does. The default button takes the focus as the dialog opens, so that Return
// presses it: the confirmation, or Cancel where the confirmation loses something (`cancelIsDefault`).
// A screen reader hears the dialog's title, its supporting text and then its buttons.
T.Dialog {
    id: control

    property string supportingText
    property string confirmText: qsTr("OK")
    property string cancelText: qsTr("Cancel")
    property bool confirmFilled: false
    property bool cancelIsDefault: false
    // False while what the dialog holds cannot be confirmed; the confirming button is then disabled.
    property bool canConfirm: true

    // Accepts unless it cannot be confirmed, as the confirming button would.
    function confirm() {
        if (control.canConfirm)
            control.accept()
    }

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    // As wide as the window allows, 24 px in from its edges, up to 560 px.
    width: Math.max(280, Math.min(560, (parent?.width ?? 560) - 48))
    modal: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    padding: 24
    topPadding: 24
    bottomPadding: 24

    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding
                             + (implicitHeaderHeight > 0 ? implicitHeaderHeight + spacing : 0)
                             + (implicitFooterHeight > 0 ? implicitFooterHeight + spacing : 0))

    onOpened: (control.cancelIsDefault ? cancelButton : confirmButton).forceActiveFocus(Qt.PopupFocusReason)

    T.Overlay.modal: Rectangle {
        color: Qt.rgba(MaterialTheme.scrim.r, MaterialTheme.scrim.g, MaterialTheme.scrim.b, 0.32)
    }

    background: Item {
        implicitWidth: 280

        Elevation {
            anchors.fill: parent
            radius: 28
            level: 3
        }

        Rectangle {
            anchors.fill: parent
            radius: 28
            color: MaterialTheme.surfaceContainerHigh
        }
    }

    header: Text {
        objectName: "dialogHeadline"
        leftPadding: 24
        rightPadding: 24
        topPadding: 24
        text: control.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        // A headline of a very long name would push what is lost and the buttons off the dialog;
        // a screen reader still hears it whole.
        maximumLineCount: 3
        elide: Text.ElideRight
        font: MaterialType.headlineSmall
        lineHeightMode: Text.FixedHeight
        lineHeight: MaterialType.headlineSmallLineHeight
        color: MaterialTheme.onSurface
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    contentItem: Column {
        spacing: 16

        Text {
            objectName: "dialogSupportingText"
            width: parent.width
            visible: text !== ""
            text: control.supportingText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: MaterialType.bodyMedium
            lineHeightMode: Text.FixedHeight
            lineHeight: MaterialType.bodyMediumLineHeight
            color: MaterialTheme.onSurfaceVariant
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    footer: Item {
        implicitHeight: buttons.implicitHeight + 24
        implicitWidth: buttons.implicitWidth + 48

        Row {
            id: buttons
            anchors { right: parent.right; rightMargin: 24; top: parent.top }
            spacing: 8

            TextButton {
                id: cancelButton
                objectName: "dialogCancelButton"
                text: control.cancelText
                onClicked: control.reject()
            }

            TextButton {
                id: confirmButton
                objectName: "dialogConfirmButton"
                text: control.confirmText
                filled: control.confirmFilled
                enabled: control.canConfirm
                onClicked: control.confirm()
            }
        }
    }
}
