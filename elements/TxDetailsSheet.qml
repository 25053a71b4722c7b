import QtQuick
import Qelt.Elements

// The details of one transaction in a bottom sheet that grows with its content and
// scrolls when it is taller than the window allows. A screen places one and calls
// show(record) with a JS object of Wallet.history.
BottomSheet {
    id: sheet
    title: "Transaction details"
    objectName: "txDetailsSheet"
    property var record: ({})

    readonly property var txStyle: TxPresentation.style(sheet.record)
    readonly property var txAmount: TxPresentation.amount(sheet.record)
    readonly property color styleColor: Theme.tone(sheet.txStyle.tone)
    readonly property bool failed: sheet.txStyle.failed
    readonly property string nftLabel: sheet.record.nftLabel ?? ""
    readonly property string rawLog: sheet.record.rawLog ?? ""
    readonly property real maxContentHeight: Math.max(0, (sheet.parent ? sheet.parent.height : 0) * 0.9
                                                          - sheet.topPadding - sheet.bottomPadding)

    function show(record) {
        sheet.record = record
        scroller.contentY = 0
        sheet.open()
    }

    Flickable {
        id: scroller
        objectName: "txDetailsScroller"
        width: parent.width
        height: Math.min(content.implicitHeight, sheet.maxContentHeight)
        contentWidth: width
        contentHeight: content.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height

        Column {
            id: content
            width: scroller.width

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 64
                height: 64
                radius: 32
                color: Qt.rgba(sheet.styleColor.r, sheet.styleColor.g, sheet.styleColor.b, 0.14)
                Icon {
                    anchors.centerIn: parent
                    glyph: Icons[sheet.txStyle.icon] ?? ""
                    size: 30
                    color: sheet.styleColor
                }
            }
            Item { width: 1; height: 14 }
            BodyText {
                objectName: "txDetailsTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: sheet.txStyle.title
                size: 15
                weight: 600
                muted: true
            }
            Item { width: 1; height: 4 }
            DisplayText {
                objectName: "txDetailsAmount"
                visible: sheet.record.direction !== "other"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: sheet.txStyle.sign + sheet.txAmount.text + " " + sheet.txAmount.unit
                size: 34
            }
            DisplayText {
                objectName: "txDetailsNftLabel"
                visible: sheet.nftLabel !== ""
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: sheet.nftLabel
                size: 24
            }
            Item { width: 1; height: 10 }
            StatusChip {
                objectName: "txDetailsStatus"
                anchors.horizontalCenter: parent.horizontalCenter
                success: !sheet.failed
            }
            Item { width: 1; height: 18 }
            Panel {
                width: parent.width
                Column {
                    width: parent.width
                    Repeater {
                        model: TxPresentation.detailRows(sheet.record)
                        InfoRow {
                            required property var modelData
                            objectName: "txDetailsRow" + modelData.label.replace(/ /g, "")
                            width: parent.width
                            label: modelData.label
                            value: modelData.value
                            valueStyle: modelData.mono ? "mono" : ""
                            copyValue: modelData.copyValue
                        }
                    }
                }
            }
            Item {
                visible: rawLogPanel.visible
                width: 1
                height: 12
            }
            Panel {
                id: rawLogPanel
                objectName: "txDetailsRawLog"
                visible: sheet.failed && sheet.rawLog !== ""
                width: parent.width
                color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.08)
                BodyText {
                    width: parent.width
                    text: sheet.rawLog
                    size: 13
                    color: Theme.errorSoft
                    wrapMode: Text.WrapAnywhere
                }
            }
        }
    }
}
