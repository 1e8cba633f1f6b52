import QtQuick
import Fellmark.Design

// The highlight on filled capsule buttons: a 0.8 line inside the edge, the palette's capsule
// highlight (white at 28 per cent; never white in the red palette) at the top fading to clear at
// the bottom.
QSShape {
    required property qsPalette pal
    enabled: false
    capsule: true
    rimColor: pal.capsuleHighlight
    rimFade: 1
    rimWidth: 0.8
}
