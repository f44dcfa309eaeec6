// The compass of the maps: direction names and bearings shared by the 2D map `Map` and its
// 3D twin `Map3D`, which each add their own direction vectors.
#pragma once

#include "engine/core/Variant.h"

struct MapDirections {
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
};
