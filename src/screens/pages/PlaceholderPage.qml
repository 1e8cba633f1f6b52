import QtQuick
import Fellmark.State
import Fellmark.Pages

// The page of a route whose screen is still to come: the page frame with the title from its
// model over an empty column. Its inputs are those of every page (see PushedPage.qml).
PushedPageFrame {
    id: root
    required property string kind
    property string tripId
    title: model.title
    backLabel: model.backLabel

    PlaceholderPageModel {
        id: model
        appState: AppState
        kind: root.kind
        tripId: root.tripId
    }
}
