import QtQuick
import Fellmark.App
import Fellmark.Field
import Fellmark.State

Item {}
