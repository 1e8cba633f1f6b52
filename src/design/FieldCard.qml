import QtQuick
import Fellmark.Design

// The card surface of the screens: the card chrome with `surface` and radius 20 around content
// that brings its own padding. Content is not clipped to the corners.
QSCardChrome {
    fill: pal.surface
    cornerRadius: 20
    padding: 0
}
