#include "app/AppShell.h"
#include "state/AppState.h"
