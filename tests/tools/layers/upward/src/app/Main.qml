import QtQuick
import Fellmark.Elsewhere

Item {}
