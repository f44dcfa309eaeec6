// The province map screen: scenario and save name, start or offer, terrain speed and look,
// the three toolbars, the army manifest, the reports and the minimap jump.
#include "src/AppGames/BellatroxVetera4X/UI_Screen_LevelStrategyMap.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas/Node2D.h"
#include "engine/core/Print.h"
#include "engine/input/InputEvents.h"
#include "engine/tilemap/TileMap.h"
#include "scenes/Cameras/Scene_Camera.h"
#include "scenes/UI/Counter/Counter_Toolbar.h"
#include "src/AppGames/ActorCore.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/GameSession.h"
#include "src/AppGames/MapCell.h"
#include "src/AppGames/Player.h"
#include "src/global_var.h"
#include "src/lib/Lib_Map.h"
#include "src/lib/Lib_io_load_save.h"

using mx::Array;
using mx::Dictionary;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;
using mx::print_line;

MX_REGISTER_CLASS(UI_Screen_LevelStrategyMap)

void UI_Screen_LevelStrategyMap::_bind(mx::ClassBinder<UI_Screen_LevelStrategyMap>& b) {
    using S = UI_Screen_LevelStrategyMap;
// Both macros use the C++ identifier itself as the bound name. Signals and calls by name, such as
// the deferred "reselectMapCell" below, look methods up by that string, so renaming a method also
// means changing the strings that name it.
#define P(name) b.property(#name, &S::name)
#define M(name) b.method(#name, &S::name)
    P(xmlDataFile); P(battle_scene_default); P(gotoBattleSceneDisabled); P(battle_map_file);
    M(_on_Scene__on_Scene_Loaded); M(_on_Scene__on_Scene_Show); M(readStrategicScenario); M(showScenarioDescription);
    M(returnFromBattle); M(_on_GameSession__on_TimeProgressionMonthTrigger); M(_on_GameSession__on_ChangeLocType);
    M(_on_GameSession__on_CreateMapCell); M(_on_GameSession__on_Collision); M(gotoBattleScene);
    M(_on_Position2D__on_Input_Action); M(_on_Position2D__on_SelectMapCell); M(_on_Position2D__on_DeselectMapCell);
    M(_on_Position2D__on_SelectSprite); M(_on_Position2D__on_DeselectSprite);
    M(_on_Position2D__on_UserSelectedSpriteChangeLoc); M(reselectMapCell);
    M(_on_CurrentPlayerInfo_gui_input); M(_on_MiniMapGeo__on_worldPointClick);
    M(_on_Counter_Toolbar2__on_Click); M(_on_Counter_Toolbar3__on_Click);
    M(addUnitToArmy); M(updateArmyResourceCashFlow); M(pendingBuildPopups);
#undef P
#undef M
    // Bound under a name that differs from the C++ method's, which is why it stands outside M. The
    // signal name leads to the strategy version, which starts the waiting build task.
    b.method("_on_Counter_Toolbar__on_Click", &S::_on_Counter_Toolbar__on_Click_Strategy);
    // The header and the date label may raise their click with or without the widget.
    b.method("_on_Scene_UI_Header_Toolbar__on_Click", &S::_on_Scene_UI_Header_Toolbar__on_Click, {Variant()});
    b.method("_on_LabelDateTime__on_Click", &S::_on_LabelDateTime__on_Click, {Variant()});
    // Session events that need no work here share one empty handler taking two nodes, so each
    // bound name still resolves to a method.
    for (const char* name : {"_on_GameSession__on_CreateObject", "_on_GameSession__on_CreateSprite",
                             "_on_GameSession__on_UpgradeMapCell", "_on_GameSession__on_UpgradeSprite"})
        b.method(name, &S::_on_GameSession__on_Nothing);
    // The same for the pointer layer's creation events; these carry one node, hence the separate
    // empty handler.
    for (const char* name : {"_on_Position2D__on_CreateSprite", "_on_Position2D__on_CreateObject",
                             "_on_Position2D__on_CreateMapCell"})
        b.method(name, &S::_on_Position2D__on_Created);
    b.enter_tree(&S::_enter_tree);
}

namespace {

const String WHO = "UI_Screen_LevelStrategyMap:";

// These three lookups give nullptr when the globals are missing, the node is unset or it has
// another type, so callers need only one test on the result.
Map* map_of(global_var* g) { return g ? dynamic_cast<Map*>(g->map.get()) : nullptr; }
GameSession* session_of(global_var* g) { return g ? dynamic_cast<GameSession*>(g->gameSession.get()) : nullptr; }
Player* current_player(global_var* g) {
    GameSession* s = session_of(g);
    return s ? s->getCurrentPlayer() : nullptr;
}

// Tries the actor, then the map cell, then a method by name. A null node or one without a category
// gives "", which equals none of the CATEGORY_ names, so callers can compare the result without
// testing the node first.
String category_of(Node* n) {
    if (!n) return String();
    if (ActorCore* a = ActorCore::of(n)) return a->getCategoryDesc();
    if (auto* c = dynamic_cast<MapCell*>(n)) return c->getCategoryDesc();
    return n->has_method("getCategoryDesc") ? n->call("getCategoryDesc").to_string() : String();
}

// A map cell keeps its owner in its own way, so it is asked first; every other node goes through
// the actor lookup.
Node* owner_of(Node* n) {
    if (auto* c = dynamic_cast<MapCell*>(n)) return c->getPlayerOwnerOfTheCell();
    return ActorCore::owner_of(n);
}

// A node that is no Node2D may still carry a "position" property; with neither, the result is the
// zero vector and not an error.
Vector2 position_of(Node* n) {
    if (auto* n2 = dynamic_cast<mx::Node2D*>(n)) return n2->get_position();
    return n && n->has_property("position") ? n->get("position").to_vector2() : Vector2();
}

// A null node or one without the property counts as hidden.
bool visible(Node* n) { return n && n->has_property("visible") && n->get("visible").to_bool(); }
// Tolerates null and nodes without the property, which lets callers pass toolbars and sprites that
// a scene may not have.
void set_visible(Node* n, bool on) {
    if (n && n->has_property("visible")) n->set("visible", on);
}

// A counter without a model yields nil or an empty string; both mean that the click has nothing to
// create.
bool has_model(const Variant& cls) { return !cls.is_nil() && !(cls.is_string() && cls.to_string().empty()); }

Node* as_node(const Variant& v) { return dynamic_cast<Node*>(v.to_object()); }

}  // namespace

// ---- scenario and save name -----------------------------------------------------------------

void UI_Screen_LevelStrategyMap::_enter_tree() { readStrategicScenario(); }

// The load must come first: the metadata test and the save path below both read what it leaves in
// the globals. Without a load-and-save node the method still goes on and sets a save path from the
// scenario name already held there.
void UI_Screen_LevelStrategyMap::readStrategicScenario() {
    global_var* g = get_global_var();
    if (!g) return;
    if (Node* lib = g->lib_IoLoadSave.get()) lib->call("load_game_xmlWargame", xmlDataFile, DEFAULT_SCENARIO_TITLE);
    else print_line(WHO + "no load-and-save node; the strategic scenario " + xmlDataFile + " is not read");
    // This test only reports. A scenario without "Content" does not stop the screen, and the save
    // path is still set below.
    Variant meta = g->sharedMemoryDictionary.get("GAME_METADATA");
    if (!meta.is_dictionary() || !meta.to_dictionary().get("Content").is_dictionary())
        print_line(WHO + "the strategic scenario " + xmlDataFile + " gives no map; the map stays empty");
    // The scenario's name comes from the file: it may not leave the user folder.
    const String file = "save_" + g->APPLICATION_TITLE_KEYNAME + "_" + g->gameSession_scenarioName + ".json";
    if (Lib_io_load_save::is_scenario_file_name(file)) {
        g->GAME_SAVE_PATH = "user://" + file;
    } else {
        print_line(WHO + "the scenario name " + g->gameSession_scenarioName +
                   " makes no file name; the game saves to user://save.json");
        g->GAME_SAVE_PATH = "user://save.json";
    }
}

// Runs in a fixed order: weather, map build, geographic layer, then the start or the offer of the
// game. The geographic layer may take its editor layer from the map, so it follows the build.
void UI_Screen_LevelStrategyMap::_on_Scene__on_Scene_Loaded() {
    global_var* g = get_global_var();
    if (!g) return;
    if (Node* weather = g->screenWeather.get(); weather && g->GRFX_USE_EFFECTS) {
        if (Node* fog = weather->get_node("Fog")) {
            // Places the fog at the left edge, one full screen height down. A node that has
            // "rect_position" is moved by that property, any other by "position".
            const Vector2 at(0, g->getScreenResolution().y);
            fog->set(fog->has_property("rect_position") ? "rect_position" : "position", at);
        }
        set_visible(weather, true);
    }
    GameSession* s = session_of(g);
    // The war map's own build (a call by name reaches the most derived one); a session
    // without a scenario start initialises the plain way.
    if (Node* m = g->map.get()) m->call("build");
    startGeographicLayer();
    // The map and the minimap are ready by now, so a scene without a session still shows both;
    // only the game start is left out.
    if (!s) return;
    // Auto start makes the first child of the players' container the current player. With no child
    // there, the method reports it and returns before the session is touched.
    if (auto_start_game) {
        Node* box = g->playersNodeContainer.get();
        Node* first = box && box->get_child_count() > 0 ? box->get_child(0) : nullptr;
        if (!first) {
            print_line("UI_Screen_Skeleton: Auto start is selected but no player can be found!");
            return;
        }
        s->currentPlayer = first;
        // A session that is already initialised keeps its state; only the player modes and the
        // interface are set again.
        if (!s->gameInited) {
            if (s->has_method("initGameScenario")) s->call("initGameScenario", g->gameSession_initDate);
            else s->initGame();
        }
        s->setPlayerModeAllCpu();
        s->setPlayerMode(first->get_name());
        g->prepareUIfor_GameStart();
        return;
    }
    g->prepareUIfor_GamePause();
    // With modal mode set, `toolbarPlayer()` returns nullptr and the header click is ignored, so
    // neither acts while the start options are open.
    g->uxModalMode = true;
    if (Node* options = g->gameStartOption.get()) {
        set_visible(options, true);
        // Load is offered only when the save file exists and no tutorial runs. The path tested is
        // the one `readStrategicScenario` set when the screen entered the tree, so that call has
        // to come before this one.
        set_visible(options->get_node("HBoxContainer/Button_Load"),
                    g->file_exist(g->GAME_SAVE_PATH) && !g->tutorialMode);
    }
}

// Does nothing when the globals hold no `Lib_Map` as geographic layer. An editor layer already
// assigned to it is kept, and only a missing one is filled in.
void UI_Screen_LevelStrategyMap::startGeographicLayer() {
    global_var* g = get_global_var();
    auto* geo = g ? dynamic_cast<Lib_Map*>(g->mapGeoNode.get()) : nullptr;
    if (!geo) return;
    // A layer that draws the province's own terrain reads the war map's editor layer.
    if (geo->editorgen_build && !geo->TileMap_Editor_node.get()) geo->TileMap_Editor_node = g->mapEditor.get();
    // A layer that has been drawn before is not drawn again.
    if (!geo->inited) geo->updateTileMapAll();
    _on_Camera2D__on_ChangeLoc(Variant(), Variant());  // the minimap follows from the start
}

// The base step runs first on each show. What follows is only for a return from battle, recognised
// by a non-empty "ContentGameOver" dictionary in the metadata; nil, another type or an empty
// dictionary ends the method.
void UI_Screen_LevelStrategyMap::_on_Scene__on_Scene_Show() {
    UI_Screen_Skeleton::_on_Scene__on_Scene_Show();
    global_var* g = get_global_var();
    if (!g) return;
    Variant meta = g->sharedMemoryDictionary.get("GAME_METADATA");
    if (!meta.is_dictionary()) return;
    Dictionary d = meta.to_dictionary();
    Variant over = d.get("ContentGameOver");
    if (!over.is_dictionary() || over.to_dictionary().empty()) return;
    // The summary goes before the scenario is read again, which replaces GAME_METADATA.
    print_line("Battle has been fought!!!");
    returnFromBattle();
    d["ContentGameOver"] = Dictionary();
    readStrategicScenario();
}

// Needs a report window and a "mapDescription_obj" in the scenario's content. Both are tested
// before modal mode is set, since setting it without opening a window would block the toolbars for
// no visible reason.
void UI_Screen_LevelStrategyMap::showScenarioDescription() {
    global_var* g = get_global_var();
    Node* report = g ? g->reportWindow.get() : nullptr;
    if (!report) return;
    Variant meta = g->sharedMemoryDictionary.get("GAME_METADATA");
    if (!meta.is_dictionary()) return;
    Variant content = meta.to_dictionary().get("Content");
    if (!content.is_dictionary() || !content.to_dictionary().has("mapDescription_obj")) return;
    g->uxModalMode = true;
    report->call("setText", content.to_dictionary()["mapDescription_obj"]);
    report->call("show");
}

// ---- session events ---------------------------------------------------------------------------

void UI_Screen_LevelStrategyMap::_on_GameSession__on_ChangeLocType(Node* sprite, const Variant& pos_last,
                                                                   const Variant& pos_last_type, const Variant& newPos,
                                                                   const Variant& newPos_type) {
    UI_Screen_Skeleton::_on_GameSession__on_ChangeLocType(sprite, pos_last, pos_last_type, newPos, newPos_type);
    ActorCore* a = ActorCore::of(sprite);
    Map* m = map_of(get_global_var());
    // An actor placed before it is ready has no default speed yet: its speed stays.
    if (!a || !m || !sprite->is_ready()) return;
    // A type that is no number becomes -1. The `kind >= 0` tests then keep it from matching even a
    // negative terrain code, so the actor gets its default speed.
    const int kind = newPos_type.is_num() ? int(newPos_type.to_int()) : -1;
    const bool water = kind >= 0 && kind == m->cell_type_editor_terrain_Water;
    const bool sea = kind >= 0 && kind == m->cell_type_editor_terrain_WaterDeep;
    const bool road = kind >= 0 && kind == m->cell_type_editor_terrain_Road;
    // A whole default speed is divided as a whole number.
    const double def = a->speedDefault;
    // A default of 5 gives 2 on water (5 / 2 = 2.5, floored), 1 on deep water (1.25, floored) and
    // 10 on a road. A default of 2.5 is not whole, so water gives 1.25 with no rounding.
    const bool whole = def == std::floor(def);
    auto part = [&](double k) { return whole ? std::floor(def / k) : def / k; };
    // The speed is worked out from `speedDefault` and not from the current speed; otherwise each
    // step from one water cell to the next would halve it again.
    a->speed = water ? part(2) : sea ? part(4) : road ? def * 2 : def;
    Node* second = a->node_animatedSprite2.get();
    // Only actors with a second sprite change their look on water; the others have their new speed
    // by now and are done.
    if (!second) return;
    Node* main = a->node_animatedSprite.get();
    // The two sprites are switched as a pair, so one shows on land and the other on both kinds of
    // water.
    set_visible(main, !(water || sea));
    set_visible(second, water || sea);
    // The action name is set before the call, so that the sprite update can already see it.
    if (water || sea) {
        a->actionInProgress = String("NavyAnim");
        sprite->call("_updateAnimatedSprite");
    }
}

void UI_Screen_LevelStrategyMap::_on_GameSession__on_CreateMapCell(Node*, Node* obj) {
    Map* m = map_of(get_global_var());
    if (!m || !obj) return;
    // An empty name leaves the new cell with the one it has, as does a cell without `setName`.
    const String name = m->getMapCellCityRndName();
    if (!name.empty() && obj->has_method("setName")) obj->call("setName", name);
}

// ---- pointer input and selection ----------------------------------------------------------------

void UI_Screen_LevelStrategyMap::_on_Position2D__on_Input_Action(const String& type, const String& targetType,
                                                                 const Variant& targetRef) {
    // A string as target is neither a node nor a position, so there is nothing to act on.
    if (targetRef.is_string()) return;
    global_var* g = get_global_var();
    Map* m = map_of(g);
    if (!g || !m) return;
    // Happens before the action type is looked at: any input that gets this far stops a running
    // progress bar of the selected unit, whatever was touched.
    if (Node* unit = m->userSelectedUnit.get(); unit && unit->has_method("isRunningProgressBar") &&
                                                unit->call("isRunningProgressBar").to_bool())
        unit->call("stopProgressBar");
    if (type == global_var::INPUT_ACTION_TYPE_TOUCH2 && targetType == global_var::INPUT_ACTION_TYPETARGET_MAPCELL) {
        Node* cell = as_node(targetRef);
        if (!cell) return;
        if (Node* popup = get_node(DETAILS_POPUP)) popup->call("show");
        // After the layer's own step: a layer that drops the selection on a second touch
        // does so once this handler returns.
        call_deferred("reselectMapCell", Variant(cell));
        return;
    }
    // A tile touch brings map coordinates instead of a node; the type test guards the conversion
    // to a vector.
    if (type == global_var::INPUT_ACTION_TYPE_TOUCH && targetType == global_var::INPUT_ACTION_TYPETARGET_TILE &&
        targetRef.get_type() == Variant::VECTOR2) {
        const Vector2 cell = targetRef.to_vector2();
        setSelectedLocAt(cell);
        const Variant tile = m->getCellTileName_fromMapCoord(cell);
        if (!tile.is_nil())
            print_line("_on_Position2D__on_Input_Action:" + mx::str(tile) + " at " + mx::str(Variant(cell)));
    }
}

// Selects the cell itself, then raises the pointer layer's own signal, so that its listeners react
// as they do to an ordinary selection. The signal is raised even if the cell has no
// `_selectMapCell`.
void UI_Screen_LevelStrategyMap::reselectMapCell(Node* cell) {
    global_var* g = get_global_var();
    if (!g || !cell) return;
    if (cell->has_method("_selectMapCell")) cell->call("_selectMapCell", Vector2(1, 1));
    if (Node* layer = g->position2D_node.get()) layer->emit_signal("_on_SelectMapCell", Variant(cell));
}

void UI_Screen_LevelStrategyMap::hideToolbars() {
    global_var* g = get_global_var();
    if (!g) return;
    // Unset toolbars may be null here; `set_visible` skips them.
    for (Node* bar : {g->counter_Toolbar.get(), g->counter_Toolbar2.get(), g->counter_Toolbar3.get()})
        set_visible(bar, false);
}

void UI_Screen_LevelStrategyMap::showToolbar(Node* bar, bool on) { set_visible(bar, on); }

void UI_Screen_LevelStrategyMap::setSelectedLoc(Node* cell) {
    global_var* g = get_global_var();
    // Only a `WarMap` holds a selected location; with another kind of map the call has no effect.
    auto* wm = dynamic_cast<WarMap*>(g ? g->map.get() : nullptr);
    if (wm && cell) wm->setUserSelectedLoc(cell);
}

void UI_Screen_LevelStrategyMap::setSelectedLocAt(Vector2 cell) {
    global_var* g = get_global_var();
    auto* wm = dynamic_cast<WarMap*>(g ? g->map.get() : nullptr);
    // The vector holds column and row as x and y, while the map's methods take the row first: cell
    // (3, 7) is asked for as row 7, column 3. A cell off the map leaves the earlier selection in
    // place.
    if (!wm || !wm->isValidMapCell(int64_t(cell.y), int64_t(cell.x))) return;
    wm->setUserSelectedLoc(wm->getLoc(int64_t(cell.y), int64_t(cell.x)));
}

void UI_Screen_LevelStrategyMap::_on_Position2D__on_SelectMapCell(Node* mapCell) {
    global_var* g = get_global_var();
    if (!g || !mapCell) return;
    // All toolbars go first, so one left over from an earlier selection can't stay open beside the
    // village toolbar.
    hideToolbars();
    setSelectedLoc(mapCell);
    Player* p = current_player(g);
    // The player is tested before the owners are compared, since a null owner would otherwise
    // equal a missing current player and open the toolbar on a cell nobody owns.
    if (p && owner_of(mapCell) == p && category_of(mapCell) == CATEGORY_VILLAGE) showToolbar(g->counter_Toolbar2.get(), true);
}

void UI_Screen_LevelStrategyMap::_on_Position2D__on_DeselectMapCell(Node*) { hideToolbars(); }

void UI_Screen_LevelStrategyMap::_on_Position2D__on_SelectSprite(Node* sprite) {
    global_var* g = get_global_var();
    Map* m = map_of(g);
    if (!g || !sprite) return;
    Player* p = current_player(g);
    const String kind = category_of(sprite);
    const bool alive = ActorCore::alive(sprite);
    // The toolbars change only for a living sprite of the current human player. Selecting another
    // player's sprite, or a dead one, leaves them as they are.
    if (alive && p && !p->getCpu() && owner_of(sprite) == p) {
        hideToolbars();
        if (kind == CATEGORY_WORKER) {
            showToolbar(g->counter_Toolbar.get(), true);
        } else if (kind == CATEGORY_ARMY && m) {
            // An army gets its toolbar only while it stands on a village. A cell without a
            // building gives the category "" and so opens nothing.
            Node* building = m->get_mapCellBuilding_fromMapCoord(m->world_to_map(position_of(sprite)));
            if (category_of(building) == CATEGORY_VILLAGE) showToolbar(g->counter_Toolbar3.get(), true);
        }
    }
    // Outside the owner test on purpose of its condition: the manifest opens for any living army,
    // whoever owns it.
    if (alive && kind == CATEGORY_ARMY) showArmyManifest(sprite);
}

void UI_Screen_LevelStrategyMap::_on_Position2D__on_DeselectSprite(Node*) { hideToolbars(); }

void UI_Screen_LevelStrategyMap::_on_Position2D__on_UserSelectedSpriteChangeLoc(Node* sprite, const Variant&,
                                                                                const Variant& newPos) {
    global_var* g = get_global_var();
    Map* m = map_of(g);
    Player* p = current_player(g);
    if (!m || !p || !sprite || owner_of(sprite) != p || category_of(sprite) != CATEGORY_ARMY) return;
    // Prefers the position that came with the event and falls back on the sprite's own when that
    // is no vector. Either one is a world position and is turned into a cell below.
    const Vector2 at = newPos.get_type() == Variant::VECTOR2 ? newPos.to_vector2() : position_of(sprite);
    Node* building = m->get_mapCellBuilding_fromMapCoord(m->world_to_map(at));
    // Sets the toolbar both ways: it appears when the army reaches one of the player's own
    // villages and disappears when the army moves off it.
    showToolbar(g->counter_Toolbar3.get(), building && owner_of(building) == p && category_of(building) == CATEGORY_VILLAGE);
}

String UI_Screen_LevelStrategyMap::armyManifestText(Node* army, Vector2 cell) {
    if (!army) return String();
    String text = army->get_name() + "\n" + " at " + mx::str(Variant(cell)) + "\n\n";
    ActorCore* a = ActorCore::of(army);
    // An army that is no actor has no lists, so its text ends after the name and the cell.
    const Dictionary dd = a ? a->data_dict : Dictionary();
    // A list of three archers gives the line "UnitsArcher: 3". A list that was never created gives
    // no line, while one that exists but is empty gives 0.
    for (const char* list : {"UnitsInfantry", "UnitsArcher", "UnitsCavalry"})
        if (Variant v = dd.get(list); v.is_dictionary())
            text += String(list) + ": " + std::to_string(v.to_dictionary().size()) + "\n";
    return text;
}

void UI_Screen_LevelStrategyMap::showArmyManifest(Node* army) {
    global_var* g = get_global_var();
    Map* m = map_of(g);
    Node* manifest = g ? g->current_unit_manifest.get() : nullptr;
    // An open manifest is left alone, text included; the text is written only on the way from
    // hidden to visible.
    if (!manifest || !m || visible(manifest)) return;
    if (Node* label = manifest->get_node("Label"))
        label->set("text", armyManifestText(army, m->world_to_map(position_of(army))));
    set_visible(manifest, true);
}

// ---- reports, minimap, date ------------------------------------------------------------------------

void UI_Screen_LevelStrategyMap::showReport(const String& text) {
    global_var* g = get_global_var();
    Node* report = g ? g->reportWindow.get() : nullptr;
    if (!report) return;
    // Modal mode makes `toolbarPlayer()` and the header click refuse further clicks from here on.
    // It is set only once a report window is known to exist.
    g->uxModalMode = true;
    report->call("setText", text);
    report->call("show");
}

void UI_Screen_LevelStrategyMap::_on_Scene_UI_Header_Toolbar__on_Click(const Variant&) {
    global_var* g = get_global_var();
    GameSession* s = session_of(g);
    Map* m = map_of(g);
    // Keeps a second report from opening over a window that already holds modal mode, and keeps
    // the header silent while the game is paused or over.
    if (!g || !s || g->uxModalMode || g->GAME_PAUSE || g->GAME_END) return;
    // The report is for the owner of the selected unit, failing that of the selected map cell,
    // failing that for the current player. So with another player's unit selected, that player's
    // cash flow is shown.
    Node* player = m ? owner_of(m->userSelectedUnit.get()) : nullptr;
    if (!player && m) player = owner_of(m->userSelectedMapCell.get());
    if (!player) player = s->getCurrentPlayer();
    if (!player) return;
    showReport(s->toStringCashFlow(player));
}

void UI_Screen_LevelStrategyMap::_on_CurrentPlayerInfo_gui_input(const mx::InputEventRef& event) {
    auto* mb = dynamic_cast<mx::InputEventMouseButton*>(event.get());
    // Only the press of the left button counts. Its release arrives as an event too and would open
    // the report a second time.
    if (!mb || mb->button_index != mx::BUTTON_LEFT || !mb->pressed || mb->is_echo()) return;
    global_var* g = get_global_var();
    GameSession* s = session_of(g);
    Player* p = s ? s->getCurrentPlayer() : nullptr;
    if (p) showReport(s->toStringPlayer(p));
}

void UI_Screen_LevelStrategyMap::_on_MiniMapGeo__on_worldPointClick(Vector2 worldCoord) {
    global_var* g = get_global_var();
    auto* geo = g ? dynamic_cast<Lib_Map*>(g->mapGeoNode.get()) : nullptr;
    auto* cam = g ? dynamic_cast<Scene_Camera*>(g->current_camera.get()) : nullptr;
    if (!geo || !cam) return;
    // The click goes through two conversions in the geographic layer, from world coordinates to a
    // relative tile position and from there to pixels, because the camera moves in pixels.
    const Vector2 tile = geo->worldCoords2tileRelCoord(worldCoord.x, worldCoord.y);
    const Vector2 px = geo->tileRelativeCoord2Pixel(tile.x, tile.y);
    // The reset goes before the move, so the move has the last word on where the camera stands.
    cam->reset();
    cam->moveTo(px);
}

void UI_Screen_LevelStrategyMap::_on_LabelDateTime__on_Click(const Variant&) { print_line("_on_LabelDateTime__on_Click"); }

// ---- toolbars -----------------------------------------------------------------------------------------

Node* UI_Screen_LevelStrategyMap::toolbarPlayer() const {
    global_var* g = get_global_var();
    // A nullptr from here means that the click is dropped without a message. A non-null result
    // also proves that the globals exist and that the node is a `Player`, which the toolbar
    // handlers rely on for their unchecked use of `g` and their `static_cast`.
    if (!g || g->uxModalMode || g->GAME_PAUSE || g->GAME_END) return nullptr;
    Player* p = current_player(g);
    return p && !p->getCpu() ? p : nullptr;
}

mx::Task UI_Screen_LevelStrategyMap::buildToolbarClick(Node* obj) {
    global_var* g = get_global_var();
    Map* m = map_of(g);
    auto* bar = dynamic_cast<Counter_Toolbar*>(g ? g->counter_Toolbar.get() : nullptr);
    // A non-null unit also implies a non-null map, so `m` needs no test of its own further down.
    Node* unit = m ? m->userSelectedUnit.get() : nullptr;
    if (!toolbarPlayer() || !bar || !obj) co_return;
    if (!unit) {
        g->alertWindow("Select an unit before using this action.");
        co_return;
    }
    const Variant cls = bar->getSelectedObjectClass(obj);
    if (!has_model(cls)) co_return;
    Node* tmpl = as_node(g->getClassTemplateFromShareMem(cls.to_string()));
    if (!tmpl) co_return;
    // The popup is looked up below the toolbar. A toolbar without one creates at once, with no
    // question asked.
    if (Node* popup = bar->get_node(MODEL_POPUP)) {
        const Vector2 cell = m->world_to_map(position_of(unit));
        const Variant terrain = m->getCellTileEditorName_fromMapCoord(cell);
        // Stays nil when there is no indicator tile set, the terrain has no name or no tile bears
        // that name; the popup then gets no terrain picture.
        Variant texture;
        auto* indicators = dynamic_cast<mx::TileMap*>(g->mapIndicators.get());
        if (auto ts = indicators ? indicators->get_tileset() : nullptr; ts && terrain.is_string())
            if (int id = ts->find_tile_by_name(terrain.to_string()); id >= 0)
                texture = Variant(std::static_pointer_cast<mx::Object>(ts->tile_get_texture(id)));
        // The popup's fields are filled before `show()`, since they are its only source for the
        // model and the terrain.
        popup->set("objClassTemplate", Variant(tmpl));
        popup->set("terrainTypeName", terrain.is_string() ? terrain : Variant(String()));
        popup->set("terrainTypeTexture", texture);
        tmpl->run_ready();  // the template stays outside the tree; this binds its picture and texts
        // The task sleeps until the player answers, and the toolbar or the counter may be freed
        // meanwhile. The weak references let it notice this after the wait instead of using dead
        // pointers.
        mx::WeakRef<Node> keepBar = bar, keepObj = obj;
        ++popupWaits_;
        popup->call("show");
        const Array answer = co_await mx::wait_signal(popup, "_on_Exit");
        // Taken back right after the wait and before the early returns, so that a refusal also
        // lowers the count read by `pendingBuildPopups()`.
        --popupWaits_;
        // The signal's first argument is the popup's `output`. No argument counts as a refusal.
        if (answer.empty() || !answer[0].to_bool()) co_return;
        if (!keepBar.get() || !keepObj.get()) co_return;
    }
    handleCounterToolbarClick(bar, obj);
    print_line("UserInterface:_on_Counter_Toolbar__on_Click");
}

void UI_Screen_LevelStrategyMap::_on_Counter_Toolbar2__on_Click(Node* obj) {
    global_var* g = get_global_var();
    Map* m = map_of(g);
    Node* player = toolbarPlayer();
    auto* bar = dynamic_cast<Counter_Toolbar*>(g ? g->counter_Toolbar2.get() : nullptr);
    if (!player || !bar || !obj) return;
    // The new unit or building belongs to the selected cell, so without one the player gets a
    // message and nothing is paid.
    if (!m || !m->userSelectedMapCell.get()) {
        g->alertWindow("Select a map cell before using this action.");
        return;
    }
    // Closes an open details popup through its own exit handler instead of just hiding it, so that
    // its closing steps run too.
    if (Node* popup = get_node(DETAILS_POPUP); visible(popup)) popup->call("_on_ExitButton_button_up");
    const Variant cls = bar->getSelectedObjectClass(obj);
    if (has_model(cls)) {
        Node* tmpl = as_node(g->getClassTemplateFromShareMem(cls.to_string()));
        auto* p = static_cast<Player*>(player);
        // A template that can't be paid for gives a message with the reason; a class without a
        // template is passed over in silence.
        if (tmpl && p->checkCost(tmpl)) handleCounterToolbarClick(bar, obj);
        else if (tmpl) g->alertWindow(p->checkCostMessageStr(tmpl));
    }
    print_line("UserInterface:_on_Counter2_Toolbar__on_Click");
}

// Two counters feed the archer list, so the list alone doesn't tell which of them an entry came
// from.
String UI_Screen_LevelStrategyMap::armyListOfCounter(const String& counterName) {
    if (counterName == "Counter1") return "UnitsInfantry";
    if (counterName == "Counter2" || counterName == "Counter3") return "UnitsArcher";
    if (counterName == "Counter4") return "UnitsCavalry";
    return String();
}

void UI_Screen_LevelStrategyMap::_on_Counter_Toolbar3__on_Click(Node* obj) {
    global_var* g = get_global_var();
    Map* m = map_of(g);
    Node* player = toolbarPlayer();
    auto* bar = dynamic_cast<Counter_Toolbar*>(g ? g->counter_Toolbar3.get() : nullptr);
    if (!player || !bar || !obj) return;
    Node* army = m ? m->userSelectedUnit.get() : nullptr;
    if (!army) {
        g->alertWindow("Select an unit before using this action.");
        return;
    }
    // The selected unit may be another player's or no army at all; such a click ends without a
    // message.
    if (owner_of(army) != player || category_of(army) != CATEGORY_ARMY) return;
    const String list = armyListOfCounter(obj->get_name());
    const Variant cls = bar->getSelectedObjectClass(obj);
    if (has_model(cls)) {
        Node* tmpl = as_node(g->getClassTemplateFromShareMem(cls.to_string()));
        auto* p = static_cast<Player*>(player);
        // The cost is tested here to pick between recruiting and the message. `addUnitToArmy`
        // tests it again before it stores and pays, so a stock that shrinks in between adds
        // nothing.
        if (tmpl && p->checkCost(tmpl)) {
            army->call("_selectUnit", Vector2(1, 1));
            handleCounterToolbarClick(bar, obj);
            addUnitToArmy(tmpl, army, list, p);
            // Runs the selection handler again, so that the toolbars are set anew for the army and
            // a hidden manifest opens with the new numbers.
            _on_Position2D__on_SelectSprite(army);
        } else if (tmpl) {
            g->alertWindow(p->checkCostMessageStr(tmpl));
        }
    }
    print_line("UserInterface:_on_Counter3_Toolbar__on_Click");
}

// ---- armies ---------------------------------------------------------------------------------------------

void UI_Screen_LevelStrategyMap::addUnitToArmy(Node* objClassTemplate, Node* armyUnit, const String& dictTag,
                                               Node* player) {
    auto* p = dynamic_cast<Player*>(player);
    ActorCore* army = ActorCore::of(armyUnit);
    // All tests come before the first change, so a failed call leaves the army, its lists and the
    // player's stock untouched.
    if (!p || !army || !objClassTemplate || !p->checkCost(objClassTemplate)) return;
    Variant held = army->data_dict.get(dictTag);
    // The first unit of a kind finds no list yet and starts an empty one.
    Dictionary list = held.is_dictionary() ? held.to_dictionary() : Dictionary();
    // Past the highest number in use, so an entry never replaces a survivor after losses.
    const String base = objClassTemplate->get_name();
    // With Archer1 and Archer3 left of three, the count gives 3, which is taken. The loop raises
    // it to 2 at least for Archer1 and to 4 for Archer3, so the new entry is Archer4. Names from
    // other templates in the same list count as well.
    int64_t number = list.size() + 1;
    for (const auto& [k, v] : list) {
        const String key = mx::str(k);
        // Walks back over the digits at the end: for "Archer12" it stops at index 6, and the rest
        // of the key is "12".
        size_t i = key.size();
        while (i > 0 && key[i - 1] >= '0' && key[i - 1] <= '9') --i;
        // A key without a number at its end, or with more than 15 digits there, is skipped,
        // because `stoll` throws on empty text and on a value out of range.
        if (i == key.size() || key.size() - i > 15) continue;
        number = std::max(number, int64_t(std::stoll(key.substr(i))) + 1);
    }
    while (list.has(base + std::to_string(number))) ++number;
    Dictionary entry;
    entry["name"] = base + std::to_string(number);
    entry["extends"] = category_of(objClassTemplate);
    entry["player"] = p->get_name();
    // The army is referred to by its node name, so the entry loses its army if that node is
    // renamed.
    entry["fkArmySprite"] = armyUnit->get_name();
    entry["row"] = int64_t(8);
    // The column equals the entry's number, so entries added here to one list don't share a
    // column; each list counts for itself.
    entry["col"] = number;
    entry["direction"] = "N";
    list[entry["name"]] = entry;
    // Stored back under its tag, since a list started above is not yet part of the army's data.
    army->data_dict[dictTag] = list;
    p->payCost(objClassTemplate);
    // The unit's values are added to the army's totals once, together with the payment; the
    // display is refreshed only after both.
    updateArmyResourceCashFlow(armyUnit, objClassTemplate);
    if (GameSession* s = session_of(get_global_var())) s->updateUI();
}

void UI_Screen_LevelStrategyMap::updateArmyResourceCashFlow(Node* armyUnit, Node* objClassTemplate) {
    ActorCore* army = ActorCore::of(armyUnit);
    if (!army) return;
    // Without a template the totals go back to zero, which lets a caller clear them and add the
    // remaining units one by one.
    if (!objClassTemplate) {
        army->money = army->resource_Mineral = army->resource_Wood = army->resource_Food = 0;
        army->resource_Production = army->resource_House = 0;
        return;
    }
    // A template is an actor scene; anything else gives its fields by name.
    ActorCore* t = ActorCore::of(objClassTemplate);
    // Reads an actor's member directly; any other node is asked for the property by name, and a
    // missing one counts as 0.
    auto value = [&](const char* field, int64_t ActorCore::*member) {
        if (t) return t->*member;
        return objClassTemplate->has_property(field) ? objClassTemplate->get(field).to_int() : int64_t(0);
    };
    // Adds to what is there: an army at money 10 that takes in a template with 3 stands at 13.
    // Calling this twice for one unit would count it twice.
    army->money += value("money", &ActorCore::money);
    army->resource_Mineral += value("resource_Mineral", &ActorCore::resource_Mineral);
    army->resource_Wood += value("resource_Wood", &ActorCore::resource_Wood);
    army->resource_Food += value("resource_Food", &ActorCore::resource_Food);
    army->resource_Production += value("resource_Production", &ActorCore::resource_Production);
    army->resource_House += value("resource_House", &ActorCore::resource_House);
}
