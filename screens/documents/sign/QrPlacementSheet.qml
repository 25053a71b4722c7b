pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements

// Where the QR stamp goes: a corner of a miniature page, or a page of its own after it.
// Opened with the current placement's code; a choice closes it with `chosen(code)`;
// closing it otherwise leaves the placement as it was.
BottomSheet {
    id: sheet
    title: "QR placement"
    objectName: "qrPlacementSheet"
    // "tl", "tr", "bl", "br" or "next".
    property string placement: "bl"
    signal chosen(string code)

    function choose(code: string) {
        sheet.close()
        sheet.chosen(code)
    }

    Column {
        width: parent.width
        spacing: 0

        DisplayText {
            width: parent.width
            text: "QR placement"
            size: 20
            weight: 600
        }
        Item { width: 1; height: 6 }
        BodyText {
            width: parent.width
            text: "Tap a corner of the page, or put the stamp on a page of its own."
            size: 13
            muted: true
        }
        Item { width: 1; height: 18 }

        // The miniature Letter page.
        Rectangle {
            id: miniature
            objectName: "placementPage"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 200
            height: 200 / 0.7727272727272727
            radius: 4
            color: "white"

            Column {
                x: 30
                y: 70
                width: miniature.width - 60
                spacing: 10
                Repeater {
                    model: [1.0, 0.9, 0.95, 0.7, 0.85, 0.6]
                    Rectangle {
                        required property real modelData
                        width: parent.width * modelData
                        height: 6
                        radius: 3
                        color: "#D0D0D6"
                    }
                }
            }

            Repeater {
                model: [
                    { code: "tl", label: "Top left", left: true, top: true },
                    { code: "tr", label: "Top right", left: false, top: true },
                    { code: "bl", label: "Bottom left", left: true, top: false },
                    { code: "br", label: "Bottom right", left: false, top: false }
                ]
                AbstractButton {
                    id: corner
                    required property var modelData
                    readonly property bool current: sheet.placement === corner.modelData.code
                    objectName: "placement_" + corner.modelData.code
                    x: corner.modelData.left ? 8 : miniature.width - width - 8
                    y: corner.modelData.top ? 8 : miniature.height - height - 8
                    width: 46
                    height: 46
                    hoverEnabled: true
                    Accessible.role: Accessible.Button
                    Accessible.name: corner.modelData.label
                    Accessible.checked: corner.current
                    ToolTip.visible: corner.hovered || corner.visualFocus
                    ToolTip.delay: 400
                    ToolTip.text: corner.modelData.label
                    onClicked: sheet.choose(corner.modelData.code)
                    background: Rectangle {
                        radius: 10
                        color: corner.current ? Theme.accent : corner.hovered ? "#DADAE0" : "#E8E8EC"
                    }
                    contentItem: Icon {
                        glyph: Icons.qrCode
                        size: 26
                        color: corner.current ? Theme.white : "#55555E"
                    }
                    FocusRing {
                        radius: 10
                    }
                }
            }
        }
        Item { width: 1; height: 18 }

        AbstractButton {
            id: nextRow
            objectName: "placement_next"
            width: parent.width
            padding: 12
            hoverEnabled: true
            Accessible.role: Accessible.Button
            Accessible.name: "On next page"
            Accessible.description: "Your page stays exactly as it is; the stamp gets a page of its own after it."
            Accessible.checked: sheet.placement === "next"
            onClicked: sheet.choose("next")
            background: Rectangle {
                radius: 16
                color: nextRow.hovered ? Theme.raised : "transparent"
                border.color: Theme.border
            }
            FocusRing {
                radius: 16
            }
            contentItem: Item {
                implicitHeight: (children[0] as Item).implicitHeight
                Column {
                    x: 4
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 64
                    spacing: 3
                    BodyText {
                        width: parent.width
                        text: "On next page"
                        size: 15
                        weight: 700
                    }
                    BodyText {
                        width: parent.width
                        text: "Your page stays exactly as it is; the stamp gets a page of its own after it."
                        size: 13
                        muted: true
                    }
                }
                Icon {
                    objectName: "placementNextCheck"
                    visible: sheet.placement === "next"
                    anchors.right: parent.right
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: Icons.check
                    size: 22
                    color: Theme.accent
                }
            }
        }
        Item { width: 1; height: 14 }
        BodyText {
            width: parent.width
            text: "A corner stamp covers whatever is printed in that corner. Leave a little space there."
            size: 12
            muted: true
        }
    }
}
