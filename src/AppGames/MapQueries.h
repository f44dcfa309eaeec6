// What the 2D map `Map` and its 3D twin `Map3D` do alike: the containers, the look-ups by
// name, near a position and at a cell, point or distance, the city names, the selection,
// the state dictionary, the background sizing and the shared ready steps. The templates
// take the map (for its cell conversion and rules) and work in its own vector type: a 2D
// map finds things by Vector2 positions and cells, a 3D map by Vector3 ones.
#pragma once

#include <cmath>
#include <type_traits>

#include "engine/spatial/Node3D.h"
#include "scenes/UI/UiWidgetSupport.h"
#include "src/AppGames/MapDirections.h"
#include "src/AppGames/Map_support.h"

namespace map_queries {

// ---- nodes the maps read ------------------------------------------------------------------

// A node member of global_var by name (a container, the background), or nullptr.
mx::Node* global_node(const char* member);
// The geographic layer, when it is a terrain generator.
mx::Node* geo_layer();
// Parent name, "\", the map's name and ":Map:".
mx::String log_prefix(const mx::Node* map);

// ---- containers ---------------------------------------------------------------------------

mx::Array children(const char* member);
// The children, or null when the scene has no such container.
mx::Variant children_or_null(const char* member);
// The buildings container, else the map's own "MapBuildings" child.
mx::Array buildings(const mx::Node* map);
void add_to(const char* member, mx::Node* node);
// Detaches the node when it is under the container; it is not freed.
void remove_from(const char* member, mx::Node* node);

// ---- by name --------------------------------------------------------------------------------

mx::Node* player_named(const mx::Variant& name);
mx::Node* unit_named(const mx::Variant& name);
// The first node of the list whose getName() (else node name) is the name and that is alive.
mx::Node* first_named_alive(const mx::Array& list, const mx::Variant& name);

// ---- positions ------------------------------------------------------------------------------

template <class Vec>
Vec position_of(mx::Node* n);
template <>
inline mx::Vector2 position_of<mx::Vector2>(mx::Node* n) { return map_support::node_position(n); }
template <>
inline mx::Vector3 position_of<mx::Vector3>(mx::Node* n) {
    if (n->has_method("getPosition")) return n->call("getPosition").to_vector3();
    if (auto* n3 = dynamic_cast<mx::Node3D*>(n)) return n3->get_global_translation();
    return n->get("translation").to_vector3();
}

// A cell given as one vector must be whole; anything else is no cell.
inline bool whole_cell(mx::Vector2 c) { return std::floor(c.x) == c.x && std::floor(c.y) == c.y; }
inline bool whole_cell(mx::Vector3 c) { return whole_cell(mx::Vector2(c.x, c.y)) && std::floor(c.z) == c.z; }

// ---- near a position and at a cell, point or distance ---------------------------------------

// The nodes whose world distance d from pos has from <= d <= to (disabled and dead ones too).
template <class Vec>
mx::Array near(const mx::Array& list, Vec pos, double to, double from, bool first_only) {
    mx::Array out;
    for (const mx::Variant& v : list) {
        mx::Node* n = map_support::as_node(v);
        if (!n) continue;
        const double d = position_of<Vec>(n).distance_to(pos);
        if (d >= from && d <= to) {
            out.push_back(v);
            if (first_only) break;
        }
    }
    return out;
}
inline mx::Node* first_of(const mx::Array& a) { return a.empty() ? nullptr : map_support::as_node(a[0]); }

enum class Test { Distance, Coord, Bounds };

// The first enabled (and, with need_alive, alive) node passing the test: within `distance`
// of the point, on the cell `point`, or holding the point in its bounds; with skip_plain a
// node without bounds is passed over.
template <class M, class Vec>
mx::Node* first_matching(const M& map, const mx::Array& list, bool need_alive, Test test, Vec point,
                         double distance = 0, bool skip_plain = false) {
    if (test == Test::Coord && (!whole_cell(point) || !map.isValidMapCell(int64_t(point.y), int64_t(point.x))))
        return nullptr;
    for (const mx::Variant& v : list) {
        mx::Node* n = map_support::as_node(v);
        if (!n || !map_support::is_enabled(n) || (need_alive && !map_support::is_alive(n))) continue;
        bool hit = false;
        switch (test) {
            case Test::Distance: hit = position_of<Vec>(n).distance_to(point) <= distance; break;
            case Test::Coord: hit = map.world_to_map(position_of<Vec>(n)) == point; break;
            case Test::Bounds:
                if (skip_plain && !n->has_method("is_inside_bounds")) continue;
                hit = n->has_method("is_inside_bounds") && n->call("is_inside_bounds", point).to_bool();
                break;
        }
        if (hit) return n;
    }
    return nullptr;
}

// For each unit, in order, the cell of its position.
template <class M>
mx::Array unit_cells(const M& map) {
    using Vec = std::remove_cv_t<decltype(M::DIR_N)>;
    mx::Array out;
    for (const mx::Variant& v : children("unitArmyNodeContainer"))
        if (mx::Node* n = map_support::as_node(v)) out.push_back(map.world_to_map(position_of<Vec>(n)));
    return out;
}

// ---- city names -----------------------------------------------------------------------------

// A line of the file not handed out before, appended to `used`; "" without a file, when the
// file cannot be read or when every name is in use.
mx::String city_name(const mx::String& file, mx::Array& used, const mx::String& prefix);

// ---- selection ------------------------------------------------------------------------------

// The selected actor's, item's or cell's position, in that order, else the selected position.
template <class M>
mx::Variant selection_pos(const M& map) {
    using Vec = std::remove_cv_t<decltype(M::DIR_N)>;
    for (mx::Node* n : {map.userSelectedUnit.get(), map.userSelectedObject.get(), map.userSelectedMapCell.get()})
        if (n) return position_of<Vec>(n);
    return map.userSelectedPos;
}

// Tells the selected actor, item and cell they are deselected and forgets the position.
template <class M>
void deselect_all(M& map) {
    mx::print_line("Map:deselectAllUserSelected()");
    if (mx::Node* u = map.userSelectedUnit.get(); u && u->has_method("_deselectUnit")) u->call("_deselectUnit");
    if (mx::Node* o = map.userSelectedObject.get(); o && o->has_method("_deselectObject")) o->call("_deselectObject");
    if (mx::Node* c = map.userSelectedMapCell.get(); c && c->has_method("_deselectMapCell")) c->call("_deselectMapCell");
    map.userSelectedPos = mx::Variant();
}

// Forgets a dying actor wherever it is selected; the selected unit also leaves the controller.
template <class M>
void forget_dead(M& map, mx::Node* actor) {
    if (map.userSelectedUnit.get() == actor) {
        mx::print_line("Map:spriteIsDead():" + actor->get_name() + " map.userSelectedUnit cleaning");
        map.userSelectedUnit.reset();
        if (global_var* g = get_global_var()) g->setController(nullptr);
        if (actor->has_method("_deselectUnit")) actor->call("_deselectUnit");
    }
    if (map.userSelectedObject.get() == actor) map.userSelectedObject.reset();
    if (map.userSelectedMapCell.get() == actor) map.userSelectedMapCell.reset();
}

// ---- state ----------------------------------------------------------------------------------

// The state dictionary's first keys: "filename", "name", "type" = "Map", "parent".
mx::Dictionary state_start(const mx::Node* map);
// Writes "pos_x", "pos_y" and, with a terrain generator, its seed and octaves.
void write_state(mx::Dictionary& d, double x, double y);
// Copies every key of `data` into `d`; false (with one log line) when it lacks a position.
bool copy_state(mx::Dictionary& d, const mx::Dictionary& data, const mx::String& prefix);
// Resets, re-seeds and redraws the terrain generator, when there is one.
void restore_geo(const mx::Dictionary& d);

// A reset's common part: `inited` cleared, the city names and the point-of-interest,
// consumer and work lists emptied.
template <class M>
void reset_lists(M& map) {
    map.inited = false;
    map.buildingCity_used_names.clear();
    for (mx::Array* a : {&map.cells_pointOfInterest_Grass, &map.cells_pointOfInterest_Grass2,
                         &map.cells_pointOfInterest_Water, &map.cells_pointOfInterest_Forest,
                         &map.cells_pointOfInterest_Hill, &map.cells_pointOfInterest_Mountain,
                         &map.cells_pointOfInterest_City, &map.cells_resource_consumer_Food,
                         &map.cells_resource_consumer_Fish, &map.cells_resource_consumer_Wood,
                         &map.cells_resource_consumer_Meat, &map.cells_resource_consumer_Mineral,
                         &map.cells_resource_consumer_Production, &map.tmp_update_pointOfInterest_Grass,
                         &map.tmp_update_pointOfInterest_Grass2, &map.tmp_update_pointOfInterest_Water,
                         &map.tmp_update_pointOfInterest_Forest, &map.tmp_update_pointOfInterest_Hill,
                         &map.tmp_update_pointOfInterest_Mountain})
        a->clear();
}

template <class M>
mx::String debug_line(const M& map) {
    return "Map:build " + std::to_string(map.getRowCount()) + "x" + std::to_string(map.getColCount()) +
           " obstacles=" + std::to_string(map.obstacles.size());
}

// ---- background and ready -------------------------------------------------------------------

// Puts the texture on the background, sizes it by its scale, sets `map_size` to the whole
// cells of `cell` (width, height) that fit (refused above MAP_SIZE_MAX a side), and sizes and
// hides the colour rectangle. False without a background or texture.
bool fit_background(const mx::String& prefix, const mx::Variant& texture, mx::Vector2 cell, mx::Vector2& map_size);
// The background's texture, when it is visible and has one and the map sizes from it.
mx::Variant background_texture(bool force_map_size, bool force_background_size);

// The last ready steps, the same on both maps: the point-of-interest distances, the state
// dictionary filled once, the navigation child and the dead-actor listeners.
template <class M>
void ready_tail(M& map, double cell_width) {
    map.min_distQ_poi = map.rangeDistMapCellResource * map.rangeDistMapCellResource - 1;
    map.min_dist_poi_px = map.rangeDistMapCellResource * cell_width - cell_width / 2;
    map.data_dict = state_start(&map);
    map.get_state();
    map.navgation2D_node = map.get_node("Navigation2D");
    ui_kit::join_dead_listeners(&map);
}

}  // namespace map_queries
