import QtQuick
import Fellmark.Design
import Fellmark.Field

// The four totals of the trail screen over the user's own trips: distance and trip count, a
// hairline, ascent and highest point. Each cell is one accessibility element (the trip count's is
// "field.trail.tripcount") whose description is its value.
FieldCard {
    id: root
    required property FieldTrailViewModel viewModel

    objectName: "field.trail.summary"

    Column {
        width: root.width
        spacing: 0
        Row {
            width: parent.width
            topPadding: 12
            bottomPadding: 12
            FieldTrailSummaryCell {
                width: parent.width / 2
                pal: root.pal
                value: root.viewModel.totalDistanceText
                label: root.viewModel.totalDistanceLabel
            }
            FieldTrailSummaryCell {
                objectName: "field.trail.tripcount"
                width: parent.width / 2
                pal: root.pal
                value: root.viewModel.tripCountText
                label: root.viewModel.tripCountLabel
            }
        }
        QSLine {
            x: 16
            width: parent.width - 32
            color: root.pal.line
        }
        Row {
            width: parent.width
            topPadding: 12
            bottomPadding: 12
            FieldTrailSummaryCell {
                width: parent.width / 2
                pal: root.pal
                value: root.viewModel.totalAscentText
                label: root.viewModel.totalAscentLabel
            }
            FieldTrailSummaryCell {
                width: parent.width / 2
                pal: root.pal
                value: root.viewModel.highestPointText
                label: root.viewModel.highestPointLabel
            }
        }
    }
}
