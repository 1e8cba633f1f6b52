import QtQuick
import Fellmark.Pages

// The help page: its section table in the shared static-page layout.
FieldLegalPage {
    kind: "help"
}
