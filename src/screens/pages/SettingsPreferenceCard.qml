import QtQuick
import Fellmark.Design
import Fellmark.Pages

// A card of three preference rows: rows firstRow .. firstRow + 2 of the settings model, 16 in
// from the card's sides, with a hairline between each two. Rows are named
// "field.settings.<row name>" ("field.settings.theme", ...).
// The rows are written out rather than repeated: a Repeater made a delegate, a context and a
// column for each row of a card that always holds three.
FieldCard {
    id: root
    required property FieldSettingsViewModel model
    property int firstRow: 0
    // Each read of the model's lists makes them anew: read once for the card, not per binding.
    readonly property var rows: model.rows
    readonly property var shownOptions: model.shownOptions

    Column {
        x: 16
        width: parent.width - 32
        SettingsPreferenceRow {
            id: row0
            readonly property var preference: root.rows[root.firstRow]
            objectName: "field.settings." + row0.preference.name
            width: parent.width
            pal: root.pal
            label: row0.preference.label
            options: row0.preference.options
            selection: root.shownOptions[root.firstRow]
            stacked: root.model.accessibilitySize
            onActivated: (option) => root.model.choose(root.firstRow, option)
        }
        QSLine {
            width: parent.width
            color: root.pal.line
        }
        SettingsPreferenceRow {
            id: row1
            readonly property var preference: root.rows[root.firstRow + 1]
            objectName: "field.settings." + row1.preference.name
            width: parent.width
            pal: root.pal
            label: row1.preference.label
            options: row1.preference.options
            selection: root.shownOptions[root.firstRow + 1]
            stacked: root.model.accessibilitySize
            onActivated: (option) => root.model.choose(root.firstRow + 1, option)
        }
        QSLine {
            width: parent.width
            color: root.pal.line
        }
        SettingsPreferenceRow {
            id: row2
            readonly property var preference: root.rows[root.firstRow + 2]
            objectName: "field.settings." + row2.preference.name
            width: parent.width
            pal: root.pal
            label: row2.preference.label
            options: row2.preference.options
            selection: root.shownOptions[root.firstRow + 2]
            stacked: root.model.accessibilitySize
            onActivated: (option) => root.model.choose(root.firstRow + 2, option)
        }
    }
}
