import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements

// A label and its value on one line. With a copy value the whole row is a tap target:
// a tap copies it, and for a moment the value reads "Copied" beside a green check.
Item {
    id: row
    property string label
    property string value
    // "" for the body style, "mono" for addresses and hashes.
    property string valueStyle: ""
    // The text a tap copies; "" makes the row plain.
    property string copyValue: ""
    property bool emphasised: false
    // The value's colour while it is not showing "Copied".
    property color valueColor: Theme.white
    // Room for the label; longer labels are cut with an ellipsis.
    property real labelWidth: 110
    readonly property bool copyable: row.copyValue !== ""
    readonly property bool copied: copyState.copied
    // The text the value column shows ("Copied" for a moment after a copy).
    readonly property string shownValue: valueText.text

    implicitWidth: 320
    // One node for readers, "Label: value", copyable or not; the copy button stays apart.
    Accessible.role: Accessible.StaticText
    Accessible.name: row.label + ": " + row.value
    implicitHeight: Math.max(labelText.implicitHeight, valueText.implicitHeight) + 16

    CopyState {
        id: copyState
    }

    BodyText {
        id: labelText
        objectName: "infoRowLabel"
        x: 0
        width: row.labelWidth
        anchors.baseline: valueText.baseline
        size: 14
        muted: true
        text: row.label
        wrapMode: Text.NoWrap
        Accessible.ignored: true
        elide: Text.ElideRight
    }
    Text {
        id: valueText
        objectName: "infoRowValue"
        x: labelText.width
        y: 8
        width: row.width - labelText.width - (row.copyable ? copyIcons.width + 8 : 0)
        horizontalAlignment: Text.AlignRight
        Accessible.ignored: true
        wrapMode: Text.Wrap
        text: row.copied ? "Copied" : row.value
        color: row.copied ? Theme.success : row.valueColor
        font: row.copied ? Theme.body(14, 700)
                         : row.valueStyle === "mono" ? Theme.mono(13)
                                                     : row.emphasised ? Theme.body(16, 800) : Theme.body(14, 600)
    }
    Item {
        id: copyIcons
        objectName: "infoRowCopyIcon"
        visible: row.copyable
        anchors.right: parent.right
        anchors.verticalCenter: labelText.verticalCenter
        width: 18
        height: 18
        Icon {
            glyph: Icons.copy
            size: 18
            color: Theme.muted
            opacity: row.copied ? 0 : 1
            scale: row.copied ? 0.5 : 1
            Behavior on opacity { NumberAnimation { duration: 200 } }
            Behavior on scale { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
        }
        Icon {
            glyph: Icons.check
            size: 18
            color: Theme.success
            opacity: row.copied ? 1 : 0
            scale: row.copied ? 1 : 0.5
            Behavior on opacity { NumberAnimation { duration: 200 } }
            Behavior on scale { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
        }
    }
    // The tap target over the whole row, a button for the keyboard and for readers.
    AbstractButton {
        id: tapArea
        objectName: "infoRowTapArea"
        anchors.fill: parent
        visible: row.copyable
        hoverEnabled: true
        onClicked: copyState.copy(row.copyValue)
        ToolTip.visible: row.copyable && (tapArea.hovered || tapArea.visualFocus)
        ToolTip.delay: Theme.toolTipDelayMs
        ToolTip.text: "Copy"
        Accessible.name: "Copy " + row.label
        Accessible.description: row.copied ? "Copied" : "Copy"

        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
        FocusRing {
            radius: 8
        }
    }
}
