import QtQuick
import QtQuick.Layouts
import Fellmark.Design

// The controls of the active trip under the latest trip card: the note while the recording is
// held (paused or interrupted), then pause-or-resume and finish for a recorded trip, or add next
// point and finish walk for a sample walk. The pause button hands back the held flag it was drawn
// with, so a tap resumes exactly when the card offered resuming.
Column {
    id: root
    required property qsPalette pal
    /// "none", "recorded" or "sampleWalk".
    property string mode: "none"
    property bool held: false
    property string note
    property string pauseLabel
    property string pauseSymbol
    property string finishLabel
    property string addNextLabel
    property string finishWalkLabel

    signal togglePause(bool held)
    signal finish()
    signal addNext()
    signal finishWalk()

    spacing: 8

    QSText {
        visible: root.held && root.note !== ""
        width: parent.width
        text: root.note
        font: QSType.subheadlineRegular14
        color: root.pal.muted
    }
    Loader {
        width: parent.width
        sourceComponent: root.mode === "recorded" ? recordedControls
                         : root.mode === "sampleWalk" ? sampleControls : null
    }

    // The controls are made by the Loader above, which cannot take a bound component in this Qt:
    // they reach the card through its id at run time.
    // qmllint disable unqualified
    Component {
        id: recordedControls
        RowLayout {
            spacing: 8
            FieldCompactButtonStyle {
                objectName: "field.trail.pause"
                pal: root.pal
                text: root.pauseLabel
                symbol: root.pauseSymbol
                onClicked: root.togglePause(root.held)
            }
            FieldPrimaryButtonStyle {
                objectName: "field.trail.finish"
                Layout.fillWidth: true
                pal: root.pal
                text: root.finishLabel
                symbol: "stop.fill"
                onClicked: root.finish()
            }
        }
    }
    Component {
        id: sampleControls
        RowLayout {
            spacing: 8
            FieldCompactButtonStyle {
                pal: root.pal
                text: root.addNextLabel
                symbol: "plus"
                onClicked: root.addNext()
            }
            FieldPrimaryButtonStyle {
                Layout.fillWidth: true
                pal: root.pal
                text: root.finishWalkLabel
                symbol: "checkmark"
                onClicked: root.finishWalk()
            }
        }
    }
    // qmllint enable unqualified
}
