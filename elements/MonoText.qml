import QtQuick
import Qelt

// Text in the mono style (JetBrains Mono): addresses, hashes and identifiers.
Text {
    id: label
    property real size: 13
    font: Theme.mono(label.size)
    color: Theme.white
}
