// The terrain generator: window passes over noise or an editor layer, the autotile
// sub-layers, the per-main-cell count matrix and the point-of-interest lists.
#include "src/lib/Lib_Map.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Print.h"
#include "engine/ui/Control.h"
#include "src/Singletons.h"
#include "src/global_var.h"
#include "src/lib/Lib_math.h"

using mx::Array;
using mx::Dictionary;
using mx::String;
using mx::Variant;
using mx::Vector2;

namespace {
// Noise coordinates per feature: with the default scale of 2 cells per unit, hills and lakes
// come some twenty cells across.
constexpr double NOISE_PERIOD = 10.0;
// The position in this list is the Sub value, the index into sub_ and the index into want in
// generate_cell, so names and enum have to be changed together. The order also runs from the
// bottom layer to the top one.
const char* SUB_LAYER_NAMES[5] = {"TileMap_Water", "TileMap_Grass", "TileMap_Forest", "TileMap_Hill", "TileMap_Mountain"};
enum Sub { S_WATER, S_GRASS, S_FOREST, S_HILL, S_MOUNTAIN };
}  // namespace

MX_REGISTER_CLASS(Lib_Map)
void Lib_Map::_bind(mx::ClassBinder<Lib_Map>& b) {
    b.ready(&Lib_Map::_ready);
    b.property("DEBUG", &Lib_Map::DEBUG);
    b.property("disabled", &Lib_Map::disabled);
    b.property("editorgen_build", &Lib_Map::editorgen_build);
    b.property("editorgen_scale", &Lib_Map::editorgen_scale);
    b.property("procgen_build", &Lib_Map::procgen_build);
    b.property("procgen_seed", &Lib_Map::procgen_seed);
    b.property("procgen_octaves", &Lib_Map::procgen_octaves);
    b.property("procgen_scale", &Lib_Map::procgen_scale);
    b.property("draw_map_useQuadrantPivotPointRef", &Lib_Map::draw_map_useQuadrantPivotPointRef);
    b.property("tile_offset_x", &Lib_Map::tile_offset_x);
    b.property("tile_offset_y", &Lib_Map::tile_offset_y);
    b.property("force_globMap_size", &Lib_Map::force_globMap_size);
    b.property("force_screenRes_size", &Lib_Map::force_screenRes_size);
    b.property("force_parent_size", &Lib_Map::force_parent_size);
    b.property("force_cell_repaint", &Lib_Map::force_cell_repaint);
    b.property("draw_autotile_mode", &Lib_Map::draw_autotile_mode);
    b.property("draw_visibleTiles_mode", &Lib_Map::draw_visibleTiles_mode);
    b.property("create_pointOfInterest_array", &Lib_Map::create_pointOfInterest_array);
    b.property("create_tmp_update_matrix", &Lib_Map::create_tmp_update_matrix);
    b.property("cell_quadrant_size", &Lib_Map::cell_quadrant_size);
    b.property("halfCell_quadrant_size", &Lib_Map::halfCell_quadrant_size);
    b.property("inited", &Lib_Map::inited);
    b.property("quadrantPivot", &Lib_Map::quadrantPivot);
    b.property("TileMap_Editor_node", &Lib_Map::TileMap_Editor_node);
    b.property("cell_type_array", &Lib_Map::cell_type_array);
    b.property("cell_type_array_indexes", &Lib_Map::cell_type_array_indexes);
    b.property("map_cell_type_elem_array_size", &Lib_Map::get_map_cell_type_elem_array_size);
    b.property("pointOfInterest_Grass", &Lib_Map::pointOfInterest_Grass);
    b.property("pointOfInterest_Grass2", &Lib_Map::pointOfInterest_Grass2);
    b.property("pointOfInterest_Water", &Lib_Map::pointOfInterest_Water);
    b.property("pointOfInterest_Forest", &Lib_Map::pointOfInterest_Forest);
    b.property("pointOfInterest_Hill", &Lib_Map::pointOfInterest_Hill);
    b.property("pointOfInterest_Mountain", &Lib_Map::pointOfInterest_Mountain);
    b.property("map_cell_type_count_matrix", &Lib_Map::map_cell_type_count_matrix);
    b.property("map_tileset_globMap_startPx", &Lib_Map::map_tileset_globMap_startPx);
    b.property("map_tileset_globMap_startRelative", &Lib_Map::map_tileset_globMap_startRelative);
    b.property("map_tileset_globMap_endRelative", &Lib_Map::map_tileset_globMap_endRelative);
    b.property("updatedMapQuadrants", &Lib_Map::updatedMapQuadrants);
    b.method("updateTileMapAll", &Lib_Map::updateTileMapAll);
    b.method("updateTileMap", &Lib_Map::updateTileMap);
    b.method("get_cell", &Lib_Map::get_cell);
    b.method("buildFromTileMapEditor", &Lib_Map::buildFromTileMapEditor);
    b.method("buildFromProceduralGenerator", &Lib_Map::buildFromProceduralGenerator);
    b.method("updateMapCellTypeCountMatrix", &Lib_Map::updateMapCellTypeCountMatrix);
    b.method("initQuadrantSize", &Lib_Map::initQuadrantSize);
    b.method("reset", &Lib_Map::reset);
    b.method("procgen_set_seed", &Lib_Map::procgen_set_seed);
    b.method("procgen_get_seed", &Lib_Map::procgen_get_seed);
    b.method("pixel2tileRelativeCoord", &Lib_Map::pixel2tileRelativeCoord);
    b.method("tileRelativeCoord2Pixel", &Lib_Map::tileRelativeCoord2Pixel);
    b.method("tileRelCoord2WorldCoords", &Lib_Map::tileRelCoord2WorldCoords);
    b.method("worldCoords2tileRelCoord", &Lib_Map::worldCoords2tileRelCoord);
    b.method("getMapCellTypeCount", &Lib_Map::getMapCellTypeCount);
    // Static functions, so they are bound through a lambda that unpacks the arguments; one left
    // out counts as the zero vector.
    b.method_v("getDistanceMapQ", [](Lib_Map&, const Array& a) {
        return Variant(getDistanceMapQ(a.get(0, Vector2()).to_vector2(), a.get(1, Vector2()).to_vector2()));
    });
    b.method_v("getDistanceMap", [](Lib_Map&, const Array& a) {
        return Variant(getDistanceMap(a.get(0, Vector2()).to_vector2(), a.get(1, Vector2()).to_vector2()));
    });
    b.method("_on_ButtonMapInterfaceIncrease_button_up", &Lib_Map::_on_ButtonMapInterfaceIncrease_button_up);
    b.method("_on_ButtonMapInterfaceDecrease_button_up", &Lib_Map::_on_ButtonMapInterfaceDecrease_button_up);
    b.method("_on_ButtonMapTileIncrease_button_up", &Lib_Map::_on_ButtonMapTileIncrease_button_up);
    b.method("_on_ButtonMapTileDecrease_button_up", &Lib_Map::_on_ButtonMapTileDecrease_button_up);
    b.method("_on_ButtonMapScaleIncrease_button_up", &Lib_Map::_on_ButtonMapScaleIncrease_button_up);
    b.method("_on_ButtonMapScaleDecrease_button_up", &Lib_Map::_on_ButtonMapScaleDecrease_button_up);
}

// ---- coordinates ------------------------------------------------------------------------------

Vector2 Lib_Map::pixel2tileRelativeCoord(double x, double y) const {
    // Floor, not truncation, keeps pixels left of or above the origin out of cell 0: with 16-pixel
    // cells x = -1 gives cell -1. The tile offset is added afterwards, in cells.
    Vector2 g = get_cell_size();
    return Vector2(std::floor(x / g.x) + tile_offset_x, std::floor(y / g.y) + tile_offset_y);
}

// Gives the upper left corner of the cell. The tile offset plays no part here, unlike in
// pixel2tileRelativeCoord.
Vector2 Lib_Map::tileRelativeCoord2Pixel(double x, double y) const {
    Vector2 g = get_cell_size();
    return Vector2(std::floor(x * g.x), std::floor(y * g.y));
}

// Cells to noise or editor units. With both build flags set the procgen scale is used, just as the
// procgen result wins in generate_cell. Nothing is rounded: at scale 2, cell 7 becomes 3.5, so
// neighbouring cells sample the noise at different places.
Vector2 Lib_Map::tileRelCoord2WorldCoords(double x, double y) const {
    if (procgen_build) return Vector2(x / procgen_scale, y / procgen_scale);
    if (editorgen_build) return Vector2(x / editorgen_scale, y / editorgen_scale);
    return Vector2(x, y);
}

Vector2 Lib_Map::worldCoords2tileRelCoord(double x, double y) const {
    if (procgen_build) return Vector2(std::floor(x * procgen_scale), std::floor(y * procgen_scale));
    if (editorgen_build) return Vector2(std::floor(x * editorgen_scale), std::floor(y * editorgen_scale));
    return Vector2(x, y);
}

// Squared distance, enough for comparing distances without a root: (0,0) and (3,4) give 25, where
// getDistanceMap gives 5.
double Lib_Map::getDistanceMapQ(Vector2 a, Vector2 b) { return (a.y - b.y) * (a.y - b.y) + (a.x - b.x) * (a.x - b.x); }
double Lib_Map::getDistanceMap(Vector2 a, Vector2 b) { return std::sqrt(getDistanceMapQ(a, b)); }

// Size of a cell of the main map, which is the unit of the count matrix. Without a map, or when a
// side is not positive, this layer's own cell size stands in, so callers do not divide by a
// missing map's zero size.
Vector2 Lib_Map::main_cell_size() const {
    global_var* g = get_global_var();
    mx::Node* map = g ? g->map.get() : nullptr;
    Vector2 m = map ? map->get("cell_size").to_vector2() : Vector2();
    return (m.x > 0 && m.y > 0) ? m : get_cell_size();
}

// Floored for the same reason as in pixel2tileRelativeCoord: with 64-pixel main cells, 130 lies in
// cell 2 and -10 in cell -1.
Vector2 Lib_Map::main_cell_of(Vector2 px) const {
    Vector2 m = main_cell_size();
    return Vector2(std::floor(px.x / m.x), std::floor(px.y / m.y));
}

// ---- lifecycle ------------------------------------------------------------------------------------

void Lib_Map::_ready() {
    mx::Node* parent = get_parent();
    mx::print_line(String(parent ? parent->get_name() : "") + "\\" + get_name() + ":LibMap:_ready");
    // Replaced only when the child exists, so a node set beforehand through the property survives;
    // the metadata further down can still override both.
    if (mx::Node* e = get_node("TileMap_Editor")) TileMap_Editor_node = e;
    // A missing child, or one that is no TileMap, leaves a null entry; the loops over the
    // sub-layers therefore test each one.
    for (int i = 0; i < 5; ++i) sub_[i] = dynamic_cast<mx::TileMap*>(get_node(SUB_LAYER_NAMES[i]));
    panel_ = get_node("MapInterface");
    panel_text_ = get_node("MapInterface/TextBoxMapInterface");
    mx::Ref<mx::TileSet> set = get_tileset();
    cell_type_array.clear();
    cell_type_array_indexes.clear();
    for (int k = 0; k < 8; ++k) {
        base_tile_ids[k] = set ? set->find_tile_by_name(BASE_TILE_NAMES[k]) : -1;
        // Base ids are what the editor layer holds, drawn ids what this map shows. They differ
        // only in autotile mode, and buildFromTileMapEditor translates from the first to the
        // second.
        drawn_tile_ids[k] = draw_autotile_mode ? (set ? set->find_tile_by_name(AUTOTILE_NAMES[k]) : -1) : base_tile_ids[k];
        // cell_type_array leads from kind to drawn id, cell_type_array_indexes back from id to
        // kind for kind_of; both are filled in the same loop so that they agree.
        cell_type_array.push_back(drawn_tile_ids[k]);
        // Two kinds with one id: the higher index wins.
        if (drawn_tile_ids[k] >= 0) cell_type_array_indexes[drawn_tile_ids[k]] = k;
    }
    // Runs while inited is still false, so it leaves the matrix alone; that is made further down.
    initQuadrantSize();
    global_var* g = get_global_var();
    Dictionary content;
    if (g && g->sharedMemoryDictionary.has("GAME_METADATA")) {
        Variant meta = g->sharedMemoryDictionary["GAME_METADATA"];
        if (meta.get_type() == Variant::DICTIONARY && meta.to_dictionary().has("Content"))
            content = meta.to_dictionary()["Content"].to_dictionary();
    }
    // Game metadata overrides the node's properties key by key. It has to be read before the seed
    // is set and the first pass runs, since both use these values.
    if (content.has("geoMap_editorgen_build")) editorgen_build = content["geoMap_editorgen_build"].to_bool();
    if (content.has("geoMap_procgen_build")) procgen_build = content["geoMap_procgen_build"].to_bool();
    if (content.has("geoMap_procgen_seed")) {
        procgen_seed = content["geoMap_procgen_seed"].to_int();
        // The octaves are taken only together with a seed; on their own they are ignored.
        if (content.has("geoMap_octaves")) procgen_octaves = int(content["geoMap_octaves"].to_int());
    }
    if (content.has("geoMap_TileMap_Editor_node")) {
        if (mx::Node* n = dynamic_cast<mx::Node*>(content["geoMap_TileMap_Editor_node"].to_object())) TileMap_Editor_node = n;
    }
    // The offset comes in whole cells of the main map and is turned into cells of this layer, by
    // way of pixels. With main cells of 64 and own cells of 16, an offset of 3 is 192 pixels or 12
    // cells; pixel2tileRelativeCoord adds the offset already set, so a property value of 5 makes
    // it 17. Both keys must be present.
    if (content.has("geoMap_tile_offset_x") && content.has("geoMap_tile_offset_y")) {
        Vector2 m = main_cell_size();
        Vector2 px(std::trunc(content["geoMap_tile_offset_x"].to_real()) * m.x,
                   std::trunc(content["geoMap_tile_offset_y"].to_real()) * m.y);
        Vector2 t = pixel2tileRelativeCoord(px.x, px.y);
        tile_offset_x = int(t.x);
        tile_offset_y = int(t.y);
    }
    if (create_tmp_update_matrix) make_matrix();
    // A seed of -1 asks for a random one. procgen_set_seed stores the number drawn in
    // procgen_seed, so the same map can be made again from it.
    if (procgen_seed != -1) {
        procgen_set_seed(procgen_seed);
    } else {
        procgen_set_seed(math()->rand(0, 10000));
    }
    // Has to come before the first pass: updateTileMapAll and both generators return without doing
    // anything while it is false.
    inited = true;
    updateTileMapAll();
}

// Works out the side of the square window in cells, from widths only. The force options are tried
// in turn and a later one overrides an earlier one: main map, then screen, then parent control.
void Lib_Map::initQuadrantSize() {
    int q = cell_quadrant_size;
    Vector2 gsz = get_cell_size();
    global_var* g = get_global_var();
    if (force_globMap_size && g && g->map.get()) {
        Vector2 size = g->map.get()->get("map_size").to_vector2();
        // A main map 50 cells wide with 64-pixel cells covers 3200 pixels, which is 200 cells of
        // 16 pixels.
        q = int(std::floor(size.x * main_cell_size().x / gsz.x));
    }
    if (force_screenRes_size && g) {
        Vector2 res = g->getScreenResolution();
        if (res.x > 0) q = int(std::floor(res.x / gsz.x));
    }
    if (force_parent_size)
        if (auto* c = dynamic_cast<mx::Control*>(get_parent())) q = int(std::floor(c->get_size().x / gsz.x));
    // Around a pivot the window reaches the full size to either side, so 40 becomes 80. Doubling
    // also makes the number even, so that the loop from -h to h in updateTileMapAll covers all of
    // it.
    if (draw_map_useQuadrantPivotPointRef) q *= 2;
    cell_quadrant_size = std::max(q, 0);
    if (draw_autotile_mode)
        for (int i = 0; i < 5; ++i)
            if (mx::TileMap* s = sub_layer(i)) {
                // Only the value handed to the sub-layers is limited: a window of 200 gives them
                // 128 and an empty one gives them 1, while this map keeps its own number.
                s->set("cell_quadrant_size", std::clamp(cell_quadrant_size, 1, 128));
                s->set_visible(is_visible());
            }
    halfCell_quadrant_size = cell_quadrant_size / 2;
    // The matrix follows the window once it exists, so that the window bounds never cover
    // more main-map cells than the matrix holds.
    if (inited && create_tmp_update_matrix) make_matrix();
}

// Builds a square matrix whose side is the window measured in whole main cells: 40 cells of 16
// pixels over main cells of 64 give 10 by 10.
void Lib_Map::make_matrix() {
    int n = int(std::floor(cell_quadrant_size * get_cell_size().x / main_cell_size().x));
    // An unchanged size keeps the matrix with its present counts; emptying it is left to
    // clear_matrix.
    if (n == map_cell_type_count_matrix.size()) return;
    map_cell_type_count_matrix = Array();
    for (int i = 0; i < n; ++i) {
        Array col;
        // Null means that no cell has been counted there yet; updateMapCellTypeCountMatrix puts in
        // the counters at the first one.
        for (int j = 0; j < n; ++j) col.push_back(Variant());
        map_cell_type_count_matrix.push_back(col);
    }
}

// Sets the entries back to null and keeps the size. This relies on to_array() giving access to the
// stored column; on a copy the writes would be lost.
void Lib_Map::clear_matrix() {
    for (const Variant& col : map_cell_type_count_matrix) {
        Array c = col.to_array();
        for (int j = 0; j < c.size(); ++j) c[j] = Variant();
    }
}

// The indexes count from the window's first main cell, not from the map's origin. Null is returned
// outside the matrix as well as for an entry without counts.
Variant Lib_Map::getMapCellTypeCount(int i, int j) const {
    if (i < 0 || j < 0 || i >= map_cell_type_count_matrix.size()) return Variant();
    Array col = map_cell_type_count_matrix[i].to_array();
    return j < col.size() ? col[j] : Variant();
}

// The first call creates the noise; until then buildFromProceduralGenerator yields -1. Octaves are
// handed over here, so a later change of procgen_octaves has no effect until it is passed to the
// noise again, as the buttons do.
void Lib_Map::procgen_set_seed(int64_t seed) {
    if (!noise_) noise_ = std::make_unique<mx::Noise>();
    procgen_seed = seed;
    noise_->set_seed(seed);
    noise_->set_octaves(procgen_octaves);
    noise_->set_period(NOISE_PERIOD);
    mx::Node* parent = get_parent();
    mx::print_line(String(parent ? parent->get_name() : "") + "\\" + get_name() + ":LibMap:procgen_seed -> " +
                   std::to_string(seed) + " procgen_get_seed()=" + std::to_string(noise_->get_seed()));
}

// Forgets what was drawn, and draws nothing itself. The list of finished quadrants has to go along
// with the cells, otherwise the pivot pass would skip the quadrant it stands in and leave it
// empty.
void Lib_Map::reset() {
    updatedMapQuadrants.clear();
    clear();
    for (int i = 0; i < 5; ++i)
        if (mx::TileMap* s = sub_layer(i)) s->clear();
    for (Array* l : {&pointOfInterest_Grass, &pointOfInterest_Grass2, &pointOfInterest_Water, &pointOfInterest_Forest,
                     &pointOfInterest_Hill, &pointOfInterest_Mountain})
        l->clear();
}

// ---- window pass -------------------------------------------------------------------------------

void Lib_Map::updateTileMapAll() {
    if (!inited || disabled) return;
    // Null bounds tell a reader that there is no counted window. They stay null when counting is
    // off, when there is no camera to centre on, or when the quadrant was already done.
    map_tileset_globMap_startRelative = Variant();
    map_tileset_globMap_endRelative = Variant();
    const int q = cell_quadrant_size, h = halfCell_quadrant_size;
    const Vector2 g = get_cell_size(), M = main_cell_size();
    const bool counting = create_tmp_update_matrix;
    // Window size in main cells, rounded down as in make_matrix; added to the start it gives an
    // end that is itself outside the window.
    const Vector2 span(std::floor(q * g.x / M.x), std::floor(q * g.y / M.y));
    if (!draw_map_useQuadrantPivotPointRef) {
        if (counting) {
            map_tileset_globMap_startPx = Vector2();
            map_tileset_globMap_startRelative = Vector2();
            map_tileset_globMap_endRelative = span;
            clear_matrix();
        }
        for (int x = 0; x < q; ++x)
            for (int y = 0; y < q; ++y) {
                // The id returned, -1 for none, is also what gets counted; the passes do not read
                // the cell a second time.
                int t = updateEmptiedCell(x, y);
                if (counting) {
                    // This window starts at main cell (0,0), so the main cell is directly the
                    // matrix index: cell 5 with 16-pixel cells begins at pixel 80 and counts in
                    // main cell 1 of 64 pixels.
                    Vector2 c = main_cell_of(tileRelativeCoord2Pixel(x, y));
                    updateMapCellTypeCountMatrix(t, int(c.x), int(c.y));
                }
            }
    } else {
        Vector2 P;
        // A pivot node, when set, takes precedence over the camera.
        if (mx::Node* pivot = quadrantPivot.get()) {
            P = pivot->get("position").to_vector2();
        } else {
            global_var* gv = get_global_var();
            mx::Node* cam = gv ? gv->current_camera.get() : nullptr;
            if (!cam) {
                mx::print_line(String(get_name()) + ":LibMap:updateTileMapAll no camera to centre on");
                return;
            }
            P = cam->call("get_global_center_position").to_vector2();
        }
        // The same centre in two units: T in cells of this layer to draw around, C in main cells
        // to remember what is done.
        Vector2 T = pixel2tileRelativeCoord(P.x, P.y), C = main_cell_of(P);
        // Moving about within one main cell costs nothing after the first pass. The bounds were
        // already set to null above, and the matrix keeps its earlier counts.
        if (updatedMapQuadrants.has(C)) return;
        Vector2 start;
        if (counting) {
            // Upper left corner of the window in pixels. With the centre at 1000, h = 20 and
            // 16-pixel cells it is 680, which lies in main cell 10 of 64 pixels.
            Vector2 S(P.x - h * g.x, P.y - h * g.y);
            start = Vector2(std::floor(S.x / M.x), std::floor(S.y / M.y));
            map_tileset_globMap_startPx = S;
            map_tileset_globMap_startRelative = start;
            map_tileset_globMap_endRelative = start + span;
            clear_matrix();
        }
        for (int dx = -h; dx < h; ++dx)
            for (int dy = -h; dy < h; ++dy) {
                int x = int(T.x) + dx, y = int(T.y) + dy;
                // Cells that an earlier pass filled are kept unless force_cell_repaint is set, so
                // a moved window generates just its new part.
                int t = updateTileMap(x, y);
                if (counting)
                    updateMapCellTypeCountMatrix(t, int(std::floor(x * g.x / M.x) - start.x),
                                                 int(std::floor(y * g.y / M.y) - start.y));
            }
        // Recorded only once the whole window is done and only when tiles were drawn; a pass that
        // merely counts is repeated on every call.
        if (draw_visibleTiles_mode) updatedMapQuadrants.push_back(C);
    }
    if (DEBUG) {
        String text = "LibMap: block " + std::to_string(q) + " drawn " + std::to_string(updatedMapQuadrants.size()) +
                      " seed " + std::to_string(procgen_seed) + " octaves " + std::to_string(procgen_octaves) +
                      " scale " + mx::str(procgen_scale);
        mx::print_line(text);
        auto* panel = dynamic_cast<mx::CanvasItem*>(panel_.get());
        if (panel && panel->is_visible() && panel_text_.get()) {
            // Prefers the text box's own setter and falls back to the plain property for nodes
            // without one.
            if (panel_text_.get()->has_method("setText")) panel_text_.get()->call("setText", text);
            else panel_text_.get()->set("text", text);
        }
    }
}

// In autotile mode a cell is spread over several sub-layers, so the topmost filled one speaks for
// it: a grass cell has water and grass set, and grass is reported. This layer's own tile counts
// only when the sub-layers are empty there.
int Lib_Map::get_cell(int x, int y) const {
    if (draw_autotile_mode)
        for (int i : {S_MOUNTAIN, S_HILL, S_FOREST, S_GRASS, S_WATER})
            if (mx::TileMap* s = sub_layer(i)) {
                int t = s->get_cell(x, y);
                if (t != -1) return t;
            }
    return TileMap::get_cell(x, y);
}

// Generates a cell only if it is empty or a repaint is forced; otherwise the present tile is
// returned, so the caller can count it either way.
int Lib_Map::updateTileMap(int x, int y) {
    if (!force_cell_repaint) {
        int c = get_cell(x, y);
        if (c != -1) return c;
    }
    return generate_cell(x, y);
}

// The origin pass empties each cell before it is made: the same as updateTileMap on an
// emptied cell, without taking the cell out of the layer only to put it back.
int Lib_Map::updateEmptiedCell(int x, int y) {
    if (!force_cell_repaint && draw_autotile_mode)
        for (int i : {S_MOUNTAIN, S_HILL, S_FOREST, S_GRASS, S_WATER})
            if (mx::TileMap* s = sub_layer(i)) {
                int t = s->get_cell(x, y);
                if (t != -1) {
                    // updateTileMap would have found this same sub-layer tile and kept it, so only
                    // this layer's own cell is emptied.
                    TileMap::set_cell(x, y, -1);
                    return t;
                }
            }
    // When tiles are drawn, generate_cell overwrites this layer's cell in both modes, so emptying
    // it matters only when they are not.
    if (!draw_visibleTiles_mode) TileMap::set_cell(x, y, -1);
    return generate_cell(x, y);
}

int Lib_Map::generate_cell(int x, int y) {
    int t = -1;
    // With both flags set the procedural result replaces the editor's, but the editor step still
    // runs and can add points of interest. With neither, the tile stays -1.
    if (editorgen_build) t = buildFromTileMapEditor(cell_type_array, x, y);
    if (procgen_build) t = buildFromProceduralGenerator(cell_type_array, x, y);
    // Without drawing, the id and the points of interest are the whole result; no layer is
    // touched.
    if (!draw_visibleTiles_mode) return t;
    if (!draw_autotile_mode) {
        TileMap::set_cell(x, y, t);
        return t;
    }
    // Deep water lies beneath everything and shows wherever the sub-layers are empty.
    TileMap::set_cell(x, y, base_tile_ids[WATER_DEEP]);
    // What each sub-layer holds at (x, y) for this kind (-1: emptied).
    const int* d = drawn_tile_ids;
    int want[5] = {-1, -1, -1, -1, -1};
    // A kind fills the layers under it too: forest sets water, grass and forest. Mountains leave
    // water and grass empty and rest on forest and hill. Deep water and unknown ids keep all five
    // at -1, which clears what was there before.
    switch (kind_of(t)) {
        case WATER: want[S_WATER] = d[WATER]; break;
        case GRASS: want[S_WATER] = d[WATER], want[S_GRASS] = d[GRASS]; break;
        case FOREST: want[S_WATER] = d[WATER], want[S_GRASS] = d[GRASS], want[S_FOREST] = d[FOREST]; break;
        case HILL: want[S_WATER] = d[WATER], want[S_GRASS] = d[GRASS], want[S_HILL] = d[HILL]; break;
        case MOUNTAIN:
        // Rocks are drawn with the MOUNTAIN tile, so a later get_cell reports that id and not the
        // rocks' own.
        case MOUNTAIN_ROCKS: want[S_FOREST] = d[FOREST], want[S_HILL] = d[HILL], want[S_MOUNTAIN] = d[MOUNTAIN]; break;
        case SAND: want[S_WATER] = d[WATER], want[S_GRASS] = d[SAND]; break;
        default: break;
    }
    for (int i = 0; i < 5; ++i) {
        mx::TileMap* s = sub_layer(i);
        if (!s) continue;
        if (want[i] == -1) {
            s->set_cell(x, y, -1);
        } else {
            s->set_cell(x, y, want[i]);
            // Has to follow set_cell, because the autotile shape is worked out from the cells
            // present.
            s->update_bitmask_area(Vector2(x, y));
        }
    }
    return t;
}

// Turns a drawn tile id into its kind from 0 to 7; -1 for an empty cell or an id that is not in
// the table.
int Lib_Map::kind_of(int tile) const {
    if (tile < 0) return -1;
    const Variant* k = cell_type_array_indexes.getptr(tile);
    return k ? int(k->to_int()) : -1;
}

// The same cell can be generated again on later passes, so a position already listed is not added
// twice. The search goes through the whole list, which suits the few points expected.
void Lib_Map::add_point(Array& list, int x, int y) {
    Vector2 p(x, y);
    if (!list.has(p)) list.push_back(p);
}

int64_t Lib_Map::rand_draw(int64_t vmax) const { return math()->rand(0, vmax); }

int Lib_Map::buildFromTileMapEditor(const Array& types, int x, int y) {
    if (!inited) return -1;
    auto* editor = dynamic_cast<mx::TileMap*>(TileMap_Editor_node.get());
    // At an editor scale of 2 without offset, cell (7,5) becomes (3.5,2.5) and reads editor cell
    // (3,2), so one editor cell is drawn as a block of 2 by 2.
    Vector2 w = tileRelCoord2WorldCoords(x + tile_offset_x, y + tile_offset_y);
    int tile = editor ? editor->get_cell(int(std::trunc(w.x)), int(std::trunc(w.y))) : -1;
    // No editor layer, or an empty cell in it, counts as deep water.
    if (tile == -1) tile = base_tile_ids[WATER_DEEP];
    int t = tile;
    if (draw_autotile_mode) {
        // Looks up the kind by its base id and takes the drawn id of that kind. There is no break,
        // so if two kinds share a base id the higher one wins, as in _ready; an id that matches no
        // kind gives -1.
        t = -1;
        for (int k = 0; k < 8; ++k)
            if (tile >= 0 && base_tile_ids[k] == tile) t = types.get(k, -1).to_int();
    }
    if (create_pointOfInterest_array) {
        // Bounds from a base of 100: half, double, a quarter, a quarter, the base, a third.
        const int64_t base = 100;
        // One particular draw makes a point, so a larger bound means fewer of them: grass with 200
        // is rarer than forest with 25. Sand, deep water and rocks yield none.
        switch (kind_of(t)) {
            case WATER:
                if (rand_draw(base / 2) == 2) add_point(pointOfInterest_Water, x, y);
                break;
            case GRASS:
                if (rand_draw(base * 2) == 2) add_point(pointOfInterest_Grass, x, y);
                // A separate draw, so one grass cell may end up in both lists.
                if (rand_draw(base / 4) == 2) add_point(pointOfInterest_Grass2, x, y);
                break;
            case FOREST:
                if (rand_draw(base / 4) == 2) add_point(pointOfInterest_Forest, x, y);
                break;
            case HILL:
                if (rand_draw(base) == 2) add_point(pointOfInterest_Hill, x, y);
                break;
            case MOUNTAIN:
                if (rand_draw(base / 3) == 2) add_point(pointOfInterest_Mountain, x, y);
                break;
            default: break;
        }
    }
    return t;
}

// The offset is added in cells, before scaling, so it shifts the map by whole cells at any scale.
double Lib_Map::noise_value(int x, int y) const {
    if (!noise_) return 0;
    Vector2 w = tileRelCoord2WorldCoords(x + tile_offset_x, y + tile_offset_y);
    return noise_->get_noise_2d(w.x, w.y);
}

int Lib_Map::buildFromProceduralGenerator(const Array& types, int x, int y) {
    if (!inited || !noise_) return -1;
    // Taking the absolute value makes both signs of the noise equal and keeps the index from going
    // negative. With a size of 8, noise of -0.3 gives 0.3 * 10.5 = 3.15 and so kind 3.
    double v = std::abs(noise_value(x, y)) * (map_cell_type_elem_array_size + 2.5);
    // The factor is larger than the size, so strong noise could run past the table; everything
    // from 7 upwards becomes kind 7.
    int k = std::min(int(std::floor(v)), 7);
    int t = int(types.get(k, -1).to_int());
    if (create_pointOfInterest_array) {
        // Points come from narrow half-open bands of v, not from random draws, so the same seed
        // and settings give the same points. Each band stays within one whole number: 3.25 to 3.26
        // and 3.45 to 3.47 both belong to kind 3.
        auto in = [v](double a, double b) { return v >= a && v < b; };
        if (in(1.65, 1.655)) add_point(pointOfInterest_Water, x, y);
        if (in(2.168, 2.17)) add_point(pointOfInterest_Grass, x, y);
        if (in(2.56, 2.57)) add_point(pointOfInterest_Grass2, x, y);
        if (in(3.25, 3.26) || in(3.45, 3.47)) add_point(pointOfInterest_Forest, x, y);
        if (in(4.25, 4.255) || in(4.55, 4.56)) add_point(pointOfInterest_Hill, x, y);
        if (in(5.1, 5.14)) add_point(pointOfInterest_Mountain, x, y);
    }
    return t;
}

// Despite its name the first argument is a drawn tile id, which kind_of turns into the counter's
// index.
void Lib_Map::updateMapCellTypeCountMatrix(int cell_type_index, int i, int j) {
    if (!create_tmp_update_matrix) return;
    int n = map_cell_type_count_matrix.size();
    // Expected for cells at the window's edge that lie in a main cell beyond the matrix; they are
    // left out.
    if (i < 0 || j < 0 || i >= n || j >= n) return;
    Array col = map_cell_type_count_matrix[i].to_array();
    if (j >= col.size()) return;
    // First cell seen in this main cell: null gives way to eight zeros, one per kind. This happens
    // before the kind is checked, so a main cell with only unknown tiles shows zeros instead of
    // null.
    if (col[j].get_type() != Variant::ARRAY) {
        Array zeros;
        for (int k = 0; k < 8; ++k) zeros.push_back(int64_t(0));
        col[j] = zeros;
    }
    int k = kind_of(cell_type_index);
    if (k >= 0) {
        Array counts = col[j].to_array();
        counts[k] = counts[k].to_int() + 1;
    }
}

// ---- debug buttons ------------------------------------------------------------------------------

void Lib_Map::_on_ButtonMapInterfaceIncrease_button_up() {
    if (!noise_) return;
    procgen_octaves = std::min(procgen_octaves + 1, mx::Noise::MAX_OCTAVES);
    noise_->set_octaves(procgen_octaves);
    // The cells have to be emptied first, as updateTileMap keeps filled ones and the new octaves
    // would show only in new places.
    reset();
    updateTileMapAll();
}

void Lib_Map::_on_ButtonMapInterfaceDecrease_button_up() {
    if (!noise_) return;
    // At least one octave remains.
    procgen_octaves = std::max(procgen_octaves - 1, 1);
    noise_->set_octaves(procgen_octaves);
    reset();
    updateTileMapAll();
}

void Lib_Map::_on_ButtonMapTileIncrease_button_up() {
    Vector2 c = get_cell_size() * 2;
    // Each side is limited by itself, so a cell that is not square can change its proportions at
    // the limit.
    set_cell_size(Vector2(std::min(c.x, MAX_CELL_SIDE), std::min(c.y, MAX_CELL_SIDE)));
}

void Lib_Map::_on_ButtonMapTileDecrease_button_up() {
    Vector2 c = get_cell_size() / 2;
    // The lower limit keeps the sides from shrinking towards zero, which the coordinate functions
    // divide by.
    set_cell_size(Vector2(std::max(c.x, MIN_CELL_SIDE), std::max(c.y, MIN_CELL_SIDE)));
}

void Lib_Map::_on_ButtonMapScaleIncrease_button_up() {
    // Checked before anything changes, so at the limit the map is not redrawn. A larger scale
    // stretches the terrain: ten noise units take 20 cells at scale 2 and 30 at scale 3.
    if (procgen_scale + 1 > MAX_PROCGEN_SCALE) return;
    procgen_scale += 1;
    reset();
    updateTileMapAll();
}

void Lib_Map::_on_ButtonMapScaleDecrease_button_up() {
    // One is subtracted only from a scale above 1, so the result stays above zero;
    // tileRelCoord2WorldCoords divides by it.
    if (procgen_scale <= 1) return;
    procgen_scale -= 1;
    reset();
    updateTileMapAll();
}
