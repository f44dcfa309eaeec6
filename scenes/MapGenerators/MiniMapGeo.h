// `MiniMapGeo`: the geographic minimap, a framed panel on the user-interface layer showing
// the generated terrain around the current view at its own scale through its own terrain
// generator "TileMap_Geo". It keeps that layer's source in step with the scene's main geo
// layer, redraws it centred on a world point when asked, and reports a click on the panel as
// a world point.
#pragma once

#include "engine/ui/NinePatchRect.h"

class Lib_Map;

class MiniMapGeo : public mx::NinePatchRect {
    MX_CLASS(MiniMapGeo, mx::NinePatchRect)
public:
    mx::WeakRef<Lib_Map> tileMapGeo;

    // Brings the layer in step with the main geo layer and, given a world point (a Vector2),
    // redraws it centred there.
    void updateTileMapAll(const mx::Variant& worldPoint);
    // The panel's input handler, wired in the scene to its gui_input event.
    void _on_MiniMapGeo_gui_input(const mx::Variant& event);

private:
    void _ready();
};
