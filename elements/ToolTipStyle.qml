import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements

// The theme's look of a tool tip: the raised surface with a border and small semibold
// body text. apply() gives it to a tool tip made elsewhere, such as the one that every
// attached `ToolTip.text` shows; `host` is an item of the scene that the parts start in.
QtObject {
    id: style

    readonly property Component background: Component {
        Rectangle {
            radius: Theme.toolTipRadius
            color: Theme.raised
            border.color: Theme.border
            border.width: 1
        }
    }
    function apply(tip: ToolTip, host: Item) {
        tip.padding = Theme.toolTipPadding
        tip.background = style.background.createObject(host)
        // The style's own label takes the tool tip's font and tool-tip text colour.
        tip.font = Theme.body(12, 600)
        tip.palette.toolTipText = Theme.white
    }
}
