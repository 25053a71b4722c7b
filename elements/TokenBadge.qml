import QtQuick
import Qelt.Elements

// The square mark of a token: up to the first four characters of its symbol. The
// native token's is solid red, every other token's a faint red with red text.
Rectangle {
    id: badge
    property string symbol
    property real size: 42
    readonly property bool isNative: badge.symbol === "Qelt"
    readonly property string shownText: badge.symbol.substring(0, 4)
    readonly property real textSize: (badge.shownText.length < 4 ? 0.3 : 0.24) * badge.size

    implicitWidth: badge.size
    implicitHeight: badge.size
    width: badge.size
    height: badge.size
    radius: 0.33 * badge.size
    color: badge.isNative ? Theme.accent : Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.14)

    Text {
        objectName: "tokenBadgeText"
        anchors.centerIn: parent
        text: badge.shownText
        color: badge.isNative ? Theme.white : Theme.accent
        font: Theme.body(badge.textSize, 800)
    }
}
