import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements

// A yes-or-no question: the message in grey, "Cancel" and the confirm label (red when
// destructive). `answered(true)` only from the confirm button; any other way out,
// Escape or a tap outside included, answers false.
AppDialog {
    id: dialog
    property string message
    property string confirmLabel: "OK"
    property bool destructive: false
    property bool confirmed: false
    signal answered(bool yes)

    onAboutToShow: dialog.confirmed = false
    onClosed: dialog.answered(dialog.confirmed)

    contentItem: BodyText {
        objectName: "confirmMessage"
        text: dialog.message
        wrapMode: Text.Wrap
        muted: true
        size: 14
        lineHeightFactor: 1.45
    }
    footer: Row {
        layoutDirection: Qt.RightToLeft
        rightPadding: 16
        bottomPadding: 12
        spacing: 4
        TextButton {
            objectName: "confirmAccept"
            text: dialog.confirmLabel
            textColor: dialog.destructive ? Theme.accent : Theme.white
            onClicked: {
                dialog.confirmed = true
                dialog.close()
            }
        }
        TextButton {
            objectName: "confirmCancel"
            text: "Cancel"
            focus: true
            onClicked: dialog.close()
        }
    }
}
