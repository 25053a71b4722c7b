import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements

// The window's toast, floating at the bottom of the root overlay.
Item {
    id: host
    // Room kept free at the bottom (a screen's bottom button).
    property real clearance: 0
    anchors.fill: parent

    Rectangle {
        id: toast
        objectName: "toast"
        readonly property bool isError: Toasts.isError
        width: Math.min(host.width - 30, 560)
        height: row.implicitHeight + 28
        x: (host.width - width) / 2
        y: host.height - host.clearance - height - 16 + (Toasts.shown ? 0 : 24)
        radius: Theme.toastRadius
        color: Theme.raised
        border.color: Theme.border
        border.width: 1
        opacity: Toasts.shown ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
        Behavior on y { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }

        Row {
            id: row
            x: 16
            y: 14
            width: parent.width - 32
            spacing: 12
            Icon {
                id: icon
                glyph: toast.isError ? Icons.error : Icons.checkCircle
                color: toast.isError ? Theme.accent : Theme.success
                size: 20
            }
            BodyText {
                id: toastText
                objectName: "toastText"
                width: row.width - icon.width - row.spacing
                size: 14
                text: Toasts.message
                // The toast as a whole is the notification that readers speak.
                Accessible.ignored: true
            }
        }
        Connections {
            target: Toasts
            function onToastChanged() {
                if (Toasts.shown)
                    AccessibleTree.announce(Toasts.message)
            }
        }
        // A tap dismisses it; it never takes the keyboard focus from the screen.
        AbstractButton {
            anchors.fill: parent
            visible: Toasts.shown
            focusPolicy: Qt.NoFocus
            Accessible.name: "Dismiss"
            onClicked: Toasts.hide()
        }
    }
}
