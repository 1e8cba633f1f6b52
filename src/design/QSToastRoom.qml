pragma Singleton
import QtQml

// Where toasts may go. An open sheet whose controls reach up from the window's bottom reserves
// that height here while it shows (a Binding with `when`), and the toast stands above it instead
// of over its buttons.
QtObject {
    /// The height from the window's bottom that an open sheet's controls take; 0 with none open.
    property real bottomReserve: 0
}
