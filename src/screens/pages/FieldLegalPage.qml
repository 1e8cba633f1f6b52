import QtQuick
import Fellmark.Design
import Fellmark.State
import Fellmark.Pages

// One static text page (`kind`: "help", "privacy" or "terms") in the pushed-page frame: the
// title in the bar only, then the subtitle, a hairline and the sections. Every text comes from
// FieldLegalPageModel in the interface language.
PushedPageFrame {
    id: page
    required property string kind
    title: legal.title
    backLabel: legal.back
    topPadding: 20
    bottomPadding: 26

    FieldLegalPageModel {
        id: legal
        document: AppState.document
        page: page.kind
    }

    QSStaticText {
        objectName: "legal.subtitle"
        width: parent.width
        spaceBelow: 18
        text: legal.subtitle
        font: QSType.subheadlineRegular14
        color: page.pal.muted
        lineSpacing: 4
    }
    QSLine {
        width: parent.width
        color: page.pal.line
    }
    LegalSectionList {
        width: parent.width
        pal: page.pal
        sections: legal.sections
    }
}
