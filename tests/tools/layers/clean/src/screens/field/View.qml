import QtQuick
import Fellmark.Design
import Fellmark.Pages

Item {}
