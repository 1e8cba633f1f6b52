import QtQuick
import Fellmark.Pages

// The privacy page: its section table in the shared static-page layout.
FieldLegalPage {
    kind: "privacy"
}
