import QtQuick
import Fellmark.Design

// The part of a group's card behind one row of it. The list builds only the rows on screen, so
// each row draws its own slice of the card: the card is drawn taller than the row and cut to it,
// which leaves the rounded corners on the first and the last row only.
Item {
    id: root
    required property qsPalette pal
    property bool isFirst: false
    property bool isLast: false

    readonly property real overhang: 40   // beyond the corner radius
    readonly property real bleed: 12      // room for the card's shadow at the sides

    Item {
        x: -root.bleed
        y: root.isFirst ? -root.bleed : 0
        width: root.width + 2 * root.bleed
        height: root.height + (root.isFirst ? root.bleed : 0) + (root.isLast ? root.bleed : 0)
        clip: true
        FieldCard {
            pal: root.pal
            x: root.bleed
            y: root.isFirst ? root.bleed : -root.overhang
            width: root.width
            height: root.height + (root.isFirst ? 0 : root.overhang) + (root.isLast ? 0 : root.overhang)
        }
    }
}
