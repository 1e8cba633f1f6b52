#include "screens/field/TrailModel.h"
#include "state/AppState.h"
