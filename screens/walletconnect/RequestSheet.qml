pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements
import Qelt.WalletConnect

// A dApp asks for a signature: each message of the transaction with its fields behind
// "Details", the fee, the memo, the network and the signing mode, the warnings, the whole
// sign document behind "View data", then "Approve and sign" / "Reject". Nothing approves
// by accident: the sheet opens with the focus away from the approve button, and Enter
// never presses it. A request whose time runs out while it is shown can only be rejected.
BottomSheet {
    id: sheet
    title: "Signature request"
    objectName: "requestSheet"
    // The prompt's data: name, host, icon, title, messages, fee, memo, network, signing,
    // dangers, cautions, data.
    property var prompt: ({})
    property bool expired: false
    signal answered(bool approve)

    closePolicy: Popup.NoAutoClose
    initialFocus: scroller
    // Each request is read from its top.
    onPromptChanged: scroller.contentY = 0

    function isEnter(key: int): bool {
        return key === Qt.Key_Return || key === Qt.Key_Enter
    }

    Flickable {
        id: scroller
        objectName: "requestScroller"
        width: parent.width
        height: Math.min(content.implicitHeight,
                         (sheet.parent ? sheet.parent.height : 800) * 0.9 - 70 - footer.implicitHeight)
        contentHeight: content.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        focus: true
        activeFocusOnTab: false
        // Enter and Return are taken here, so that they approve nothing.
        Keys.onReturnPressed: event => event.accepted = true
        Keys.onEnterPressed: event => event.accepted = true

        Column {
            id: content
            width: parent.width
            spacing: 0

            SheetHeader {
                width: parent.width
                app: sheet.prompt
                title: sheet.prompt.title ?? ""
            }
            Item { width: 1; height: 18 }
            Repeater {
                model: sheet.prompt.messages ?? []
                delegate: Column {
                    id: message
                    required property var modelData
                    required property int index
                    property bool expanded: false
                    width: content.width
                    Panel {
                        objectName: "requestMessage"
                        width: parent.width
                        Column {
                            width: parent.width
                            spacing: 4
                            BodyText {
                                text: message.modelData.title
                                size: 15
                                weight: 700
                            }
                            Repeater {
                                model: message.modelData.rows
                                delegate: Column {
                                    id: row
                                    required property var modelData
                                    width: message.width - 32
                                    InfoRow {
                                        visible: !row.modelData.block
                                        width: parent.width
                                        label: row.modelData.label
                                        value: row.modelData.value
                                        valueStyle: row.modelData.mono ? "mono" : ""
                                    }
                                    BodyText {
                                        visible: row.modelData.block
                                        topPadding: 8
                                        bottomPadding: 4
                                        text: row.modelData.label
                                        size: 14
                                        muted: true
                                    }
                                    Rectangle {
                                        objectName: "requestBlockValue"
                                        visible: row.modelData.block
                                        width: parent.width
                                        height: visible ? blockText.implicitHeight + 20 : 0
                                        radius: 12
                                        color: Theme.raised
                                        MonoText {
                                            id: blockText
                                            x: 10
                                            y: 10
                                            width: parent.width - 20
                                            size: 12
                                            wrapMode: Text.WrapAnywhere
                                            textFormat: Text.PlainText
                                            text: row.modelData.value
                                        }
                                    }
                                }
                            }
                            TextButton {
                                objectName: "requestDetailsToggle"
                                visible: (message.modelData.details ?? []).length > 0
                                glyph: Icons.expandMore
                                text: message.expanded ? "Hide details" : "Details"
                                Accessible.description: message.expanded ? "Expanded" : "Collapsed"
                                Keys.onReturnPressed: message.expanded = !message.expanded
                                Keys.onEnterPressed: message.expanded = !message.expanded
                                onClicked: message.expanded = !message.expanded
                            }
                            Rectangle {
                                objectName: "requestDetails"
                                visible: message.expanded
                                width: parent.width
                                height: visible ? detailRows.implicitHeight + 20 : 0
                                radius: 12
                                color: Theme.raised
                                Column {
                                    id: detailRows
                                    x: 10
                                    y: 10
                                    width: parent.width - 20
                                    spacing: 3
                                    Repeater {
                                        model: message.expanded ? message.modelData.details : []
                                        delegate: MonoText {
                                            required property var modelData
                                            x: modelData.depth * 14
                                            width: detailRows.width - x
                                            size: 12
                                            wrapMode: Text.WrapAnywhere
                                            textFormat: Text.PlainText
                                            text: modelData.value === "" ? modelData.label
                                                                         : modelData.label + ": " + modelData.value
                                            color: modelData.value === "" ? Theme.muted : Theme.white
                                        }
                                    }
                                }
                            }
                        }
                    }
                    Item { width: 1; height: 10 }
                }
            }
            Panel {
                width: parent.width
                Column {
                    width: parent.width
                    InfoRow {
                        objectName: "requestFee"
                        width: parent.width
                        label: "Network fee"
                        value: sheet.prompt.fee ?? ""
                    }
                    InfoRow {
                        objectName: "requestMemo"
                        width: parent.width
                        visible: (sheet.prompt.memo ?? "") !== ""
                        label: "Memo"
                        value: sheet.prompt.memo ?? ""
                    }
                    InfoRow {
                        width: parent.width
                        label: "Network"
                        value: sheet.prompt.network ?? ""
                    }
                    InfoRow {
                        objectName: "requestSigning"
                        width: parent.width
                        label: "Signing"
                        value: sheet.prompt.signing ?? ""
                    }
                }
            }
            Item { width: 1; height: 6 }
            TextButton {
                objectName: "requestViewData"
                anchors.horizontalCenter: parent.horizontalCenter
                glyph: Icons.info
                text: "View data"
                Keys.onReturnPressed: dataSheet.open()
                Keys.onEnterPressed: dataSheet.open()
                onClicked: dataSheet.open()
            }
        }
    }
    // Always in view below the scrolling part: the warnings and the answers.
    Column {
        id: footer
        y: scroller.height
        width: parent.width
        spacing: 0

        Item { width: 1; height: 10 }
        Repeater {
            model: sheet.prompt.dangers ?? []
            delegate: RequestWarning {
                required property string modelData
                objectName: "requestDanger"
                text: modelData
                width: footer.width
                tint: Theme.accent
            }
        }
        Repeater {
            model: sheet.prompt.cautions ?? []
            delegate: RequestWarning {
                required property string modelData
                objectName: "requestCaution"
                text: modelData
                width: footer.width
                tint: Theme.warning
            }
        }
        RequestWarning {
            objectName: "requestExpired"
            visible: sheet.expired
            width: footer.width
            tint: Theme.muted
            text: "This request expired."
        }
        Item { width: 1; height: 6 }
        BodyText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Only approve if you trust this app. After you sign, the app sends the transaction to the network."
            muted: true
            size: 13
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 16 }
        FilledButton {
            objectName: "requestApprove"
            width: parent.width
            text: "Approve and sign"
            enabled: !sheet.expired
            // Enter and Return do nothing here (Space still presses a focused button).
            readonly property bool activatesOnEnter: false
            Keys.onPressed: event => event.accepted = sheet.isEnter(event.key)
            Keys.onReleased: event => event.accepted = sheet.isEnter(event.key)
            onClicked: sheet.answered(true)
        }
        Item { width: 1; height: 6 }
        TextButton {
            objectName: "requestReject"
            width: parent.width
            text: "Reject"
            onClicked: sheet.answered(false)
        }
    }

    // The whole sign document, as received and decoded, to read and copy.
    BottomSheet {
        id: dataSheet
        objectName: "requestDataSheet"
        title: "Request data"
        initialFocus: dataClose
        Column {
            width: parent.width
            spacing: 12
            DisplayText {
                text: "Request data"
                size: 22
            }
            Rectangle {
                width: parent.width
                height: (sheet.parent ? sheet.parent.height : 800) * 0.62
                radius: 12
                color: Theme.raised
                Flickable {
                    id: dataScroller
                    anchors.fill: parent
                    anchors.margins: 12
                    contentWidth: dataText.paintedWidth
                    contentHeight: dataText.paintedHeight
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar {}
                    ScrollBar.horizontal: ScrollBar {}
                    TextEdit {
                        id: dataText
                        objectName: "requestDataText"
                        readOnly: true
                        selectByMouse: true
                        textFormat: TextEdit.PlainText
                        font: Theme.mono(12)
                        color: Theme.white
                        selectionColor: Theme.selection
                        text: sheet.prompt.data ?? ""
                    }
                }
            }
            TextButton {
                id: dataClose
                objectName: "requestDataClose"
                width: parent.width
                text: "Close"
                onClicked: dataSheet.close()
            }
        }
    }
}
