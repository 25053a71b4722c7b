pragma ComponentBehavior: Bound

import QtQuick
import Qelt.Elements

// The fee rows of a registration: the registration fee when there is one, the network
// fee, a divider and the total in bold.
Column {
    id: fees
    // {label, value, bold} as RegisterScreenModel gives them.
    property var rows: []

    Repeater {
        model: fees.rows
        delegate: Column {
            id: feeRow
            required property var modelData
            width: fees.width
            Rectangle {
                visible: feeRow.modelData.bold
                width: parent.width
                height: 1
                color: Theme.border
            }
            InfoRow {
                objectName: "fee" + feeRow.modelData.label.replace(/ /g, "")
                width: parent.width
                label: feeRow.modelData.label
                value: feeRow.modelData.value
                emphasised: feeRow.modelData.bold
            }
        }
    }
}
