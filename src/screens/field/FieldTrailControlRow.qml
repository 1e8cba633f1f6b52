import QtQuick
import QtQuick.Layouts
import Fellmark.Design

// Two controls of the active trip: a compact button, then the main action taking the rest of the
// row. Where the two labels don't fit side by side (a long pair on a narrow phone, e.g. "Resume
// recording" beside "Finish recording"), the main action moves under the compact one at the full
// width, so neither label is cut.
GridLayout {
    id: row
    required property qsPalette pal
    property string compactName
    property string compactText
    property string compactSymbol
    property string mainName
    property string mainText
    property string mainSymbol

    signal compactClicked()
    signal mainClicked()

    readonly property bool sideBySide:
        compact.implicitWidth + columnSpacing + main.implicitWidth <= width

    columns: sideBySide ? 2 : 1
    columnSpacing: 8
    rowSpacing: 8

    FieldCompactButtonStyle {
        id: compact
        objectName: row.compactName
        pal: row.pal
        text: row.compactText
        symbol: row.compactSymbol
        onClicked: row.compactClicked()
    }
    FieldPrimaryButtonStyle {
        id: main
        objectName: row.mainName
        Layout.fillWidth: true
        pal: row.pal
        text: row.mainText
        symbol: row.mainSymbol
        onClicked: row.mainClicked()
    }
}
