import QtQuick

// A text a screen reader reads on its own, as static text in the interface language: a title, a
// body, a figure that belongs to no control. Hidden (a page of another tab, a closed overlay) it
// has no name, so a text that follows the readings while it does not show sends no changes.
QSText {
    Accessible.role: Accessible.StaticText
    Accessible.name: visible ? text : ""
}
