import QtQuick
import Fellmark.Field

Item {}
