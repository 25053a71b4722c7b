import QtQuick
import QtQuick.Controls.Basic
import Qelt
import Qelt.Elements
import Qelt.Home
import Qelt.Onboarding

// The root switch: the splash while the wallet loads, onboarding without a wallet, home
// with one. Each change cross-fades over 450 ms; the same status again changes nothing.
Item {
    id: root

    // Identity of the child the status asks for.
    // Locked: home stays under the lock screen when it was shown; at start the splash.
    readonly property string wanted: Wallet.status === "ready" ? "home"
                                   : Wallet.status === "locked" && root.shown === "home" ? "home"
                                   : Wallet.status === "empty" ? "onboarding" : "splash"
    // Identity of the child shown (or fading in).
    property string shown: ""

    function componentFor(name: string): Component {
        return name === "home" ? homeComponent : name === "onboarding" ? onboardingComponent : splashComponent
    }

    function follow() {
        if (root.wanted === root.shown)
            return
        const leavingHome = root.shown === "home"
        root.shown = root.wanted
        if (switcher.depth === 0)
            switcher.push(root.componentFor(root.wanted), {}, StackView.Immediate)
        else
            switcher.replace(null, root.componentFor(root.wanted))
        // Whatever was open above home belonged to the wallet that has gone.
        if (leavingHome && root.wanted === "onboarding")
            Navigation.popToRoot()
    }

    onWantedChanged: root.follow()
    Component.onCompleted: root.follow()

    StackView {
        id: switcher
        objectName: "rootSwitcher"
        anchors.fill: parent
        replaceEnter: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Theme.rootFadeMs; easing.type: Easing.InOutQuad }
        }
        replaceExit: Transition {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: Theme.rootFadeMs; easing.type: Easing.InOutQuad }
        }
    }

    Component {
        id: splashComponent
        Splash {
            objectName: "splash"
            Accessible.role: Accessible.Pane
            Accessible.name: "Loading"
        }
    }
    Component {
        id: onboardingComponent
        OnboardingScreen {
            objectName: "onboarding"
            Accessible.role: Accessible.Pane
            Accessible.name: "Welcome to Qelt Wallet"
        }
    }
    Component {
        id: homeComponent
        HomeScreen {
            objectName: "home"
            Accessible.role: Accessible.Pane
            Accessible.name: "Home"
        }
    }
}
