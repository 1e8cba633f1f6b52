import QtQuick
import Fellmark.Design

// The card surface of the screens: the card chrome with `surface` and radius 20 around content
// that brings its own padding. Content is not clipped to the corners.
// Like every pane the card takes the presses on it, which keeps a sheet's card from passing them to
// the scrim behind it. A card that is the content of a button sets `passesPresses`, so that a press
// on it reaches the button; the controls laid on it take their own either way.
QSCardChrome {
    property bool passesPresses: false
    fill: pal.surface
    cornerRadius: 20
    padding: 0
    QSPressThrough.enabled: passesPresses
}
