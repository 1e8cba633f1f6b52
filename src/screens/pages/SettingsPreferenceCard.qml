pragma ComponentBehavior: Bound

import QtQuick
import Fellmark.Design
import Fellmark.Pages

// A card of preference rows: rows firstRow .. firstRow + rowCount - 1 of the settings model, 16
// in from the card's sides, with a hairline between each two. Rows are named
// "field.settings.<row name>" ("field.settings.theme", ...).
FieldCard {
    id: root
    required property FieldSettingsViewModel model
    property int firstRow: 0
    property int rowCount: 0
    // Each read of the model's lists makes them anew: read once for the card, not per binding.
    readonly property var rows: model.rows
    readonly property var shownOptions: model.shownOptions

    Column {
        x: 16
        width: parent.width - 32
        Repeater {
            model: root.rowCount
            Column {
                id: entry
                required property int index
                readonly property int row: root.firstRow + entry.index
                readonly property var preference: root.rows[entry.row]
                width: parent.width
                QSLine {
                    visible: entry.index > 0
                    width: parent.width
                    color: root.pal.line
                }
                SettingsPreferenceRow {
                    objectName: "field.settings." + entry.preference.name
                    width: parent.width
                    pal: root.pal
                    label: entry.preference.label
                    options: entry.preference.options
                    selection: root.shownOptions[entry.row]
                    stacked: root.model.accessibilitySize
                    onActivated: (option) => root.model.choose(entry.row, option)
                }
            }
        }
    }
}
