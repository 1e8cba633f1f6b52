pragma ComponentBehavior: Bound

import QtQuick
import Fellmark.Design

// A control's focus ring (QSFocusRing) made the first time the keyboard brings the focus there,
// and kept from then on. A page's controls that Tab never reaches then make no ring at all: a
// hidden ring is a painted item with its bindings, and a page of rows paid one per control.
// Put it inside the control as the ring itself would be; the ring is made as its child.
QtObject {
    id: root
    required property qsPalette pal
    required property var control  // a Control; any item with visualFocus
    property bool round: false
    property real cornerRadius: 8
    // The ring once made.
    property Item ring: null

    readonly property bool wanted: control.visualFocus === true
    onWantedChanged: if (wanted && !ring) ring = ringComponent.createObject(control)

    readonly property Component ringComponent: Component {
        QSFocusRing {
            pal: root.pal
            control: root.control
            round: root.round
            cornerRadius: root.cornerRadius
        }
    }
}
