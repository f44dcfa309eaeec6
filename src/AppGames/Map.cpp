// The main tile layer: ready step, tile vocabulary, background sizing and the build
// pipeline (generated terrain, editor layer, main layer, battle dictionary, consumers,
// path graph). Look-ups, geometry and selection are in Map2D_lookups.cpp and Map2D_geometry.cpp.
#include "src/AppGames/Map.h"
#include "src/AppGames/MapGeometry.h"
#include "src/AppGames/MapQueries.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/Print.h"
#include "engine/io/OS.h"
#include "engine/io/ResourceLoader.h"
#include "engine/render/Texture.h"
#include "engine/scene/PackedScene.h"
#include "scenes/UI/UiWidgetSupport.h"
#include "src/AppGames/MapCell.h"
#include "src/AppGames/Map_support.h"
#include "src/global_var.h"
#include "src/lib/AI/Lib_AI_Astar.h"
#include "src/lib/Lib_io_load_save.h"

using mx::Array;
using mx::Dictionary;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;
using mx::print_line;
using namespace map_support;

// Turns generated terrain, hand-drawn tile layers and a battle dictionary into one map: tiles on
// two layers, lists of resource places, an obstacle list and a grid of cell records. _ready()
// looks up the tile ids and may create the path finder, after which build() runs the steps in a
// fixed order. The terrain and dictionary steps queue new places in the tmp_update_ lists, and
// buildResourceConsumers() turns these into consumer cells and empties them. The tile-layer,
// dictionary and path-graph steps run only until inited is set. Cell records are held weakly in
// cell_grid_, while owned_records_ lists those the map itself must free.
MX_REGISTER_CLASS(Map)

void Map::_bind(mx::ClassBinder<Map>& b) {
    bind_fields(b);
    b.property("AI_Astar", &Map::get_AI_Astar);
    b.property("_half_cell_size", &Map::_half_cell_size);
    b.property("map_tileset", &Map::map_tileset);
    b.property("mapEditor_tileset", &Map::mapEditor_tileset);
    b.property("mapWallEditor_tileset", &Map::mapWallEditor_tileset);
    bind_compass(b);
// One token serves as both the script name and the member, so the two cannot drift apart.
#define MX_MAP_DIR(n) b.property(#n, &Map::constant_<&Map::n>)
    MX_MAP_DIR(DIR_N_ISO);
    MX_MAP_DIR(DIR_NE_ISO);
    MX_MAP_DIR(DIR_E_ISO);
    MX_MAP_DIR(DIR_SE_ISO);
    MX_MAP_DIR(DIR_S_ISO);
    MX_MAP_DIR(DIR_SO_ISO);
    MX_MAP_DIR(DIR_O_ISO);
    MX_MAP_DIR(DIR_NO_ISO);
#undef MX_MAP_DIR
    b.property("DIR_VEC_ARRAY", &Map::get_DIR_VEC_ARRAY);
    b.property("DIR_VEC_ARRAY_ISO", &Map::get_DIR_VEC_ARRAY_ISO);

    // vocabulary, building
    b.method("initTilesetRef", &Map::initTilesetRef);
    b.method("getRowCount", &Map::getRowCount);
    b.method("getColCount", &Map::getColCount);
    b.method("setBackground", &Map::setBackground);
    b.method("update", &Map::update);
    b.method("build", &Map::build);
    b.method("buildFromGeoMapAll", &Map::buildFromGeoMapAll);
    b.method("buildFromTileMapEditor", &Map::buildFromTileMapEditor);
    b.method("buildFromTileMapMain", &Map::buildFromTileMapMain);
    b.method("buildFromDictionary", &Map::buildFromDictionary);
    b.method("buildResourceConsumers", &Map::buildResourceConsumers);
    b.method("buildResourceConsumer_FindAveragePoi", &Map::buildResourceConsumer_FindAveragePoi);
    b.method("removeNearResourceConsumers", &Map::removeNearResourceConsumers);
    b.method("removeNearResourceConsumerArray", &Map::removeNearResourceConsumerArray);
    // cell array
    b.method("getMapCellRecord", &Map::getMapCellRecord);
    b.method("removeMapCellFromArray", &Map::removeMapCellFromArray);
    b.method("getMapCellRecordCount", &Map::getMapCellRecordCount);
    b.method("get_mapCell_fromMapCoord", &Map::get_mapCell_fromMapCoord);
    b.method("get_mapCell_fromMapPos", &Map::get_mapCell_fromMapPos);
    b.method("getMapCellsNearMapCoord", &Map::getMapCellsNearMapCoord);
    b.method("getNearestMapCellOfType", &Map::getNearestMapCellOfType);
    // look-ups
    b.method("getUnits", &Map::getUnits);
    b.method("getObjects", &Map::getObjects);
    b.method("getUnitsCivils", &Map::getUnitsCivils);
    b.method("getUnitsAnimals", &Map::getUnitsAnimals);
    b.method("getMapCellBuildings", &Map::getMapCellBuildings);
    b.method("getPlayers", &Map::getPlayers);
    b.method("getUnitsMapPositionArray", &Map::getUnitsMapPositionArray);
    b.method("addUnit", &Map::addUnit);
    b.method("removeUnit", &Map::removeUnit);
    b.method("addObject", &Map::addObject);
    b.method("removeObject", &Map::removeObject);
    b.method("addPlayer", &Map::addPlayer);
    b.method("getPlayerFromName", &Map::getPlayerFromName);
    b.method("getSpriteFromName", &Map::getSpriteFromName);
    b.method("getObjectFromName", &Map::getObjectFromName);
    b.method("getMapCellFromName", &Map::getMapCellFromName);
    b.method("findUnitsNearPosition", &Map::findUnitsNearPosition);
    b.method("findMapCellBuildingsNearPosition", &Map::findMapCellBuildingsNearPosition);
    b.method("checkIsThereUnitsNearPosition", &Map::checkIsThereUnitsNearPosition);
    b.method("checkIsThereMapCellBuildingsNearPosition", &Map::checkIsThereMapCellBuildingsNearPosition);
    b.method("get_unit_fromMapDistancePoint", &Map::get_unit_fromMapDistancePoint);
    b.method("get_unit_fromMapCoord", &Map::get_unit_fromMapCoord);
    b.method("get_unit_fromShapeBounds", &Map::get_unit_fromShapeBounds);
    b.method("get_object_fromMapDistancePoint", &Map::get_object_fromMapDistancePoint);
    b.method("get_object_fromMapCoord", &Map::get_object_fromMapCoord);
    b.method("get_object_fromShapeBounds", &Map::get_object_fromShapeBounds);
    b.method("get_mapCellBuilding_fromMapDistancePoint", &Map::get_mapCellBuilding_fromMapDistancePoint);
    b.method("get_mapCellBuilding_fromMapCoord", &Map::get_mapCellBuilding_fromMapCoord);
    b.method("get_mapCellBuilding_fromShapeBounds", &Map::get_mapCellBuilding_fromShapeBounds);
    b.method("getCellTileTexture_fromMapCoord", &Map::getCellTileTexture_fromMapCoord);
    b.method("getCellTileName_fromMapCoord", &Map::getCellTileName_fromMapCoord);
    b.method("getCellTileEditorTexture_fromMapCoord", &Map::getCellTileEditorTexture_fromMapCoord);
    b.method("getCellTileEditorName_fromMapCoord", &Map::getCellTileEditorName_fromMapCoord);
    b.method("updateMapCellResources", &Map::updateMapCellResources);
    b.method("getMapCellCityRndName", &Map::getMapCellCityRndName);
    b.method("updateMapFromDiscoveredPos", &Map::updateMapFromDiscoveredPos);
    // geometry
    b.method("distanceQ", &Map::distanceQ);
    b.method("pixel2tileRelativeCoord", &Map::pixel2tileRelativeCoord);
    b.method("cartesian_to_isometric", &Map::cartesian_to_isometric);
    b.method("isometric_to_cartesian", &Map::isometric_to_cartesian);
    b.method("is_outside_map_bounds", &Map::is_outside_map_bounds);
    b.method("isValidMapCell", &Map::isValidMapCell);
    b.method("isValidMapPos", &Map::isValidMapPos);
    b.method("isAccessibleForSprite", &Map::isAccessibleForSprite);
    b.method("isAccessibleForSprite_CellType", &Map::isAccessibleForSprite_CellType);
    b.method("isNeededBySprite", &Map::isNeededBySprite);
    b.method("isNeededBySprite_CellTypeName", &Map::isNeededBySprite_CellTypeName);
    b.method("isNeededBySprite_CellType", &Map::isNeededBySprite_CellType);
    b.method("cellTypeMaskToString", &Map::cellTypeMaskToString);
    b.method("isAdiacentMapPos", &Map::isAdiacentMapPos);
    b.method("findAdjacentMapPos", &Map::findAdjacentMapPos);
    b.method("is_reachable", &Map::is_reachable);
    b.method("is_reachableMapPos", &Map::is_reachableMapPos);
    b.method("getCellWeight", &Map::getCellWeight);
    b.method("findPath", &Map::findPath, {false});
    b.method("closeBuildingCellAstar", &Map::closeBuildingCellAstar);
    b.method("updateBuildingCellsAstar", &Map::updateBuildingCellsAstar);
    b.method("isCellBlockedByBuilding", &Map::isCellBlockedByBuilding);
    b.method("getLinearPath", &Map::getLinearPath);
    b.method("getDistanceWorld", &Map::getDistanceWorld);
    b.method("getDirectionStr", &Map::getDirectionStr);
    b.method("getDirection9DirMatched", &Map::getDirection9DirMatched);
    b.method("getDirectionDegree", &Map::getDirectionDegree);
    b.method("getDirectionRad", &Map::getDirectionRad);
    b.method("getAngleBetweenDirections", &Map::getAngleBetweenDirections);
    b.method("getAngleBetweenDirections_signed", &Map::getAngleBetweenDirections_signed);
    b.method("getDirectionFacingOpposite", &Map::getDirectionFacingOpposite);
    b.method("test", &Map::test);
    // selection and state
    b.method("setUserSelectedUnit", &Map::setUserSelectedUnit);
    b.method("setUserSelectedPos", &Map::setUserSelectedPos);
    b.method("setUserSelectedObject", &Map::setUserSelectedObject);
    b.method("setUserSelectedMapCell", &Map::setUserSelectedMapCell);
    b.method("getSelectionPos", &Map::getSelectionPos);
    b.method("deselectAllUserSelected", &Map::deselectAllUserSelected);
    b.method("spriteIsDead", &Map::spriteIsDead);
    b.method("reset", &Map::reset);
    b.method("get_state", &Map::get_state);
    b.method("set_state", &Map::set_state);
    b.method("toStringDebug", &Map::toStringDebug);
    b.ready(&Map::_ready);
}

Map::Map() = default;

// The records made by build_dictionary_cells() are not added to the tree there, so the map
// releases them itself.
Map::~Map() { free_records(); }

// Without a path finder the script side gets nil; otherwise the returned object shares ownership
// with the map.
Variant Map::get_AI_Astar() const {
    return AI_Astar ? Variant(std::static_pointer_cast<mx::Object>(AI_Astar)) : Variant();
}

// ---- nodes the map reads -------------------------------------------------------------------

String Map::log_prefix() const { return map_queries::log_prefix(this); }

Node* Map::node_of(const mx::WeakRef<Node>& ref, const char*) const { return ref.get(); }

Node* Map::container(const char* member) const { return map_queries::global_node(member); }

// The node registered in global_var wins; the child "TileMap_Editor" is used when there is no
// global_var or its reference is empty.
Node* Map::editor_layer() const {
    if (global_var* g = get_global_var(); g && g->mapEditor.get()) return g->mapEditor.get();
    return get_node("TileMap_Editor");
}

Node* Map::geo_layer() const { return map_queries::geo_layer(); }

// The result is null both when the layer is missing and when it is not a tile map, so callers test
// it before use.
mx::TileMap* Map::editor_tilemap() const { return dynamic_cast<mx::TileMap*>(editor_layer()); }

// ---- tile vocabulary -------------------------------------------------------------------------

void Map::initTilesetRef() {
    // Ids are looked up by name in each tile set separately, because the same kind can have a
    // different id on the main and editor layers. Without a main tile set the method stops here
    // and the editor ids and arrays keep their earlier values.
    map_tileset = get_tileset();
    if (!map_tileset) return;
    auto main_id = [&](const char* name) { return map_tileset->find_tile_by_name(name); };
    cell_type_hide_on_enter = main_id("HideOnEnter");
    cell_type_not_accessible = main_id("GenericNotAccessible");
    cell_type_terrain_WaterDeep = main_id("WaterSea");
    cell_type_terrain_Water = main_id("Water");
    cell_type_terrain_Grass = main_id("Grass");
    cell_type_terrain_Forest = main_id("Forest");
    cell_type_terrain_Hill = main_id("Hill");
    cell_type_terrain_Mountain = main_id("Mountain");
    cell_type_terrain_MountainRocks = main_id("MountainRocks");
    cell_type_terrain_Road = main_id("Road");
    cell_type_terrain_Sand = main_id("Sand");
    cell_type_pointOfInterest = main_id("Tower");
    // Cities share the "Tower" tile, so the tile id alone cannot tell a city from a point of
    // interest.
    cell_type_buildingCity = cell_type_pointOfInterest;
    cell_type_resource_Mineral = main_id("place_Mineral");
    cell_type_resource_Wood = main_id("place_Wood");
    cell_type_resource_Food = main_id("place_Food");
    cell_type_resource_Meat = main_id("place_Meat");
    cell_type_resource_Fish = main_id("place_Fish");
    cell_type_resource_Production = main_id("place_Vase");

    mx::TileMap* editor = editor_tilemap();
    mapEditor_tileset = editor ? editor->get_tileset() : nullptr;
    // Without an editor tile set every editor index is -1 and the editor arrays are empty.
    auto ed = [&](const char* name) { return mapEditor_tileset ? mapEditor_tileset->find_tile_by_name(name) : -1; };
    cell_type_editor_hide_on_enter = ed("HideOnEnter");
    cell_type_editor_not_accessible = ed("GenericNotAccessible");
    cell_type_editor_terrain_WaterDeep = ed("WaterSea");
    cell_type_editor_terrain_Water = ed("Water");
    cell_type_editor_terrain_Grass = ed("Grass");
    cell_type_editor_terrain_Forest = ed("Forest");
    cell_type_editor_terrain_Hill = ed("Hill");
    cell_type_editor_terrain_Mountain = ed("Mountain");
    cell_type_editor_terrain_MountainRocks = ed("MountainRocks");
    cell_type_editor_terrain_Road = ed("Road");
    cell_type_editor_terrain_Sand = ed("Sand");
    cell_type_editor_pointOfInterest = ed("Tower");
    cell_type_editor_resource_Mineral = ed("place_Mineral");
    cell_type_editor_resource_Wood = ed("place_Wood");
    cell_type_editor_resource_Food = ed("place_Food");
    cell_type_editor_resource_Meat = ed("place_Meat");
    cell_type_editor_resource_Fish = ed("place_Fish");
    cell_type_editor_resource_Production = ed("place_Vase");
    editor_cell_type_array = Array();
    editor_cell_name_array = Array();
    // The arrays were emptied just above, so a lost editor tile set leaves no stale names or ids
    // behind.
    if (!mapEditor_tileset) return;
    // Both arrays are filled in the order of EDITOR_CELL_NAMES, and a name is added even if its
    // tile is not found. The positions must not shift: buildFromGeoMapAll() uses the position of a
    // terrain count as index into the type array, and build_dictionary_cells() stores the position
    // of a name as cell_type_index.
    for (const char* name : EDITOR_CELL_NAMES) {
        editor_cell_name_array.push_back(String(name));
        editor_cell_type_array.push_back(ed(name));
    }
}

// ---- ready ---------------------------------------------------------------------------------

void Map::_ready() {
    // The quadrant size follows the map width within 1 to 128: a width of 0 gives 1 and a width of
    // 300 gives 128.
    set_quadrant_size(std::clamp(int(map_size.x), 1, 128));
    print_line(log_prefix() + "_ready() cell_quadrant_size=" + std::to_string(get_quadrant_size()) +
               " map_size=" + mx::str(map_size) + " cell_size=" + mx::str(get_cell_size()));
    global_var* g = get_global_var();
    // This call comes before the first use of the node references in global_var: initTilesetRef()
    // reads mapEditor, and the blocks below read mapWalls_mapEditor and mapBackColorRect.
    if (g) g->setTreeNodes();
    _half_cell_size = get_cell_size() / 2;
    canvas = get_node("Canvas");
    initTilesetRef();
    if (g) {
        if (Node* walls = g->mapWalls_mapEditor.get())
            if (auto* tm = dynamic_cast<mx::TileMap*>(walls)) mapWallEditor_tileset = tm->get_tileset();
    }
    // The background is handled before the colour rectangle is sized, because the rectangle below
    // is computed from map_size.
    if (Variant tex = map_queries::background_texture(force_map_size, force_background_size); !tex.is_nil())
        setBackground(tex);
    if (g)
        if (Node* rect = g->mapBackColorRect.get()) size_rect(rect, map_size * get_cell_size());
    map_queries::ready_tail(*this, get_cell_size().x);
    // The path finder is created only when no navigation node is set. AI_Astar can therefore stay
    // null, which is why build() tests it before setting up the graph.
    if (!navgation2D_node.get()) AI_Astar = std::make_shared<Lib_AI_Astar>();
}

// Fits the map to the texture and then derives the quadrant size again with the same 1 to 128
// limits as _ready(). If fit_background() reports failure, the quadrant size stays as it was.
void Map::setBackground(const Variant& texture) {
    if (!map_queries::fit_background(log_prefix(), texture, get_cell_size(), map_size)) return;
    set_quadrant_size(std::clamp(int(map_size.x), 1, 128));
    print_line(log_prefix() + "setBackground: set map_size=" + mx::str(map_size) +
               " cell_quadrant_size=" + std::to_string(get_quadrant_size()));
}

// Forwards the redraw to the canvas node; with no canvas, or one without an "update" method,
// nothing happens.
void Map::update() {
    if (Node* c = canvas.get(); c && c->has_method("update")) c->call("update");
}

// ---- build ---------------------------------------------------------------------------------

void Map::build() {
    // May be called repeatedly. Later calls take in newly generated terrain and resource places,
    // while the hand-drawn layers, the dictionary and the path graph are handled in the first call
    // alone.
    const uint64_t start = mx::OS::get_ticks_msec();
    // Generated terrain comes first, so on the first build the main layer scan below also meets
    // the place tiles set here. A generated "place_Food" cell, for example, is listed under Grass2
    // by this step and under Grass by that scan.
    if (geo_layer()) buildFromGeoMapAll();
    // The state is copied because the path graph step further down needs it too. The member itself
    // must stay false until the end, since buildResourceConsumers() reads it to force a check
    // against the buildings on the first build.
    const bool first = !inited;
    if (first) {
        buildFromTileMapEditor();
        buildFromTileMapMain();
        global_var* g = get_global_var();
        // The dictionary comes after both layer scans and sets tiles only in empty cells, so drawn
        // tiles take precedence over its kinds.
        if (g && g->sharedMemoryDictionary.has("GAME_METADATA")) buildFromDictionary();
    }
    // Consumers are derived only after the steps above have queued their new places; run earlier,
    // this would miss places from the dictionary.
    buildResourceConsumers();
    // The graph is set up after the dictionary step because that step can still change map_size
    // and add obstacles.
    if (first && AI_Astar) {
        AI_Astar->astar_init(this, map_size, movement_diagonals, true);
        if (map_size_useAlsoNegative) AI_Astar->map_size_useAlsoNegative = true;
        astar_set_blocked(obstacles);
    }
    global_var* g = get_global_var();
    if (g)
        if (Node* session = g->gameSession.get(); session && session->has_property("players"))
            session->set("players", getPlayers());
    // _ready() has sized this rectangle already, but the dictionary may have changed map_size
    // since then.
    if (g)
        if (Node* rect = g->mapBackColorRect.get()) size_rect(rect, map_size * get_cell_size());
    inited = true;
    update();
    print_line(log_prefix() + "time_build_ms:" + std::to_string(mx::OS::get_ticks_msec() - start));
}

// Collects the cells drawn as "GenericNotAccessible" on the editor layer into obstacles, which
// build() later hands to astar_set_blocked(). Other editor tiles add nothing here.
void Map::buildFromTileMapEditor() {
    const uint64_t start = mx::OS::get_ticks_msec();
    mx::TileMap* editor = editor_tilemap();
    if (!editor) return;
    Ref_tileset ts = editor->get_tileset();
    for (const Variant& v : editor->get_used_cells()) {
        Vector2 c = v.to_vector2();
        int id = editor->get_cell(int(c.x), int(c.y));
        // The look-up before the push keeps each cell in the list once, even if the method is
        // called again from script.
        if (ts && ts->tile_get_name(id) == "GenericNotAccessible" && !obstacles.has(v)) obstacles.push_back(v);
    }
    print_line(log_prefix() + "build time_buildFromTileMapEditor_ms:" +
               std::to_string(mx::OS::get_ticks_msec() - start));
}

// Returns a pointer to the map's own list so that callers append to it in place, or null for a
// tile that has no list, such as "place_Vase". Food places and towers share the Grass list; Grass2
// is not reachable through this method.
Array* Map::poi_list_for_main_tile(const String& name) {
    if (name == "place_Food" || name == "Tower") return &cells_pointOfInterest_Grass;
    if (name == "place_Wood") return &cells_pointOfInterest_Forest;
    if (name == "place_Meat") return &cells_pointOfInterest_Hill;
    if (name == "place_Fish") return &cells_pointOfInterest_Water;
    if (name == "place_Mineral") return &cells_pointOfInterest_Mountain;
    return nullptr;
}

// Lists the places drawn on the main layer without queuing them in the tmp_update_ lists. They can
// therefore join a group found by buildResourceConsumer_FindAveragePoi(), but start no search of
// their own.
void Map::buildFromTileMapMain() {
    const uint64_t start = mx::OS::get_ticks_msec();
    Ref_tileset ts = get_tileset();
    if (ts) {
        for (const Variant& v : get_used_cells()) {
            Vector2 c = v.to_vector2();
            Array* list = poi_list_for_main_tile(ts->tile_get_name(get_cell(int(c.x), int(c.y))));
            if (list && !list->has(v)) list->push_back(v);
        }
    }
    print_line(log_prefix() + "time_buildFromTileMapMain_ms:" + std::to_string(mx::OS::get_ticks_msec() - start));
}

// Works in two passes: empty editor cells get the prevailing terrain of the finer generated grid,
// then each list of generated places is moved to the main layer and the map's lists. Without a
// generated layer or an editor tile map nothing is done.
void Map::buildFromGeoMapAll() {
    Node* geo = geo_layer();
    mx::TileMap* editor = editor_tilemap();
    if (!geo || !editor) return;
    // A layer that has this property set to false skips the whole step, places included; a layer
    // without the property goes on.
    if (geo->has_property("create_tmp_update_matrix") && !prop(geo, "create_tmp_update_matrix").to_bool()) return;
    Variant start_v = prop(geo, "map_tileset_globMap_startRelative");
    Variant end_v = prop(geo, "map_tileset_globMap_endRelative");
    // Both corners of the block are needed as vectors, and the method leaves before any tile or
    // list is touched if one is missing.
    if (start_v.get_type() != Variant::VECTOR2 || end_v.get_type() != Variant::VECTOR2) return;
    Vector2 s = start_v.to_vector2(), e = end_v.to_vector2();
    // The type array turns a terrain index into a tile id, so it is filled here if the method runs
    // before the tile names were looked up.
    if (editor_cell_type_array.empty()) initTilesetRef();
    const Vector2 geo_cell = prop(geo, "cell_size").get_type() == Variant::VECTOR2 ? prop(geo, "cell_size").to_vector2()
                                                                                 : get_cell_size();
    // Number of generated cells along one side of a map cell, taken from the widths alone. With 64
    // pixel map cells and 16 pixel generated cells it is 4, so a completely generated map cell has
    // 4 * 4 = 16 counts. The lower limit of 1.0 prevents a division by zero.
    const int64_t per_side = int64_t(std::floor(get_cell_size().x / std::max(1.0, geo_cell.x)));
    const int64_t full = per_side * per_side;
    if (DEBUG)
        print_line(log_prefix() + "buildFromGeoMapAll():Drawing block:" + mx::str(e - s) + " tot " +
                   std::to_string(int64_t((e.x - s.x) * (e.y - s.y))) + " cells");
    // Indexed by column and then row, relative to the start corner; each element is an array of
    // counts per terrain kind. The start corner is included in the loops and the end corner is
    // not.
    Array matrix = prop(geo, "map_cell_type_count_matrix").to_array();
    for (int64_t x = int64_t(s.x); x < int64_t(e.x); ++x) {
        for (int64_t y = int64_t(s.y); y < int64_t(e.y); ++y) {
            // Reading with a nil default lets a matrix smaller than the block pass: cells without
            // counts are skipped.
            Variant column = matrix.get(int(x - int64_t(s.x)), Variant());
            Variant counts = column.is_array() ? column.to_array().get(int(y - int64_t(s.y)), Variant()) : Variant();
            // Only empty editor cells, marked by -1, are filled, so drawn tiles and the results of
            // earlier builds stay.
            if (!counts.is_array() || editor->get_cell(int(x), int(y)) != -1) continue;
            Array cnt = counts.to_array();
            int best = 0;
            int64_t best_count = -1, sum = 0;
            for (int i = 0; i < cnt.size(); ++i) {
                int64_t n = cnt[i].to_int();
                sum += n;
                // With >= a tie goes to the later kind: counts of 8, 8 and 0 select index 1.
                if (n >= best_count) {
                    best_count = n;
                    best = i;
                }
            }
            // A cell is set only when its counts add up to the full number. At 16 per cell a sum
            // of 12 means it is only partly generated, so it stays empty and a later build can
            // fill it.
            if (sum == full && !editor_cell_type_array.empty() && best < editor_cell_type_array.size())
                editor->set_cell(int(x), int(y), int(editor_cell_type_array[best].to_int()));
        }
    }
    // Each row ties a list of the generated layer to the tile to set, the permanent list and the
    // work list for buildResourceConsumers(). The last row has no tile: its places stand for
    // possible city sites.
    struct Row {
        const char* geo_list;
        const char* tile;
        Array* list;
        Array* work;
        const char* list_name;
    } rows[] = {
        {"pointOfInterest_Grass2", "place_Food", &cells_pointOfInterest_Grass2, &tmp_update_pointOfInterest_Grass2,
         "cells_pointOfInterest_Grass2"},
        {"pointOfInterest_Water", "place_Fish", &cells_pointOfInterest_Water, &tmp_update_pointOfInterest_Water,
         "cells_pointOfInterest_Water"},
        {"pointOfInterest_Forest", "place_Wood", &cells_pointOfInterest_Forest, &tmp_update_pointOfInterest_Forest,
         "cells_pointOfInterest_Forest"},
        {"pointOfInterest_Hill", "place_Meat", &cells_pointOfInterest_Hill, &tmp_update_pointOfInterest_Hill,
         "cells_pointOfInterest_Hill"},
        {"pointOfInterest_Mountain", "place_Mineral", &cells_pointOfInterest_Mountain,
         &tmp_update_pointOfInterest_Mountain, "cells_pointOfInterest_Mountain"},
        {"pointOfInterest_Grass", nullptr, &cells_pointOfInterest_Grass, &tmp_update_pointOfInterest_Grass,
         "cells_pointOfInterest_Grass"},
    };
    Ref_tileset ts = get_tileset();
    for (Row& r : rows) {
        Array points = geo->get(r.geo_list).to_array();
        // The count is kept because the list is emptied before the debug line prints it.
        const int before = points.size();
        for (const Variant& p : points) {
            // A generated cell is scaled to pixels by the cell width on both axes and then
            // converted to a map cell. On a square 64 pixel grid with 16 pixel generated cells,
            // point (10, 5) becomes pixel (160, 80) and cell (2, 1).
            Vector2 px = p.to_vector2() * geo_cell.x;
            Vector2 cell = world_to_map(px);
            // An occupied cell keeps its tile and is not listed again. This also drops further
            // points that fall into a cell whose tile was set by an earlier point.
            if (get_cell(int(cell.x), int(cell.y)) != -1) continue;
            if (r.tile && ts) set_cell(int(cell.x), int(cell.y), ts->find_tile_by_name(r.tile));
            // Only a cell that is new to the permanent list is queued, so the consumer step does
            // not repeat its search for places known from earlier builds.
            if (!r.list->has(cell)) {
                r.list->push_back(cell);
                r.work->push_back(cell);
            }
            // Only the row without a tile can create cities, and only with the flag on and a city
            // class set.
            if (!r.tile && buildingCity_autocreate && !building_City_Class.is_nil()) {
                Node* city = instance_class(building_City_Class);
                Node* buildings = container("mapBuildingsNodeContainer");
                if (city && buildings) {
                    // The position is set before the city enters the tree, so code that runs on
                    // entering sees it. It is the exact pixel of the generated point and not the
                    // centre of the cell.
                    city->set("position", px);
                    buildings->add_child(city, true);
                    updateMapCellResources(city);
                } else if (city) {
                    // With no container to take ownership, the new city has to be freed here or it
                    // would leak.
                    city->free();
                }
            }
        }
        // Empties the list after its points have been taken over, so that they are not handled
        // again.
        points.clear();
        if (DEBUG && before > 0) {
            Node* session = container("gameSession");
            print_line(log_prefix() + "buildFromGeoMapAll():gameSession.gameInited=" +
                       (session ? mx::str(prop(session, "gameInited")) : String("Null")) + " mapGeoNode " + r.geo_list +
                       ":" + std::to_string(before) + " -> " + " " + r.list_name + ":" + std::to_string(r.list->size()));
        }
    }
}

// Turns newly queued places into consumer cells, then removes the consumers that lie too near to
// city sites and buildings. The removals come last so that they also catch consumers added in the
// same run.
void Map::buildResourceConsumers() {
    const uint64_t start = mx::OS::get_ticks_msec();
    struct Row {
        Array* work;
        Array* candidates;
        Array* consumers;
        const char* work_name;
        const char* result_name;
    } rows[] = {
        {&tmp_update_pointOfInterest_Grass2, &cells_pointOfInterest_Grass2, &cells_resource_consumer_Food,
         "tmp_update_pointOfInterest_Grass2", "cells_resource_consumer_Food"},
        {&tmp_update_pointOfInterest_Water, &cells_pointOfInterest_Water, &cells_resource_consumer_Fish,
         "tmp_update_pointOfInterest_Water", "cells_resource_consumer_Fish"},
        {&tmp_update_pointOfInterest_Forest, &cells_pointOfInterest_Forest, &cells_resource_consumer_Wood,
         "tmp_update_pointOfInterest_Forest", "cells_resource_consumer_Wood"},
        {&tmp_update_pointOfInterest_Hill, &cells_pointOfInterest_Hill, &cells_resource_consumer_Meat,
         "tmp_update_pointOfInterest_Hill", "cells_resource_consumer_Meat"},
        {&tmp_update_pointOfInterest_Mountain, &cells_pointOfInterest_Mountain, &cells_resource_consumer_Mineral,
         "tmp_update_pointOfInterest_Mountain", "cells_resource_consumer_Mineral"},
    };
    bool ran = false;
    for (Row& r : rows) {
        // A single new place starts no search, and the clearing at the end drops it from the
        // queue. It stays in the candidate list, though, so it can still complete a group started
        // by a later place.
        if (r.work->size() <= 1) continue;
        ran = true;
        // The loop runs over a copy, so a change to the work list during the calls cannot disturb
        // it.
        for (const Variant& p : r.work->duplicate()) buildResourceConsumer_FindAveragePoi(p.to_vector2(), *r.candidates, *r.consumers);
    }
    if (!tmp_update_pointOfInterest_Grass.empty()) {
        ran = true;
        // New places from the Grass list become city sites, here even when there is only one.
        // Consumers near the site are removed before the site is recorded.
        for (const Variant& p : tmp_update_pointOfInterest_Grass.duplicate()) {
            removeNearResourceConsumers(p.to_vector2());
            cells_pointOfInterest_City.push_back(p);
        }
    }
    // Existing buildings are checked only if this run had new places to handle; the first build
    // checks them in any case.
    if (ran || !inited) {
        for (const Variant& b : getMapCellBuildings()) {
            Node* n = dynamic_cast<Node*>(b.to_object());
            // Buildings are found by their pixel position, so one that stands in no grid slot
            // still keeps consumers away.
            if (n) removeNearResourceConsumers(world_to_map(node_position(n)));
        }
    }
    if (DEBUG) {
        for (Row& r : rows)
            if (!r.work->empty())
                print_line(log_prefix() + "buildResourceConsumers(): " + r.work_name + ":" + std::to_string(r.work->size()) +
                           " -> " + " " + r.result_name + ":" + std::to_string(r.consumers->size()));
        if (!tmp_update_pointOfInterest_Grass.empty())
            print_line(log_prefix() + "buildResourceConsumers(): tmp_update_pointOfInterest_Grass:" +
                       std::to_string(tmp_update_pointOfInterest_Grass.size()) + " -> " +
                       " cells_pointOfInterest_City:" + std::to_string(cells_pointOfInterest_City.size()));
    }
    // Cleared after the debug output, which reports the sizes. Entries left here would start the
    // same searches again in the next build.
    for (Row& r : rows) r.work->clear();
    tmp_update_pointOfInterest_Grass.clear();
    print_line(log_prefix() + "time_buildResourceConsumers_ms:" + std::to_string(mx::OS::get_ticks_msec() - start));
}

// Looks for four places close together, p included, and adds one consumer at their average cell.
// The push reaches the caller's list although consumers is passed by value, which relies on Array
// copies sharing their elements. With fewer than four places nothing is added.
void Map::buildResourceConsumer_FindAveragePoi(Vector2 p, Array candidates, Array consumers) {
    Vector2 sum = p;
    int count = 1;
    for (const Variant& c : candidates) {
        Vector2 q = c.to_vector2();
        // The place p is normally in the candidate list as well and would otherwise count twice.
        if (q == p) continue;
        // Candidates are compared with the average of the places accepted so far, not with p, so
        // the centre moves as the group grows. The list is read once, so its order matters: a
        // candidate rejected early is not tried again after the centre has moved.
        Vector2 mean = sum / count;
        // Both sides are squared distances, which avoids a square root; min_distQ_poi must be
        // given as a square too.
        if (square_dist(mean, q) > min_distQ_poi) continue;
        sum += q;
        ++count;
        if (count >= 4) {
            Vector2 m = sum / count;
            // Cuts the average to whole cells towards zero. Places (2, 2), (4, 2), (2, 5) and (5,
            // 4) add up to (13, 13), the average is (3.25, 3.25) and the consumer goes to (3, 3).
            Vector2 cell(std::trunc(m.x), std::trunc(m.y));
            bool near = false;
            for (const Variant& k : consumers)
                if (square_dist(k.to_vector2(), cell) <= min_distQ_poi) near = true;
            // Each place of a group can start its own search and arrive at nearly the same cell,
            // so a result near an existing consumer is dropped.
            if (!near) consumers.push_back(cell);
            return;
        }
    }
}

void Map::removeNearResourceConsumers(Vector2 cell) { map_geometry::remove_near_consumers(*this, cell); }

void Map::removeNearResourceConsumerArray(Vector2 cell, Array list) { map_geometry::remove_near(*this, cell, list); }

// ---- the battle dictionary ---------------------------------------------------------------

void Map::buildFromDictionary() {
    // Reads the "Content" element of the shared metadata and builds from it. If a level of that
    // nesting is missing or is not a dictionary, the method returns without a message and without
    // changes.
    global_var* g = get_global_var();
    if (!g) return;
    Variant meta = g->sharedMemoryDictionary.get("GAME_METADATA");
    if (!meta.is_dictionary()) return;
    Variant content_v = meta.to_dictionary().get("Content");
    if (!content_v.is_dictionary()) return;
    Dictionary content = content_v.to_dictionary();
    const String p = log_prefix() + "buildFromDictionary: ";

    if (content.has("rows") && content.has("cols")) {
        Variant r = content["rows"], c = content["cols"];
        // Fractional, zero or negative values are reported and the current size stays, but the
        // rest of the dictionary is still built.
        if (!is_whole(r) || !is_whole(c) || r.to_int() < 1 || c.to_int() < 1) {
            print_line(p + "rows=" + mx::str(r) + " cols=" + mx::str(c) + " are not a map size; the size stays " +
                       mx::str(map_size));
        } else if (r.to_int() > MAP_SIZE_MAX || c.to_int() > MAP_SIZE_MAX) {
            print_line(p + "map size " + mx::str(r) + "x" + mx::str(c) + " refused, above " +
                       std::to_string(MAP_SIZE_MAX) + "x" + std::to_string(MAP_SIZE_MAX));
            // Unlike an unusable size, one above the limit ends the whole step: no players, cells
            // or units are made.
            return;
        } else {
            // Columns run along x and rows along y, so 20 rows and 30 columns give (30, 20).
            map_size = Vector2(double(c.to_int()), double(r.to_int()));
        }
    } else {
        print_line(p + "no \"rows\" and \"cols\"; the size stays " + mx::str(map_size));
    }
    // Needed even when the size stays, because the cell step looks for records with
    // getMapCellRecord(), which does not size the grid itself.
    size_grid();

    if (content.has("actualRow")) {
        Vector2 cs = get_cell_size();
        Variant ar = content["actualRow"], ac = content.get("actualCol", 0);
        // The column scales x and the row scales y: with 64 pixel cells, row 3 and column 5 give
        // (320, 192). A missing column counts as 0.
        if (Node* cam = g->current_camera.get(); cam && cam->has_method("setInitialPosition"))
            cam->call("setInitialPosition", Vector2(cs.x * ac.to_real(), cs.y * ar.to_real()));
    }

    // Players must exist before units, because each unit looks up its owner by name while it is
    // built.
    if (Variant players = content.get("Players"); players.is_dictionary()) build_dictionary_players(players.to_dictionary(), p);
    if (Variant cells = content.get("MapCells"); cells.is_dictionary()) build_dictionary_cells(cells.to_dictionary(), p);
    if (Variant units = content.get("Units"); units.is_dictionary()) build_dictionary_units(units.to_dictionary(), p);
}

namespace {

// A "Players" or "Units" entry the dictionary step can make: an element with "name" and
// "extends", a container to put it in and no child of that name there yet. Prints what
// is wrong with it otherwise.
bool new_named_entry(const Dictionary::Entry& entry, Node* box, const char* box_name, const String& p, Dictionary& d,
                     String& name) {
    // Fills d and name for the caller, who may use them only after a true result. An entry that is
    // not a dictionary is refused without a message.
    if (!entry.second.is_dictionary()) return false;
    d = entry.second.to_dictionary();
    const String key = mx::str(entry.first);
    if (!d.has("name") || !d.has("extends")) {
        // Names one missing key per entry; if both are missing, it is "name".
        print_line(p + key + " misses \"" + (d.has("name") ? "extends" : "name") + "\"");
        return false;
    }
    if (!box) {
        print_line(p + key + " has no " + box_name + " container");
        return false;
    }
    name = mx::str(d["name"]);
    // An existing child of that name is no error: the entry is passed over quietly, so running the
    // step again makes no duplicates.
    return !box->get_node(name);
}

}  // namespace

// Makes one player scene for each new entry. An entry that fails is left out and the loop goes on
// with the next.
void Map::build_dictionary_players(const Dictionary& players, const String& p) {
    Node* box = container("playersNodeContainer");
    for (const auto& entry : players) {
        Dictionary d;
        String name;
        if (!new_named_entry(entry, box, "players", p, d, name)) continue;
        const String key = mx::str(entry.first);
        // The global_var pointer is used without a test because buildFromDictionary() has already
        // returned if there is none.
        Node* player = instance_class(get_global_var()->getClassFromShareMem(mx::str(d["extends"])));
        if (!player) {
            print_line(p + key + " \"" + mx::str(d["extends"]) + "\" is no player scene");
            continue;
        }
        // The name and values are set before the player joins the tree, so they are in place for
        // code that runs on entering it.
        player->set_name(name);
        set_if(player, "cpu", d, "cpu");
        set_if(player, "playThisGame", d, "playThisGame");
        // For enemies and allies the property and the dictionary key are spelled differently, so a
        // rename on one side must not be copied blindly to the other.
        set_if(player, "playersEnemyNames", d, "playerEnemies");
        set_if(player, "playersAlliedNames", d, "playerAllied");
        set_if(player, "money", d, "money");
        box->add_child(player);
    }
}

// Makes one unit for each new entry, owned by a player built in the step before.
void Map::build_dictionary_units(const Dictionary& units, const String& p) {
    Node* box = container("unitArmyNodeContainer");
    for (const auto& entry : units) {
        Dictionary d;
        String name;
        if (!new_named_entry(entry, box, "units", p, d, name)) continue;
        const String key = mx::str(entry.first);
        Vector2 pos;
        // A complete pixel position wins over row and column. The fallback needs both as whole
        // numbers.
        if (d.has("pos_x") && d.has("pos_y")) {
            pos = Vector2(d["pos_x"].to_real(), d["pos_y"].to_real());
        } else if (is_whole(d.get("row")) && is_whole(d.get("col"))) {
            // Row and column are converted to the cell's corner, and half a cell is added to reach
            // the centre. On a square 64 pixel grid, row 1 and column 2 give (128, 64) + (32, 32)
            // = (160, 96).
            pos = map_to_world(Vector2(double(d["col"].to_int()), double(d["row"].to_int()))) + _half_cell_size;
        } else {
            print_line(p + key + " misses its position");
            continue;
        }
        Node* unit = instance_class(get_global_var()->getClassFromShareMem(mx::str(d["extends"])));
        if (!unit) {
            print_line(p + key + " \"" + mx::str(d["extends"]) + "\" is no unit scene");
            continue;
        }
        unit->set_name(name);
        set_if(unit, "spriteLabelName", d, "label");
        unit->set("ownerPlayer", Variant(getPlayerFromName(d.get("player"))));
        if (unit->has_property("map")) unit->set("map", Variant(this));
        // The unit's own method is preferred to the plain property, so that its placing code runs.
        if (unit->has_method("setPosition")) unit->call("setPosition", pos);
        else unit->set("position", pos);
        if (d.has("direction") && unit->has_method("setDirectionStr")) unit->call("setDirectionStr", d["direction"]);
        // The unit is added last, with its owner, map, position and direction already set.
        box->add_child(unit);
    }
}

// The cells and buildings of "MapCells": a "MapCell" entry becomes a record of the cell
// array and puts its kind on the layers (terrain on the editor layer, places on the main
// layer, "GenericNotAccessible" as an obstacle); a "Building" entry becomes a cell scene
// under the buildings container. Entries the map cannot place are left out with one line.
void Map::build_dictionary_cells(const Dictionary& cells, const String& p) {
    // This set holds the names that existed before this call, from buildings and from living named
    // records. It is kept apart from the names met in this dictionary, because an earlier name is
    // passed over quietly while a repeat inside the dictionary is reported.
    std::set<String> names;
    for (const Variant& b : getMapCellBuildings())
        if (Node* n = dynamic_cast<Node*>(b.to_object())) names.insert(n->get_name());
    for (const auto& ref : owned_records_)
        if (MapCell* r = ref.get(); r && r->isAlive && r->isNamedCell()) names.insert(r->get_name());
    std::set<String> seen;
    mx::TileMap* editor = editor_tilemap();
    Ref_tileset ets = editor ? editor->get_tileset() : nullptr;
    Ref_tileset mts = get_tileset();
    Node* buildings = container("mapBuildingsNodeContainer");
    // Falls back to a child of the map itself when no container is registered.
    if (!buildings) buildings = get_node("MapBuildings");

    for (const auto& entry : cells) {
        String key = mx::str(entry.first);
        if (!entry.second.is_dictionary()) {
            print_line(p + key + " is not an element");
            continue;
        }
        Dictionary d = entry.second.to_dictionary();
        // The start of the key decides the type: "Building_3" is a building, and every key without
        // that start is treated as a cell record.
        const bool is_building = key.rfind("Building", 0) == 0;
        String name = d.has("name") ? mx::str(d["name"]) : String();
        if (!d.has("extends")) {
            print_line(p + key + " misses \"extends\"");
            continue;
        }
        String kind = mx::str(d["extends"]);
        bool has_px = d.has("pos_x") && d.has("pos_y");
        bool has_rc = is_whole(d.get("row")) && is_whole(d.get("col"));
        // A building may be placed by pixels alone, whereas a record needs a whole row and column
        // because these select its grid slot.
        if (!has_rc && !(is_building && has_px)) {
            print_line(p + key + " misses a whole \"row\" and \"col\"");
            continue;
        }
        int64_t row = has_rc ? d["row"].to_int() : 0, col = has_rc ? d["col"].to_int() : 0;
        // Without pixels the position is what map_to_world() gives for the cell, with no half cell
        // added as there is for units.
        Vector2 pos = has_px ? Vector2(d["pos_x"].to_real(), d["pos_y"].to_real())
                             : map_to_world(Vector2(double(col), double(row)));
        // The cell is worked out from the pixels so that the bounds check below covers such
        // buildings too. The flag has_rc stays false, so build() is not called on them further
        // down.
        if (has_px && !has_rc) {
            Vector2 c = world_to_map(pos);
            row = int64_t(c.y);
            col = int64_t(c.x);
        }
        if (!isValidMapCell(row, col)) {
            print_line(p + key + " \"" + name + "\" at row " + std::to_string(row) + ", column " + std::to_string(col) +
                       " is outside the " + std::to_string(getRowCount()) + "x" + std::to_string(getColCount()) + " map");
            continue;
        }
        // Cells without a name, or with the UNKNOWN name, are exempt from the duplicate checks, so
        // many of them can exist side by side.
        const bool named = !name.empty() && name != UNKNOWN;
        if (named && seen.count(name)) {
            print_line(p + key + " repeats the name \"" + name + "\"; left out");
            continue;
        }
        if (named && names.count(name)) {
            // Marked as met although nothing is built, so that a second entry with this name is
            // reported as a repeat.
            seen.insert(name);
            // Built before: it stays as it is; a building takes its cell again in a fresh grid.
            if (is_building && has_rc && !getMapCellRecord(int(row), int(col)))
                if (auto* b = dynamic_cast<MapCell*>(buildings ? buildings->get_node(name) : nullptr))
                    setMapCellRecord(int(row), int(col), b);
            continue;
        }

        if (is_building) {
            if (!buildings) {
                print_line(p + key + " has no buildings container");
                continue;
            }
            // A kind with a slash names a scene; any other kind is a category on the default scene.
            const bool scene_kind = kind.find('/') != String::npos;
            // A scene kind is checked to be a scene path before anything is loaded from it.
            if (scene_kind && !Lib_io_load_save::is_resource_scene_path(kind)) {
                print_line(p + key + " \"" + kind + "\" names no building scene");
                continue;
            }
            Variant cls = scene_kind ? Variant(kind) : building_Default_Class;
            // An empty class is caught before loading, so an unset default scene ends in the
            // message below.
            Node* b = cls.is_nil() || mx::str(cls).empty() ? nullptr : instance_class(load_class(cls));
            if (!b) {
                print_line(p + key + " \"" + kind + "\" names no building scene");
                continue;
            }
            if (!name.empty()) b->set_name(name);
            // The values are set before the building enters the tree, each only if the scene
            // declares the property, since the dictionary can name scenes of different types.
            if (!scene_kind && b->has_property("categoryDesc")) b->set("categoryDesc", kind);
            if (d.has("player") && b->has_property("ownerPlayerName")) b->set("ownerPlayerName", mx::str(d["player"]));
            if (d.has("fkCategory") && b->has_property("category")) b->set("category", d["fkCategory"].to_int());
            if (b->has_property("map")) b->set("map", Variant(this));
            b->set("position", pos);
            buildings->add_child(b, true);
            // Comes after add_child(), so the building is already under its container when it
            // receives its cell.
            if (has_rc && b->has_method("build")) b->call("build", row, col);
            // The name is marked only once the building exists, so a failed entry does not block a
            // later one of the same name.
            if (named) seen.insert(name);
            continue;
        }

        // A record of the cell array.
        String desc = kind, owner = d.has("player") ? mx::str(d["player"]) : String();
        int category = MapCell::CATEGORY_DEFAULTLOC;
        // The text after the nine letters of "Strategic" is the owner and overrides "player":
        // "StrategicRed" gives the description "Strategic" and the owner "Red". With plain
        // "Strategic" the owner from "player" stays.
        if (kind.rfind("Strategic", 0) == 0) {
            desc = "Strategic";
            if (kind.size() > 9) owner = kind.substr(9);
            category = MapCell::CATEGORY_STRATEGICLOC;
        } else if (!is_known_kind(kind)) {
            print_line(p + key + " \"" + name + "\" has the unknown cell type \"" + kind + "\"; left out");
            continue;
        }
        // An explicit category overrides both the default and the strategic one.
        if (d.has("fkCategory")) category = int(d["fkCategory"].to_int());
        if (!d.has("name")) print_line(p + key + " at row " + std::to_string(row) + ", column " + std::to_string(col) +
                                       " misses \"name\"; built unnamed");
        if (getMapCellRecord(int(row), int(col)))
            print_line(p + key + " \"" + name + "\" gives row " + std::to_string(row) + ", column " +
                       std::to_string(col) + " again; the later entry holds");
        auto* cell = new MapCell();
        // Listed as owned at once, so that free_records() or a replacement in setMapCellRecord()
        // can free it.
        owned_records_.emplace_back(cell);
        cell->map = this;
        if (!name.empty()) cell->set_name(name);
        cell->category = category;
        cell->categoryDesc = desc;
        cell->ownerPlayerName = owner;
        // The index is the position in the editor name array if the kind is there; kind_index()
        // serves the others, and all kinds when that array is empty.
        cell->cell_type_index = int(editor_cell_name_array.find(Variant(kind)));
        if (cell->cell_type_index < 0) cell->cell_type_index = kind_index(kind);
        if (kind == "GenericNotAccessible") cell->isAccessible_ = false;
        cell->disabled = true;
        // The record is not added to the tree here, so its ready step is called by hand, before
        // build() gives it a row and column.
        cell->_ready();
        cell->build(row, col);
        cell->disabled = false;
        if (named) seen.insert(name);

        // The kind on the layers.
        Vector2 c{double(col), double(row)};
        if (is_terrain_kind(kind) || kind == "GenericNotAccessible") {
            // A drawn editor tile stays; the kind from the dictionary only fills an empty cell.
            if (editor && ets && editor->get_cell(int(col), int(row)) == -1)
                editor->set_cell(int(col), int(row), ets->find_tile_by_name(kind));
            // The obstacle is recorded even if the editor cell already shows another tile, so the
            // cell is blocked regardless of what is drawn there.
            if (kind == "GenericNotAccessible" && !obstacles.has(c)) obstacles.push_back(c);
        } else if (Array* list = poi_list_for_main_tile(kind)) {
            if (mts && get_cell(int(col), int(row)) == -1) set_cell(int(col), int(row), mts->find_tile_by_name(kind));
            // Listing does not depend on the tile above: a cell with another main tile still
            // counts as a place of this kind. Only a newly listed cell is queued for the consumer
            // step.
            if (!list->has(c)) {
                list->push_back(c);
                if (Array* work = work_list_for(list)) work->push_back(c);
            }
        } else if (kind == "place_Vase" && mts && get_cell(int(col), int(row)) == -1) {
            // This kind gets a tile but belongs to no place list, so no consumers come from it.
            set_cell(int(col), int(row), mts->find_tile_by_name(kind));
        }
    }
}

// Finds the work list that belongs to a permanent list by comparing addresses, so it must be given
// the map's own member and not a copy.
Array* Map::work_list_for(Array* list) {
    if (list == &cells_pointOfInterest_Grass2) return &tmp_update_pointOfInterest_Grass2;
    if (list == &cells_pointOfInterest_Water) return &tmp_update_pointOfInterest_Water;
    if (list == &cells_pointOfInterest_Forest) return &tmp_update_pointOfInterest_Forest;
    if (list == &cells_pointOfInterest_Hill) return &tmp_update_pointOfInterest_Hill;
    if (list == &cells_pointOfInterest_Mountain) return &tmp_update_pointOfInterest_Mountain;
    return nullptr;  // the grass list's places are no new city sites
}

// ---- the cell array ----------------------------------------------------------------------

int64_t Map::grid_index(int64_t row, int64_t col) const {
    // With negative coordinates each axis runs from -size to size - 1, which makes 2 * rows by 2 *
    // columns slots stored row by row. For 2 rows and 3 columns, cell (-1, 2) is slot 1 * 6 + 5 =
    // 11 and the last cell (1, 2) is slot 23. The limits are the stored grid sizes, not map_size,
    // so an index always fits the current storage.
    if (grid_negative_) {
        if (row < -grid_rows_ || col < -grid_cols_ || row >= grid_rows_ || col >= grid_cols_) return -1;
        return (row + grid_rows_) * (2 * int64_t(grid_cols_)) + (col + grid_cols_);
    }
    if (row < 0 || col < 0 || row >= grid_rows_ || col >= grid_cols_) return -1;
    // Plain row order: with 4 columns, row 2 and column 1 are slot 9.
    return row * grid_cols_ + col;
}

// Brings the grid to the current map_size and moves the surviving cells to their new slots. It
// must run after a change of size, because the width is part of each slot number.
void Map::size_grid() {
    const int rows = getRowCount(), cols = getColCount();
    const bool neg = map_size_useAlsoNegative;
    if (rows == grid_rows_ && cols == grid_cols_ && neg == grid_negative_ && !cell_grid_.empty()) return;
    std::vector<mx::WeakRef<MapCell>> old;
    old.swap(cell_grid_);
    const int old_rows = grid_rows_, old_cols = grid_cols_;
    const bool old_neg = grid_negative_;
    // A negative size becomes 0 here; converted to size_t below it would ask for a huge vector.
    grid_rows_ = std::max(rows, 0);
    grid_cols_ = std::max(cols, 0);
    grid_negative_ = neg;
    // Negative coordinates double both axes, hence four times the slots.
    cell_grid_.assign(size_t(grid_rows_) * grid_cols_ * (neg ? 4 : 1), {});
    // Keep what still fits.
    for (size_t i = 0; i < old.size(); ++i) {
        MapCell* c = old[i].get();
        if (!c) continue;
        int64_t r, k;
        if (old_neg) {
            // Reverses grid_index() with the old sizes. In the 2 by 3 example slot 11 gives row 11
            // / 6 - 2 = -1 and column 11 % 6 - 3 = 2. The divisor cannot be 0 here, since a grid
            // without columns has no slots to loop over.
            r = int64_t(i) / (2 * old_cols) - old_rows;
            k = int64_t(i) % (2 * old_cols) - old_cols;
        } else {
            r = int64_t(i) / old_cols;
            k = int64_t(i) % old_cols;
        }
        int64_t j = grid_index(r, k);
        // A cell outside the new size loses its slot but is not freed; an owned record stays in
        // owned_records_ for free_records().
        if (j >= 0) cell_grid_[size_t(j)] = c;
    }
}

// Returns null for a cell off the map, an empty slot, a freed cell and one that is no longer
// alive, so callers need a single test.
MapCell* Map::getMapCellRecord(int row, int col) const {
    int64_t i = grid_index(row, col);
    // The stored grid can lag behind map_size until size_grid() runs, so the cell has to pass both
    // the storage limits and the map check.
    if (i < 0 || !isValidMapCell(row, col)) return nullptr;
    MapCell* c = cell_grid_[size_t(i)].get();
    return c && c->isAlive ? c : nullptr;
}

void Map::setMapCellRecord(int row, int col, MapCell* cell) {
    if (!isValidMapCell(row, col)) return;
    // The grid may not match map_size yet, so it is sized before the slot is computed.
    size_grid();
    int64_t i = grid_index(row, col);
    if (i < 0) return;
    // The former occupant is read before the slot is overwritten, since it may have to be freed
    // below.
    MapCell* old = cell_grid_[size_t(i)].get();
    cell_grid_[size_t(i)] = cell;
    // A record of the map's own that no longer stands in the grid is freed.
    if (old && old != cell && !old->get_parent()) {
        // Cells with a parent belong to the tree, and cells missing from owned_records_ were made
        // elsewhere; both only lose their slot.
        auto it = std::find_if(owned_records_.begin(), owned_records_.end(),
                               [&](const mx::WeakRef<MapCell>& r) { return r.get() == old; });
        if (it != owned_records_.end()) {
            owned_records_.erase(it);
            old->free();
        }
    }
}

void Map::removeMapCellFromArray(Node* cell) {
    if (!cell || cell_grid_.empty()) return;
    // A cell stands where its row and column say, unless it was moved after it was placed.
    if (auto* c = dynamic_cast<MapCell*>(cell); c && c->row.is_num() && c->col.is_num()) {
        const int64_t i = grid_index(c->row.to_int(), c->col.to_int());
        // The slot is cleared only if it still holds this very cell, since another may have taken
        // its place.
        if (i >= 0 && cell_grid_[size_t(i)].id() == cell->get_instance_id()) {
            cell_grid_[size_t(i)].reset();
            return;
        }
    }
    // The fallback scans the whole grid and does not stop at the first match, so each slot that
    // holds the cell is cleared.
    for (auto& ref : cell_grid_)
        if (ref.id() == cell->get_instance_id()) ref.reset();
}

// Counts living cells, not slots: empty slots and freed or dead cells are left out.
int Map::getMapCellRecordCount() const {
    int n = 0;
    for (const auto& ref : cell_grid_)
        if (MapCell* c = ref.get(); c && c->isAlive) ++n;
    return n;
}

Node* Map::get_mapCell_fromMapCoord(Vector2 cell) const {
    // Fractional coordinates match no cell, and neither does NaN, because it is not equal to
    // itself.
    if (!(std::floor(cell.x) == cell.x && std::floor(cell.y) == cell.y)) return nullptr;
    return getMapCellRecord(int(cell.y), int(cell.x));
}

Node* Map::get_mapCell_fromMapPos(Vector2 pos) const { return get_mapCell_fromMapCoord(world_to_map(pos)); }

// Collects the living cells within a circle, row by row. Radius 1 covers the cell and its four
// direct neighbours, since a diagonal one has squared distance 2; a negative radius gives an empty
// array.
Array Map::getMapCellsNearMapCoord(Vector2 cell, int radius) const {
    Array out;
    if (radius < 0) return out;
    // 64-bit values keep the squared distances from overflowing for large radii.
    const int64_t cx = int64_t(cell.x), cy = int64_t(cell.y), r2 = int64_t(radius) * radius;
    for (int64_t y = cy - radius; y <= cy + radius; ++y)
        for (int64_t x = cx - radius; x <= cx + radius; ++x) {
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > r2) continue;
            if (MapCell* c = getMapCellRecord(int(y), int(x))) out.push_back(Variant(c));
        }
    return out;
}

// Finds the living cell of a category with the smallest straight-line distance, or null if there
// is none. The start cell itself is included.
Node* Map::getNearestMapCellOfType(Vector2 cell, const String& categoryDesc) const {
    const int64_t cx = int64_t(cell.x), cy = int64_t(cell.y);
    // The longer side of the grid limits the rings, so the search ends even when nothing matches.
    const int64_t span = std::max(grid_rows_, grid_cols_) * (grid_negative_ ? 2 : 1);
    // Rings around the cell; a ring's best is final once no later ring can be nearer.
    MapCell* best = nullptr;
    int64_t best_d = -1;
    for (int64_t ring = 0; ring <= span; ++ring) {
        // Cells on ring n are at least n away. A match at a corner of ring 3 has squared distance
        // 18, so ring 4 with 16 must still be searched, while ring 5 with 25 ends the loop.
        if (best && ring * ring > best_d) break;
        for (int64_t y = cy - ring; y <= cy + ring; ++y) {
            const bool edge_row = y == cy - ring || y == cy + ring;
            // The top and bottom rows of a ring are walked in full; in the rows between, the step
            // of 2 * ring jumps from the left edge to the right edge.
            for (int64_t x = cx - ring; x <= cx + ring; x += edge_row ? 1 : 2 * ring) {
                MapCell* c = getMapCellRecord(int(y), int(x));
                if (c && c->categoryDesc == categoryDesc) {
                    int64_t d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                    // A strict comparison keeps the first match on a tie, which within a ring is
                    // the one with the lower row and then the lower column.
                    if (!best || d < best_d) {
                        best = c;
                        best_d = d;
                    }
                }
                if (ring == 0) break;
            }
        }
    }
    return best;
}

void Map::free_records() {
    std::vector<mx::WeakRef<MapCell>> records;
    // The list is moved out and the grid emptied before anything is freed, so a call back into
    // removeMapCellFromArray() finds an empty grid and returns at once.
    records.swap(owned_records_);
    cell_grid_.clear();
    // Records already gone read as null, and one that has gained a parent is left for that parent
    // to free.
    for (const auto& ref : records)
        if (MapCell* r = ref.get(); r && !r->get_parent()) r->free();
}
