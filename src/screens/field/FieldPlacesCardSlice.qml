import QtQuick
import Fellmark.Design

// The part of a group's card behind one row of it. The list builds only the rows on screen, so
// each row draws its own piece of the card: the card reaches beyond the row above and below,
// which leaves the rounded corners on the first and the last row only. The piece is one unclipped
// drawing that covers the row and the shadow's room beside it (and above the first row, below the
// last), so the rows of a list draw together.
Item {
    id: root
    required property qsPalette pal
    property bool isFirst: false
    property bool isLast: false

    readonly property real overhang: 40   // beyond the corner radius
    readonly property real bleed: 12      // room for the card's shadow at the sides

    QSCardSlice {
        x: -root.bleed
        y: root.isFirst ? -root.bleed : 0
        width: root.width + 2 * root.bleed
        height: root.height + (root.isFirst ? root.bleed : 0) + (root.isLast ? root.bleed : 0)
        pal: root.pal
        card: Qt.rect(root.bleed, root.isFirst ? root.bleed : -root.overhang, root.width,
                      root.height + (root.isFirst ? 0 : root.overhang) + (root.isLast ? 0 : root.overhang))
    }
}
