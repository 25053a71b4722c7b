pragma Singleton
import QtQuick

// Glyphs of the embedded Material Icons font, by subject. Icon.qml draws them.
QtObject {
    readonly property string family: "Material Icons"

    readonly property string arrowBack: "\ue5c4"
    readonly property string shield: "\ue9e0"
    readonly property string visibility: "\ue8f4"
    readonly property string copy: "\ue14d"
    readonly property string paste: "\ue14f"
    readonly property string check: "\ue5ca"
    readonly property string checkCircle: "\ue86c"
    readonly property string error: "\ue000"
    readonly property string cloudOff: "\ue2c1"
    readonly property string receipt: "\uef6e"
    readonly property string handshake: "\uebcb"
    readonly property string sparkles: "\ue65f"
    readonly property string checklist: "\uf0c5"
    readonly property string personCheck: "\ue174"
    readonly property string adminShield: "\uef3d"
    readonly property string badge: "\uea67"
    readonly property string verified: "\uef76"
    readonly property string personOutline: "\ue7ff"
    readonly property string chevronRight: "\ue5cc"
    readonly property string northEast: "\uf1e1"
    readonly property string southWest: "\uf1e5"
    readonly property string link: "\ue157"
    readonly property string tune: "\ue429"
    readonly property string collections: "\ue3b6"
    readonly property string menu: "\ue5d2"
}
