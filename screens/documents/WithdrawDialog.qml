import QtQuick
import Qelt.Elements

// "Withdraw this page?": the reason (at most 200 characters) and the choice. `withdraw`
// carries the reason as typed; the screen decides whether it is enough.
AppDialog {
    id: dialog
    objectName: "withdrawDialog"
    title: "Withdraw this page?"
    signal withdraw(string reason)

    onAboutToShow: reasonField.text = ""
    onOpened: reasonField.forceActiveFocus()

    function finish(confirmed: bool) {
        const reason = reasonField.text
        dialog.close()
        if (confirmed)
            dialog.withdraw(reason)
    }

    Column {
        width: parent ? parent.width : 300
        spacing: 16
        BodyText {
            width: parent.width
            text: "Anyone who scans it will see it was withdrawn, with your reason. This cannot be undone."
            size: 14
            muted: true
        }
        AppTextField {
            id: reasonField
            objectName: "withdrawReasonField"
            width: parent.width
            placeholderText: "Reason, e.g. Issued in error"
            inputMethodHints: Qt.ImhNone
            maximumLength: 200
            Keys.onReturnPressed: dialog.finish(true)
            Keys.onEnterPressed: dialog.finish(true)
        }
    }
    footer: Row {
        spacing: 8
        layoutDirection: Qt.RightToLeft
        rightPadding: 16
        bottomPadding: 16
        TextButton {
            objectName: "withdrawConfirm"
            text: "Withdraw"
            textColor: Theme.error
            onClicked: dialog.finish(true)
        }
        TextButton {
            objectName: "withdrawCancel"
            text: "Cancel"
            onClicked: dialog.finish(false)
        }
    }
}
