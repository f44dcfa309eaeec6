// The constants of the maps: the compass names and bearings shared by the 2D map `Map` and
// its 3D twin `Map3D` (which each add their own direction vectors), the adjacency distance
// and the largest map side.
#pragma once

#include "engine/core/Variant.h"

struct MapDirections {
    inline static const mx::String UNKNOWN = "Unknown";
    inline static const mx::String DIRECTION_UNKNOWN = "UNKNOWN";
    inline static const mx::String DIRECTION_N = "N";
    inline static const mx::String DIRECTION_NE = "NE";
    inline static const mx::String DIRECTION_E = "E";
    inline static const mx::String DIRECTION_SE = "SE";
    inline static const mx::String DIRECTION_S = "S";
    inline static const mx::String DIRECTION_SO = "SO";
    inline static const mx::String DIRECTION_O = "O";
    inline static const mx::String DIRECTION_NO = "NO";
    static constexpr int DIRECTION_DEGREE_UNKNOWN = -1, DIRECTION_DEGREE_N = 0, DIRECTION_DEGREE_NE = 45,
                         DIRECTION_DEGREE_E = 90, DIRECTION_DEGREE_SE = 135, DIRECTION_DEGREE_S = 180,
                         DIRECTION_DEGREE_SO = 225, DIRECTION_DEGREE_O = 270, DIRECTION_DEGREE_NO = 315;
    // The largest squared cell distance of two adjacent cells.
    static constexpr int DISTANCEQ_ADJACENTMAPTILES = 2;
    // The largest map the build or the background accepts, per side.
    static constexpr int MAP_SIZE_MAX = 4096;

    // The names and bearings from UNKNOWN clockwise from N.
    mx::Array get_DIRECTION_ARRAY() const {
        return mx::Array{DIRECTION_UNKNOWN, DIRECTION_N, DIRECTION_NE, DIRECTION_E, DIRECTION_SE,
                         DIRECTION_S,       DIRECTION_SO, DIRECTION_O, DIRECTION_NO};
    }
    mx::Array get_DIRECTION_DEGREE_ARRAY() const {
        return mx::Array{DIRECTION_DEGREE_UNKNOWN, DIRECTION_DEGREE_N,  DIRECTION_DEGREE_NE,
                         DIRECTION_DEGREE_E,       DIRECTION_DEGREE_SE, DIRECTION_DEGREE_S,
                         DIRECTION_DEGREE_SO,      DIRECTION_DEGREE_O,  DIRECTION_DEGREE_NO};
    }
};
