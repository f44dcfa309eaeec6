/*
 * Builds and keeps the grid of cells for a battle map, and places single cells, units and players
 * on it from type keys. A JSON table, read once on first need, turns a key into a scene path; the
 * scene is then instanced, configured and put into the grid or its container node. Cells are held
 * by weak references in the grid, while own_cells_ records the ones this map must free itself.
 * That record has to be kept in step with the grid: a cell is registered first, then stored, and a
 * replaced cell is freed only when nothing here still needs it.
 */
#include "src/AppGames/Bellatrox/WarMap.h"

#include "engine/core/Json.h"
#include "engine/core/Print.h"
#include "engine/io/FileAccess.h"
#include "engine/io/ResourceLoader.h"
#include "engine/render/Texture.h"
#include "engine/scene/PackedScene.h"
#include "src/AppGames/MapCell.h"
#include "src/AppGames/Map_support.h"
#include "src/global_var.h"

using mx::Array;
using mx::Dictionary;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;
using namespace map_support;

MX_REGISTER_CLASS(WarMap)

void WarMap::_bind(mx::ClassBinder<WarMap>& b) {
    b.property("array_full_defined", &WarMap::array_full_defined);
    b.property("view_App6A_mode", &WarMap::view_App6A_mode);
    b.property("view_Tactical_mode", &WarMap::view_Tactical_mode);
    b.property("class_mapping_file", &WarMap::class_mapping_file);
    b.property("class_mapping_dict", &WarMap::class_mapping_dict);
    // Exposed through a getter because the C++ grid is nested vectors of weak references, which
    // has to be turned into an Array first.
    b.property("mapCellArray", &WarMap::get_mapCellArray);
    b.property("cellsWithName", &WarMap::cellsWithName);
    b.property("cellsStrategicCity", &WarMap::cellsStrategicCity);
    b.property("userSelectedLoc", &WarMap::userSelectedLoc);
    b.property("mapTacticalModelNode", &WarMap::mapTacticalModelNode);
    b.property("cellAllocatedCounter", &WarMap::cellAllocatedCounter);
    b.property("buildMapSingleUnit_Counter", &WarMap::buildMapSingleUnit_Counter);
    b.ready(&WarMap::_ready);
    b.method("loadClassMappingDict", &WarMap::loadClassMappingDict);
    b.method("buildMapSingleCell", &WarMap::buildMapSingleCell);
    b.method("buildMapSingleUnit", &WarMap::buildMapSingleUnit);
    b.method("buildMapSinglePlayer", &WarMap::buildMapSinglePlayer);
    b.method("getLoc", &WarMap::getLoc);
    b.method("getLocNewMapCell", &WarMap::getLocNewMapCell);
    b.method("getLocFromWorldCoord", &WarMap::getLocFromWorldCoord);
    b.method("setUserSelectedLoc", &WarMap::setUserSelectedLoc);
    b.method("addNamedMapCell", &WarMap::addNamedMapCell);
    b.method("removeNamedMapCell", &WarMap::removeNamedMapCell);
    b.method("removeNamedMapCellAll", &WarMap::removeNamedMapCellAll);
    b.method("build", &WarMap::build);
    b.method("buildFromTileMapEditor", &WarMap::buildFromTileMapEditor);
    b.method("buildFromDictionary", &WarMap::buildFromDictionary);
    b.method("initMapTacticalModel", &WarMap::initMapTacticalModel);
    b.method("updateMapTacticalModel", &WarMap::updateMapTacticalModel);
    b.method("setupPathEngines", &WarMap::setupPathEngines);
    b.method("toStringDebug", &WarMap::toStringDebug);
    // The query and overlay methods are bound by two private static helpers, so a new method of
    // those groups belongs there and not in the list above.
    bind_queries(b);
    bind_overlay(b);
}

WarMap::WarMap() = default;

WarMap::~WarMap() {
    // The record is swapped into a local map before anything is freed, so code that runs during a
    // free and reaches own_cells_ finds it empty and cannot disturb this loop. Cells that are
    // already gone yield null and are passed over, and a cell with a parent is left to that
    // parent.
    std::unordered_map<mx::ObjectID, mx::WeakRef<MapCell>> cells;
    cells.swap(own_cells_);
    for (auto& [id, ref] : cells)
        if (MapCell* c = ref.get(); c && !c->get_parent()) c->free();
}

namespace {

// Without a global_var the title is an empty string. Keys built from it then end in a bare
// underscore, and findBookmarkPicture gives up on its default folder because plain_name refuses an
// empty name.
String title_keyname() {
    global_var* g = get_global_var();
    return g ? g->APPLICATION_TITLE_KEYNAME : String();
}

void replace_all(String& s, const String& what, const String& with) {
    // The search resumes behind the inserted text, so a replacement that itself contains the
    // searched text is not replaced again and the loop ends. The searched text must not be empty.
    for (size_t p = s.find(what); p != String::npos; p = s.find(what, p + with.size())) s.replace(p, what.size(), with);
}

// A name that may enter a file path: not empty, no separator, no "..", no control byte.
bool plain_name(const String& s) {
    // Two dots are refused anywhere in the name, so "a..b" fails as well as "..".
    if (s.empty() || s.find("..") != String::npos) return false;
    // The unsigned type matters: with a signed char, bytes from 0x80 up would be negative, fall
    // below 0x20 and make names with non-ASCII letters fail.
    for (unsigned char ch : s)
        if (ch < 0x20 || ch == 0x7f || ch == '/' || ch == '\\') return false;
    return true;
}

// Searching backwards from position 0 can only match at the very start, so the rest of the string
// is not scanned.
bool starts_with(const String& s, const char* p) { return s.rfind(p, 0) == 0; }

}  // namespace

// ---- the type table ------------------------------------------------------------------------

bool WarMap::loadClassMappingDict() {
    // Later calls do not touch the file again; they only report whether the table has entries.
    // Changing class_mapping_file after the first call therefore has no effect.
    if (table_loaded_) return !class_mapping_dict.empty();
    // Set before the read, so a missing or malformed file is reported once and not tried again at
    // each lookup.
    table_loaded_ = true;
    class_mapping_dict = Dictionary();
    if (!mx::FileAccess::file_exists(class_mapping_file)) {
        mx::print_line("WarMap: the type table " + class_mapping_file + " is missing; no type has a scene");
        return false;
    }
    mx::JSONParseResult parsed = mx::JSON::parse(mx::FileAccess::get_file_as_string(class_mapping_file));
    if (!parsed.result.is_dictionary()) {
        mx::print_line("WarMap: the type table " + class_mapping_file + " is no JSON object; no type has a scene");
        return false;
    }
    Dictionary table = parsed.result.to_dictionary();
    for (const auto& [key, value] : table) {
        // A null value is allowed and means that the type is known but has no scene. One entry of
        // another kind rejects the whole table, which is why the check runs over a local copy and
        // the member is assigned only after the loop.
        if (!key.is_string() || !(value.is_nil() || value.is_string())) {
            mx::print_line("WarMap: the type table " + class_mapping_file + " holds an entry that is no scene path (" +
                       mx::str(key) + "); no type has a scene");
            return false;
        }
    }
    class_mapping_dict = table;
    return true;
}

// Tries the title-specific key before the general one: for type "Forest" and title "Demo" it looks
// for "Forest_Demo", then "Forest". A null entry under the first key still wins, giving a nil path
// with known set to true, so the caller can tell "no scene wanted" from "type not in the table".
Variant WarMap::getCellClassPath(const String& cell_type, bool* known) {
    loadClassMappingDict();
    const String keyed = cell_type + "_" + title_keyname();
    Variant path;
    bool has = true;
    if (class_mapping_dict.has(keyed)) path = class_mapping_dict[keyed];
    else if (class_mapping_dict.has(cell_type)) path = class_mapping_dict[cell_type];
    else has = false;
    if (known) *known = has;
    if (!path.is_string()) return Variant();
    String p = path.to_string();
    replace_all(p, TITLE_PLACEHOLDER, title_keyname());
    return p;
}

// Unlike cells, units have no title-specific key and no placeholder replacement. A null entry and
// an absent one both come back as nil.
Variant WarMap::getUnitClassPath(const String& unit_type) {
    loadClassMappingDict();
    Variant p = class_mapping_dict.get(unit_type);
    return p.is_string() ? p : Variant();
}

// Players share the one table with units and cells, so a player's name is itself a key in it.
Variant WarMap::getPlayerClassPath(const String& player_name) { return getUnitClassPath(player_name); }

// ---- ready ---------------------------------------------------------------------------------

void WarMap::_ready() {
    // The grid is made last because its dimensions come from map_size, which the metadata below
    // may still change.
    loadClassMappingDict();
    mapTacticalModelNode = get_node("MapTacticalModel");
    global_var* g = get_global_var();
    if (g) {
        indicatorLayer = g->mapIndicators.get();
        unitOverlayLayer = get_parent() ? get_parent()->get_node("TileMap_Unit") : nullptr;
        Variant meta = g->sharedMemoryDictionary.get("GAME_METADATA");
        if (meta.is_dictionary() && !meta.to_dictionary().empty()) {
            Dictionary content = meta.to_dictionary().get("Content").to_dictionary();
            Variant bg = content.get("backGroundImage_obj");
            Node* background = g->mapBackground.get();
            // A background node without a texture counts as empty, the same as no node. The
            // metadata picture is only applied in that case, so a background already in place is
            // kept.
            const bool empty_bg = !background || prop(background, "texture").to_object() == nullptr;
            // The rows and cols of the metadata are used only when no picture is set here. In
            // map_size, x is the number of columns and y the number of rows.
            if (!bg.is_nil() && empty_bg) setBackground(bg);
            else if (is_whole(content.get("rows")) && is_whole(content.get("cols")))
                map_size = Vector2(double(content["cols"].to_int()), double(content["rows"].to_int()));
        }
    }
    make_grid();
}

void WarMap::make_grid() {
    // Old cells are released before the grid is resized, since afterwards their references would
    // be lost. Negative counts are clamped to zero, which gives an empty grid.
    const int rows = getRowCount(), cols = getColCount();
    // A grid made again drops the plain cells of the one before.
    for (const auto& line : mapCellArray)
        for (const auto& ref : line)
            if (MapCell* old = ref.get()) free_if_unused(old);
    mapCellArray.assign(size_t(std::max(rows, 0)), std::vector<mx::WeakRef<MapCell>>(size_t(std::max(cols, 0))));
    // Without a fully defined array the slots stay empty and getLoc fills each one when it is
    // first asked for. The weight table is then left as it was.
    if (!array_full_defined) return;
    Array weights;
    // The weights are indexed [column][row], the reverse of mapCellArray. The cell in row 1,
    // column 4 has its weight at [4][1].
    for (int c = 0; c < cols; ++c) {
        Array column;
        for (int r = 0; r < rows; ++r) column.push_back(mapCellweights_Default);
        weights.push_back(column);
    }
    mapCellweights = weights;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            MapCell* cell = getLocNewMapCell();
            cell->build(r, c);
            // Registered before it is stored, because free_if_unused ignores cells that are not in
            // own_cells_, and a later replacement would then leave this one unfreed.
            own_cell(cell);
            store_cell(r, c, cell);
        }
}

// ---- grid access ---------------------------------------------------------------------------

MapCell* WarMap::getStoredLoc(int64_t row, int64_t col) const {
    // A pure lookup that creates nothing: null means off the grid or an empty slot. The column is
    // checked against the length of its own row.
    if (row < 0 || col < 0 || row >= int64_t(mapCellArray.size())) return nullptr;
    const auto& line = mapCellArray[size_t(row)];
    if (col >= int64_t(line.size())) return nullptr;
    // The grid only ever holds cells (ids are never reused): no checked cast on this hot path.
    return static_cast<MapCell*>(mx::ObjectDB::get_instance(line[size_t(col)].id()));
}

void WarMap::store_cell(int64_t row, int64_t col, MapCell* cell) {
    if (row < 0 || col < 0 || row >= int64_t(mapCellArray.size())) return;
    auto& line = mapCellArray[size_t(row)];
    if (col >= int64_t(line.size())) return;
    // The old cell is read before the slot is overwritten and freed after it, so the grid does not
    // point to a cell being freed. Storing the same cell again must not free it;
    // buildMapSingleCell does just that when it reuses a plain cell from getLoc.
    MapCell* old = line[size_t(col)].get();
    line[size_t(col)] = cell;
    if (old && old != cell) free_if_unused(old);
}

// Keyed by instance id, so registering a cell twice changes nothing.
void WarMap::own_cell(MapCell* cell) { own_cells_.emplace(cell->get_instance_id(), cell); }

// A plain cell of ours that no longer stands in the grid nor in a list is freed.
void WarMap::free_if_unused(MapCell* old) {
    // A cell with a parent belongs to the tree, and a named cell is still reachable through
    // cellsWithName. Both stay alive here, and a named one keeps its entry in own_cells_.
    if (old->get_parent() || cellsWithName.has(Variant(old))) return;
    auto it = own_cells_.find(old->get_instance_id());
    if (it == own_cells_.end()) return;
    // The entry goes before the cell is freed, so the record holds no leftover for a cell this
    // function has released.
    own_cells_.erase(it);
    removeMapCellFromArray(old);
    old->free();
}

// The new cell has no owner yet. The caller must pass it to own_cell or free it, as getLoc does in
// its two branches. The map is set before _ready so that the cell can already use it there.
MapCell* WarMap::getLocNewMapCell() {
    auto* cell = new MapCell();
    ++cellAllocatedCounter;
    cell->map = this;
    cell->_ready();
    cell->setName(MapCell::STR_NAME_UNKNOWN);
    return cell;
}

// Makes the cell on demand and does not return null, even for a place off the grid. Such a cell
// lives only until the end of the frame, so it must not be kept; use getStoredLoc to find out
// whether a place holds a cell.
MapCell* WarMap::getLoc(int64_t row, int64_t col) {
    if (MapCell* c = getStoredLoc(row, col)) return c;
    MapCell* cell = getLocNewMapCell();
    cell->build(row, col);
    if (getStoredLoc(row, col) == nullptr && row >= 0 && col >= 0 && row < int64_t(mapCellArray.size()) &&
        col < int64_t(mapCellArray[size_t(row)].size())) {
        own_cell(cell);
        store_cell(row, col, cell);
    } else {
        // Off the grid: never stored; released at the end of the frame, once the caller is done.
        cell->queue_free();
    }
    return cell;
}

MapCell* WarMap::getLocFromWorldCoord(Vector2 pos) {
    Vector2 c = world_to_map(pos);
    // Map coordinates are (column, row) while getLoc takes the row first, hence the swap: (7, 2)
    // means row 2, column 7.
    return getLoc(int64_t(c.y), int64_t(c.x));
}

void WarMap::setUserSelectedLoc(Node* loc) { userSelectedLoc = loc; }

// Gives -1 when there is no weight table or the place is outside the map. The column index comes
// first, as make_grid lays the table out.
double WarMap::getWeight(int64_t row, int64_t col) const {
    if (!mapCellweights.is_array() || !isValidMapCell(row, col)) return -1;
    return mapCellweights.to_array()[size_t(col)].to_array()[size_t(row)].to_real();
}

// Builds fresh arrays at each call, so adding to or removing from the result does not change the
// grid, and reading it in a loop costs a full copy each time.
mx::Array WarMap::get_mapCellArray() const {
    Array rows;
    for (const auto& line : mapCellArray) {
        Array r;
        for (const auto& ref : line) r.push_back(Variant(ref.get()));
        rows.push_back(r);
    }
    return rows;
}

// ---- named cells ---------------------------------------------------------------------------

void WarMap::addNamedMapCell(Node* node) {
    // The cast turns null and nodes of other classes into null, so they are ignored. Cells that
    // still carry the unknown name are skipped too, which keeps the unnamed plain cells of the
    // grid out of the lists.
    auto* cell = dynamic_cast<MapCell*>(node);
    if (!cell || cell->get_name() == MapCell::STR_NAME_UNKNOWN) return;
    if (cellsWithName.has(Variant(cell))) {
        mx::print_line("WarMap:addNamedMapCell:DISCARD already exist " + cell->get_name());
        return;
    }
    cellsWithName.push_back(Variant(cell));
    // Decided once, at the moment of adding, so whatever makes a cell a strategic city must be set
    // before this call. Cells added here to cellsStrategicCity are in cellsWithName as well.
    if (cell->isStrategicCityCell()) cellsStrategicCity.push_back(Variant(cell));
}

// Only takes the cell out of the two lists. It is not freed here, nor is its place in the grid
// changed.
void WarMap::removeNamedMapCell(Node* cell) {
    cellsWithName.erase(Variant(cell));
    cellsStrategicCity.erase(Variant(cell));
}

void WarMap::removeNamedMapCellAll() {
    cellsWithName.clear();
    cellsStrategicCity.clear();
}

// ---- players -------------------------------------------------------------------------------

Node* WarMap::find_player(const String& name) const {
    global_var* g = get_global_var();
    Node* box = g ? g->playersNodeContainer.get() : nullptr;
    return box ? box->get_node(name) : nullptr;
}

// Does not look for an existing player of that name; buildMapSingleCell asks find_player first so
// that cells of one owner share one node. Null is returned when the name is empty, has no scene in
// the table, the scene does not load or the container is absent.
Node* WarMap::buildMapSinglePlayer(const String& name) {
    if (name.empty()) return nullptr;
    global_var* g = get_global_var();
    Node* box = g ? g->playersNodeContainer.get() : nullptr;
    Variant path = getPlayerClassPath(name);
    if (path.is_nil()) {
        mx::print_line("WarMap:buildMapSinglePlayer the player " + name + " has no entry in the type table; not created");
        return nullptr;
    }
    if (!box) {
        mx::print_line("WarMap:buildMapSinglePlayer no players container for " + name);
        return nullptr;
    }
    Node* player = g ? instance_class(g->getClassFromShareMem(path.to_string())) : nullptr;
    if (!player) {
        mx::print_line("WarMap:buildMapSinglePlayer the scene " + path.to_string() + " of " + name + " does not load");
        return nullptr;
    }
    player->set_name(name);
    if (player->has_property("playThisGame")) player->set("playThisGame", true);
    box->add_child(player);
    player->set_owner(box);
    // Set a second time so that the player ends up with exactly the name find_player looks up,
    // should adding it to the container have altered it.
    player->set_name(name);
    return player;
}

// ---- cells ---------------------------------------------------------------------------------

void WarMap::paint_indicator(int64_t row, int64_t col, const String& type) {
    auto* layer = dynamic_cast<mx::TileMap*>(indicatorLayer.get());
    if (!layer) return;
    auto ts = layer->get_tileset();
    // An empty type, a missing tile set and an unknown name all end in tile -1, which is still
    // written and so replaces the earlier indicator. Tile layers take the column before the row.
    int tile = ts && !type.empty() ? ts->find_tile_by_name(type) : -1;
    layer->set_cell(int(col), int(row), tile);
    if (tile < 0 && !type.empty() && type != "Grass")
        mx::print_line("WarMap:buildMapSingleCell no indicator tile for " + type);
}

// The numbered steps depend on their order. Type and bounds are checked before anything is made,
// so a refused call leaves the map as it was. The owner is settled before the cell is created, and
// the cell stays disabled until its data, grid slot and list entry are in place. The result is
// either a new scene cell or the plain cell already standing there.
MapCell* WarMap::buildMapSingleCell(const String& cell_name, const String& cell_type_in, int64_t category,
                                    int64_t row, int64_t col, const Variant& playerOwnerName) {
    if (cell_type_in.empty()) {
        mx::print_line("WarMap:buildMapSingleCell a cell without a type at row " + std::to_string(row) + ", column " +
                   std::to_string(col) + "; nothing placed");
        return nullptr;
    }
    if (!isValidMapCell(row, col)) {
        mx::print_line("WarMap:buildMapSingleCell " + cell_type_in + " at row " + std::to_string(row) + ", column " +
                   std::to_string(col) + " lies outside the " + std::to_string(getRowCount()) + "x" +
                   std::to_string(getColCount()) + " grid; nothing placed");
        return nullptr;
    }
    // 1-2. The scene of the type.
    bool known = false;
    // Looked up with the full type, before the owner is cut off in step 3, so "StrategicAlba" can
    // have a scene of its own. Types containing "Mix" may be absent from the table without a
    // message.
    Variant path = getCellClassPath(cell_type_in, &known);
    if (!known && cell_type_in.find("Mix") == String::npos)
        mx::print_line("WarMap:buildMapSingleCell class_mapping_dict not has cell_type=" + cell_type_in);
    // 3. A strategic type names its owner.
    String cell_type = cell_type_in;
    String owner_name = playerOwnerName.is_string() ? playerOwnerName.to_string() : String();
    // "Strategic" has nine characters, so "StrategicAlba" gives owner "Alba" and type "Strategic",
    // overriding the owner passed in. Plain "Strategic" is left alone and keeps the passed owner.
    if (starts_with(cell_type, "Strategic") && cell_type.size() > 9) {
        owner_name = cell_type.substr(9);
        cell_type = "Strategic";
        if (getPlayerClassPath(owner_name).is_nil()) {
            if (cell_type_in != "StrategicNoPlayerOwner")
                mx::print_line("WarMap:buildMapSingleCell " + cell_type_in + " names no player; placed without owner");
            // A suffix that is no key in the table leaves the cell without an owner; the owner
            // argument is not used as a fallback. "StrategicNoPlayerOwner" is the deliberate way
            // to ask for this and is therefore not reported.
            owner_name.clear();
        }
    }
    // 4. The owner.
    Node* owner = nullptr;
    if (!owner_name.empty()) {
        owner = find_player(owner_name);
        if (!owner) owner = buildMapSinglePlayer(owner_name);
    }
    // 5. A scene cell or the grid's own cell.
    MapCell* cell = nullptr;
    global_var* g = get_global_var();
    if (path.is_string() && g) {
        Node* made = instance_class(g->getClassFromShareMem(path.to_string()));
        cell = dynamic_cast<MapCell*>(made);
        if (made && !cell) {
            mx::print_line("WarMap:buildMapSingleCell the scene " + path.to_string() + " makes no map cell");
            // The node has no parent and no other holder yet, so it has to be freed here. The cell
            // then falls back to a plain one.
            made->free();
        } else if (!made) {
            mx::print_line("WarMap:buildMapSingleCell the scene " + path.to_string() + " does not load; a plain cell");
        }
        if (cell) {
            ++cellAllocatedCounter;
            own_cell(cell);
        }
    }
    if (cell) {
        cell->disabled = true;
        paint_indicator(row, col, cell_type);
    } else {
        // A plain cell is the one already in the grid, or a new one that getLoc stores at once.
        // Its indicator is cleared so that none remains from a scene cell placed here before.
        cell = getLoc(row, col);
        cell->disabled = true;
        if (auto* layer = dynamic_cast<mx::TileMap*>(indicatorLayer.get())) layer->set_cell(int(col), int(row), -1);
    }
    // 6. Name, map, owner, category.
    if (!cell_name.empty()) cell->set_name(cell_name);
    cell->map = this;
    if (owner) cell->ownerPlayerName = owner->get_name();
    // The owner's name is known before _ready, while the owner node itself is assigned after it. A
    // plain cell has already gone through _ready when it was created, so that method has to bear
    // being run again.
    cell->_ready();
    if (owner) cell->setPlayerOwnerOfTheCell(owner);
    // A category of -1 means "not given" and keeps the one the cell already has.
    if (category != -1) cell->category = int(category);
    cell->categoryDesc = cell_type;
    if (path.is_string() && path.to_string() == STATIC_CELL_SCENE) cell->isAccessible_ = false;
    // 7. The terrain index and the editor layer.
    cell->cell_type_index = -1;
    for (int i = 0; i < 10; ++i)
        if (cell_type == EDITOR_CELL_NAMES[i]) cell->cell_type_index = i;
    if (cell->cell_type_index >= 0)
        if (auto* editor = dynamic_cast<mx::TileMap*>(editor_layer()))
            if (auto ets = editor->get_tileset())
                editor->set_cell(int(col), int(row), ets->find_tile_by_name(EDITOR_CELL_NAMES[cell->cell_type_index]));
    // 8. Obstacles.
    const Vector2 at{double(col), double(row)};
    if (!cell->isAccessible() && !obstacles.has(at)) obstacles.push_back(at);
    // 9. Into the grid.
    cell->build(row, col);
    // Replaces whatever stood in the slot, and a previous plain cell is freed if it is in no list.
    // A pointer to the old cell must not be used after this.
    store_cell(row, col, cell);
    // 10. The path weight.
    if (mapCellweights.is_array() && cell->moveVelocityAddedPoints != 0)
        mapCellweights.to_array()[size_t(col)].to_array()[size_t(row)] =
            mapCellweights_Default - double(cell->moveVelocityAddedPoints);
    // 11.
    addNamedMapCell(cell);
    // Cleared last, when the cell is complete and reachable through the grid.
    cell->disabled = false;
    return cell;
}

Variant WarMap::flagTextureOf(Node* player) {
    // The loop condition also tests the player, so a null player simply gives nil.
    for (int i = 0; player && i < player->get_child_count(); ++i)
        if (Variant tex = prop(player->get_child(i), "texture"); !tex.is_nil()) return tex;
    return Variant();
}

// ---- units ---------------------------------------------------------------------------------

String WarMap::findBookmarkPicture(const String& unit_type, const String& owner_name, const String& unit_name,
                                   const String& own_folder) const {
    // Looks for the unit's own picture first, then the owner's: for owner "Alba" and unit "Guard"
    // that is "Bookmark_Alba_Guard.png", then "Bookmark_Alba.png". Types without one of the two
    // prefixes have no bookmark and return before any file is looked up.
    if (!starts_with(unit_type, "Elite_") && !starts_with(unit_type, "King_")) return "";
    if (!plain_name(owner_name)) {
        mx::print_line("WarMap:buildMapSingleUnit the owner name of " + unit_name + " is unfit for a path; no bookmark");
        return "";
    }
    String folder = own_folder.empty() ? BOOKMARK_FOLDER + title_keyname() + "/" + owner_name : own_folder;
    // The title is part of the path only when the default folder is used, so it is checked only
    // then.
    if (own_folder.empty() && !plain_name(title_keyname())) return "";
    if (!folder.empty() && folder.back() != '/') folder += "/";
    if (plain_name(unit_name)) {
        String first = folder + "Bookmark_" + owner_name + "_" + unit_name + ".png";
        if (mx::ResourceLoader::exists(first)) return first;
    } else {
        // An unfit unit name rules out just the first picture; the owner's picture is still tried,
        // as its path does not contain the unit name.
        mx::print_line("WarMap:buildMapSingleUnit the unit name " + unit_name + " is unfit for a path; its own bookmark is not sought");
    }
    String second = folder + "Bookmark_" + owner_name + ".png";
    return mx::ResourceLoader::exists(second) ? second : "";
}

// All reasons to refuse are checked before the unit is attached or counted, so a null result
// leaves the container and the counter unchanged. A null player is accepted and gives a unit
// without bookmark or flag.
Node* WarMap::buildMapSingleUnit(const String& unit_name, const String& unit_type, Node* node_player, int64_t row,
                                 int64_t col, const Variant& directionStr) {
    global_var* g = get_global_var();
    Node* box = g ? g->unitArmyNodeContainer.get() : nullptr;
    if (unit_type.empty() || !isValidMapCell(row, col)) {
        mx::print_line("WarMap:buildMapSingleUnit " + (unit_type.empty() ? String("a unit without a type") : unit_type) +
                   " at row " + std::to_string(row) + ", column " + std::to_string(col) +
                   (unit_type.empty() ? String() : " lies outside the grid") + "; nothing placed");
        return nullptr;
    }
    Variant path = getUnitClassPath(unit_type);
    if (path.is_nil()) {
        mx::print_line("WarMap:buildMapSingleUnit the unit type " + unit_type + " has no entry in the type table; nothing placed");
        return nullptr;
    }
    // A container can only come from a global_var, so passing this check also proves that g is not
    // null for the call below.
    if (!box) {
        mx::print_line("WarMap:buildMapSingleUnit no units container; nothing placed");
        return nullptr;
    }
    Node* unit = instance_class(g->getClassFromShareMem(path.to_string()));
    if (!unit) {
        mx::print_line("WarMap:buildMapSingleUnit the scene " + path.to_string() + " of " + unit_type +
                   " does not load; nothing placed");
        return nullptr;
    }
    unit->set("disabled", true);
    unit->set_name(unit_name);
    unit->set("ownerPlayer", Variant(node_player));
    if (unit->has_property("map")) unit->set("map", Variant(this));
    // The half cell moves the unit from the cell's corner to its centre. If cells were 64 by 64
    // and began at the origin, column 2, row 1 would give (128, 64) and then (160, 96).
    const Vector2 pos = map_to_world(Vector2(double(col), double(row))) + _half_cell_size;
    if (unit->has_method("setPosition")) unit->call("setPosition", pos);
    else unit->set("position", pos);
    if (directionStr.is_string() && unit->has_method("setDirectionStr")) unit->call("setDirectionStr", directionStr);
    if (node_player) {
        // A bookmarkPath on the unit takes the place of the default folder in the search.
        String own = unit->has_property("bookmarkPath") ? mx::str(unit->get("bookmarkPath")) : String();
        String pic = findBookmarkPicture(unit_type, node_player->get_name(), unit_name, own);
        if (!pic.empty())
            if (auto tex = mx::ResourceLoader::load_as<mx::Texture>(pic); tex && unit->has_property("bookmarkTexture"))
                unit->set("bookmarkTexture", Variant(std::static_pointer_cast<mx::Object>(tex)));
        Variant tex = flagTextureOf(node_player);
        if (Node* flag = unit->get_node("AnimatedSpriteSheet/Flag"); flag && !tex.is_nil()) flag->set("texture", tex);
    }
    // Added after owner, map, position and textures are set, so code that runs when the unit
    // enters the container already finds them.
    box->add_child(unit);
    unit->set_owner(box);
    ++buildMapSingleUnit_Counter;
    // Enabled before the sprite update, so that update sees the unit in its final state.
    unit->set("disabled", false);
    if (unit->has_method("_updateAnimatedSprite")) unit->call("_updateAnimatedSprite");
    return unit;
}
