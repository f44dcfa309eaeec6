// Polygon geometry: operations on polygons given as lists of 2D points.
#include "src/lib/Lib_geometry.h"
