pragma ComponentBehavior: Bound
import QtQuick
import Qelt.Elements
import Qelt.Assets

// The chips of a card, wrapping onto more lines as needed. `chips`: [{text, tone}].
Flow {
    id: flow
    property var chips: []
    spacing: 6

    Repeater {
        model: flow.chips
        AssetChip {
            required property var modelData
            text: modelData.text
            tone: modelData.tone
        }
    }
}
