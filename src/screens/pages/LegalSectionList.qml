pragma ComponentBehavior: Bound

import QtQuick
import Fellmark.Design

// The sections of a static text page in list order ([{id, heading, body}]), each a titled
// paragraph named "legal.section.<id>", with a hairline between each two neighbours.
Column {
    id: root
    required property qsPalette pal
    property var sections: []

    Repeater {
        model: root.sections
        Column {
            id: section
            required property var modelData
            required property int index
            width: root.width
            QSLine {
                visible: section.index > 0
                width: parent.width
                color: root.pal.line
            }
            QSProseSection {
                objectName: "legal.section." + section.modelData.id
                width: parent.width
                pal: root.pal
                title: section.modelData.heading
                copy: section.modelData.body
            }
        }
    }
}
