import QtQuick
import Fellmark.Design

// The screen of a tab whose screen is still to come: its heading alone. Its inputs are those of
// every tab screen (see TabRoot.qml).
Item {
    id: root
    required property qsPalette pal
    required property Flickable flickable
    required property string title

    implicitHeight: heading.height + 24

    QSPageHeading {
        id: heading
        x: 20
        width: root.width - 40
        pal: root.pal
        title: root.title
        dissolvesUnderToolbar: true
        scrollView: root.flickable
    }
}
