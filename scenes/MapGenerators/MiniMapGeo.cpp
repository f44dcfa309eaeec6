// The geographic minimap: source copied from the main geo layer, recentring on a world
// point, and clicks turned into world points.
#include "scenes/MapGenerators/MiniMapGeo.h"

#include "engine/input/InputEvents.h"
#include "engine/input/Keys.h"
#include "src/global_var.h"
#include "src/lib/Lib_Map.h"

using mx::Variant;
using mx::Vector2;

// Keeps a small terrain layer matched to the main one and converts between its tiles and world
// points. An update first compares the sources and copies them over if they differ, then moves the
// layer's window and redraws. Clicks go the other way, from panel pixel to tile to world point,
// and leave as a signal. Both paths do nothing if the child layer is absent.
MX_REGISTER_CLASS(MiniMapGeo)
void MiniMapGeo::_bind(mx::ClassBinder<MiniMapGeo>& b) {
    b.property("tileMapGeo", &MiniMapGeo::tileMapGeo);
    b.method("updateTileMapAll", &MiniMapGeo::updateTileMapAll, {Variant()});
    b.method("_on_MiniMapGeo_gui_input", &MiniMapGeo::_on_MiniMapGeo_gui_input);
    b.signal("_on_worldPointClick", {"worldPoint"});
    b.ready(&MiniMapGeo::_ready);
}

void MiniMapGeo::_ready() { tileMapGeo = dynamic_cast<Lib_Map*>(get_node("TileMap_Geo")); }

void MiniMapGeo::updateTileMapAll(const Variant& worldPoint) {
    Lib_Map* layer = tileMapGeo.get();
    if (!layer) return;
    global_var* g = get_global_var();
    Lib_Map* main = g ? dynamic_cast<Lib_Map*>(g->mapGeoNode.get()) : nullptr;
    if (main && main != layer) {
        // Until the main layer is set up there is no source to copy, so the call ends here, even
        // when a world point was given.
        if (!main->inited) return;
        // The seed counts only if the main layer is generated, and the editor map only if it is
        // built from one; a leftover value in the unused mode causes no reset.
        bool other_seed = main->procgen_build && layer->procgen_seed != main->procgen_seed;
        bool other_editor = main->editorgen_build && layer->TileMap_Editor_node.get() != main->TileMap_Editor_node.get();
        // The reset is kept to a real change of source, so plain recentring does not rebuild the
        // layer's setup.
        if (other_seed || other_editor) {
            layer->reset();
            layer->editorgen_build = main->editorgen_build;
            layer->TileMap_Editor_node = main->TileMap_Editor_node.get();
            layer->procgen_build = main->procgen_build;
            layer->procgen_octaves = main->procgen_octaves;
            layer->procgen_set_seed(main->procgen_seed);
            layer->disabled = false;
        }
    }
    // The default argument is nil, so a call without a point only brings the source in step and
    // does not redraw.
    if (worldPoint.get_type() != Variant::VECTOR2) return;
    Vector2 p = worldPoint.to_vector2();
    Vector2 t = layer->worldCoords2tileRelCoord(p.x, p.y);
    // The offset is the window's first tile, so half the window is taken off to put the point in
    // the middle: tile 40 with a half size of 16 starts at 24.
    layer->tile_offset_x = int(t.x) - layer->halfCell_quadrant_size;
    layer->tile_offset_y = int(t.y) - layer->halfCell_quadrant_size;
    layer->updateTileMapAll();
}

void MiniMapGeo::_on_MiniMapGeo_gui_input(const Variant& event) {
    auto* mb = dynamic_cast<mx::InputEventMouseButton*>(event.to_object());
    // Only the first press of the left button counts; releases, repeats and other buttons are
    // dropped.
    if (!mb || !mb->pressed || mb->is_echo() || mb->button_index != mx::BUTTON_LEFT) return;
    Lib_Map* layer = tileMapGeo.get();
    if (!layer) return;
    // The event position is a pixel and the layer works in tiles, so the point is found in two
    // steps through the layer's own conversions.
    Vector2 t = layer->pixel2tileRelativeCoord(mb->position.x, mb->position.y);
    emit_signal("_on_worldPointClick", layer->tileRelCoord2WorldCoords(t.x, t.y));
}
