// The generated-terrain demo script.
#include "scenes/Demo/TerrainDemo.h"

#include "src/global_var.h"
#include "src/lib/Lib_Map.h"

using mx::Variant;
using mx::Vector2;

// Keeps generated land and its minimap in step with the camera. A camera move redraws the land and
// then recentres the minimap on the world point in view; a minimap click goes the other way,
// turning a world point into a pixel for the camera to move to.
MX_REGISTER_CLASS(TerrainDemo)
void TerrainDemo::_bind(mx::ClassBinder<TerrainDemo>& b) {
    b.method("_on_Scene_Loaded", &TerrainDemo::_on_Scene_Loaded);
    b.method("_on_Camera2D__on_ChangeLoc", &TerrainDemo::_on_Camera2D__on_ChangeLoc);
    b.method("_on_MiniMapGeo__on_worldPointClick", &TerrainDemo::_on_MiniMapGeo__on_worldPointClick);
    b.method("viewWorldPoint", &TerrainDemo::viewWorldPoint);
}

namespace {
Lib_Map* geo() {
    global_var* g = get_global_var();
    return g ? dynamic_cast<Lib_Map*>(g->mapGeoNode.get()) : nullptr;
}
mx::Node* minimap() {
    global_var* g = get_global_var();
    return g ? g->screenMiniMapGeo.get() : nullptr;
}
}  // namespace

// Goes from the camera's centre pixel to a relative tile, then to world coordinates; the result is
// an empty Variant when the map or camera is missing.
Variant TerrainDemo::viewWorldPoint() const {
    Lib_Map* m = geo();
    mx::Node* cam = camera();
    if (!m || !cam) return Variant();
    Vector2 c = cam->call("get_global_center_position").to_vector2();
    Vector2 t = m->pixel2tileRelativeCoord(c.x, c.y);
    return m->tileRelCoord2WorldCoords(t.x, t.y);
}

void TerrainDemo::_on_Scene_Loaded() {
    if (global_var* g = get_global_var()) g->GAME_PAUSE = false;
    if (mx::Node* mini = minimap()) mini->call("updateTileMapAll", viewWorldPoint());
}

void TerrainDemo::_on_Camera2D__on_ChangeLoc(Vector2, Vector2) {
    if (Lib_Map* m = geo()) m->updateTileMapAll();
    if (mx::Node* mini = minimap()) mini->call("updateTileMapAll", viewWorldPoint());
}

void TerrainDemo::_on_MiniMapGeo__on_worldPointClick(Vector2 w) {
    Lib_Map* m = geo();
    mx::Node* cam = camera();
    if (!m || !cam) return;
    Vector2 t = m->worldCoords2tileRelCoord(w.x, w.y) - Vector2(m->tile_offset_x, m->tile_offset_y);
    // Reset before moveTo, so the new move is requested after the camera's reset.
    cam->call("resetNoAnim");
    cam->call("moveTo", m->tileRelativeCoord2Pixel(t.x, t.y));
}
