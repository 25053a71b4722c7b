import QtQuick
import Qelt.Elements

// One glyph of the icon font: `Icon { glyph: Icons.copy; size: 20; color: Theme.accent }`.
Text {
    id: icon
    property string glyph
    property real size: 24
    text: icon.glyph
    color: Theme.white
    font.family: AppFonts.family(Icons.family, 400)
    font.pixelSize: icon.size
    width: icon.size
    height: icon.size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    // A picture: what it stands for is said by the text or the name beside it.
    Accessible.ignored: true
}
