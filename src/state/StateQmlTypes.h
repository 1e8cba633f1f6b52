#pragma once
// QML names given in Fellmark.State to the records of the lower layers, as value types: a place
// (qsPlace), a trip (qsTrip) and a location fix (qsLocationFix). The records themselves are gadgets; these declarations only name
// them, so that the model and service layers need no QML.

#include "model/QSPlace.h"
#include "model/QSTrip.h"
#include "services/LocationFix.h"

#include <QtQml/qqml.h>

struct QSPlaceForeign {
    Q_GADGET
    QML_FOREIGN(QSPlace)
    QML_VALUE_TYPE(qsPlace)
};

struct QSTripForeign {
    Q_GADGET
    QML_FOREIGN(QSTrip)
    QML_VALUE_TYPE(qsTrip)
};

struct LocationFixForeign {
    Q_GADGET
    QML_FOREIGN(LocationFix)
    QML_VALUE_TYPE(qsLocationFix)
};
