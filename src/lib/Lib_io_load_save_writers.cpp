// The scenario writers: the war-game file from the war map, the war-game file from the
// editor's tile layer, and the generic file of sides, buildings and sprites.
#include <cmath>
#include <vector>

#include "engine/core/Print.h"
#include "engine/io/FileAccess.h"
#include "engine/tilemap/TileMap.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/MapCell.h"
#include "src/global_var.h"
#include "src/lib/Lib_io_load_save.h"
#include "src/lib/Lib_io_xmlParser.h"

using mx::Array;
using mx::Dictionary;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;

namespace {

// Whole numbers in decimal, whole reals without a fraction, booleans as "True"/"False".
String text_of(const Variant& v) {
    // The text depends on the stored type, not on the attribute it is written to, so one attribute
    // may come out as "3" or "3.5".
    switch (v.get_type()) {
        case Variant::BOOL: return v.to_bool() ? "True" : "False";
        case Variant::INT: return std::to_string(v.to_int());
        case Variant::REAL: {
            const double d = v.to_real();
            // The 9e15 bound stays just below 2^53, where a double still holds every whole number
            // exactly, and keeps the cast within int64_t. So 64.0 becomes "64", while 64.5 and
            // very large reals go through mx::str.
            if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 9e15) return std::to_string(int64_t(d));
            return mx::str(v);
        }
        // A null gives an empty text, so a property that a node lacks is written as an empty
        // attribute and not left out.
        case Variant::NIL: return "";
        default: return mx::str(v);
    }
}

// Attributes are passed as a list because they are written in exactly the order given. The name is
// a borrowed pointer, here a string literal, and the value stays typed until element() turns it
// into text.
struct Attr {
    const char* name;
    Variant value;
};

// Writes a start tag and its end tag on one line, without content. Tag and attribute names go in
// as they are and must already be valid XML names; only the values are escaped.
String element(const char* tag, const std::vector<Attr>& attrs) {
    String s = String("<") + tag;
    for (const Attr& a : attrs) s += String(" ") + a.name + "=\"" + Lib_io_xmlParser::escape_value(text_of(a.value), true) + "\"";
    return s + "></" + tag + ">\n";
}

// Null for a null node or an unknown property, so the line builders can ask any node for a
// property without knowing its class.
Variant prop(Node* n, const char* p) { return n && n->has_property(p) ? n->get(p) : Variant(); }

// The battle dictionary's "Content", or null when there is none.
Variant battle_content(const Dictionary& shm) {
    Variant meta = shm.get("GAME_METADATA");
    if (!meta.is_dictionary()) return Variant();
    Variant c = meta.to_dictionary().get("Content");
    // A dictionary that lacks "Content" gives an empty dictionary and not null: the writers then
    // carry on with their defaults. Null is kept for a "GAME_METADATA" that is no dictionary, as
    // after a failed read.
    return c.is_dictionary() ? c : Variant(Dictionary());
}

String header(const Variant* background) {
    String s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- \n" + String(25, '*') + "\nMap Content Definition file\n" +
               String(25, '*') + "\n";
    // The pointer tells two cases apart: null writes no background line at all, while a pointer to
    // an empty name writes the line with an empty value.
    if (background) s += "backGroundImage=\"" + Lib_io_xmlParser::escape_value(text_of(*background), true) + "\"\n";
    return s + "-->\n";
}

String content_tag(const std::vector<Attr>& attrs) {
    String s = element("Content", attrs);
    // element() closes what it opens, so its last 12 characters, the end of the start tag, the
    // closing tag and the line break, are cut off and only the end of the start tag is put back.
    // Content is then left open for tail() to close. A change to the ending that element() writes
    // must be matched here.
    return s.substr(0, s.size() - String("></Content>\n").size()) + ">\n";
}

// The text is element content and not an attribute, so quotes, tabs and line breaks stay as they
// are; only the markup characters are replaced, and other control characters are dropped.
String description(const String& text) {
    return "\n<MapDescription>\n" + Lib_io_xmlParser::escape_value(text, false) + "\n</MapDescription>\n";
}

// Closes the element that content_tag() left open, so it has to be the last piece of each file.
String tail() { return "\n<Objects>\n</Objects>\n\n</Content>\n"; }

bool write_whole(const String& file, const String& text) {
    if (mx::FileAccess::write_file_atomic(file, text) != mx::OK) {
        mx::print_line("Lib_io_load_save: the scenario file " + file + " cannot be written; an earlier file stays as it was");
        return false;
    }
    return true;
}

// Turns a node's pixel position into a cell, x being the column and y the row. When `map` is no
// tile map the result is (0, 0), which looks the same as a real cell there.
Vector2 cell_of(Node* map, Node* n) {
    auto* tm = dynamic_cast<mx::TileMap*>(map);
    const Vector2 pos = prop(n, "position").to_vector2();
    return tm ? tm->world_to_map(pos) : Vector2();
}

// The linked player node wins over the stored name. The name serves only when no node is linked,
// and without either the result is empty.
String owner_name(Node* n) {
    if (auto* owner = dynamic_cast<Node*>(prop(n, "ownerPlayer").to_object())) return owner->get_name();
    return prop(n, "ownerPlayerName").is_string() ? prop(n, "ownerPlayerName").to_string() : String();
}

String direction_of(Node* map, Node* unit) {
    auto* m = dynamic_cast<Map*>(map);
    return m ? m->getDirectionStr(prop(unit, "direction_vec").to_vector2()) : String();
}

// The type a unit was placed from (its state keeps the entry's "extends"), else its category
// description, so that the file reads back to the same units.
Variant unit_type(Node* u) {
    Variant d = prop(u, "data_dict");
    Variant t = d.is_dictionary() ? d.to_dictionary().get("extends") : Variant();
    // An "extends" that is missing, empty or not a string counts as absent, and the category
    // description is used.
    return t.is_string() && !t.to_string().empty() ? t : prop(u, "categoryDesc");
}

// A unit on cell (4, 7) is written with row 7 and col 4. The player attribute is written even when
// it is empty, unlike in building_line().
String unit_line(Node* map, Node* u) {
    const Vector2 c = cell_of(map, u);
    return element("Unit", {{"name", u->get_name()},
                            {"row", int64_t(c.y)},
                            {"col", int64_t(c.x)},
                            {"direction", direction_of(map, u)},
                            {"player", owner_name(u)},
                            {"extends", unit_type(u)}});
}

String building_line(Node* map, Node* b) {
    const Vector2 c = cell_of(map, b);
    // The "_Map" suffix keeps this line apart from the strategic cell that the node-tree writer
    // adds for the same building under its plain name.
    std::vector<Attr> attrs = {{"name", b->get_name() + "_Map"}, {"row", int64_t(c.y)}, {"col", int64_t(c.x)}};
    if (!owner_name(b).empty()) attrs.push_back({"player", owner_name(b)});
    attrs.push_back({"extends", prop(b, "categoryDesc")});
    return element("Building", attrs);
}

// A null container gives an empty list, so its section is written without entries and the save
// goes on.
std::vector<Node*> children(Node* box) {
    std::vector<Node*> out;
    for (int i = 0; box && i < box->get_child_count(); ++i) out.push_back(box->get_child(i));
    return out;
}

std::vector<Node*> nodes(const Array& list) {
    std::vector<Node*> out;
    for (const Variant& v : list)
        if (auto* n = dynamic_cast<Node*>(v.to_object())) out.push_back(n);
    return out;
}

Node* buildings_box() {
    global_var* g = get_global_var();
    return g ? g->mapBuildingsNodeContainer.get() : nullptr;
}

}  // namespace

void Lib_io_load_save::bind_writers(mx::ClassBinder<Lib_io_load_save>& b) {
    b.method("save_game_xmlWargame", &Lib_io_load_save::save_game_xmlWargame);
    b.method("save_game_xmlWargame_fromNodeTree", &Lib_io_load_save::save_game_xmlWargame_fromNodeTree);
    b.method("save_game_xmlGame", &Lib_io_load_save::save_game_xmlGame);
}

// Both the battle dictionary and a Map are required, and both are checked before any text is
// built. Terrain, buildings and strategic cells share one section in that order. The reader
// numbers repeated child names by the entries before them, so another order would change the keys
// it makes.
bool Lib_io_load_save::save_game_xmlWargame(const String& xmlFileName, const String& scenarioTitle,
                                            const Dictionary& shm, Node* map) {
    Variant cv = battle_content(shm);
    auto* m = dynamic_cast<Map*>(map);
    if (cv.is_nil() || !m) {
        mx::print_line("save_game_xmlWargame: " + String(cv.is_nil() ? "no battle dictionary" : "no map") +
                       "; no file written");
        return false;
    }
    const Dictionary c = cv.to_dictionary();
    std::vector<Attr> attrs = {{"name", scenarioTitle}};
    if (c.has("backGroundImage")) attrs.push_back({"backGroundImage", c["backGroundImage"]});
    // "actualRow" decides for both coordinates: with a row of 5 and no column the file gets 5 and
    // 0, but a column without a row is ignored and both become 0.
    const bool start = c.has("actualRow");
    attrs.insert(attrs.end(), {{"rows", int64_t(m->getRowCount())},
                               {"cols", int64_t(m->getColCount())},
                               {"actualRow", start ? c["actualRow"] : Variant(int64_t(0))},
                               {"actualCol", start ? c.get("actualCol", int64_t(0)) : Variant(int64_t(0))}});
    String s = header(nullptr) + content_tag(attrs) +
               description(c.has("mapDescription_obj") ? text_of(c["mapDescription_obj"]) : String("Custom scenario"));
    s += "\n<MapCells>\n";
    String strategic;
    int64_t counter = 0;
    Variant grid = map->has_property("mapCellArray") ? map->get("mapCellArray") : Variant();
    for (const Variant& row : grid.is_array() ? grid.to_array() : Array())
        for (const Variant& v : row.to_array()) {
            auto* cell = dynamic_cast<MapCell*>(v.to_object());
            // Cells of the default category are left out and use up no number.
            if (!cell || cell->categoryDesc == MapCell::STR_CATEGORY_DEFAULT) continue;
            // Strategic cells take a number too, although their names do not show it: grass, city,
            // grass gives the suffixes 0 and 2 to the two grass cells.
            const int64_t n = counter++;
            // Strategic cells are collected apart, to follow the buildings. They keep their own
            // name, and their type is "Strategic" plus the owner's node name, or the stored owner
            // name when there is no node.
            if (cell->isStrategicCityCell()) {
                Node* owner = cell->getPlayerOwnerOfTheCell();
                strategic += element("MapCell", {{"name", cell->get_name()},
                                                 {"row", cell->row},
                                                 {"col", cell->col},
                                                 {"extends", "Strategic" + (owner ? owner->get_name() : cell->ownerPlayerName)}});
                continue;
            }
            s += element("MapCell", {{"name", cell->categoryDesc + "_" + std::to_string(n)},
                                     {"row", cell->row},
                                     {"col", cell->col},
                                     {"extends", cell->categoryDesc}});
        }
    for (Node* b : children(buildings_box())) s += building_line(map, b);
    s += "\n" + strategic + "\n</MapCells>\n";
    s += "\n<Units>\n";
    for (Node* u : nodes(m->getUnits())) s += unit_line(map, u);
    s += "</Units>\n" + tail();
    return write_whole(xmlFileName, s);
}

bool Lib_io_load_save::save_game_xmlWargame_fromNodeTree(const String& xmlFileName, const String& scenarioTitle,
                                                         const Dictionary& shm, Node* map, Node* mapEditorNode,
                                                         Node* mapBuildingsNodeContainer, Node* unitArmyNodeContainer,
                                                         bool runexportCommented, Node*) {
    Variant cv = battle_content(shm);
    // Only the battle dictionary is required here. A `map` that is no Map still gives a file, but
    // with empty unit directions.
    if (cv.is_nil()) {
        mx::print_line("save_game_xmlWargame_fromNodeTree: no battle dictionary; no file written");
        return false;
    }
    const Dictionary c = cv.to_dictionary();
    const Variant background = c.get("backGroundImage", String());
    const bool start = c.has("actualRow");
    String s = header(&background) +
               content_tag({{"name", scenarioTitle},
                            {"backGroundImage", background},
                            {"actualRow", start ? c["actualRow"] : Variant(int64_t(0))},
                            {"actualCol", start ? c.get("actualCol", int64_t(0)) : Variant(int64_t(0))}}) +
               description(c.has("mapDescription_obj") ? text_of(c["mapDescription_obj"]) : String());
    s += "\n<MapCells>\n";
    // This comment block runs on past the tiles and the building lines. It must be closed under
    // the same flag before the strategic cells are added, or they would be hidden as well.
    if (runexportCommented) s += "<!--\n";
    if (auto* editor = dynamic_cast<mx::TileMap*>(mapEditorNode)) {
        auto ts = editor->get_tileset();
        int64_t counter = 0;
        for (const Variant& v : editor->get_used_cells()) {
            const Vector2 p = v.to_vector2();
            // Without a tileset the tile name is empty, and the cell is still written, with a name
            // such as "_0".
            const String tile = ts ? ts->tile_get_name(editor->get_cell(int(p.x), int(p.y))) : String();
            s += element("MapCell", {{"name", tile + "_" + std::to_string(counter++)},
                                     {"row", int64_t(p.y)},
                                     {"col", int64_t(p.x)},
                                     {"extends", tile}});
        }
    }
    // Filled in the same pass as the building lines but added only after the comment block has
    // ended, so these cells stay readable in either mode.
    String strategic;
    for (Node* b : children(mapBuildingsNodeContainer)) {
        s += building_line(map, b);
        const int64_t category = prop(b, "category").to_int();
        // Buildings of category 1 or 2 get a second line as a strategic cell. Category 2 also
        // carries "fkCategory", category 1 does not, and the others have only their building line.
        if (category != 1 && category != 2) continue;
        const Vector2 p = cell_of(map, b);
        std::vector<Attr> attrs = {{"name", b->get_name()}, {"row", int64_t(p.y)}, {"col", int64_t(p.x)}};
        if (category == 2) attrs.push_back({"fkCategory", int64_t(2)});
        attrs.push_back({"extends", "Strategic" + owner_name(b)});
        strategic += element("MapCell", attrs);
    }
    if (runexportCommented) s += "-->\n";
    s += strategic + "\n</MapCells>\n\n<Units>\n";
    if (runexportCommented) s += "<!--\n";
    for (Node* u : children(unitArmyNodeContainer)) s += unit_line(map, u);
    if (runexportCommented) s += "-->\n";
    s += "</Units>\n" + tail();
    return write_whole(xmlFileName, s);
}

bool Lib_io_load_save::save_game_xmlGame(const String& xmlFileName, const String& scenarioTitle,
                                         const Dictionary& shm, Node* map) {
    auto* m = dynamic_cast<Map*>(map);
    if (!m) {
        mx::print_line("save_game_xmlGame: no map; no file written");
        return false;
    }
    Variant cv = battle_content(shm);
    // A missing battle dictionary does not stop this writer, unlike the two war-game ones; only
    // the map is required.
    const bool none = cv.is_nil();
    const Dictionary c = none ? Dictionary() : cv.to_dictionary();
    std::vector<Attr> attrs = {{"name", scenarioTitle}};
    // There are three cases: no battle dictionary writes an empty background, a dictionary with
    // the key writes its value, and a dictionary without the key leaves the attribute out.
    if (none) attrs.push_back({"backGroundImage", String()});
    else if (c.has("backGroundImage")) attrs.push_back({"backGroundImage", c["backGroundImage"]});
    const bool start = c.has("actualRow");
    attrs.insert(attrs.end(), {{"rows", int64_t(m->getRowCount())},
                               {"cols", int64_t(m->getColCount())},
                               {"actualRow", start ? c["actualRow"] : Variant(int64_t(0))},
                               {"actualCol", start ? c.get("actualCol", int64_t(0)) : Variant(int64_t(0))}});
    // "Custom scenario" stands in only when a battle dictionary exists without a description; with
    // no dictionary at all the description is empty.
    String desc = none ? String() : c.has("mapDescription_obj") ? text_of(c["mapDescription_obj"]) : String("Custom scenario");
    String s = header(nullptr) + content_tag(attrs) + description(desc);
    s += "\n<Players>\n";
    for (Node* p : nodes(m->getPlayers()))
        s += element("Player", {{"name", p->get_name()},
                                {"cpu", prop(p, "cpu")},
                                {"playThisGame", prop(p, "playThisGame")},
                                {"playerEnemies", prop(p, "playersEnemyNames")},
                                {"playerAllied", prop(p, "playersAlliedNames")},
                                {"money", prop(p, "money")},
                                {"extends", p->get_filename()}});
    s += "</Players>\n\n<MapCells>\n";
    // Here a building keeps its plain name, its position stays in pixels and "extends" is its
    // scene file, where the war-game files use cells and category descriptions.
    for (Node* b : children(buildings_box())) {
        const Vector2 pos = prop(b, "position").to_vector2();
        s += element("Building", {{"name", b->get_name()},
                                  {"pos_x", pos.x},
                                  {"pos_y", pos.y},
                                  {"player", owner_name(b)},
                                  {"extends", b->get_filename()}});
    }
    s += "\n</MapCells>\n\n<Units>\n";
    // Units become "Sprite" elements placed by pixel, so nothing is rounded to a cell.
    for (Node* u : nodes(m->getUnits())) {
        const Vector2 pos = prop(u, "position").to_vector2();
        s += element("Sprite", {{"name", u->get_name()},
                                {"label", prop(u, "spriteLabelName")},
                                {"pos_x", pos.x},
                                {"pos_y", pos.y},
                                {"direction", direction_of(map, u)},
                                {"player", owner_name(u)},
                                {"extends", u->get_filename()}});
    }
    s += "</Units>\n" + tail();
    return write_whole(xmlFileName, s);
}
