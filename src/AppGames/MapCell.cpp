// The map cell: start-up, placement, naming, owner, state dictionary, queries, selection,
// the production bar, death and release, and its texts.
#include "src/AppGames/MapCell.h"

#include <cmath>

#include "engine/canvas/Sprite2D.h"
#include "engine/core/Print.h"
#include "engine/scene/SceneTree.h"
#include "engine/ui/Control.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/Map_support.h"
#include "src/global_var.h"

using mx::Array;
using mx::Dictionary;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;
using mx::print_line;
using namespace map_support;

// Puts one map cell into the scene and keeps three views of it in step: its fields, the
// `data_dict` record and its place in the map. `_ready()` finds the child nodes, the map, the
// session and the owner, and derives row and column from the position. After that `get_state()`
// copies the fields into the record and `set_state()` goes the other way. Most map queries pass
// through `get_map()` and have a fallback for a cell without a map. Selection, the production bar
// and death are reported to other objects through signals or calls by method name. `die()` only
// announces the death, while `mem_free()` takes the node away.
MX_REGISTER_CLASS(MapCell)

void MapCell::_bind(mx::ClassBinder<MapCell>& b) {
    // The constants are bound through getters alone, while the plain fields below are bound by
    // member pointer.
    b.property("CATEGORY_DEFAULTLOC", &MapCell::get_const<CATEGORY_DEFAULTLOC>);
    b.property("CATEGORY_STRATEGICLOC", &MapCell::get_const<CATEGORY_STRATEGICLOC>);
    b.property("CATEGORY_STRATEGICKINGHOMELOC", &MapCell::get_const<CATEGORY_STRATEGICKINGHOMELOC>);
    b.property("STR_NAME_DEFAULT", &MapCell::get_STR_NAME_DEFAULT);
    b.property("STR_NAME_UNKNOWN", &MapCell::get_STR_NAME_UNKNOWN);
    b.property("STR_CATEGORY_DEFAULT", &MapCell::get_STR_CATEGORY_DEFAULT);
    // settings
    b.property("category", &MapCell::category);
    b.property("categoryDesc", &MapCell::categoryDesc);
    b.property("ownerPlayerName", &MapCell::ownerPlayerName);
    b.property("disabled", &MapCell::disabled);
    b.property("selectable", &MapCell::selectable);
    // The field carries a trailing underscore because C++ does not let it share a name with the
    // method `isAccessible()`; by name, both are bound as "isAccessible".
    b.property("isAccessible", &MapCell::isAccessible_);
    b.property("lifePoints", &MapCell::lifePoints);
    b.property("attackAddedPoints", &MapCell::attackAddedPoints);
    b.property("defendAddedPoints", &MapCell::defendAddedPoints);
    b.property("attackRangeQAddedPoints", &MapCell::attackRangeQAddedPoints);
    b.property("moveVelocityAddedPoints", &MapCell::moveVelocityAddedPoints);
    b.property("placeNeeds", &MapCell::placeNeeds);
    b.property("placeCheckDistFromBuildings", &MapCell::placeCheckDistFromBuildings);
    // The frame has no field of its own: it lives in the picture node, so a write goes through the
    // range check of `setAnimFrame()`.
    b.property("anim_frame", &MapCell::getAnimFrame, &MapCell::setAnimFrame);
    b.property("gamePoints", &MapCell::gamePoints);
    b.property("money", &MapCell::money);
    b.property("resource_Mineral", &MapCell::resource_Mineral);
    b.property("resource_Wood", &MapCell::resource_Wood);
    b.property("resource_Food", &MapCell::resource_Food);
    b.property("resource_Production", &MapCell::resource_Production);
    b.property("resource_House", &MapCell::resource_House);
    b.property("onCollision_OnlyNotOwned", &MapCell::onCollision_OnlyNotOwned);
    b.property("onCollision_AddGamePoints", &MapCell::onCollision_AddGamePoints);
    b.property("onCollision_CallCustomMethod", &MapCell::onCollision_CallCustomMethod);
    b.property("onCollision_CallCustomMethodParam", &MapCell::onCollision_CallCustomMethodParam);
    b.property("cost", &MapCell::cost);
    b.property("cost_Food", &MapCell::cost_Food);
    b.property("cost_Wood", &MapCell::cost_Wood);
    b.property("cost_Mineral", &MapCell::cost_Mineral);
    b.property("cost_House", &MapCell::cost_House);
    // fields
    b.property("data_dict", &MapCell::data_dict);
    b.property("map", &MapCell::map);
    b.property("gameSession", &MapCell::gameSession);
    b.property("ownerPlayer", &MapCell::ownerPlayer);
    b.property("isAlive", &MapCell::isAlive);
    b.property("row", &MapCell::row);
    b.property("col", &MapCell::col);
    b.property("type", &MapCell::type);
    b.property("cell_type_index", &MapCell::cell_type_index);
    b.property("attackRange_AddedPoints", &MapCell::attackRange_AddedPoints);
    b.property("provinceOf", &MapCell::provinceOf);
    b.property("nearestStrategicCell", &MapCell::nearestStrategicCell);
    b.property("population", &MapCell::population);
    b.property("drawRangeDistMapCell", &MapCell::drawRangeDistMapCell);
    b.property("resource_money_default", &MapCell::resource_money_default);
    b.property("resource_cost_default", &MapCell::resource_cost_default);
    b.property("resource_Mineral_default", &MapCell::resource_Mineral_default);
    b.property("resource_Wood_default", &MapCell::resource_Wood_default);
    b.property("resource_Food_default", &MapCell::resource_Food_default);
    b.property("resource_Production_default", &MapCell::resource_Production_default);
    b.property("resource_House_default", &MapCell::resource_House_default);
    b.property("unitDiedHere", &MapCell::unitDiedHere);
    b.property("fogOfWar_Visible", &MapCell::fogOfWar_Visible);
    b.property("node_label", &MapCell::node_label);
    b.property("node_image", &MapCell::node_image);
    b.property("node_bar", &MapCell::node_bar);
    // operations
    b.method("build", &MapCell::build);
    b.method("setName", &MapCell::setName);
    b.method("setPlayerOwnerOfTheCell", &MapCell::setPlayerOwnerOfTheCell);
    b.method("getPlayerOwnerOfTheCell", &MapCell::getPlayerOwnerOfTheCell);
    b.method("setAnimFrame", &MapCell::setAnimFrame);
    b.method("getAnimFrame", &MapCell::getAnimFrame);
    b.method("get_state", &MapCell::get_state);
    b.method("set_state", &MapCell::set_state);
    b.method("complete_state", &MapCell::complete_state);
    b.method("getName", &MapCell::getName);
    b.method("getType", &MapCell::getType);
    b.method("getCategory", &MapCell::getCategory);
    b.method("getCategoryDesc", &MapCell::getCategoryDesc);
    b.method("getRow", &MapCell::getRow);
    b.method("getCol", &MapCell::getCol);
    b.method("getPosition", &MapCell::getPosition);
    b.method("getPositionCenter", &MapCell::getPositionCenter);
    b.method("setPosition", &MapCell::setPosition);
    b.method("getLocMapPos", &MapCell::getLocMapPos);
    b.method("getSpriteInTheLoc", &MapCell::getSpriteInTheLoc);
    b.method("is_inside_bounds", &MapCell::is_inside_bounds);
    b.method("getAttackAddedPoints", &MapCell::getAttackAddedPoints);
    b.method("getDefendAddedPoints", &MapCell::getDefendAddedPoints);
    b.method("getAttackRangeQAddedPoints", &MapCell::getAttackRangeQAddedPoints);
    b.method("getMoveVelocityAddedPoints", &MapCell::getMoveVelocityAddedPoints);
    b.method("isAccessible", &MapCell::isAccessible);
    b.method("isAliveUnit", &MapCell::isAliveUnit);
    b.method("isNamedCell", &MapCell::isNamedCell);
    b.method("isAddedPointCell", &MapCell::isAddedPointCell);
    b.method("isAddedPointCell_AttackdefendBonus", &MapCell::isAddedPointCell_AttackdefendBonus);
    b.method("isAddedPointCell_AttackRangeBonus", &MapCell::isAddedPointCell_AttackRangeBonus);
    b.method("isStrategicCell", &MapCell::isStrategicCell);
    b.method("isStrategicCityCell", &MapCell::isStrategicCityCell);
    b.method("isMoneyCell", &MapCell::isMoneyCell);
    b.method("isAccessibleForUnitType", &MapCell::isAccessibleForUnitType);
    b.method("isNeededByUnitType", &MapCell::isNeededByUnitType);
    b.method("isFree", &MapCell::isFree);
    b.method("distanceLocQ", &MapCell::distanceLocQ);
    b.method("getPopulation", &MapCell::getPopulation);
    b.method("setPopulation", &MapCell::setPopulation);
    // The default argument lets a caller by name leave out the zoom.
    b.method("_selectMapCell", &MapCell::_selectMapCell, {Variant()});
    b.method("_deselectMapCell", &MapCell::_deselectMapCell);
    // The method is a coroutine that returns a task. The wrapper gives back an empty Variant
    // instead, so a caller by name learns of the end from the signal "_on_ProgressBarFinished".
    b.method_v("activateProgressBar", [](MapCell& c, const Array&) {
        c.activateProgressBar();
        return Variant();
    });
    b.method("die", &MapCell::die);
    // Wrapped for the same reason, but no signal follows here: the cell is queued for deletion
    // when the coroutine ends.
    b.method_v("mem_free", [](MapCell& c, const Array&) {
        c.mem_free();
        return Variant();
    });
    b.method("toString", &MapCell::toString);
    b.method("toStringMinimal", &MapCell::toStringMinimal);
    b.method("toStringDebug", &MapCell::toStringDebug);
    b.method("toStringManifest", &MapCell::toStringManifest);
    b.method("_on_MapCellStrategicCity1_renamed", &MapCell::_on_MapCellStrategicCity1_renamed);
    b.method("_on_MapCellStrategicCity2_renamed", &MapCell::_on_MapCellStrategicCity2_renamed);
    b.method("_on_body_entered", &MapCell::_on_body_entered);
    b.method("_on_area_entered", &MapCell::_on_area_entered);
    b.method("_ready", &MapCell::_ready);
    b.signal("_on_SelectMapCell", {"mapCell"});
    b.signal("_on_DeselectMapCell", {"mapCell"});
    // The argument is called "sprite", yet what `activateProgressBar()` sends is this cell.
    b.signal("_on_ProgressBarFinished", {"sprite"});
    b.ready(&MapCell::_ready);
}

// Gives null when no usable map is bound, so callers test the result. Code that needs only a
// method by name uses `map.get()` with `has_method` instead.
Map* MapCell::get_map() const { return map_cast_.of(map); }

// The state dictionary's keys, shared by every cell's dictionary (a map holds thousands).
namespace key {
// `get_state()` writes through these prepared keys, while `set_state()` reads the same entries by
// literal text. A key renamed here has to be renamed there too, or the value is saved but no
// longer restored.
const Variant filename{String("filename")};
const Variant name{String("name")};
const Variant type{String("type")};
const Variant parent{String("parent")};
const Variant ownerPlayerName{String("ownerPlayerName")};
const Variant pos_x{String("pos_x")};
const Variant pos_y{String("pos_y")};
const Variant rowCell{String("rowCell")};
const Variant colCell{String("colCell")};
const Variant category{String("category")};
const Variant categoryDesc{String("categoryDesc")};
const Variant isAccessible{String("isAccessible")};
const Variant attackAddedPoints{String("attackAddedPoints")};
const Variant defendAddedPoints{String("defendAddedPoints")};
const Variant attackRangeQAddedPoints{String("attackRangeQAddedPoints")};
const Variant moveVelocityAddedPoints{String("moveVelocityAddedPoints")};
const Variant provinceOf{String("provinceOf")};
const Variant nearestStrategicCell{String("nearestStrategicCell")};
const Variant population{String("population")};
const Variant gamePoints{String("gamePoints")};
// Values every record starts with.
const Variant empty{String()};
const Variant MapCell{String("MapCell")};
}  // namespace key
// The number of keys above, from `filename` to `gamePoints`. It serves to reserve room in
// `_ready()`, so raise it when a key is added.
constexpr int KEY_COUNT = 20;

// ---- ready ---------------------------------------------------------------------------------

void MapCell::bind_children() {
    // Looks through the direct children only and takes the first with exactly this name; a node
    // nested deeper is not found.
    auto child = [&](const char* name) -> Node* {
        for (Node* c : get_children())
            if (c->get_name() == name) return c;
        return nullptr;
    };
    // A reference that is already bound is kept, so a creator can supply its own nodes before the
    // cell becomes ready.
    if (!node_label.get()) node_label = child("Label");
    if (!node_image.get()) node_image = child("Sprite");
    // The animation starts only when the player is found here. One that was bound beforehand is
    // left in whatever state it has.
    if (!node_animation.get()) {
        node_animation = child("AnimationPlayer");
        if (Node* a = node_animation.get(); a && a->has_method("play")) a->call("play", String("MainAnim"));
    }
    // Set anew on each call. Without a "ReferenceRect" child the picture stands in, which is why
    // `is_inside_bounds()` has a separate branch for a Sprite2D.
    Node* rect = child("ReferenceRect");
    node_referenceRect = rect ? rect : node_image.get();
    if (!node_bar.get()) node_bar = child("Bar");
    if (!node_flag.get()) node_flag = child("Flag");
    if (!node_selection.get()) node_selection = child("SelectionCursor");
}

// The order matters: children first, since the owner's flag and the label need them, then the map,
// since row and column come from it, then the owner and the name. The dictionary starts afresh, so
// extra entries put there earlier are dropped, while values held in fields return through
// `get_state()`.
void MapCell::_ready() {
    data_dict = Dictionary();
    data_dict.reserve(KEY_COUNT);
    data_dict[key::filename] = get_filename().empty() ? key::empty : Variant(get_filename());
    data_dict[key::name] = key::empty;
    data_dict[key::type] = key::MapCell;
    data_dict[key::parent] = Variant();
    data_dict[key::ownerPlayerName] = key::empty;
    get_state();

    // Remembers the amounts as they stand at this moment, so a cell's starting resources have to
    // be set before it becomes ready. `toStringManifest()` compares the current amounts with
    // these.
    resource_money_default = money;
    resource_cost_default = cost;
    resource_Mineral_default = resource_Mineral;
    resource_Wood_default = resource_Wood;
    resource_Food_default = resource_Food;
    resource_Production_default = resource_Production;
    resource_House_default = resource_House;

    // Noted before the lookup further down, so that a square bound by the creator keeps its own
    // size and position.
    const bool area_was_bound = node_areaSquare.get() != nullptr;
    bind_children();

    global_var* g = get_global_var();
    // The map of the scene; a creator's map stays when the scene has none bound.
    if (g && g->map.get()) map = g->map.get();
    // The fixed scene path is the last resort, and it needs the tree, so a cell outside the tree
    // simply stays without a map.
    if (!map.get() && is_inside_tree()) {
        print_line(get_name() + ":MapCell:_ready() WARNING: set the map before adding the cell to the tree");
        if (Node* m = get_tree()->get_root()->get_node("Scene/World/Map/TileMap")) map = m;
    }
    if (Map* m = get_map()) {
        // The map answers with x as the column and y as the row: a result of (7, 3) means row 3,
        // column 7. This replaces any earlier row and column, so the position must already be
        // right when the cell becomes ready.
        Vector2 c = m->world_to_map(get_position());
        row = int64_t(c.y);
        col = int64_t(c.x);
    }
    if (g) gameSession = g->gameSession.get();

    if (!area_was_bound) {
        for (Node* c : get_children())
            if (c->get_name() == "AreaSquare") node_areaSquare = c;
        if (Node* sq = node_areaSquare.get(); sq && get_map()) {
            // The square reaches the minimum distance to each side of the cell's origin: for a
            // distance of 100 the side is 200 and the corner lies at (-100, -100).
            const double side = 2 * get_map()->min_dist_poi_px;
            sq->set("rect_size", Vector2(side, side));
            sq->set("rect_position", Vector2(-side / 2, -side / 2));
        }
    }
    // Repeated because row and column may have changed since the first call.
    get_state();
    // A name given in the settings is turned into a player node only if no owner is bound yet. If
    // the player is not in the container, the name stays as text and `get_state()` still records
    // it.
    if (!ownerPlayer.get() && !ownerPlayerName.empty()) {
        Node* box = g ? g->playersNodeContainer.get() : nullptr;
        if (Node* p = box ? box->get_node(ownerPlayerName) : nullptr) setPlayerOwnerOfTheCell(p);
    }
    // Looks like a no-op, but it fills the label and runs `get_state()` once more, which brings
    // the owner found just above into the dictionary.
    setName(get_name());
    // A building that arrives after the map's path graph is set up closes its cell there.
    if (Map* m = get_map(); m && is_inside_tree() && m->getMapCellBuildings().has(Variant(this)))
        m->closeBuildingCellAstar(this);
}

// Takes the row first, whereas the map's coordinates take the column as x: `build(3, 7)` asks for
// the world position of (7, 3). Outside the valid range the cell still gets its position, but it
// is not entered in the map's records. Without a map only the row and column are stored.
void MapCell::build(int64_t rowParam, int64_t colParam) {
    row = rowParam;
    col = colParam;
    Map* m = get_map();
    if (m) {
        set_position(m->map_to_world(Vector2(double(colParam), double(rowParam))));
        if (m->isValidMapCell(rowParam, colParam)) m->setMapCellRecord(int(rowParam), int(colParam), this);
    }
    get_state();
}

// Works with whatever node is bound as the label, provided it has a "text" property; otherwise
// nothing happens.
void MapCell::show_label(const String& text) {
    if (Node* l = node_label.get(); l && l->has_property("text")) l->set("text", text);
}

// An empty value only blanks the label; the node keeps its name and the dictionary is untouched.
// Otherwise the label shows what `get_name()` returns after the change, not the raw argument.
void MapCell::setName(const String& value) {
    if (value.empty()) {
        show_label("");
        return;
    }
    set_name(value);
    show_label(get_name());
    get_state();
}

// Binds the player and copies the picture of its "TextureRect" child to the cell's flag. A null
// player releases the owner and returns before the flag is touched. The dictionary is not
// refreshed here; the owner's name gets there with the next `get_state()`.
void MapCell::setPlayerOwnerOfTheCell(Node* player) {
    ownerPlayer = player;
    if (!player) return;
    Node* flag = node_flag.get();
    Node* emblem = player->get_node("TextureRect");
    if (flag && emblem && emblem->has_property("texture") && flag->has_property("texture"))
        flag->set("texture", emblem->get("texture"));
}

void MapCell::setAnimFrame(int value) {
    auto* pic = dynamic_cast<mx::Sprite2D*>(node_image.get());
    // Frames run from 0 to the horizontal count less one: with 4 frames, 3 is accepted while 4 and
    // -1 leave the picture as it is.
    if (pic && value >= 0 && value < pic->get_hframes()) pic->set_frame(value);
}

int MapCell::getAnimFrame() const {
    auto* pic = dynamic_cast<mx::Sprite2D*>(node_image.get());
    // A cell without a picture also reports 0, so the result alone does not tell it from a picture
    // showing its first frame.
    return pic ? pic->get_frame() : 0;
}

// Derives the plain range from the squared one, rounded down: 9 gives 3, 10 gives 3 as well, 16
// gives 4. Zero and negative values give 0, so no root of a negative number is taken. Run it after
// changing `attackRangeQAddedPoints`, or the two fields disagree.
void MapCell::refresh_attack_range() {
    attackRange_AddedPoints = attackRangeQAddedPoints > 0 ? int(std::floor(std::sqrt(double(attackRangeQAddedPoints)))) : 0;
}

// More than a getter: it rewrites the record from the fields and also updates `ownerPlayerName`
// and the derived attack range. Entries it has no field for, such as "money", stay as they were.
Dictionary MapCell::get_state() {
    data_dict[key::name] = get_name();
    // Without a parent the last recorded path remains.
    if (Node* p = get_parent()) data_dict[key::parent] = p->get_path();
    data_dict[key::pos_x] = get_position().x;
    data_dict[key::pos_y] = get_position().y;
    data_dict[key::rowCell] = row;
    data_dict[key::colCell] = col;
    data_dict[key::category] = category;
    data_dict[key::categoryDesc] = categoryDesc;
    data_dict[key::isAccessible] = isAccessible_;
    data_dict[key::attackAddedPoints] = attackAddedPoints;
    data_dict[key::defendAddedPoints] = defendAddedPoints;
    data_dict[key::attackRangeQAddedPoints] = attackRangeQAddedPoints;
    data_dict[key::moveVelocityAddedPoints] = moveVelocityAddedPoints;
    // Linked cells are recorded by name, not as nodes, because `set_state()` finds them again
    // through the map's `retrieveFromName`. An unset link is recorded as nil.
    data_dict[key::provinceOf] = provinceOf.get() ? Variant(provinceOf.get()->get_name()) : Variant();
    data_dict[key::nearestStrategicCell] =
        nearestStrategicCell.get() ? Variant(nearestStrategicCell.get()->get_name()) : Variant();
    data_dict[key::population] = population;
    data_dict[key::gamePoints] = gamePoints;
    // A bound owner wins over the stored name. Without one, a stored name is still recorded, so an
    // owner that could not be found yet is not lost from the record.
    if (Node* owner = ownerPlayer.get()) {
        ownerPlayerName = owner->get_name();
        data_dict[key::ownerPlayerName] = ownerPlayerName;
    } else if (!ownerPlayerName.empty()) {
        data_dict[key::ownerPlayerName] = ownerPlayerName;
    }
    refresh_attack_range();
    return data_dict;
}

// Lays the new entries over `data_dict` and then sets the fields from the merged result, not from
// `data` alone. An entry absent from `data` is therefore taken from the existing record, and a
// field changed since the last `get_state()` falls back to its recorded value. Call `get_state()`
// first when passing only part of a state.
void MapCell::set_state(const Dictionary& data) {
    for (const auto& e : data) data_dict[e.first] = e.second;
    // Only the label takes the recorded name here; the node itself is not renamed.
    show_label(mx::str(data_dict.get("name", "")));
    // Tests the data passed in, not the merged record, so the cell moves only when the caller
    // gives both coordinates.
    if (data.has("pos_x") && data.has("pos_y"))
        set_position(Vector2(data["pos_x"].to_real(), data["pos_y"].to_real()));
    else
        print_line(get_name() + ":MapCell:set_state() no \"pos_x\" and \"pos_y\"; the position stays");
    const Dictionary& d = data_dict;
    // Reads a whole number from the merged record. A missing or non-numeric entry yields the
    // fallback, which the calls below set to the field's present value.
    auto whole = [&](const char* k, int fallback) {
        Variant v = d.get(k);
        return v.is_num() ? int(v.to_int()) : fallback;
    };
    // Row and column come from their own entries and are not worked out from the position, so the
    // caller's data has to keep the two in agreement.
    if (d.get("rowCell").is_num()) row = d["rowCell"].to_int();
    if (d.get("colCell").is_num()) col = d["colCell"].to_int();
    category = whole("category", category);
    if (d.has("categoryDesc") && !d["categoryDesc"].is_nil()) categoryDesc = mx::str(d["categoryDesc"]);
    if (d.has("isAccessible")) isAccessible_ = d["isAccessible"].booleanize();
    attackAddedPoints = whole("attackAddedPoints", attackAddedPoints);
    defendAddedPoints = whole("defendAddedPoints", defendAddedPoints);
    attackRangeQAddedPoints = whole("attackRangeQAddedPoints", attackRangeQAddedPoints);
    moveVelocityAddedPoints = whole("moveVelocityAddedPoints", moveVelocityAddedPoints);
    refresh_attack_range();
    Node* m = map.get();
    // Needs a bound map that can look up names, and gives null otherwise. Bind the map, and let it
    // know the linked cells, before restoring a state, or the links below end up empty.
    auto by_name = [&](const Variant& name) -> Node* {
        if (!m || !m->has_method("retrieveFromName")) return nullptr;
        return as_node(m->call("retrieveFromName", name));
    };
    // A nil entry leaves the present link alone, while a name that cannot be found clears it.
    if (!d.get("provinceOf").is_nil()) provinceOf = by_name(d["provinceOf"]);
    if (!d.get("nearestStrategicCell").is_nil()) nearestStrategicCell = by_name(d["nearestStrategicCell"]);
    // Population cannot go below zero: a recorded -5 becomes 0 in the field.
    population = std::max(0, whole("population", population));
    gamePoints = whole("gamePoints", gamePoints);
    Variant owner = d.get("ownerPlayerName");
    // Unlike the links above, a nil entry here does clear the owner.
    if (owner.is_nil()) {
        ownerPlayer.reset();
    } else {
        global_var* g = get_global_var();
        Node* box = g ? g->playersNodeContainer.get() : nullptr;
        String n = mx::str(owner);
        Node* p = box && !n.empty() ? box->get_node(n) : nullptr;
        // Cleared before the new player is bound, so a name with no matching player leaves the
        // cell without an owner instead of with the former one.
        ownerPlayer.reset();
        if (p) setPlayerOwnerOfTheCell(p);
    }
}

// Fills gaps only: entries already recorded win and no field is changed. After `_ready()`, passing
// "name" and "money" keeps the recorded name but adds the money entry, which `isMoneyCell()` then
// reads.
void MapCell::complete_state(const Dictionary& data) {
    for (const auto& e : data)
        if (!data_dict.has(e.first)) data_dict[e.first] = e.second;
}

// ---- queries ----------------------------------------------------------------------------------

Vector2 MapCell::getPositionCenter() const {
    // The position counts as the cell's corner: with a half size of (32, 32), a cell at (128, 64)
    // has its centre at (160, 96). Without a map the corner itself is returned.
    Map* m = get_map();
    return get_position() + (m ? m->_half_cell_size : Vector2());
}

// Returns the row in x and the column in y, the reverse of the map's own order, so do not hand the
// result straight back to the map. It is computed from the position, not from `row` and `col`.
// Without a map it gives (0, 0), which looks the same as the first cell.
Vector2 MapCell::getLocMapPos() const {
    Map* m = get_map();
    if (!m) return Vector2();
    Vector2 c = m->world_to_map(get_position());
    return Vector2(c.y, c.x);
}

Node* MapCell::getSpriteInTheLoc() const {
    Map* m = get_map();
    // `row` and `col` are Variants and may hold no number yet, hence the test before they are
    // converted.
    if (!m || !row.is_num() || !col.is_num()) return nullptr;
    return m->get_unit_fromMapCoord(Vector2(double(col.to_int()), double(row.to_int())));
}

// Expects a point in global coordinates when the cell is in the tree. Outside it there is no
// reliance on the tree's transforms: the cell's own position is subtracted, so the point must be
// in the same space as that position.
bool MapCell::is_inside_bounds(Vector2 point) const {
    Node* ref = node_referenceRect.get();
    if (!ref) return false;
    Vector2 local = is_inside_tree() ? to_local(point) : point - get_position();
    if (auto* pic = dynamic_cast<mx::Sprite2D*>(ref)) {
        mx::Rect2 r = pic->get_rect();
        // The picture's rectangle is relative to the picture, so its offset within the cell is
        // added before comparing with a point in cell coordinates.
        r.position += pic->get_position();
        return r.has_point(local);
    }
    // Any other node serves if it has these two properties; its rectangle is taken as already
    // relative to the cell.
    if (ref->has_property("rect_position") && ref->has_property("rect_size")) {
        mx::Rect2 r(ref->get("rect_position").to_vector2(), ref->get("rect_size").to_vector2());
        return r.has_point(local);
    }
    return false;
}

bool MapCell::isNamedCell() const { return get_name() != STR_NAME_DEFAULT && get_name() != STR_NAME_UNKNOWN; }
// A movement bonus alone does not count here, although `toStringManifest()` lists it.
bool MapCell::isAddedPointCell() const {
    return attackAddedPoints > 0 || defendAddedPoints > 0 || attackRangeQAddedPoints > 0;
}
bool MapCell::isAddedPointCell_AttackdefendBonus() const { return attackAddedPoints > 0 || defendAddedPoints > 0; }
bool MapCell::isAddedPointCell_AttackRangeBonus() const { return attackRangeQAddedPoints > 0; }
bool MapCell::isStrategicCell() const {
    return category == CATEGORY_STRATEGICLOC || category == CATEGORY_STRATEGICKINGHOMELOC;
}
// Searching backwards from index 0 can match only at the very start, so this is a prefix test:
// "StrategicCity" passes, "My Strategic" does not.
bool MapCell::isStrategicCityCell() const { return isStrategicCell() && categoryDesc.rfind("Strategic", 0) == 0; }
// The dictionary's "money" entry; a cell whose dictionary has none is no money cell.
bool MapCell::isMoneyCell() const {
    // The `money` field plays no part, and `get_state()` does not write this entry; it has to
    // arrive by another way, such as `set_state()` or `complete_state()`.
    Variant v = data_dict.get("money");
    return v.is_num() && v.to_int() != 0;
}

// Three conditions must all hold: the cell is open, the map accepts the unit on this type of
// ground, and the unit is not restricted to another cell category. Without a map the second is
// skipped.
bool MapCell::isAccessibleForUnitType(Node* unit) const {
    if (!isAccessible_) return false;
    Map* m = get_map();
    // Stays -1 when the index does not fit the map's type array; the map is still asked and
    // decides what that means.
    int cell_type = -1;
    if (m && cell_type_index >= 0 && cell_type_index < m->editor_cell_type_array.size())
        cell_type = int(m->editor_cell_type_array[cell_type_index].to_int());
    if (m && !m->isAccessibleForSprite_CellType(cell_type, unit)) return false;
    static const map_support::PropertyOfClass ONLY("accessOnlySpecificCellCategory");
    const mx::PropertyInfo* pi = ONLY.of(unit);
    // A unit without this property counts as -1, meaning no restriction. With a value of 2 the
    // unit may enter only cells whose `category` is 2.
    const int64_t only = pi ? pi->get(unit).to_int() : -1;
    return only == -1 || only == category;
}

bool MapCell::isNeededByUnitType(Node* unit) const {
    Map* m = get_map();
    // Read for the printed line alone; the answer comes from the map, which is asked about the
    // cell's centre. Without a map, being accessible is enough.
    int64_t needs = unit && unit->has_property("placeNeeds") ? unit->get("placeNeeds").to_int() : 0;
    print_line("isNeededByUnitType MapCell categoryDescr=" + categoryDesc +
               " unit.placeNeeds=" + (m ? m->cellTypeMaskToString(needs) : String()));
    return isAccessible_ && (!m || m->isNeededBySprite(getPositionCenter(), unit));
}

bool MapCell::isFree() const {
    Map* m = get_map();
    if (!isAccessible_) return false;
    // With no map or no coordinates there is nothing to ask about reachability, so an accessible
    // cell counts as free.
    if (!m || !row.is_num() || !col.is_num()) return true;
    return m->is_reachable(row.to_int(), col.to_int());
}

// The result is a squared distance: from (2, 3) to (5, 7) the fallback gives 9 + 16 = 25, not 5.
// Compare it with squared ranges. A distance that cannot be determined is the largest integer, so
// such a cell loses any search for the nearest.
int64_t MapCell::distanceLocQ(Node* other) const {
    if (!other) return global_var::Integer_MAX_VALUE;
    Node* m = map.get();
    if (m && m->has_method("distanceLocQ")) return m->call("distanceLocQ", Variant(this), Variant(other)).to_int();
    auto* o = dynamic_cast<MapCell*>(other);
    if (!o || !row.is_num() || !col.is_num() || !o->row.is_num() || !o->col.is_num())
        return global_var::Integer_MAX_VALUE;
    int64_t dr = row.to_int() - o->row.to_int(), dc = col.to_int() - o->col.to_int();
    return dr * dr + dc * dc;
}

// ---- selection -------------------------------------------------------------------------------

void MapCell::_selectMapCell(const Variant& zoomToSet) {
    global_var* g = get_global_var();
    Node* m = nullptr;
    // The session's map comes first and the cell's own is the substitute; `_deselectMapCell()`
    // chooses in the same order, so both act on the same map.
    if (Node* session = gameSession.get(); session && session->has_property("map")) m = as_node(session->get("map"));
    if (!m) m = map.get();
    if (m) {
        // The former cell has to be deselected before this one is registered, because
        // `_deselectMapCell()` empties the map's selection and would otherwise wipe out the new
        // one.
        Node* other = as_node(prop(m, "userSelectedMapCell"));
        if (other && other != this && other->has_method("_deselectMapCell")) other->call("_deselectMapCell");
    }
    if (g && g->VIDEO_AUTOZOOM) g->setCamera(this, zoomToSet);
    if (m && m->has_method("setUserSelectedMapCell")) m->call("setUserSelectedMapCell", Variant(this));
    // Sent once the map has been told of the selection, so a listener can already ask the map for
    // it. The cursor appears only afterwards.
    emit_signal("_on_SelectMapCell", Variant(this));
    if (Node* cursor = node_selection.get()) {
        cursor->set("visible", true);
        if (cursor->has_method("play")) cursor->call("play");
    }
}

// Hides the cursor, empties the map's selection and then tells the listeners. The map's selection
// is emptied without comparing it with this cell, so the order used in `_selectMapCell()` has to
// be kept.
void MapCell::_deselectMapCell() {
    if (Node* cursor = node_selection.get()) {
        if (cursor->has_method("stop")) cursor->call("stop");
        cursor->set("visible", false);
    }
    Node* m = map.get();
    if (Node* session = gameSession.get(); session && session->has_property("map") && as_node(session->get("map")))
        m = as_node(session->get("map"));
    if (m && m->has_method("setUserSelectedMapCell")) m->call("setUserSelectedMapCell", Variant());
    emit_signal("_on_DeselectMapCell", Variant(this));
}

// ---- production bar ----------------------------------------------------------------------------

// A cell without a bar has nothing to wait for: it reports the end at the next idle frame,
// so that a caller that starts waiting right after this call is released.
mx::Task MapCell::activateProgressBar() {
    Node* bar = node_bar.get();
    if (!bar || !bar->has_method("startMonitor")) {
        // Outside the tree this wait is skipped, and the signal goes out before the call returns.
        // A caller that waits for it should have the cell in the tree.
        if (is_inside_tree()) co_await mx::next_idle_frame();
        emit_signal("_on_ProgressBarFinished", Variant(this));
        co_return;
    }
    // The cell is marked disabled for as long as the bar runs.
    disabled = true;
    // The bar runs from 0 to the cell's production value, which must be set before this call.
    if (bar->has_method("setMinMaxValues")) bar->call("setMinMaxValues", 0, resource_Production);
    bar->call("startMonitor");
    co_await mx::wait_signal(bar, "_on_Bar_Completed");
    // The reference is read again after the wait, since the bar may have gone in the meantime.
    if (Node* b = node_bar.get(); b && b->has_method("stopMonitor")) b->call("stopMonitor");
    // Enabled again before the signal, so a listener may react by using the cell or starting the
    // bar anew.
    disabled = false;
    emit_signal("_on_ProgressBarFinished", Variant(this));
}

// ---- end of life --------------------------------------------------------------------------------

void MapCell::die() {
    // Marks the cell dead, takes it out of the map's array and tells the session's listeners. The
    // node stays in the tree; removing it is the work of `mem_free()`.
    isAlive = false;
    if (Map* m = get_map()) m->removeMapCellFromArray(this);
    global_var* g = get_global_var();
    // The cell's own session is preferred, with the global one as a substitute for a cell that
    // never received any.
    Node* session = gameSession.get() ? gameSession.get() : (g ? g->gameSession.get() : nullptr);
    if (session && session->has_method("spriteDeadListenersInform")) session->call("spriteDeadListenersInform", Variant(this));
}

// Works in two stages: the cell is disabled, hidden and taken out of the map at once, but the node
// is deleted only after a delay. Until then references to it still point to an existing object.
// Outside the tree the delay is skipped.
mx::Task MapCell::mem_free() {
    disabled = true;
    set_visible(false);
    Node* body = get_node("StaticBody2D");
    if (body)
        if (Node* poly = body->get_node("CollisionPolygon2D")) poly->set("disabled", true);
    // Released cells are no longer found through the cell array, and paths cross them again.
    if (Map* m = get_map()) {
        m->removeMapCellFromArray(this);
        if (body && m->getMapCellBuildings().has(Variant(this))) m->updateBuildingCellsAstar();
    }
    if (is_inside_tree()) co_await mx::wait_seconds(global_var::GARBAGECOLLECTOR_TIMEOUT_SEC);
    // Detached before it is queued for deletion, so the parent no longer lists it among its
    // children.
    if (Node* p = get_parent()) p->remove_child(this);
    print_line("MapCell:mem_free() released " + get_name());
    queue_free();
}

// Covers cells that are deleted without `die()` or `mem_free()`, so the map keeps no entry for a
// deleted cell. After those calls the same removal runs again, so `removeMapCellFromArray` must
// accept a cell that has already left the array.
void MapCell::_predelete() {
    if (Map* m = get_map()) m->removeMapCellFromArray(this);
    mx::Node2D::_predelete();
}

// ---- texts -------------------------------------------------------------------------------------

namespace {
// Prints a number without decimals and anything else, such as a row not yet set, in its general
// text form.
String whole(const Variant& v) { return v.is_num() ? std::to_string(v.to_int()) : mx::str(v); }
// Puts a plus before gains only: 4 becomes "+4", -2 stays "-2" and 0 stays "0".
String signed_value(int v) {
    String s = v > 0 ? "+" : "";
    s += std::to_string(v);
    return s;
}
}  // namespace

String MapCell::toString() const { return get_name() + "(" + whole(row) + "," + whole(col) + ")"; }

// Leaves the name out when it is the map's marker for unknown: such a cell at row 3, column 7
// begins with "(3,7):", a named one with its name.
String MapCell::toStringMinimal() const {
    String s = "(" + whole(row) + "," + whole(col) + "):" + categoryDesc + "[" + std::to_string(category) + "]";
    return get_name() == Map::UNKNOWN ? s : get_name() + s;
}

String MapCell::toStringDebug() const {
    String s = get_name() + "(" + whole(row) + "," + whole(col) + "):" + categoryDesc + "[" + std::to_string(category) +
               "]" + " accessible=" + (isAccessible_ ? "True" : "False") + " isFree()=" + (isFree() ? "True" : "False") +
               " attackRange: " + std::to_string(attackRangeQAddedPoints) + "_" + std::to_string(attackRange_AddedPoints);
    if (Node* owner = ownerPlayer.get()) s += " ownerPlayer=" + owner->get_name();
    return s;
}

// Builds one line for each fact worth showing: bonuses other than zero and resources that have, or
// had at the start, some amount.
String MapCell::toStringManifest() const {
    String s = get_name() + "\n";
    if (!isAccessible_) s += "isAccessible=False\n";
    struct Bonus {
        const char* label;
        int value;
    } bonuses[] = {{"attackPoints= ", attackAddedPoints},
                   {"attackRange= ", attackRange_AddedPoints},
                   {"defendPoints= ", defendAddedPoints},
                   {"movePoints= ", moveVelocityAddedPoints}};
    for (const Bonus& b : bonuses)
        if (b.value != 0) s += String(b.label) + signed_value(b.value) + "\n";
    struct Resource {
        const char* label;
        int value, fallback;
    } resources[] = {{"Money= ", money, resource_money_default},
                     {"Food= ", resource_Food, resource_Food_default},
                     {"Wood= ", resource_Wood, resource_Wood_default},
                     {"Mineral= ", resource_Mineral, resource_Mineral_default},
                     {"House= ", resource_House, resource_House_default},
                     {"Production= ", resource_Production, resource_Production_default}};
    for (const Resource& r : resources) {
        // A used-up resource is still listed if the cell started with some: 0 left of 50 gives
        // "Money= 0 (50)".
        if (r.value == 0 && r.fallback == 0) continue;
        s += String(r.label) + signed_value(r.value);
        // The starting amount follows in brackets only when it differs from the current one: 3 now
        // and 5 at the start gives "+3 (5)", while 5 and 5 gives just "+5".
        if (r.fallback != 0 && r.fallback != r.value) s += " (" + std::to_string(r.fallback) + ")";
        s += "\n";
    }
    return s;
}

// ---- handlers ---------------------------------------------------------------------------------

void MapCell::_on_MapCellStrategicCity1_renamed() { show_label(get_name()); }
// Both rename handlers refresh the label alone; the recorded name follows at the next
// `get_state()`.
void MapCell::_on_MapCellStrategicCity2_renamed() { show_label(get_name()); }

// The cell decides nothing itself: it passes itself and its position to the body, and a body
// without `handleCollision` is ignored.
void MapCell::_on_body_entered(Node* body) {
    if (body && body->has_method("handleCollision")) body->call("handleCollision", Variant(this), get_position());
}

// Areas have no effect on a cell, but the method is bound by name in `_bind()`, so a connection to
// that name finds its target.
void MapCell::_on_area_entered(Node*) {}
