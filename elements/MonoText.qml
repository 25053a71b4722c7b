import QtQuick
import Qelt.Elements

// Text in the mono style (JetBrains Mono): addresses, hashes and identifiers.
Text {
    id: label
    property real size: 13
    // Readers read it as static text; a text that only repeats its button's name sets
    // Accessible.ignored.
    Accessible.role: Accessible.StaticText
    Accessible.name: label.text
    font: Theme.mono(label.size)
    color: Theme.white
}
