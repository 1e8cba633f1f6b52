#pragma once

#include "services/Geo.h"
