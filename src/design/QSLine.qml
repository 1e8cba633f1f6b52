import QtQuick

// A hairline: one third of a pixel high, as wide as its parent offers.
Rectangle {
    implicitHeight: 1 / 3
}
