// Polygon geometry: operations on polygons given as lists of 2D points.
#pragma once
