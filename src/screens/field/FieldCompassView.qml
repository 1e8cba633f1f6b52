import QtQuick
import Fellmark.Design
import Fellmark.State
import Fellmark.Field

// The home tab's screen: the title, the no-fix line and the card asking for location while no
// live position is in use, the turning dial with the heading read out in its middle, the target
// section, the environment tiles and the coordinates. Everything it shows comes from its model;
// it only lays out. Its inputs are those of every tab screen (see TabRoot.qml).
Item {
    id: root
    required property qsPalette pal
    required property Flickable flickable
    readonly property alias model: model
    /// Where the target card goes: its section is placed here, between the dial and the tiles.
    readonly property alias targetSection: targetSection

    implicitHeight: column.implicitHeight + 36 + 82

    FieldCompassViewModel {
        id: model
        document: AppState.document
        sensors: AppState.sensors
        shell: AppState.shell
        // The visible size of the scroll view; the dial's side follows it.
        viewport: root.flickable && root.flickable.width > 0
                  ? Qt.size(root.flickable.width, root.flickable.height) : Qt.size(393, 760)
    }

    Column {
        id: column
        x: 20
        y: 36
        width: root.width - 40
        spacing: 0

        QSPageHeading {
            width: column.width
            bottomPadding: 12
            pal: root.pal
            title: model.navCompass
            dissolvesUnderToolbar: true
            scrollView: root.flickable
        }

        Item {
            visible: model.showsNoFix
            width: column.width
            height: visible ? sourceLine.implicitHeight + 12 : 0
            FieldSourceLine {
                id: sourceLine
                y: 2
                width: parent.width
                pal: root.pal
                hasLiveLocation: model.hasLiveLocation
                isSampleMode: model.isSampleMode
                liveText: model.liveSourceText
                noFixText: model.noFixText
            }
        }

        Item {
            visible: model.showsNoFix
            width: column.width
            height: visible ? waitingCard.implicitHeight + 4 : 0
            FieldCard {
                id: waitingCard
                objectName: "field.home.locationWaiting"
                width: parent.width
                pal: root.pal
                padding: 14
                Column {
                    width: parent.width
                    spacing: 9
                    Row {
                        spacing: 8
                        QSIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 20
                            height: 20
                            name: "location.circle"
                            size: 20
                            weight: Font.Medium
                            color: root.pal.accent
                        }
                        QSStaticText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: model.fieldLocationWaitingTitle
                            font: QSType.subheadlineSemibold14
                            color: root.pal.ink
                        }
                    }
                    QSStaticText {
                        width: parent.width
                        text: model.fieldLocationWaitingBody
                        font: QSType.captionSemibold12
                        color: root.pal.muted
                    }
                    FieldCompactButtonStyle {
                        objectName: "field.home.allowLocation"
                        pal: root.pal
                        text: model.allowLocationLabel
                        Accessible.name: text
                        onClicked: model.allowLocation()
                    }
                }
            }
        }

        Item {
            id: dialBlock
            width: column.width
            height: model.dialSide + 6

            FieldCompassDial {
                id: dial
                objectName: "field.dial"
                x: (dialBlock.width - width) / 2
                y: 6
                width: model.dialSide
                height: model.dialSide
                pal: root.pal
                side: model.dialSide
                heading: model.dialHeading
                hasTarget: model.dialHasTarget
                targetBearing: model.dialTargetBearing
                showsIndex: model.showsHeading
                Accessible.ignored: true
            }

            FieldCompassReadout {
                anchors.centerIn: dial
                width: model.readoutWidth
                pal: root.pal
                model: model
            }

            // Tells assistive technology and automation that the live position is in use; it
            // draws nothing visible.
            Loader {
                active: model.hasLiveLocation
                width: dialBlock.width
                // Made by the Loader, which cannot take a bound component in this Qt: the text
                // reaches the page's model at run time.
                // qmllint disable unqualified
                sourceComponent: QSText {
                    objectName: "field.source.live"
                    text: model.livePositionLabel
                    font: QSType.fixedFont(11, Font.Normal)
                    color: "transparent"
                    singleLine: true
                    Accessible.role: Accessible.StaticText
                    Accessible.name: visible ? text : ""  // no changes sent while hidden
                }
                // qmllint enable unqualified
            }
        }

        QSStaticText {
            // The column leaves it out while hidden. No height of its own: a text works out its
            // implicit height only when first asked, and asked by its own height binding (when it
            // shows after being made hidden) it changes under that binding: a binding loop.
            objectName: "field.home.headingNote"
            visible: model.showsHeadingNote
            width: column.width
            spaceAbove: 8
            horizontalAlignment: Text.AlignHCenter
            text: model.headingUnavailableReal
            font: QSType.captionRegular12
            color: root.pal.muted
        }

        Column {
            id: targetSection
            objectName: "field.home.targetSection"
            width: column.width
            spacing: 0

            FieldCompassTargetCard {
                width: targetSection.width
                pal: root.pal
                card: model.targetCard
                bearing: model.targetBearing
                onSwitchTarget: model.switchTarget()
                onChooseTarget: model.chooseTarget()
            }
        }

        FieldCompassEnvironment {
            width: column.width
            pal: root.pal
            model: model
        }

        FieldCompassCoordinates {
            width: column.width
            pal: root.pal
            model: model
        }
    }
}
