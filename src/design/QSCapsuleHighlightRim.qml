import QtQuick
import Fellmark.Design

// The highlight on filled capsule buttons: a 0.8 line inside the edge, white at 28 per cent at
// the top fading to clear at the bottom.
QSShape {
    enabled: false
    capsule: true
    rimColor: Qt.rgba(1, 1, 1, 0.28)
    rimFade: 1
    rimWidth: 0.8
}
