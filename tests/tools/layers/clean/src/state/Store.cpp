#include "state/Store.h"

#include "model/Record.h"
#include <QString>
