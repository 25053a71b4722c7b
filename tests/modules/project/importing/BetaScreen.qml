import QtQuick
import Qelt.Alpha

AlphaScreen {}
