import QtQuick
import Fellmark.Pages

// The terms page: its section table in the shared static-page layout.
FieldLegalPage {
    kind: "terms"
}
