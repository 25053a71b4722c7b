import QtQuick
import Qelt.Elements

// A transaction of the wallet whose outcome is not known yet, at the top of the activity:
// what it was, when, and a "Pending" chip with "Try again" (the same signed bytes, which
// cannot pay twice); or, once it is certain never to land, a "Not sent" chip with the
// reason and "Dismiss".
Panel {
    id: tile
    // {hash, summary, amountText, recipient, time, state, reason} of Wallet.pending.
    property var record: ({})
    property bool busy: false
    readonly property bool pending: tile.record.state === "pending"
    readonly property color tone: tile.pending ? Theme.warning : Theme.accent

    Accessible.role: Accessible.Grouping
    Accessible.name: (tile.pending ? "Pending: " : "Not sent: ") + tile.record.summary

    Column {
        width: parent.width
        spacing: 10
        Item {
            width: parent.width
            height: Math.max(chip.height, summary.implicitHeight)
            BodyText {
                id: summary
                objectName: "pendingSummary"
                anchors.left: parent.left
                anchors.right: chip.left
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                text: tile.record.summary + " · " + tile.record.time
                size: 14
                weight: 700
                wrapMode: Text.Wrap
            }
            Rectangle {
                id: chip
                objectName: "pendingChip"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: chipText.implicitWidth + 24
                height: chipText.implicitHeight + 12
                radius: height / 2
                color: Qt.rgba(tile.tone.r, tile.tone.g, tile.tone.b, 0.14)
                BodyText {
                    id: chipText
                    objectName: "pendingChipText"
                    anchors.centerIn: parent
                    text: tile.pending ? "Pending" : "Not sent"
                    size: 12
                    weight: 700
                    color: tile.tone
                    wrapMode: Text.NoWrap
                }
            }
        }
        BodyText {
            objectName: "pendingDetail"
            width: parent.width
            text: tile.pending
                  ? "Sent, but not seen in a block yet. It may still land: sending it again could pay twice."
                  : tile.record.reason
            size: 13
            muted: true
            wrapMode: Text.Wrap
        }
        TextButton {
            objectName: tile.pending ? "pendingRetryButton" : "pendingDismissButton"
            text: tile.busy ? "Checking…" : (tile.pending ? "Try again" : "Dismiss")
            enabled: !tile.busy
            onClicked: {
                if (tile.pending) {
                    tile.busy = true
                    Wallet.startRetryPending(tile.record.hash)
                } else {
                    Wallet.startDismissPending(tile.record.hash)
                }
            }
        }
    }

    Connections {
        target: Wallet
        function onRetryPendingFinished(hash: string, error: string) {
            if (hash !== tile.record.hash)
                return
            tile.busy = false
            if (error !== "")
                Toasts.showError(error)
            else
                Toasts.showSuccess(tile.record.summary + " went through.")
        }
    }
}
