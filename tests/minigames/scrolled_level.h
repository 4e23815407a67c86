#pragma once
// The old name of levelscript's level opening, kept for the tests that still include it.
#include "level_script.h"

namespace scrolledlevel = levelscript;
