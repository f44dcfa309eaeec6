/*
 * Moves a war scenario between its XML file and the scene open in the editor. An import parses the
 * file into the GAME_METADATA entry of the tool's own global_var, then builds players, units,
 * buildings and editor tiles from it. An export hands that same entry, together with the scene's
 * nodes, to the load/save service. A third job writes a tile layer as plain text. All three start
 * from property switches that pass through run_switch(), which makes sure init_tool() has bound
 * the scene first. Three model objects kept outside the tree supply the cell size, the type table
 * and the direction conversion.
 */
#include "scenes/Tools/Tool_Map_ImportXml.h"

#include <cmath>

#include "engine/io/FileAccess.h"
#include "engine/io/Paths.h"
#include "engine/render/Texture.h"
#include "engine/scene/EditorHost.h"
#include "engine/scene/PackedScene.h"
#include "engine/tilemap/TileMap.h"
#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/MapCell.h"
#include "src/lib/Lib_AutomaticTextParser.h"
#include "src/lib/Lib_io_load_save.h"
#include "src/lib/Lib_io_xmlParser.h"

using mx::Array;
using mx::Dictionary;
using mx::EditorHost;
using mx::Node;
using mx::print_line;
using mx::String;
using mx::Variant;

MX_REGISTER_CLASS(Tool_Map_ImportXml)
void Tool_Map_ImportXml::_bind(mx::ClassBinder<Tool_Map_ImportXml>& b) {
    // The setters of the three switches run their jobs directly, so ticking a box in the editor
    // starts the work.
    b.property("run", &Tool_Map_ImportXml::get_run, &Tool_Map_ImportXml::run_tool);
    b.property("runexport", &Tool_Map_ImportXml::get_runexport, &Tool_Map_ImportXml::runExport_tool);
    b.property("runexportCommented", &Tool_Map_ImportXml::runexportCommented);
    b.property("convertFileName", &Tool_Map_ImportXml::convertFileName);
    b.property("convertNodeSource", &Tool_Map_ImportXml::convertNodeSource);
    b.property("runConvertMotorix4", &Tool_Map_ImportXml::get_runConvertMotorix4, &Tool_Map_ImportXml::runConvert_Motorix4);
    b.property("xmlFileName", &Tool_Map_ImportXml::xmlFileName);
    b.property("scenarioTitle", &Tool_Map_ImportXml::scenarioTitle);
    b.property("import_players", &Tool_Map_ImportXml::import_players);
    b.property("import_units", &Tool_Map_ImportXml::import_units);
    b.property("import_mapcells_xml", &Tool_Map_ImportXml::import_mapcells_xml);
    b.property("import_mapcells_ini", &Tool_Map_ImportXml::import_mapcells_ini);
    b.method("init_tool", &Tool_Map_ImportXml::init_tool);
    b.method("run_tool", &Tool_Map_ImportXml::run_tool);
    b.method("runExport_tool", &Tool_Map_ImportXml::runExport_tool);
    b.method("runConvert_Motorix4", &Tool_Map_ImportXml::runConvert_Motorix4);
    b.method("load_game_xmlWargame", &Tool_Map_ImportXml::load_game_xmlWargame);
    b.method("buildFromDictionary", &Tool_Map_ImportXml::buildFromDictionary);
    b.method("buildMapSingleUnit", &Tool_Map_ImportXml::buildMapSingleUnit);
    b.method("buildMapSingleCell", &Tool_Map_ImportXml::buildMapSingleCell);
    b.method("setBackground", &Tool_Map_ImportXml::setBackground);
    b.method("splitAlsoBlankToken", &Tool_Map_ImportXml::splitAlsoBlankToken);
    b.ready(&Tool_Map_ImportXml::_ready);
}

namespace {

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool starts_with(const String& s, const char* p) { return s.rfind(p, 0) == 0; }

void replace_all(String& s, const String& from, const String& to) {
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text is not replaced again. The searched text must not be empty, or the loop would find a
    // match at every step.
    for (size_t at = s.find(from); at != String::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
}

// A whole number from a scenario value ("3" or 3), false for anything else.
bool whole(const Variant& v, int64_t& out) {
    if (v.get_type() == Variant::INT) {
        out = v.to_int();
        return true;
    }
    if (!v.is_string()) return false;
    const String s = v.to_string();
    if (s.empty()) return false;
    // One leading minus is allowed, but a minus alone is no number.
    size_t i = s[0] == '-' ? 1 : 0;
    if (i == s.size()) return false;
    // At most ten digits are let through, so std::stoll below cannot overflow. Blanks, a plus sign
    // and decimals are refused: "-12" gives -12, while "+12" and "1.5" give false.
    for (size_t j = i; j < s.size(); ++j)
        if (s[j] < '0' || s[j] > '9' || j - i > 9) return false;
    out = std::stoll(s);
    return true;
}

// Files go only under the project's resources or the user directory; a relative name is
// one of the resources (`relative_root` says which root a relative name means).
String writable_path(const String& name, const char* relative_root) {
    String n = mx::Paths::normalize(name.find("://") == String::npos && (name.empty() || name[0] != '/')
                                        ? String(relative_root) + name
                                        : name);
    if (mx::Paths::is_res_path(n) || starts_with(n, "user://")) return n;
    return "";
}

}  // namespace

// The models have no parent that would free them. This body runs before the members are destroyed,
// so the services still exist while the models go.
Tool_Map_ImportXml::~Tool_Map_ImportXml() {
    for (Node* n : {static_cast<Node*>(mapCellModel), static_cast<Node*>(unitModel), static_cast<Node*>(warMapModel)})
        if (n) n->free();
}

void Tool_Map_ImportXml::_ready() {
    // Does nothing outside the editor, and does not repeat an initialisation that has already made
    // the services.
    if (EditorHost::is_in_editor() && !services_.made()) init_tool();
}

// May run many times: the scene's nodes are bound anew each time, while services and models are
// made once and kept. The services come first because the binding writes into their global_var.
void Tool_Map_ImportXml::init_tool() {
    if (!EditorHost::is_in_editor()) return;
    print_line("init_tool");
    Node* root = tool_support::scene_root_of(this);
    sceneRoot_ = root;
    if (!root) return;
    services_.make();
    tool_support::bind_war_nodes(services_.gv, root);
    // The three models are created together, so testing one of them is enough.
    if (!warMapModel) {
        warMapModel = new WarMap();
        unitModel = new Unit();
        mapCellModel = new MapCell();
    }
    // The model takes its cell size from the scene's real map, because units, cells and the map
    // size are all worked out from the model. Without a tile map there, the model keeps the size
    // it has.
    if (auto* main = dynamic_cast<mx::TileMap*>(services_.gv->map.get())) {
        warMapModel->set_cell_size(main->get_cell_size());
        warMapModel->set("_half_cell_size", main->get_cell_size() / 2);
    }
    warMapModel->loadClassMappingDict();
    unitModel->set("map", Variant(static_cast<Node*>(warMapModel)));
    mapCellModel->map = warMapModel;
    tool_support::label_buildings(services_.gv);
    print_line("Tool_Map_ImportXml correctly inited!");
}

// A missing service, entry or Content element all end as an empty dictionary, so callers need only
// one test.
Dictionary Tool_Map_ImportXml::content() const {
    Variant meta = services_.gv ? services_.gv->sharedMemoryDictionary.get("GAME_METADATA") : Variant();
    Variant c = meta.is_dictionary() ? meta.to_dictionary().get("Content") : Variant();
    return c.is_dictionary() ? c.to_dictionary() : Dictionary();
}

// The new node has no parent and belongs to the caller. A path that does not lead to a packed
// scene gives nullptr. The services must have been made.
Node* Tool_Map_ImportXml::instance_of(const String& path) const {
    Variant res = services_.gv->getClassFromShareMem(path);
    auto packed = std::dynamic_pointer_cast<mx::PackedScene>(res.to_shared_object());
    return packed ? packed->instance() : nullptr;
}

Array Tool_Map_ImportXml::splitAlsoBlankToken(const String& source, const String& separator) const {
    // Every separator ends a piece, empty pieces included; the rest is the last piece.
    Array out;
    // An empty separator would match without moving forward, so the source comes back whole.
    if (separator.empty()) return Array{source};
    // "a__b" split at "_" gives "a", an empty piece and "b". Empty text still gives one empty
    // piece, so the result always has a first element, which build_cell_list() relies on.
    size_t from = 0;
    for (size_t at = source.find(separator); at != String::npos; at = source.find(separator, from)) {
        out.push_back(source.substr(from, at - from));
        from = at + separator.size();
    }
    out.push_back(source.substr(from));
    return out;
}

// ---- the switches ------------------------------------------------------------------------

void Tool_Map_ImportXml::run_switch(bool value, bool& flag, bool needs_editor_layer, void (Tool_Map_ImportXml::*job)()) {
    if (!EditorHost::is_in_editor()) return;
    // Initialises when the scene root is gone, or when the job needs the editor layer and it is
    // not bound. A live root means the services were made, so gv is read only when it exists.
    if (!sceneRoot_.get() || (needs_editor_layer && !services_.gv->mapEditor.get())) init_tool();
    // If no scene root turned up even after initialising, the job is skipped and only the flag is
    // reset.
    if (value && sceneRoot_.get()) {
        flag = true;
        (this->*job)();
    }
    // Reset on every path that gets here, so the switch returns to off after a finished job, a
    // failed one, or being set to false.
    flag = false;
    print_line("Stop tool");
}

// An import can do without the editor layer: buildMapSingleCell() skips the painting if there is
// none.
void Tool_Map_ImportXml::run_tool(bool value) { run_switch(value, run, false, &Tool_Map_ImportXml::import); }
void Tool_Map_ImportXml::runExport_tool(bool value) {
    run_switch(value, runexport, true, &Tool_Map_ImportXml::export_scenario);
}
void Tool_Map_ImportXml::runConvert_Motorix4(bool value) {
    run_switch(value, runConvertMotorix4, true, &Tool_Map_ImportXml::dump_tiles);
}

// ---- import ------------------------------------------------------------------------------

void Tool_Map_ImportXml::import() {
    print_line("Run tool");
    print_line("Inputs:[" + xmlFileName + "][" + scenarioTitle + "]");
    if (!services_.gv->file_exist(xmlFileName)) {
        EditorHost::report_job_failed("Input problem:File does not exist:" + xmlFileName);
        return;
    }
    load_game_xmlWargame(xmlFileName, scenarioTitle);
    // Tested after loading because a file can exist and still hold no scenario. Nothing has been
    // added to the scene at this point.
    if (content().empty()) {
        EditorHost::report_job_failed("Input problem:no scenario (no Content element) in " + xmlFileName);
        return;
    }
    buildFromDictionary();
}

void Tool_Map_ImportXml::load_game_xmlWargame(const String& filename, const String&) {
    Variant parsed = services_.xml->xml_2_dictionary(filename);
    // The parsed result replaces the previous scenario even when it is unusable, so content()
    // never mixes two files.
    services_.gv->sharedMemoryDictionary.set("GAME_METADATA", parsed);
    Dictionary c = content();
    if (c.empty()) return;
    Variant desc = c.get("MapDescription");
    Variant text = desc.is_dictionary() ? desc.to_dictionary().get("txtContent") : Variant();
    // The description ends up as text in every case, empty if the file has none.
    c.set("mapDescription_obj", text.is_nil() ? Variant(String()) : Variant(mx::str(text)));
    if (c.has("backGroundImage")) {
        const String name = mx::str(c["backGroundImage"]);
        Variant image;
        // The name comes from the scenario file and is joined to a folder, so it must be a plain
        // image name. If it is refused, the image entry stays nil and buildFromDictionary() leaves
        // the background unchanged.
        if (Lib_io_load_save::is_plain_image_name(name))
            image = services_.gv->loadImageFile("assets/images/MAPS/" + services_.gv->APPLICATION_TITLE_KEYNAME + "/" + name);
        else
            print_line("Tool_Map_ImportXml: the background name " + name + " is unfit for a path; not loaded");
        c.set("backGroundImage_obj", image);
    }
}

void Tool_Map_ImportXml::buildFromDictionary() {
    Dictionary c = content();
    if (Variant bg = c.get("backGroundImage_obj"); !bg.is_nil()) setBackground(bg);
    if (Variant units = c.get("Units"); units.is_dictionary()) build_units(units.to_dictionary());
    // The cell list goes before the XML cells, so where both paint the same cell of the editor
    // layer, the XML entry is the one that remains.
    if (import_mapcells_ini) build_cell_list();
    if (import_mapcells_xml)
        if (Variant cells = c.get("MapCells"); cells.is_dictionary()) build_map_cells(cells.to_dictionary());
}

Node* Tool_Map_ImportXml::player_for(const String& player) {
    Node* box = services_.gv->playersNodeContainer.get();
    if (Node* p = box ? box->get_node(player) : nullptr) return p;
    print_line("Can not find " + player + " in playersNodeContainer node.");
    Variant path = warMapModel->getPlayerClassPath(player);
    Node* made = path.is_string() ? instance_of(path.to_string()) : nullptr;
    if (!made) {
        print_line("Tool_Map_ImportXml: the player " + player + " has no scene in the type table; its units have no owner node");
        return nullptr;
    }
    if (!import_players || !box) return made;  // names the owner only; the caller frees it
    made->set_name(player);
    made->set("playThisGame", true);
    // The flag picture of a newly added player is hidden if the node has one that can be.
    if (Node* flag = made->get_node("TextureRect"); flag && flag->has_property("visible")) flag->set("visible", false);
    // The node joins the container first and gets the scene root as its owner afterwards, the same
    // order as for units and buildings.
    box->add_child(made);
    made->set_owner(sceneRoot_.get());
    made->set_name(player);
    print_line("Added " + made->get_name() + " in playersNodeContainer node.");
    return made;
}

void Tool_Map_ImportXml::build_units(const Dictionary& units) {
    Node* box = services_.gv->unitArmyNodeContainer.get();
    for (const auto& [key, v] : units) {
        if (!v.is_dictionary()) continue;
        const Dictionary e = v.to_dictionary();
        int64_t row = 0, col = 0;
        // Collects all missing attributes before giving up on the entry, so one message can name
        // several, such as "name, row".
        String missing;
        for (const char* a : {"name", "player", "extends"})
            if (!e.has(a) || mx::str(e[a]).empty()) missing += String(missing.empty() ? "" : ", ") + a;
        if (!whole(e.get("row"), row)) missing += String(missing.empty() ? "" : ", ") + "row";
        if (!whole(e.get("col"), col)) missing += String(missing.empty() ? "" : ", ") + "col";
        if (!missing.empty()) {
            print_line("Tool_Map_ImportXml: the unit entry " + mx::str(key) + " lacks " + missing + "; skipped");
            continue;
        }
        const String name = mx::str(e["name"]), player = mx::str(e["player"]);
        // Runs for every valid entry, even if the unit already exists or units are not imported,
        // so missing players can still be added.
        Node* owner = player_for(player);
        // Must be decided from the parent here, because it settles both the unit's owner name
        // below and who frees the node.
        const bool owner_kept = owner && owner->get_parent();
        print_line("get_node(" + name + ")");
        // A unit already present under that name is left as it is. This also means that the second
        // of two entries with the same name adds nothing.
        if (!(box && box->get_node(name))) {
            print_line("Can not find " + name + " in unitArmyNodeContainer node.");
            if (import_units && box)
                if (Node* unit = buildMapSingleUnit(name, mx::str(e["extends"]), owner, row, col, e.get("direction"))) {
                    // An owner not added to the scene only stood in: the unit keeps the scenario's name.
                    if (!owner_kept) unit->set("ownerPlayerName", player);
                    box->add_child(unit);
                    unit->set_owner(sceneRoot_.get());
                    print_line("Added " + name + " in unitArmyNodeContainer node.");
                }
        }
        if (owner && !owner_kept) owner->free();
    }
}

String Tool_Map_ImportXml::cell_list_file() const {
    const String name = mx::str(content().get("name", String()));
    const String key = services_.gv ? services_.gv->APPLICATION_TITLE_KEYNAME : String();
    // Both parts go into a path, so each must pass the file name check. If so, a scenario "Battle"
    // under the key "Demo" gives "assets/data/Demo/Battle.ini". An empty result tells
    // build_cell_list() to stop.
    if (!Lib_io_load_save::is_scenario_file_name(name + ".ini") || !Lib_io_load_save::is_scenario_file_name(key)) return "";
    return "assets/data/" + key + "/" + name + ".ini";
}

void Tool_Map_ImportXml::build_cell_list() {
    const String file = cell_list_file();
    print_line("buildFromDictionary(): import_mapcells_ini - " + file);
    if (file.empty()) {
        print_line("Tool_Map_ImportXml: the scenario name " + mx::str(content().get("name", String())) +
                   " is unfit for a file name; no cell list read");
        return;
    }
    // The cell list is optional: if the file is absent, the import goes on without a message.
    if (!services_.gv->file_exist(file)) return;
    auto* main = dynamic_cast<mx::TileMap*>(services_.gv->map.get());
    const String text = mx::str(services_.text->fillFromFileToString(file));
    int line_no = 0;
    for (const Variant& lv : splitAlsoBlankToken(text, "\n")) {
        // Counted before the blank line test, so the numbers in messages match the file.
        ++line_no;
        String line = lv.to_string();
        // A list saved with CRLF line ends paints as the same list with LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const Array kv = splitAlsoBlankToken(line, "=");
        // For "cell_4_7=Hill" the parts are "cell", "4" and "7", which means row 4, column 7 and
        // type "Hill". The text before the first underscore is not used.
        const Array parts = splitAlsoBlankToken(kv[0].to_string(), "_");
        int64_t row = 0, col = 0;
        if (kv.size() < 2 || parts.size() < 3 || !whole(parts[1], row) || !whole(parts[2], col)) {
            print_line("Tool_Map_ImportXml: " + file + ":" + std::to_string(line_no) + ": not key_row_col=type; skipped");
            continue;
        }
        // A key with more than three parts is passed over silently, unlike a malformed line.
        if (parts.size() > 3) continue;
        // Cells that already hold a tile on the main map are not painted on the editor layer. The
        // tile map takes column first, then row.
        if (main && main->get_cell(int(col), int(row)) != mx::TileMap::INVALID_CELL) continue;
        // The call is made for the tile it paints. The node it may return is not wanted here, so
        // it is freed at once.
        if (Node* cell = buildMapSingleCell("Unknown", kv[1].to_string(), 0, row, col, Variant())) cell->free();
    }
}

void Tool_Map_ImportXml::build_map_cells(const Dictionary& cells) {
    Node* buildings = services_.gv->mapBuildingsNodeContainer.get();
    Node* background = services_.gv->mapBackground.get();
    for (const auto& [key, v] : cells) {
        if (!v.is_dictionary()) continue;
        const Dictionary e = v.to_dictionary();
        int64_t row = 0, col = 0;
        // Checked before anything is built, so an incomplete entry leaves no trace in the scene.
        if (!whole(e.get("row"), row) || !whole(e.get("col"), col) || mx::str(e.get("extends", String())).empty()) {
            print_line("Tool_Map_ImportXml: the map cell entry " + mx::str(key) + " lacks row, col or extends; skipped");
            continue;
        }
        const String type = mx::str(e["extends"]);
        // A cell without a name is named after its type.
        String name = e.has("name") ? mx::str(e["name"]) : type;
        const Variant owner = e.has("player") ? Variant(mx::str(e["player"])) : Variant();
        // Only entries whose key starts with "Building" become nodes in the scene; the others
        // leave just their tile.
        if (starts_with(mx::str(key), "Building")) {
            // The name is cut at "_Map", so "Castle_Map3" becomes "Castle". The duplicate test
            // that follows uses the shortened name.
            if (size_t at = name.find("_Map"); at != String::npos) name = name.substr(0, at);
            // A building already in the container is neither built again nor painted.
            if (!buildings || buildings->get_node(name)) continue;
            Node* b = buildMapSingleCell(name, type, -1, row, col, owner);
            if (!b) continue;
            // The building takes over the background's scale, so that the two stay in proportion.
            if (background && background->has_property("rect_scale") && b->has_property("scale"))
                b->set("scale", background->get("rect_scale"));
            buildings->add_child(b);
            b->set_owner(sceneRoot_.get());
        } else if (Node* cell = buildMapSingleCell(name, type, -1, row, col, owner)) {
            cell->free();
        }
    }
}

Node* Tool_Map_ImportXml::buildMapSingleUnit(const String& unit_name, const String& unit_type, Node* node_player,
                                             int64_t row, int64_t col, const Variant& directionStr) {
    if (!services_.gv) return nullptr;
    Variant p = warMapModel->getUnitClassPath(unit_type);
    String path = p.is_string() ? p.to_string() : String();
    // Paths in the type table may contain a placeholder for the application's key, which has to be
    // filled in before the scene can be loaded.
    replace_all(path, WarMap::TITLE_PLACEHOLDER, services_.gv->APPLICATION_TITLE_KEYNAME);
    print_line("buildMapSingleUnit " + unit_type + " -> " + path);
    Node* unit = path.empty() ? nullptr : instance_of(path);
    if (!unit) {
        print_line("Tool_Map_ImportXml: the unit type " + unit_type + " has no loadable scene; " + unit_name + " not added");
        return nullptr;
    }
    unit->set_name(unit_name);
    const String owner = node_player ? node_player->get_name() : String();
    unit->set("ownerPlayerName", owner);
    const mx::Vector2 cs = warMapModel->get_cell_size();
    // The half cell puts the unit at the centre of its cell: column 3 with cells 64 wide gives x =
    // 224.
    unit->set("position", mx::Vector2((double(col) + 0.5) * cs.x, (double(row) + 0.5) * cs.y));
    if (directionStr.is_string() && !directionStr.to_string().empty()) {
        // The unit model serves as a converter from direction text to vector. It is shared by all
        // units, so the result is read straight after the call.
        unitModel->call("setDirectionStr", directionStr);
        unit->set("direction_vec", unitModel->get("direction_vec"));
    }
    // The type the unit was placed from, which the export writes back.
    if (Variant d = unit->get("data_dict"); d.is_dictionary()) {
        Dictionary dd = d.to_dictionary();
        dd.set("extends", unit_type);
        unit->set("data_dict", dd);
    }
    // Only types with these two prefixes get a bookmark picture.
    if (starts_with(unit_type, "Elite_") || starts_with(unit_type, "King_")) {
        const String own = unit->has_property("bookmarkPath") ? mx::str(unit->get("bookmarkPath")) : String();
        // The unit's own folder has priority. Otherwise the folder is put together from the
        // application key and the owner's name.
        String folder = own.empty() ? WarMap::BOOKMARK_FOLDER + services_.gv->APPLICATION_TITLE_KEYNAME + "/" + owner : own;
        print_line("Looking unit name=" + unit_name + " for bookmarkPath " + own);
        if (!folder.empty() && folder.back() != '/') folder += "/";
        String found;
        // The picture for this very unit is tried before the owner's general one: for owner "Red"
        // and unit "Guard", "Bookmark_Red_Guard.png" comes before "Bookmark_Red.png".
        for (const String& file : {"Bookmark_" + owner + "_" + unit_name + ".png", "Bookmark_" + owner + ".png"}) {
            // Names from the scenario stay one file in the folder.
            if (!Lib_io_load_save::is_scenario_file_name(file) || !Lib_io_load_save::is_scenario_file_name(owner)) continue;
            if (services_.gv->file_exist(folder + file)) {
                found = folder + file;
                break;
            }
        }
        if (!found.empty()) {
            unit->set("bookmarkTexture", services_.gv->loadImageFile(found));
            // Search results are printed only for units with a bookmark folder of their own.
            if (!own.empty()) print_line("Looking unit name=" + unit_name + " EXIST " + found);
        } else if (!own.empty()) {
            print_line("Looking unit name=" + unit_name + " DOES NOT EXIST ");
        }
    }
    return unit;
}

Node* Tool_Map_ImportXml::buildMapSingleCell(const String& cell_name, const String& cell_type_in, int64_t,
                                             int64_t row, int64_t col, const Variant& playerOwnerName) {
    // Does two separate things: it makes the cell's node, if the type has a scene, and paints the
    // type's tile on the editor layer. Either can happen without the other, so a nullptr result
    // does not mean that nothing was painted. The caller owns the returned node.
    if (!services_.gv) return nullptr;
    String type = cell_type_in;
    // Drops "Fix" and whatever follows it, so "HillFix2" is looked up as "Hill".
    if (size_t at = type.find("Fix"); at != String::npos && type.size() > 3) type = type.substr(0, at);
    const Dictionary& table = warMapModel->class_mapping_dict;
    // Looked up before the "Strategic" types are shortened, so the scene belongs to the full type
    // name and the tile to the short one.
    Variant pv = table.get(type);
    String path = pv.is_string() ? pv.to_string() : String();
    // An unknown type is reported unless its name contains "Mix".
    if (!table.has(type) && type.find("Mix") == String::npos)
        print_line("WarMap:buildMapSingleCell class_mapping_dict not has cell_type=" + type);
    String owner = playerOwnerName.is_string() ? playerOwnerName.to_string() : String();
    // The owner is part of the type here: "StrategicRed" gives the type "Strategic" and the owner
    // "Red", which replaces the owner passed in. The 9 is the length of "Strategic".
    if (starts_with(type, "Strategic") && type.size() > 9) {
        owner = type.substr(9);
        type = "Strategic";
    }
    Node* cell = nullptr;
    if (!path.empty()) {
        replace_all(path, WarMap::TITLE_PLACEHOLDER, services_.gv->APPLICATION_TITLE_KEYNAME);
        Variant res = services_.gv->getClassFromShareMem(path);
        auto packed = std::dynamic_pointer_cast<mx::PackedScene>(res.to_shared_object());
        // A wrong scene reference is only printed; the tile below is still painted.
        if (!packed) {
            print_line(String(29, '*') + " ");
            print_line("Cell Type " + type + " defined in map with wrong reference to scene file!! classPath=" + path);
        } else if ((cell = packed->instance())) {
            cell->set_name(cell_name);
            if (!owner.empty() && cell->has_property("ownerPlayerName")) cell->set("ownerPlayerName", owner);
            if (cell->has_property("categoryDesc")) cell->set("categoryDesc", type);
            if (Node* label = cell->get_node("Label"); label && label->has_property("text")) label->set("text", cell_name);
            // At its cell's origin, the top-left corner, where the war map's own build puts a
            // cell (the cell scenes draw their pictures from there).
            const mx::Vector2 cs = warMapModel->get_cell_size();
            const mx::Vector2 at(double(col) * cs.x, double(row) * cs.y);
            // A MapCell also records its row and column, while other nodes get a position only.
            if (auto* mc = dynamic_cast<MapCell*>(cell)) {
                mc->setPosition(at);
                mc->row = row;
                mc->col = col;
            } else if (cell->has_property("position")) {
                cell->set("position", at);
            }
        }
    }
    if (auto* editor = dynamic_cast<mx::TileMap*>(services_.gv->mapEditor.get()))
        if (auto ts = editor->get_tileset())
            if (int id = ts->find_tile_by_name(type); id >= 0) editor->set_cell(int(col), int(row), id);
    return cell;
}

void Tool_Map_ImportXml::setBackground(const Variant& texture) {
    Node* bg = services_.gv->mapBackground.get();
    auto* tex = dynamic_cast<mx::Texture*>(texture.to_object());
    // Both the background node and a real texture are required; otherwise nothing changes.
    if (!bg || !tex) return;
    print_line("Map:setBackground: rect size before " + mx::str(bg->get("rect_size")));
    bg->set("texture", texture);
    // The rectangle is the texture's size times the node's scale, and the map size below follows
    // from it, so the order of these steps matters.
    const mx::Vector2 scale = bg->has_property("rect_scale") ? bg->get("rect_scale").to_vector2() : mx::Vector2(1, 1);
    const mx::Vector2 size(tex->get_width() * scale.x, tex->get_height() * scale.y);
    bg->set("rect_size", size);
    print_line("Map:setBackground: rect size after " + mx::str(bg->get("rect_size")));
    print_line("Map:setBackground: texture size " + mx::str(Variant(mx::Vector2(tex->get_width(), tex->get_height()))));
    if (Node* map = services_.gv->map.get(); map && map->has_property("map_size")) {
        const mx::Vector2 cs = warMapModel->get_cell_size();
        // Only whole cells count: a background 1000 wide with cells of 64 gives 15 columns.
        map->set("map_size", mx::Vector2(std::floor(size.x / cs.x), std::floor(size.y / cs.y)));
        print_line("Map:setBackground: map size " + mx::str(map->get("map_size")));
    }
}

// ---- export and dump ---------------------------------------------------------------------

void Tool_Map_ImportXml::export_scenario() {
    print_line("Run Export tool");
    print_line("Inputs:[" + xmlFileName + "][" + scenarioTitle + "]");
    // The target is settled before anything is loaded, so a refused name leaves the metadata in
    // memory untouched.
    const String target = writable_path(xmlFileName, "res://");
    if (target.empty()) {
        EditorHost::report_job_failed("Tool_Map_ImportXml: " + xmlFileName +
                                      " lies outside the project's resources and the user directory; nothing written");
        return;
    }
    // An existing file is read again first, so that the export starts from its contents. For a new
    // file name, the scenario read last serves as the base.
    if (services_.gv->file_exist(xmlFileName)) {
        print_line("Loading XML:[" + xmlFileName + "][" + scenarioTitle + "]");
        load_game_xmlWargame(xmlFileName, scenarioTitle);
    }
    // Without a scenario in memory there is nothing to build on, so the export ends with a printed
    // line.
    if (!services_.gv->sharedMemoryDictionary.has("GAME_METADATA") ||
        services_.gv->sharedMemoryDictionary["GAME_METADATA"].is_nil()) {
        print_line("Tool_Map_ImportXml: no scenario read yet; nothing written");
        return;
    }
    // The metadata supplies the scenario's data, while the editor layer, buildings and units are
    // passed as the scene's current nodes. The file goes to the checked target, not to the name as
    // typed.
    if (!services_.loadSave->save_game_xmlWargame_fromNodeTree(
            target, scenarioTitle, services_.gv->sharedMemoryDictionary, warMapModel, services_.gv->mapEditor.get(),
            services_.gv->mapBuildingsNodeContainer.get(), services_.gv->unitArmyNodeContainer.get(),
            runexportCommented, services_.text))
        EditorHost::report_job_failed("Tool_Map_ImportXml: the scenario " + xmlFileName + " was not written");
}

void Tool_Map_ImportXml::dump_tiles() {
    print_line("Run runConvert_Motorix4 tool");
    Node* source = nullptr;
    // A given path is resolved from this tool node; an empty one means the scene's main map.
    if (!convertNodeSource.empty()) {
        source = get_node(convertNodeSource);
        print_line("Using " + convertNodeSource);
    } else {
        source = services_.gv->map.get();
        print_line("Using global_var.map");
    }
    auto* layer = dynamic_cast<mx::TileMap*>(source);
    if (!layer) {
        EditorHost::report_job_failed("Tool_Map_ImportXml: no tile layer to dump; nothing written");
        return;
    }
    // A relative name lands in the user directory here, whereas the export takes it as a project
    // resource.
    const String target = writable_path(convertFileName, "user://");
    if (target.empty()) {
        EditorHost::report_job_failed("Tool_Map_ImportXml: " + convertFileName +
                                      " lies outside the project's resources and the user directory; nothing written");
        return;
    }
    // The whole text is gathered in memory and written in one go. A layer without tiles gives an
    // empty file.
    String text;
    for (const Variant& v : layer->get_used_cells()) {
        const mx::Vector2 p = v.to_vector2();
        const int id = layer->get_cell(int(p.x), int(p.y));
        // One line per used cell, as id, column and row: tile 5 at column 3, row 7 is written as
        // "5,3,7".
        text += std::to_string(id) + "," + std::to_string(int64_t(p.x)) + "," + std::to_string(int64_t(p.y)) + "\n";
    }
    print_line("Tile dump: " + std::to_string(layer->get_used_cell_count()) + " cells to " + target);
    if (mx::FileAccess::write_file_atomic(target, text) != mx::OK)
        EditorHost::report_job_failed("Tool_Map_ImportXml: " + target + " cannot be written");
}
