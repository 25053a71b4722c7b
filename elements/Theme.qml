pragma Singleton
import QtQuick
import Qelt.Elements

// The visual theme: palette, the three text styles and the sizes of the components.
QtObject {
    // Palette
    readonly property color background: "#09090B"
    readonly property color surface: "#141417"
    readonly property color raised: "#1D1D22"
    readonly property color border: "#27272E"
    readonly property color muted: "#8F8F9A"
    readonly property color accent: "#E11937"
    readonly property color accentDark: "#8C0A1E"
    readonly property color accentLight: "#F0284A"
    // The accent for small text on the dark surfaces: the accent itself reads at under
    // 4.5:1 there, this lighter tone at over 5:1 (on background, surface and raised).
    readonly property color accentText: "#FF4D63"
    readonly property color success: "#3DDC97"
    readonly property color warning: "#FFB547"
    readonly property color error: "#FF6B6B"
    readonly property color info: "#6CB4FF"
    readonly property color white: "#FFFFFF"
    readonly property color errorSoft: "#FF9AA8"
    readonly property color inkMuted: "#5E5E68"
    readonly property color selection: Qt.rgba(225 / 255, 25 / 255, 55 / 255, 0.35)

    // The colour of a tone that C++ names ("success", "accent", "muted" ...), so that the
    // palette stays here alone. An unknown name gives white.
    function tone(name: string): color {
        switch (name) {
        case "success": return success
        case "warning": return warning
        case "accent": return accent
        case "accentDark": return accentDark
        case "accentLight": return accentLight
        case "accentText": return accentText
        case "error": return error
        case "info": return info
        case "muted": return muted
        case "border": return border
        case "surface": return surface
        }
        return white
    }

    // The colour for small text of a colour: the accent's lighter tone for the accent,
    // the colour itself otherwise.
    function smallText(c: color): color {
        return Qt.colorEqual(c, accent) ? accentText : c
    }

    // Font families (a style's file is added when the style is first used: AppFonts)
    readonly property string displayFamily: "Outfit"
    readonly property string bodyFamily: "Plus Jakarta Sans"
    readonly property string monoFamily: "JetBrains Mono"

    // Titles and amounts.
    // The colour of a tone, see-through at `alpha` (0 to 1).
    function toneAlpha(name: string, alpha: real): color {
        const c = tone(name)
        return Qt.rgba(c.r, c.g, c.b, alpha)
    }
    function display(size: real, weight: int): font {
        return Qt.font({
            family: AppFonts.family(displayFamily, weight > 0 ? weight : 700),
            pixelSize: size,
            weight: weight > 0 ? weight : 700,
            letterSpacing: -0.4
        })
    }
    // Running text and buttons.
    function body(size: real, weight: int): font {
        return Qt.font({
            family: AppFonts.family(bodyFamily, weight > 0 ? weight : 500),
            pixelSize: size,
            weight: weight > 0 ? weight : 500
        })
    }
    // Addresses, hashes and identifiers.
    function mono(size: real): font {
        return Qt.font({
            family: AppFonts.family(monoFamily, 500),
            pixelSize: size,
            weight: 500
        })
    }

    // Components
    readonly property real buttonHeight: 58
    readonly property real buttonRadius: 18
    readonly property real outlineWidth: 1.5
    readonly property real fieldRadius: 16
    readonly property real toastRadius: 16
    readonly property real dialogRadius: 24
    readonly property real sheetRadius: 28
    readonly property real checkRadius: 6
    readonly property real appBarHeight: 56
    // Tool tips: raised surface, a border, body 12 semibold, after 600 ms.
    readonly property real toolTipRadius: 8
    readonly property real toolTipPadding: 8
    readonly property int toolTipDelayMs: 600

    // Keyboard focus: a two-tone ring outside the focused element, a dark line on its
    // edge and a light one around it, so that it reads on red and on dark surfaces alike.
    readonly property color focusRingLight: "#FFFFFF"
    readonly property color focusRingDark: "#09090B"
    readonly property real focusRingWidth: 2

    // Motion
    readonly property int themeChangeMs: 200
    readonly property int rootFadeMs: 450
    readonly property int pageMs: 300
}
