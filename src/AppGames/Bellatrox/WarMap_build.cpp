// The war map's build: the editor layer, the battle dictionary, the path engines and the
// province references.
#include <algorithm>
#include <vector>

#include "engine/core/Print.h"
#include "engine/tilemap/TileMap.h"
#include "src/AppGames/Map_support.h"
#include "src/AppGames/MapDirections.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/MapCell.h"
#include "src/global_var.h"
#include "src/lib/AI/Lib_AI_Astar.h"

using mx::Array;
using mx::Dictionary;
using map_support::is_whole;
using map_support::prop;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;

namespace {

// Fills the war map's grid from up to three sources in turn, the geographic layer, the editor
// layer and the battle dictionary in shared memory, and then sets up the path engines on the
// result. The dictionary may change the grid's size, so its size is settled before its cells, and
// its cells are placed before its units. The engines come last because they read the obstacles,
// weights and cell access that the sources leave behind. A flag set at the end of the first build
// keeps later builds from making the units again.
void init_engine(Lib_AI_Astar& e, WarMap& m) {
    e.astar_init(&m, m.map_size, m.movement_diagonals, m.array_full_defined);
    if (m.map_size_useAlsoNegative) e.map_size_useAlsoNegative = true;
    if (m.array_full_defined) e.weights = m.mapCellweights;
}

// A whole number not below zero, or -1.
int64_t cell_index(const Variant& v) { return is_whole(v) && v.to_int() >= 0 ? v.to_int() : -1; }

// Each failure, from an absent global_var to a "Content" that is not a dictionary, ends in an
// empty dictionary, so callers need to test only for empty().
Dictionary content_of_battle() {
    global_var* g = get_global_var();
    Variant meta = g ? g->sharedMemoryDictionary.get("GAME_METADATA") : Variant();
    if (!meta.is_dictionary() || meta.to_dictionary().empty()) return Dictionary();
    Variant c = meta.to_dictionary().get("Content");
    return c.is_dictionary() ? c.to_dictionary() : Dictionary();
}

// An absent background counts as empty, just like one without a texture. In both cases the
// dictionary's cells are painted as tiles and the back colour rectangle is shown.
bool background_empty() {
    global_var* g = get_global_var();
    Node* bg = g ? g->mapBackground.get() : nullptr;
    return !bg || prop(bg, "texture").to_object() == nullptr;
}

}  // namespace

// ---- the build -----------------------------------------------------------------------------

void WarMap::build() {
    if (geo_layer()) buildFromGeoMapAll();
    if (array_full_defined) buildFromTileMapEditor();
    if (!content_of_battle().empty()) buildFromDictionary();
    mx::print_line(toStringDebug());
    // This has to follow all the sources: each local engine is handed a merged obstacle list put
    // together here, and a cell changed later does not alter that list by itself.
    setupPathEngines();
    if (array_full_defined) updateProvinceReference();
    global_var* g = get_global_var();
    if (Node* rect = g ? g->mapBackColorRect.get() : nullptr; rect && rect->has_property("rect_size"))
        rect->set("rect_size", map_size * get_cell_size());
    // Set only after the sources are read: during the first build buildFromDictionary() still sees
    // false and creates the units, while a later build() sees true and leaves them out.
    built_ = true;
    update();
}

String WarMap::toStringDebug() const {
    return "WarMap:build " + std::to_string(getRowCount()) + "x" + std::to_string(getColCount()) +
           " array_full_defined=" + (array_full_defined ? "True" : "False") +
           " cellAllocated=" + std::to_string(cellAllocatedCounter) + " obstacles=" + std::to_string(obstacles.size());
}

void WarMap::buildFromTileMapEditor() {
    auto* editor = dynamic_cast<mx::TileMap*>(editor_layer());
    if (!editor) return;
    auto ts = editor->get_tileset();
    for (const Variant& v : editor->get_used_cells()) {
        const Vector2 c = v.to_vector2();
        const int id = editor->get_cell(int(c.x), int(c.y));
        const String type = ts ? ts->tile_get_name(id) : String();
        if (type.empty()) continue;
        // The tile map's x is the column and its y the row, while this call takes the row first:
        // the used cell (5, 2) becomes row 2, column 5. Without a tile set each type is empty and
        // nothing is placed.
        buildMapSingleCell(MapCell::STR_NAME_UNKNOWN, type, 0, int64_t(c.y), int64_t(c.x), Variant());
    }
}

void WarMap::buildFromDictionary() {
    Dictionary content = content_of_battle();
    if (content.empty()) return;
    global_var* g = get_global_var();
    const String p = "WarMap:buildFromDictionary ";
    // 1. The grid takes the dictionary's size before anything is placed.
    Variant rows = content.get("rows"), cols = content.get("cols");
    // cell_index() gives -1 for a value that is not whole or is negative, so the one test against
    // 1 refuses those and zero alike. Returning here also leaves out the camera, the units and the
    // session's player list.
    if (cell_index(rows) < 1 || cell_index(cols) < 1) {
        mx::print_line(p + "rows=" + mx::str(rows) + " cols=" + mx::str(cols) +
                       " are not a map size; only the editor layer is read");
        return;
    }
    // The limit is tested before make_grid(), so an oversized map never reaches it. A side equal
    // to the limit is accepted.
    if (rows.to_int() > MapDirections::MAP_SIZE_MAX || cols.to_int() > MapDirections::MAP_SIZE_MAX) {
        mx::print_line(p + "map size " + mx::str(rows) + "x" + mx::str(cols) + " refused, above " +
                       std::to_string(MapDirections::MAP_SIZE_MAX) + "x" + std::to_string(MapDirections::MAP_SIZE_MAX) +
                       "; only the editor layer is read");
        return;
    }
    const Vector2 size{double(cols.to_int()), double(rows.to_int())};
    // The size holds columns in x and rows in y, so 20 rows by 30 columns is (30, 20). The second
    // test catches a cell array whose row count does not match even though map_size already does;
    // when both agree, the present grid is kept.
    if (size != map_size || int64_t(mapCellArray.size()) != rows.to_int()) {
        map_size = size;
        make_grid();
    }
    // 2. The camera one screen from the start cell.
    if (content.has("actualRow"))
        if (Node* cam = g ? g->current_camera.get() : nullptr; cam && cam->has_method("moveToNoAnim")) {
            const Vector2 cs = get_cell_size();
            const Vector2 screen = cam->has_method("get_screen_size") ? cam->call("get_screen_size").to_vector2()
                                                                     : g->getScreenResolution();
            // The start cell's offset and the screen size are added on each axis. With cells of 64
            // by 64, a screen of 1024 by 600, row 4 and column 10, the camera is sent to (640 +
            // 1024, 256 + 600) = (1664, 856).
            cam->call("moveToNoAnim", Vector2(cs.x * content.get("actualCol", 0).to_real() + screen.x,
                                              cs.y * content["actualRow"].to_real() + screen.y));
        }
    // 3. Cells and buildings.
    if (Variant cells = content.get("MapCells"); cells.is_dictionary())
        for (const auto& [k, v] : cells.to_dictionary())
            if (v.is_dictionary()) build_dictionary_cell(mx::str(k), v.to_dictionary());
    // 4.
    if (background_empty())
        if (Node* rect = g ? g->mapBackColorRect.get() : nullptr; rect && rect->has_property("visible"))
            rect->set("visible", true);
    // 5-6. Units, with the loading progress.
    Dictionary units = content.get("Units").is_dictionary() ? content["Units"].to_dictionary() : Dictionary();
    Node* bar = g ? g->progress_bar.get() : nullptr;
    if (bar && bar->has_property("max_value")) bar->set("max_value", double(units.size()));
    if (bar && bar->has_property("value")) bar->set("value", 0.0);
    int done = 0;
    for (const auto& [k, v] : units) {
        // The count goes up before an entry is judged, so the bar reaches its maximum even when
        // entries are skipped or the units are left to a restore.
        if (bar && bar->has_property("value")) bar->set("value", double(++done));
        if (!v.is_dictionary()) continue;
        if (built_) continue;  // a restore: the units come from the saved state
        build_dictionary_unit(v.to_dictionary());
    }
    // 7. The running game's players.
    Node* box = g ? g->playersNodeContainer.get() : nullptr;
    // The list is taken after the units, because reading a unit may create its player. It replaces
    // the session's former list as a whole and follows the order of the container's children.
    if (Node* session = g ? g->gameSession.get() : nullptr; session && box && session->has_property("players")) {
        Array players;
        for (int i = 0; i < box->get_child_count(); ++i) players.push_back(Variant(box->get_child(i)));
        session->set("players", players);
    }
}

void WarMap::build_dictionary_cell(const String& key, const Dictionary& entry) {
    const int64_t row = cell_index(entry.get("row")), col = cell_index(entry.get("col"));
    const String type = entry.get("extends").is_string() ? entry["extends"].to_string() : String();
    if (row < 0 || col < 0 || type.empty()) {
        mx::print_line("WarMap:buildFromDictionary the entry " + key + " lacks a whole \"row\", \"col\" or \"extends\"; skipped");
        return;
    }
    global_var* g = get_global_var();
    // A category that is absent or not whole is passed on as -1.
    const int64_t category = entry.has("fkCategory") && is_whole(entry["fkCategory"]) ? entry["fkCategory"].to_int() : -1;
    Variant owner_name = entry.get("player").is_string() ? entry["player"] : Variant();
    const String name = mx::str(entry.get("name", MapCell::STR_NAME_UNKNOWN));
    // rfind() with position 0 tests only the start of the key: "Building_7" is a building,
    // "OldBuilding" is not.
    const bool building = key.rfind("Building", 0) == 0;
    // A building is first made under the unknown name and gets its real one below, once the "_Map"
    // ending is cut off.
    MapCell* cell = buildMapSingleCell(building ? MapCell::STR_NAME_UNKNOWN : name, type, category, row, col, owner_name);
    if (!cell) return;
    Node* owner = cell->getPlayerOwnerOfTheCell();
    Node* buildings = g ? g->mapBuildingsNodeContainer.get() : nullptr;
    if (building) {
        // "Fort_Map3" becomes "Fort". Without "_Map" in the name, find() gives npos and substr()
        // keeps all of it.
        cell->set_name(name.substr(0, name.find("_Map")));
        if (Node* bg = g ? g->mapBackground.get() : nullptr; bg && bg->has_property("scale"))
            cell->set_scale(bg->get("scale").to_vector2());
        if (Node* flag = cell->get_node("Flag"); flag && owner) flag->set("texture", flagTextureOf(owner));
        // A building that already has a parent stays where it is, so reading the same entry again
        // does not add the node twice.
        if (buildings && !cell->get_parent()) {
            buildings->add_child(cell);
            cell->set_owner(buildings);
        }
    } else if (background_empty()) {
        auto ts = get_tileset();
        // The "autotile_" tile is preferred and the plain type name is the second choice. With
        // neither in the tile set, set_cell() receives -1.
        int tile = ts ? ts->find_tile_by_name("autotile_" + type) : -1;
        if (tile < 0 && ts) tile = ts->find_tile_by_name(type);
        set_cell(int(col), int(row), tile);
        update_bitmask_area(Vector2(double(col), double(row)));
    }
    // The building is looked up under the cell's own name, so its flag changes only if a node of
    // that name is already in the container when this entry is read. A building read later sets
    // its flag from its own owner in the branch above.
    if (owner && cell->isStrategicCityCell() && buildings)
        if (Node* b = buildings->get_node(cell->get_name()))
            if (Node* flag = b->get_node("Flag")) flag->set("texture", flagTextureOf(owner));
    cell->get_state();
    cell->complete_state(entry);
}

// Places one unit from its entry and then lays the entry's values over it. Life points and
// experience are touched only when the entry has them, so otherwise the unit keeps what it was
// created with.
void WarMap::build_dictionary_unit(const Dictionary& entry) {
    const int64_t row = cell_index(entry.get("row")), col = cell_index(entry.get("col"));
    const String type = entry.get("extends").is_string() ? entry["extends"].to_string() : String();
    const String name = mx::str(entry.get("name", ""));
    if (row < 0 || col < 0 || type.empty()) {
        mx::print_line("WarMap:buildFromDictionary the unit " + name + " lacks a whole \"row\", \"col\" or \"extends\"; skipped");
        return;
    }
    global_var* g = get_global_var();
    Node* owner = nullptr;
    if (Variant pn = entry.get("player"); pn.is_string() && !pn.to_string().empty()) {
        Node* box = g ? g->playersNodeContainer.get() : nullptr;
        // An existing player node is looked for first, so units naming the same player share one
        // owner. Without a player name the owner stays null and the unit is still requested.
        owner = box ? box->get_node(pn.to_string()) : nullptr;
        if (!owner) owner = buildMapSinglePlayer(pn.to_string());
    }
    Node* unit = buildMapSingleUnit(name, type, owner, row, col, entry.get("direction"));
    if (!unit) return;
    if (entry.has("lifePoints") && unit->has_method("setLifePoints")) unit->call("setLifePoints", entry["lifePoints"].to_int());
    if (entry.has("experience") && unit->has_property("experience")) unit->set("experience", entry["experience"].to_int());
    if (unit->has_method("get_state")) unit->call("get_state");
    if (unit->has_method("complete_state")) unit->call("complete_state", entry);
}

// ---- the tactical model --------------------------------------------------------------------

void WarMap::initMapTacticalModel() {
    Node* model = mapTacticalModelNode.get();
    global_var* g = get_global_var();
    Node* session = g ? g->gameSession.get() : nullptr;
    // Without a session the model is started with an empty Variant in place of the current player.
    // The update that follows runs even if the model has no "init".
    if (model && model->has_method("init"))
        model->call("init", session ? prop(session, "currentPlayer") : Variant());
    updateMapTacticalModel();
}

void WarMap::updateMapTacticalModel() {
    Node* model = mapTacticalModelNode.get();
    if (!model) return;
    mx::print_line("WarMap:updateMapTacticalModel()");
    if (model->has_method("update")) model->call("update");
}

namespace {

// The grid positions a list holds, one flag per cell: an entry counts when it is a position
// of the grid with whole coordinates, as a search of the list for that position would find it.
struct GridMarks {
    int rows, cols;
    std::vector<char> marks;
    // The flags lie row after row in one vector, at r * cols + c: in a grid 4 columns wide, row 2,
    // column 3 is flag 11. max() keeps a negative product from turning into a huge size.
    GridMarks(int r, int c, const Array& list) : rows(r), cols(c), marks(size_t(std::max(r * c, 0)), 0) {
        for (const Variant& v : list) add(v);
    }
    void add(const Variant& v) {
        if (v.get_type() != Variant::VECTOR2) return;
        const Vector2 p = v.to_vector2();
        const int c = int(p.x), r = int(p.y);
        // Converting back to double drops fractions: (2.5, 1) fails because 2 is not 2.5. The
        // range test is needed for each axis, since a column equal to cols would otherwise mark
        // the first cell of the next row.
        if (double(c) == p.x && double(r) == p.y && r >= 0 && c >= 0 && r < rows && c < cols) marks[size_t(r * cols + c)] = 1;
    }
    // No range is tested here, so the caller must pass a row and column inside the grid, as the
    // loops of setupPathEngines() do.
    bool has(int r, int c) const { return marks[size_t(r * cols + c)] != 0; }
};

}  // namespace

// Gives the shared engine the map's obstacles alone, and each local engine those plus the cells
// its own unit cannot enter. The grid is walked once for all local engines together, and the flags
// of GridMarks spare a search through the lists at each cell.
void WarMap::setupPathEngines() {
    if (!AI_Astar) AI_Astar = std::make_shared<Lib_AI_Astar>();
    init_engine(*AI_Astar, *this);
    AI_Astar->astar_update_walkable_cells(obstacles);
    struct Local {
        Variant key;
        Lib_AI_Astar* engine;
        Node* unit;
        Array own;
        GridMarks listed;
    };
    const int rows = getRowCount(), cols = getColCount();
    std::vector<Local> locals;
    for (const Variant& v : AI_Astar_local_engines)
        if (auto* e = dynamic_cast<Lib_AI_Astar*>(v.to_object())) {
            init_engine(*e, *this);
            // An engine listed twice shares one own list: it is filled once.
            if (std::any_of(locals.begin(), locals.end(), [e](const Local& l) { return l.engine == e; })) continue;
            // The list starts with the obstacles already held for this engine, and the scan below
            // adds to it. The marks are made from the same list, so those positions are not added
            // again.
            Array own = localObstaclesOf(v);
            locals.push_back({v, e, dynamic_cast<Node*>(e->spriteTemplate.to_object()), own, GridMarks(rows, cols, own)});
        }
    if (locals.empty()) return;
    const GridMarks blocked(rows, cols, obstacles);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // Cells that are obstacles for the whole map are left out of the own lists, because
            // the merge below brings them in for each engine.
            if (blocked.has(r, c)) continue;
            MapCell* cell = getLoc(r, c);
            for (Local& l : locals)
                if (!cell->isAccessibleForUnitType(l.unit) && !l.listed.has(r, c)) {
                    l.own.push_back(Vector2{double(c), double(r)});
                    // The mark must be set along with the push, or the flags would no longer match
                    // the own list.
                    l.listed.marks[size_t(r * cols + c)] = 1;
                }
        }
    for (const Local& l : locals) {
        // The merge works on a copy, so one unit's forbidden cells do not get into the map's
        // common obstacles or into the next engine's list.
        Array merged = obstacles.duplicate();
        merged.append_array(l.own);
        l.engine->astar_update_walkable_cells(merged);
    }
}
