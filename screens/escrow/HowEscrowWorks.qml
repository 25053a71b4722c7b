pragma ComponentBehavior: Bound

import QtQuick
import Qelt.Elements

// The panel that explains escrow in four lines.
Panel {
    id: panel
    objectName: "howEscrowWorks"

    Column {
        width: parent.width
        spacing: 10
        BodyText {
            width: parent.width
            text: "How escrow works"
            size: 15
            weight: 700
        }
        Repeater {
            model: [
                "You put the money in when you create it. It stays in the contract, not with either of you.",
                "Released to the receiver only when you both approve release.",
                "Returned to the sender when you both approve cancel.",
                "If you can't agree, the norvale admin acts as referee and can release or refund it."
            ]
            delegate: Row {
                id: line
                required property string modelData
                width: parent.width
                spacing: 10
                BodyText {
                    text: "•"
                    size: 14
                    muted: true
                }
                BodyText {
                    width: line.width - 20
                    text: line.modelData
                    size: 13
                    muted: true
                }
            }
        }
    }
}
