// `TerrainDemo`: generated terrain around the camera with the geographic minimap: the land
// is drawn again around the view each time it crosses into another half-screen block, the
// minimap recentres on it, and a click on the minimap moves the view there.
#pragma once

#include "scenes/Demo/MapViewDemo.h"

class TerrainDemo : public MapViewDemo {
    MX_CLASS(TerrainDemo, MapViewDemo)
public:
    void _on_Scene_Loaded();
    void _on_Camera2D__on_ChangeLoc(mx::Vector2 last, mx::Vector2 now);
    void _on_MiniMapGeo__on_worldPointClick(mx::Vector2 worldPoint);
    // The world point at the centre of the view, in the generator's world coordinates.
    mx::Variant viewWorldPoint() const;
};
