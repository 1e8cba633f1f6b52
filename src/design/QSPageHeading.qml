import QtQuick
import Fellmark.Design

// The large title block of a scrolling tab page: title, then an optional subtitle (9 below) and
// an optional one-line position (8 below). With `dissolvesUnderToolbar` it fades out as its top
// edge rises through the top 16 px of `scrollView` (the page's Flickable).
Column {
    id: root
    required property qsPalette pal
    property alias title: titleText.text
    property string subtitle
    property string position
    property bool dissolvesUnderToolbar: false
    property Flickable scrollView: null
    property real topInScroll: 16

    function measure() {
        if (scrollView)
            topInScroll = mapToItem(scrollView, 0, 0).y
    }
    Connections {
        target: root.scrollView
        function onContentYChanged() { root.measure() }
    }
    onYChanged: measure()
    Component.onCompleted: measure()

    spacing: 0
    opacity: dissolvesUnderToolbar && scrollView ? QSFade.headingOpacity(topInScroll) : 1

    QSText {
        id: titleText
        width: root.width
        font: QSType.styled(QSType.largeTitleSemibold32, -1.6)
        color: root.pal.ink
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    // The subtitle and the position line are made while they have a text: a text made empty and
    // hidden still loads its font, which a heading of the title alone (every tab's) would load for
    // nothing before its first frame. (The lines bind to this file's ids, made by their Loaders at
    // run time.)
    // qmllint disable unqualified
    Loader {
        active: root.subtitle !== ""
        visible: active
        width: root.width
        sourceComponent: QSText {
            width: root.width
            spaceAbove: 9
            text: root.subtitle
            font: QSType.subheadlineRegular14
            color: root.pal.muted
        }
    }
    Loader {
        active: root.position !== ""
        visible: active
        width: root.width
        sourceComponent: QSText {
            width: root.width
            spaceAbove: 8
            text: root.position
            font: QSType.subheadlineRegular14
            color: root.pal.muted
            singleLine: true
        }
    }
    // qmllint enable unqualified
}
