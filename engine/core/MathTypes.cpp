// Colour parsing and rectangle helpers.
#include "engine/core/MathTypes.h"
