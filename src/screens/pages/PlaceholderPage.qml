import QtQuick
import Fellmark.Design
import Fellmark.State
import Fellmark.Pages

// The page of a route whose screen is still to come: its pinned bar with the title from its model
// over an empty scrolling body. Its inputs are those of every page (see PushedPage.qml).
Item {
    id: root
    required property qsPalette pal
    required property string kind
    property string tripId
    signal back()

    PlaceholderPageModel {
        id: model
        appState: AppState
        kind: root.kind
        tripId: root.tripId
    }

    FieldPinnedSubhead {
        id: pinned
        anchors.fill: parent
        pal: root.pal
        title: model.title
        backLabel: model.backLabel
        onBack: root.back()

        Flickable {
            anchors.fill: parent
            topMargin: pinned.barHeight
            contentWidth: width
            contentHeight: 0
        }
    }
}
