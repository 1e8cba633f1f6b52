#include "state/Store.h"
// #include "app/Commented.h" is no include
#include "model/Record.h"
#include <app/Shell.h>
