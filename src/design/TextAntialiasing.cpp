/*
 * Defaults one scene graph environment variable to grey; a variable set to empty counts as unset.
 */
#include "design/TextAntialiasing.h"

#include <QByteArray>
#include <QtGlobal>

void chooseGreyTextAntialiasing()
{
    if (qEnvironmentVariableIsEmpty("QSG_DISTANCEFIELD_ANTIALIASING"))
        qputenv("QSG_DISTANCEFIELD_ANTIALIASING", "gray");
}
