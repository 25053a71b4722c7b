import QtQuick
import Qelt.Elements

// Text in the display style (Outfit): titles and amounts.
Text {
    id: label
    property real size: 20
    // Readers read it as static text; a text that only repeats its button's name sets
    // Accessible.ignored.
    Accessible.role: Accessible.StaticText
    Accessible.name: label.text
    property int weight: 700
    // Line height as a multiple of the size; 0 keeps the font's own.
    property real lineHeightFactor: 0
    font: Theme.display(label.size, label.weight)
    color: Theme.white
    lineHeightMode: label.lineHeightFactor > 0 ? Text.FixedHeight : Text.ProportionalHeight
    lineHeight: label.lineHeightFactor > 0 ? label.size * label.lineHeightFactor : 1.0
}
