import QtQuick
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
        FieldTrailControlRow {
            pal: root.pal
            compactName: "field.trail.pause"
            compactText: root.pauseLabel
            compactSymbol: root.pauseSymbol
            mainName: "field.trail.finish"
            mainText: root.finishLabel
            mainSymbol: "stop.fill"
            onCompactClicked: root.togglePause(root.held)
            onMainClicked: root.finish()
        }
    }
    Component {
        id: sampleControls
        FieldTrailControlRow {
            pal: root.pal
            compactName: "field.trail.addNext"
            compactText: root.addNextLabel
            compactSymbol: "plus"
            mainName: "field.trail.finishWalk"
            mainText: root.finishWalkLabel
            mainSymbol: "checkmark"
            onCompactClicked: root.addNext()
            onMainClicked: root.finishWalk()
        }
    }
    // qmllint enable unqualified
}
