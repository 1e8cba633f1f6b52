import QtQuick
import Fellmark.Design

// The rim light of a card: a hairline inside the edge, fading from `edge` at the top to clear
// at the vertical centre, at 75 per cent. Never takes touches.
QSShape {
    required property qsPalette pal
    property real cornerRadius: 20
    enabled: false
    radius: cornerRadius
    rimColor: pal.edge
    rimFade: 0.5
    rimWidth: 1 / 3
    rimOpacity: 0.75
}
