import QtQuick
import Qelt.Elements

// A section label with the number of entries beside it (nothing for 0).
SectionLabel {
    id: section
    property int count: 0

    trailing: BodyText {
        objectName: "sectionCount"
        text: section.count > 0 ? section.count : ""
        size: 12
        weight: 800
        muted: true
        wrapMode: Text.NoWrap
    }
}
