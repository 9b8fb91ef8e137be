// SPDX-License-Identifier: MIT

pragma ComponentBehavior: Bound
import QtQuick
import Velkaro
import Velkaro.Material

// Makes a new device: its name, device type and runtime, from the catalogue that the form reads
// afresh at each opening. While the catalogue loads the dialog says so; when it cannot be read,
// the dialog shows what the tool said and a way to try again. Once it is read, the name has the
// focus, selected, so that typing replaces it and Return creates.
Dialog {
    id: dialog

    required property SimulatorListPageState pageState
    readonly property NewDeviceForm form: pageState.newDevice
    readonly property bool isLoading: form.status === NewDeviceForm.Loading
    readonly property bool isReady: form.status === NewDeviceForm.Ready

    objectName: "newDeviceDialog"
    title: qsTr("New Device")
    confirmText: qsTr("Create")
    canConfirm: form.canCreate

    onAboutToShow: form.load()
    onAccepted: pageState.run(DeviceVerb.Create)

    function focusName() {
        nameField.forceActiveFocus(Qt.PopupFocusReason)
        nameField.selectAll()
    }

    onOpened: {
        if (isReady)
            focusName()
    }

    Connections {
        target: dialog.form
        function onStatusChanged() {
            if (dialog.opened && dialog.isReady)
                dialog.focusName()
        }
    }

    Row {
        width: parent.width
        visible: dialog.isLoading
        spacing: 16

        CircularProgressIndicator {
            id: loadingIndicator
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            running: dialog.isLoading && dialog.visible
        }

        Text {
            objectName: "newDeviceLoadingText"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - loadingIndicator.width - parent.spacing
            wrapMode: Text.Wrap
            text: qsTr("Loading device types and runtimes…")
            textFormat: Text.PlainText
            font: MaterialType.bodyMedium
            color: MaterialTheme.onSurfaceVariant
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    // The catalogue could not be read, or offers nothing to make.
    Text {
        objectName: "newDeviceProblemText"
        width: parent.width
        visible: dialog.form.status === NewDeviceForm.Failed || dialog.form.status === NewDeviceForm.Empty
        text: dialog.form.status === NewDeviceForm.Failed
              ? dialog.form.failure
              : qsTr("No available runtime runs any device type. Add a runtime in Xcode’s settings, "
                     + "then try again.")
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: MaterialType.bodyMedium
        color: dialog.form.status === NewDeviceForm.Failed ? MaterialTheme.error : MaterialTheme.onSurfaceVariant
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    TextButton {
        objectName: "newDeviceRetryButton"
        visible: dialog.form.status === NewDeviceForm.Failed || dialog.form.status === NewDeviceForm.Empty
        text: qsTr("Try Again")
        onClicked: dialog.form.load()
    }

    OutlinedTextField {
        id: nameField
        objectName: "newDeviceName"
        width: parent.width
        visible: dialog.isReady
        label: qsTr("Name")
        text: dialog.form.name
        onTextEdited: dialog.form.name = text
        onAccepted: dialog.confirm()
    }

    OutlinedDropdown {
        objectName: "newDeviceType"
        width: parent.width
        visible: dialog.isReady
        label: qsTr("Device Type")
        model: dialog.form.deviceTypeNames
        currentIndex: dialog.form.deviceTypeIndex
        onActivated: index => dialog.form.deviceTypeIndex = index
    }

    OutlinedDropdown {
        objectName: "newDeviceRuntime"
        width: parent.width
        visible: dialog.isReady
        label: qsTr("Runtime")
        model: dialog.form.runtimeNames
        currentIndex: dialog.form.runtimeIndex
        onActivated: index => dialog.form.runtimeIndex = index
    }
}
