import QtQuick

// Places its content at the top centre of the space it is given and limits its width to
// maxWidth. The content fills the frame's inner box: give it `anchors.fill: parent` or
// `width: parent.width`; the frame's implicit height follows the first child's.
Item {
    id: frame
    property real maxWidth: 520
    default property alias content: box.data
    readonly property real contentWidth: box.width

    implicitHeight: box.children.length > 0 ? box.children[0].implicitHeight : 0

    Item {
        id: box
        objectName: "frameBox"
        width: Math.min(frame.width, frame.maxWidth)
        height: frame.height
        x: Math.round((frame.width - box.width) / 2)
    }
}
