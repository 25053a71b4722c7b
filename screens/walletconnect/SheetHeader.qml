import QtQuick
import Qelt.Elements
import Qelt.WalletConnect

// The top of a WalletConnect sheet: the app's icon, name and host, then the question.
Column {
    id: header
    // {name, host, icon} of the app.
    property var app: ({})
    property string title

    spacing: 6

    DappIcon {
        anchors.horizontalCenter: parent.horizontalCenter
        source: header.app.icon ?? ""
        size: 56
    }
    Item { width: 1; height: 4 }
    BodyText {
        objectName: "sheetAppName"
        width: header.width
        horizontalAlignment: Text.AlignHCenter
        text: header.app.name ?? ""
        size: 16
        weight: 700
        wrapMode: Text.Wrap
    }
    Text {
        objectName: "sheetAppHost"
        width: header.width
        visible: (header.app.host ?? "") !== ""
        horizontalAlignment: Text.AlignHCenter
        text: header.app.host ?? ""
        font: Theme.mono(12)
        color: Theme.muted
        elide: Text.ElideMiddle
    }
    Item { width: 1; height: 6 }
    DisplayText {
        objectName: "sheetTitle"
        width: header.width
        horizontalAlignment: Text.AlignHCenter
        text: header.title
        size: 24
        weight: 700
        wrapMode: Text.Wrap
    }
}
