pragma ComponentBehavior: Bound

import QtQuick
import Fellmark.Design
import Fellmark.State
import Fellmark.App

// The three-page onboarding, laid over the tabs on first launch.
//
// Interface for the root view:
//   pal        qsPalette   the current palette (required)
//   startPage  int         the page a new onboarding opens on, 0 for the first (default 0);
//                          QS_WELCOME_PAGE, when usable, overrides it each time the view is shown
//   finished() signal      skip, or continue on the last page. The view never hides itself: the
//                          root view stores "skerry.welcome.completed", removes the view and starts
//                          location unless denied.
// All logic lives in WelcomeModel; this file only lays out, binds and animates.
Item {
    id: root
    objectName: "welcome"

    required property qsPalette pal
    property int startPage: 0
    signal finished()
    // It covers the app: Tab stays among its own controls (KeyboardFocusGuard).
    readonly property bool holdsFocus: true

    readonly property alias model: welcome
    readonly property real side: welcome.photoSide(width, height)
    // Page changes animate, except the start page set before the first frame: one cross-fade of
    // 0.22 s ease-in-out from the page shown before (at 1 - turn) to the new page (at turn).
    property bool animates: false
    property real turn: 1
    NumberAnimation {
        id: pageTurn
        target: root
        property: "turn"
        from: 0
        to: 1
        duration: 220
        easing.type: Easing.InOutQuad
    }
    Connections {
        target: welcome
        function onPageChanged() {
            if (root.animates)
                pageTurn.restart()
        }
    }

    WelcomeModel {
        id: welcome
        // The interface language, the location availability and, on the last continue,
        // AppState.startLocation() (unless denied).
        document: AppState.document
        sensors: AppState.sensors
        onFinished: root.finished()
    }

    Component.onCompleted: {
        welcome.showPage(root.startPage)
        welcome.applyStartPageOverride()
        animates = true
    }

    Rectangle {
        anchors.fill: parent
        color: root.pal.paper
    }

    // Swipes are read on the whole area, beside the buttons.
    DragHandler {
        target: null
        dragThreshold: 8
        onActiveChanged: {
            if (!active)
                welcome.handleSwipe(centroid.position.x - centroid.pressPosition.x,
                                    centroid.position.y - centroid.pressPosition.y)
        }
    }

    Column {
        id: top
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width
        spacing: 0

        // Header: the wordmark centred, back (or its empty square) and skip on one row.
        Item {
            width: parent.width
            height: 8 + Math.max(44, skip.height)

            QSText {
                anchors.centerIn: headerRow
                text: "FELLMARK"
                font: QSType.styled(QSType.captionBold12, 3)
                color: root.pal.muted
                singleLine: true
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            Row {
                id: headerRow
                x: 16
                y: 8
                width: parent.width - 32
                height: 44

                QSLightButton {
                    id: backButton
                    function accessiblePressAction() { if (backButton.enabled) backButton.clicked() }
                    QSFocusRing { pal: root.pal; control: backButton }
                    objectName: "welcome.back"
                    width: 44
                    height: 44
                    enabled: welcome.showsBack
                    opacity: welcome.showsBack ? 1 : 0
                    Accessible.ignored: !welcome.showsBack
                    Accessible.name: welcome.backLabel
                    QSIcon {
                        anchors.centerIn: parent
                        name: "chevron.left"
                        size: 20
                        weight: Font.Medium
                        color: root.pal.ink
                    }
                    onClicked: welcome.back()
                }

                Item {
                    width: Math.max(8, headerRow.width - backButton.width - skip.width)
                    height: 1
                }

                QSLightButton {
                    id: skip
                    function accessiblePressAction() { if (skip.enabled) skip.clicked() }
                    QSFocusRing { pal: root.pal; control: skip }
                    objectName: "welcome.skip"
                    width: Math.max(54, skipLabel.implicitWidth + 16)
                    height: 44
                    text: welcome.skipLabel
                    Accessible.name: text
                    QSText {
                        id: skipLabel
                        anchors.fill: parent
                        text: skip.text
                        font: QSType.subheadlineSemibold14Alias1
                        color: root.pal.ink
                        opacity: skip.down ? 0.55 : 1
                        singleLine: true
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: welcome.skip()
                }
            }
        }

        Item {
            width: 1
            height: 14
        }

        // The photo with the page's drawing; decorative, so hidden from accessibility.
        Item {
            id: photoFrame
            anchors.horizontalCenter: parent.horizontalCenter
            width: root.side
            height: 0.96 * root.side
            Accessible.ignored: true

            QSShadow {
                anchors.fill: parent
                anchors.margins: -bleed
                radius: 25
                color: Qt.rgba(0, 0, 0, 0.1)
                blur: 20
                offsetY: 10
            }
            WelcomePhoto {
                anchors.fill: parent
                part: "picture"
                lineColor: root.pal.line
            }
            // Across a page change the leaving page's drawing fades out as the new one fades in;
            // markers stay inside the photo, so neither needs a clip of its own.
            WelcomePhoto {
                objectName: "welcome.drawing"
                anchors.fill: parent
                part: "overlay"
                page: welcome.page
                opacity: root.turn
            }
            WelcomePhoto {
                objectName: "welcome.drawing.leaving"
                anchors.fill: parent
                part: "overlay"
                page: welcome.previousPage
                opacity: 1 - root.turn
                visible: root.turn < 1
            }
        }

        // The page's title and text, indented 12 within the photo's width; the leaving page's
        // fade out over them.
        Item {
            x: photoFrame.x + 12
            width: Math.max(0, root.side - 12)
            height: pageText.height

            WelcomePageText {
                id: pageText
                width: parent.width
                pal: root.pal
                title: welcome.title
                copy: welcome.copy
                current: true
                opacity: root.turn
            }
            WelcomePageText {
                width: parent.width
                pal: root.pal
                title: welcome.previousTitle
                copy: welcome.previousCopy
                current: false
                opacity: 1 - root.turn
                visible: root.turn < 1
            }
        }
    }

    // Footer: the dots, the continue button and a clear gap, pinned to the bottom.
    Column {
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(460, root.width) - 52
        spacing: 10

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            Repeater {
                model: welcome.pageCount
                QSLightButton {
                    id: dot
                    function accessiblePressAction() { if (dot.enabled) dot.clicked() }
                    QSFocusRing { pal: root.pal; control: dot }
                    required property int index
                    readonly property bool current: index === welcome.page
                    objectName: welcome.dotName(index)
                    width: 44
                    height: 44
                    Accessible.name: welcome.dotLabel(index)
                    Accessible.selected: current
                    Rectangle {
                        anchors.centerIn: parent
                        height: 7
                        radius: 3.5
                        width: dot.current ? 22 : 7
                        color: dot.current ? root.pal.accent
                                           : Qt.rgba(root.pal.muted.r, root.pal.muted.g, root.pal.muted.b, 0.62)
                        Behavior on width {
                            enabled: root.animates
                            NumberAnimation { duration: 220; easing.type: Easing.InOutQuad }
                        }
                        Behavior on color {
                            enabled: root.animates
                            ColorAnimation { duration: 220; easing.type: Easing.InOutQuad }
                        }
                    }
                    onClicked: welcome.showPage(index)
                }
            }
        }

        QSLightButton {
            id: continueButton
            function accessiblePressAction() { if (continueButton.enabled) continueButton.clicked() }
            QSFocusRing { pal: root.pal; control: continueButton }
            objectName: "welcome.continue"
            width: parent.width
            height: Math.max(52, continueLabel.implicitHeight + 16)
            text: welcome.continueLabel
            Accessible.name: text
            QSShape {
                anchors.fill: parent
                radius: 15
                fill: root.pal.accent
                opacity: continueButton.down ? 0.85 : 1
            }
            QSText {
                id: continueLabel
                anchors.fill: parent
                text: continueButton.text
                font: QSType.headlineSemibold17Alias3
                color: root.pal.onAccent
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: welcome.advance()
        }

        Item {
            width: 1
            height: 44
        }
    }
}
