// The province map's clashes: enemies meeting on open ground, sieges of enemy cells, the
// clash decided on the map, the hand-over to the battle scene and the merge of its result.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/canvas/Node2D.h"
#include "engine/core/Print.h"
#include "engine/io/FileAccess.h"
#include "src/AppGames/ActorCore.h"
#include "src/AppGames/BellatroxVetera4X/UI_Screen_LevelStrategyMap.h"
#include "src/AppGames/GameSession.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/MapCell.h"
#include "src/AppGames/Player.h"
#include "src/Singletons.h"
#include "src/global_var.h"
#include "src/lib/Lib_AutomaticTextParser.h"
#include "src/lib/Lib_Map.h"
#include "src/lib/Lib_io_jsonParser.h"
#include "src/lib/Lib_io_load_save.h"
#include "src/lib/Lib_math.h"

using mx::Dictionary;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;
using mx::print_line;

namespace {

const String WHO = "UI_Screen_LevelStrategyMap:";
// Keys under an army's data_dict. holds_a_list and the merge walk this array, but armyBasePower
// and the rows of battleDictionary spell the same names out, so a further unit kind has to be
// added there as well.
const char* const ARMY_LISTS[] = {"UnitsInfantry", "UnitsArcher", "UnitsCavalry"};

Node* as_node(const Variant& v) { return dynamic_cast<Node*>(v.to_object()); }

// Null when there is no global_var or its map is not a Map; callers have to check before using the
// result.
Map* map_of(global_var* g) { return g ? dynamic_cast<Map*>(g->map.get()) : nullptr; }

// Falls back from a Node2D's position to a "position" property and then to the zero vector, so a
// null node counts as standing at the origin.
Vector2 position_of(Node* n) {
    if (auto* n2 = dynamic_cast<mx::Node2D*>(n)) return n2->get_position();
    return n && n->has_property("position") ? n->get("position").to_vector2() : Vector2();
}

// A missing army or a list that is no dictionary gives an empty Dictionary, so callers can take
// size() or loop over it without checks of their own.
Dictionary list_of(ActorCore* army, const char* list) {
    Variant v = army ? army->data_dict.get(list) : Variant();
    return v.is_dictionary() ? v.to_dictionary() : Dictionary();
}

// An empty dictionary still counts as a list here: only an army with none of the three keys set to
// a dictionary fails, and gotoBattleScene kills such an army instead of fighting.
bool holds_a_list(ActorCore* army) {
    for (const char* list : ARMY_LISTS)
        if (army->data_dict.get(list).is_dictionary()) return true;
    return false;
}

// An army on water shows its second sprite: it meets nobody there.
bool shows_main_sprite(ActorCore* a) {
    // An army without a main sprite, or whose sprite has no "visible" property, counts as showing
    // it and so can still clash.
    Node* main = a->node_animatedSprite.get();
    return !main || !main->has_property("visible") || main->get("visible").to_bool();
}

void kill(ActorCore* a) {
    if (!a) return;
    a->die();
    a->actionInProgress = ActorCore::STATE_ACTION_DIE;
    a->_updateAnimatedSprite();
}

void show_action(ActorCore* a, const String& action) {
    a->actionInProgress = action;
    a->_updateAnimatedSprite();
}

// Used after a wait, when the raw pointers taken before it may dangle: null if the node was freed
// or the unit has died meanwhile.
ActorCore* living(const mx::WeakRef<Node>& ref) {
    ActorCore* a = ActorCore::of(ref.get());
    return a && a->isAliveUnit() ? a : nullptr;
}

}  // namespace

// ---- the rules' parts -----------------------------------------------------------------------

bool UI_Screen_LevelStrategyMap::isClashTerrain(const Variant& editorTileName) {
    // A cell without a tile name arrives as a non-string and is no clash ground. The match is
    // exact, so "grass" would be refused.
    if (!editorTileName.is_string()) return false;
    const String& t = editorTileName.as_string_ref();
    return t == "Grass" || t == "Hill" || t == "Sand" || t == "Road";
}

// Strength counts units by kind, infantry 1, archers 2, cavalry 3: an army of 10, 2 and 1 has 10 +
// 4 + 3 = 17. A null army has 0.
int64_t UI_Screen_LevelStrategyMap::armyBasePower(Node* army) {
    ActorCore* a = ActorCore::of(army);
    return int64_t(list_of(a, "UnitsInfantry").size()) + 2 * int64_t(list_of(a, "UnitsArcher").size()) +
           3 * int64_t(list_of(a, "UnitsCavalry").size());
}

// The army's production shortens the siege but never makes it negative: 50 against 20 gives 30, 20
// against 50 gives 0.
int64_t UI_Screen_LevelStrategyMap::siegeTime(int64_t cellProduction, int64_t armyProduction) {
    return std::max<int64_t>(0, cellProduction - armyProduction);
}

// Top left cell of the first view, chosen so that the view centres on BATTLE_CENTRE. Only whole
// cells count; if the width came to 20 cells after the zoom factor, the start would lie 10 columns
// before the centre.
Vector2 UI_Screen_LevelStrategyMap::battleScreenStart(Vector2 deviceResolution) {
    const int64_t across = int64_t(std::floor(deviceResolution.x / double(BATTLE_CELL_PX))) * BATTLE_FIRST_ZOOM;
    const int64_t down = int64_t(std::floor(deviceResolution.y / double(BATTLE_CELL_PX))) * BATTLE_FIRST_ZOOM;
    return Vector2(double(BATTLE_CENTRE - across / 2), double(BATTLE_CENTRE - down / 2));
}

// Spreads n units around the centre column: three stand at -1, 0 and +1 from it, four at -2, -1, 0
// and +1, so an even row leans one column to the left.
int64_t UI_Screen_LevelStrategyMap::battleColumn(int64_t i, int64_t n) { return i - n / 2 + BATTLE_CENTRE; }

// Floors rather than casts to integer, so negative coordinates keep falling into the lower tile:
// -3 at scale 0.5 is -1.5 and becomes -2, not -1.
Vector2 UI_Screen_LevelStrategyMap::worldCoords2battleGeoMapTileRelCoord(double x, double y, double procgen_scale) {
    return Vector2(std::floor(x * procgen_scale), std::floor(y * procgen_scale));
}

// A path set in battle_map_file wins; otherwise the path is built from the application's key name,
// which is empty without a global_var.
String UI_Screen_LevelStrategyMap::battleMapPath() const {
    if (!battle_map_file.empty()) return battle_map_file;
    global_var* g = get_global_var();
    return "assets/data/" + (g ? g->APPLICATION_TITLE_KEYNAME : String()) + "/" + BATTLE_MAP_FILE;
}

// ---- the collision rules ----------------------------------------------------------------------

void UI_Screen_LevelStrategyMap::_on_GameSession__on_Collision(const Variant& source, const Variant&,
                                                               const Variant& collider, const Variant& where) {
    global_var* g = get_global_var();
    Map* m = map_of(g);
    Node* a = as_node(source);
    Node* b = as_node(collider);
    ActorCore* sa = ActorCore::of(a);
    // Both sides have to be alive at this point, so a contact reported for a unit that has just
    // died changes nothing.
    if (!m || !sa || !b || !ActorCore::alive(a) || !ActorCore::alive(b)) return;
    auto* pa = dynamic_cast<Player*>(sa->getOwnerPlayer());
    if (ActorCore* sb = ActorCore::of(b); sb && sb->getType() == "Sprite") {
        Node* ob = sb->getOwnerPlayer();
        // Both owners must be known and the source's owner must regard the other as an enemy;
        // friends and ownerless sprites pass each other without effect.
        if (!shows_main_sprite(sa) || !shows_main_sprite(sb) || !pa || !ob || !pa->isEnemyOf(ob)) return;
        // Running bars are stopped before the terrain test, so enemies who meet on ground where no
        // clash happens still lose the action they were busy with.
        for (ActorCore* x : {sa, sb})
            if (x->isRunningProgressBar()) x->stopProgressBar();
        if (!isClashTerrain(m->getCellTileEditorName_fromMapCoord(m->world_to_map(position_of(b))))) return;
        const String ka = sa->getCategoryDesc(), kb = sb->getCategoryDesc();
        if (ka == CATEGORY_ARMY && kb == CATEGORY_ARMY) {
            auto* pb = dynamic_cast<Player*>(ob);
            if (pb) pb->isAttackedBy(pa, where);
            // One human owner on either side is enough for the battle scene. Two computer armies,
            // or any clash while gotoBattleSceneDisabled is set, are settled on the map by
            // gotoBattleSceneCpu.
            const bool human = !pa->getCpu() || (pb && !pb->getCpu());
            if (!gotoBattleSceneDisabled && human) gotoBattleScene(a, b);
            else gotoBattleSceneCpu(a, b);
        } else if (ka == CATEGORY_ARMY && kb == CATEGORY_WORKER) {
            kill(sb);
        } else if (ka == CATEGORY_WORKER && kb == CATEGORY_ARMY) {
            kill(sa);
        }
        return;
    }
    // Reached when the collider is not of type "Sprite". Only an army can besiege, and only a cell
    // owned by an enemy; a cell without an owner is left alone here.
    auto* cell = dynamic_cast<MapCell*>(b);
    if (!cell || sa->getCategoryDesc() != CATEGORY_ARMY || !pa) return;
    Node* cellOwner = cell->getPlayerOwnerOfTheCell();
    if (cellOwner && pa->isEnemyOf(cellOwner)) siegeMapCell(a, cell);
}

// Runs a siege as a coroutine: the army fights for siegeTime, then the cell changes hands.
// Everything after the wait goes through weak references, because army and cell can be freed while
// the bar runs.
mx::Task UI_Screen_LevelStrategyMap::siegeMapCell(Node* army, Node* cellNode) {
    ActorCore* a = ActorCore::of(army);
    auto* cell = dynamic_cast<MapCell*>(cellNode);
    if (!a || !cell) co_return;
    const mx::WeakRef<Node> keepArmy = army, keepCell = cellNode;
    show_action(a, ActorCore::STATE_ACTION_FIGHT);
    // The actor's own looping setting is kept so that it can be put back after the siege; the
    // fight animation has to repeat for as long as the bar runs.
    const bool looping = a->getLoopingCurrentAnim();
    a->setLoopingCurrentAnim(true);
    cell->disabled = true;
    const int64_t time = siegeTime(cell->resource_Production, a->resource_Production);
    a->_deselectUnit();
    // A bar the actor lacks reports its end at once, before any wait could see it.
    a->activateProgressBarTime(Variant(time));
    if (a->isRunningProgressBar()) co_await mx::wait_signal(army, "_on_ProgressBarFinished");
    auto* c = dynamic_cast<MapCell*>(keepCell.get());
    // Done before the army is looked at, so the cell is enabled again even when the besieger did
    // not survive.
    if (c) c->disabled = false;
    // An army freed meanwhile is none: the siege ends without it.
    ActorCore* still = living(keepArmy);
    if (!still) co_return;
    still->setLoopingCurrentAnim(looping);
    show_action(still, ActorCore::STATE_ACTION_IDLE);
    // The cell goes to whoever owns the army now, not at the start of the siege, and only if the
    // cell itself is still alive.
    if (c && c->isAliveUnit()) c->setPlayerOwnerOfTheCell(still->getOwnerPlayer());
}

// Decides a clash without a battle scene: both armies show a fight, then the weaker one dies. It
// serves computer armies and is also the fallback of gotoBattleScene when no battle can be loaded.
mx::Task UI_Screen_LevelStrategyMap::gotoBattleSceneCpu(Node* armyA, Node* armyB) {
    ActorCore* a = ActorCore::of(armyA);
    ActorCore* b = ActorCore::of(armyB);
    if (!a || !b) co_return;
    const mx::WeakRef<Node> keepA = armyA, keepB = armyB;
    Lib_math* rnd = math();
    // Strengths are fixed before the wait, so units gained or lost during the fight do not alter
    // the result. The random part can turn a close clash: 17 + 1 loses to 15 + 4.
    const int64_t powerA = armyBasePower(armyA) + rnd->rand(0, 5);
    const int64_t powerB = armyBasePower(armyB) + rnd->rand(0, 5);
    bool looping[2];
    int i = 0;
    for (ActorCore* x : {a, b}) {
        show_action(x, ActorCore::STATE_ACTION_FIGHT);
        looping[i++] = x->getLoopingCurrentAnim();
        x->setLoopingCurrentAnim(true);
    }
    a->_deselectUnit();
    a->activateProgressBar();
    b->_deselectUnit();
    b->activateProgressBar();
    // Both bars are started, but only the second army's bar sets the length of the fight.
    if (b->isRunningProgressBar()) co_await mx::wait_signal(armyB, "_on_ProgressBarFinished");
    // An army freed meanwhile is none; the survivor stays as it is.
    a = living(keepA);
    b = living(keepB);
    i = 0;
    for (ActorCore* x : {a, b}) {
        // The index moves on before the null test, so each looping value stays paired with its own
        // army even when the first one is gone.
        const bool loop = looping[i++];
        if (!x) continue;
        x->setLoopingCurrentAnim(loop);
        show_action(x, ActorCore::STATE_ACTION_IDLE);
    }
    if (!a || !b) co_return;
    // A tie goes to armyA, which is the source of the collision when the call comes from the
    // collision rule. The winner's owner earns the winning strength, random part included, as game
    // points.
    ActorCore* winner = powerA >= powerB ? a : b;
    ActorCore* loser = winner == a ? b : a;
    if (auto* p = dynamic_cast<Player*>(winner->getOwnerPlayer())) p->gamePoints += winner == a ? powerA : powerB;
    kill(loser);
}

// ---- the hand-over ------------------------------------------------------------------------------

Dictionary UI_Screen_LevelStrategyMap::battleDictionary(Node* armyA, Node* armyB) {
    // Builds the "Content" that the battle scene starts from: players, armies, placed units and
    // the terrain section. If either army is missing it comes back empty.
    global_var* g = get_global_var();
    ActorCore* a = ActorCore::of(armyA);
    ActorCore* b = ActorCore::of(armyB);
    Dictionary content;
    if (!a || !b) return content;
    Dictionary description;
    description["txtContent"] = "390 B.C. ALLIA BATTLE .";
    const Vector2 start = battleScreenStart(g ? g->deviceResolution : Vector2());
    content["name"] = "Battle";
    content["MapDescription"] = description;
    content["backGroundImage"] = "Battle_Allia.png";
    content["rows"] = BATTLE_MAP_SIZE;
    content["cols"] = BATTLE_MAP_SIZE;
    content["actualCol"] = int64_t(start.x);
    content["actualRow"] = int64_t(start.y);
    content["MapCells"] = Dictionary();
    content["Objects"] = Dictionary();
    Dictionary players, armies, units;
    for (ActorCore* x : {a, b}) {
        if (auto* p = dynamic_cast<Player*>(x->getOwnerPlayer())) players[p->get_name()] = p->get_state();
        armies[x->getName()] = x->get_state();
    }
    // The human's army stands below the centre facing north.
    if (a->getCpu()) std::swap(a, b);
    struct Row {
        ActorCore* army;
        const char* list;
        int64_t row;
        const char* direction;
    };
    // Infantry faces the enemy across row 20, with archers one row behind it and cavalry two. The
    // order also matters for names: the rows of the army below are placed first, so on a clash of
    // names the upper army's units are renamed.
    const Row rows[] = {{a, "UnitsInfantry", 21, "N"}, {a, "UnitsArcher", 22, "N"}, {a, "UnitsCavalry", 23, "N"},
                        {b, "UnitsInfantry", 19, "S"}, {b, "UnitsArcher", 18, "S"}, {b, "UnitsCavalry", 17, "S"}};
    for (const Row& r : rows) {
        Dictionary list = list_of(r.army, r.list);
        const int64_t n = int64_t(list.size());
        int64_t i = 0;
        for (const auto& [key, value] : list) {
            // Counted before the type test, so an entry that is no dictionary leaves a gap in the
            // row and the others keep their columns.
            const int64_t index = i++;
            if (!value.is_dictionary()) continue;
            Dictionary entry = value.to_dictionary();
            // Equal names of the two armies stay apart: the later one takes its army's name
            // for the battle, and the merge finds it by the entry's "name".
            String name = mx::str(entry.get("name", key));
            // If both armies hold a "Unit1", the later one, of an army named "Gauls", becomes
            // "Gauls_Unit1", and "Gauls_Unit1_2" if that is taken too.
            if (units.has(name)) {
                const String base = r.army->getName() + "_" + mx::str(key);
                name = base;
                for (int k = 2; units.has(name); ++k) name = base + "_" + std::to_string(k);
            }
            entry["name"] = name;
            entry["row"] = r.row;
            entry["col"] = battleColumn(index, n);
            entry["direction"] = r.direction;
            units[name] = entry;
        }
    }
    content["Players"] = players;
    content["Armies"] = armies;
    content["Units"] = units;
    auto* geo = g ? dynamic_cast<Lib_Map*>(g->mapGeoNode.get()) : nullptr;
    Map* m = map_of(g);
    // Without a geographic map or a Map the geoMap keys are left out and the rest of the content
    // still stands.
    if (geo && m) {
        // Carries the position of the upper army from map pixels to a tile, to world coordinates,
        // to a tile at the battle's scale and back to a cell. Each step needs the units of the one
        // before it, so their order is fixed.
        const Vector2 p = position_of(b->node());
        const Vector2 t = geo->pixel2tileRelativeCoord(p.x, p.y);
        const Vector2 w = geo->tileRelCoord2WorldCoords(t.x, t.y);
        const Vector2 q = worldCoords2battleGeoMapTileRelCoord(w.x, w.y, BATTLE_GEO_SCALE) * BATTLE_GEO_CELL_PX;
        const Vector2 cell = m->pixel2tileRelativeCoord(q.x, q.y);
        content["geoMap_editorgen_build"] = geo->editorgen_build;
        content["geoMap_procgen_build"] = geo->procgen_build;
        content["geoMap_procgen_seed"] = geo->procgen_get_seed();
        content["geoMap_octaves"] = int64_t(geo->procgen_octaves);
        // Shifts the terrain so that the place of the clash falls on the battle map's centre: a
        // cell at BATTLE_CENTRE + 5 gives an offset of 5.
        content["geoMap_tile_offset_x"] = int64_t(cell.x) - BATTLE_CENTRE;
        content["geoMap_tile_offset_y"] = int64_t(cell.y) - BATTLE_CENTRE;
        content["geoMap_TileMap_Editor_node"] = Variant(geo->TileMap_Editor_node.get());
    }
    return content;
}

// Loads the battle map, puts both armies into its metadata and changes scene. Whatever prevents a
// battle from being loaded ends in gotoBattleSceneCpu, so the clash still gets a result.
void UI_Screen_LevelStrategyMap::gotoBattleScene(Node* armyA, Node* armyB) {
    global_var* g = get_global_var();
    ActorCore* a = ActorCore::of(armyA);
    ActorCore* b = ActorCore::of(armyB);
    if (!g || !a || !b) return;
    print_line(WHO + "gotoBattleScene() " + armyA->get_name() + " VS " + armyB->get_name());
    for (ActorCore* x : {a, b})
        if (!holds_a_list(x)) {
            kill(x);
            return;
        }
    // Without its battle map no battle can be built: the clash is decided here.
    const String file = battleMapPath();
    if (!mx::FileAccess::file_exists(file)) {
        print_line(WHO + "gotoBattleScene() the battle map " + file + " cannot be read; the clash is decided on the map");
        gotoBattleSceneCpu(armyA, armyB);
        return;
    }
    g->editorMode = false;
    g->prepareUIfor_GamePause();
    g->GAME_SAVE_USER_CUTOMIZED = false;
    Node* io = g->lib_IoLoadSave.get();
    // Metadata and scenario name are kept because the load may replace them; if it yields no
    // battle, both are put back before the clash is decided on the map.
    const Variant before = g->sharedMemoryDictionary.get("GAME_METADATA");
    const String scenario = g->gameSession_scenarioName;
    if (io) io->call("load_game_xmlWargame", file, String("gameBattleMap"));
    Variant meta = g->sharedMemoryDictionary.get("GAME_METADATA");
    if (!io || !meta.is_dictionary()) {
        print_line(WHO + "gotoBattleScene() the battle map " + file + " gives no battle; the clash is decided on the map");
        g->sharedMemoryDictionary["GAME_METADATA"] = before;
        g->gameSession_scenarioName = scenario;
        g->prepareUIfor_GameStart();
        gotoBattleSceneCpu(armyA, armyB);
        return;
    }
    const String save = "save_" + g->gameSession_scenarioName + ".json";
    g->GAME_SAVE_PATH = Lib_io_load_save::is_scenario_file_name(save) ? "user://" + save : String("user://save.json");
    const Dictionary content = battleDictionary(armyA, armyB);
    // Has to follow the load, since it writes into the metadata read after it.
    meta.to_dictionary()["Content"] = content;
    // In the working directory, not the project's resources.
    std::error_code ec;
    // This overload reports failure through ec instead of throwing; BATTLE_DUMP_FILE is used then.
    const std::filesystem::path here = std::filesystem::current_path(ec);
    const String dump = ec ? BATTLE_DUMP_FILE : String((here / "goToBattle.json").string());
    textParser()->writeToTextFile(dump, jsonParser()->dictionary_2_json(Variant(content), ""));
    // A string is taken as a scene path and faded in, any other value is handed over as the scene
    // itself, and a nil value only leaves a log line.
    if (battle_scene_default.is_string()) g->goto_scene_fadeIn(battle_scene_default.to_string());
    else if (!battle_scene_default.is_nil()) g->goto_scene_deferred(battle_scene_default, false);
    else print_line(WHO + "gotoBattleScene() no battle scene is set");
}

// ---- the merge -------------------------------------------------------------------------------------

void UI_Screen_LevelStrategyMap::returnFromBattle() {
    // Applies the summary found under "ContentGameOver" to the armies on the map. All three
    // sections are required before anything is touched, so an incomplete summary cannot leave
    // armies half merged.
    global_var* g = get_global_var();
    Map* m = map_of(g);
    if (!g || !m) return;
    const Variant meta = g->sharedMemoryDictionary.get("GAME_METADATA");
    const Variant over = meta.is_dictionary() ? meta.to_dictionary().get("ContentGameOver") : Variant();
    const Dictionary summary = over.is_dictionary() ? over.to_dictionary() : Dictionary();
    if (!summary.get("Players").is_dictionary() || !summary.get("Armies").is_dictionary() ||
        !summary.get("Units").is_dictionary()) {
        print_line(WHO + "returnFromBattle() the battle summary lacks \"Players\", \"Armies\" or \"Units\"; the armies stay as they were");
        return;
    }
    const Dictionary units = summary["Units"].to_dictionary();
    bool hadLoser = false;
    Dictionary lost;
    // Players come first because the army loop needs the finished set of losers. A loser's points
    // are dropped; the others have theirs added to what they already had.
    for (const auto& [k, v] : summary["Players"].to_dictionary()) {
        if (!v.is_dictionary()) continue;
        const Dictionary p = v.to_dictionary();
        const String name = mx::str(p.get("name", k));
        if (p.get("lostGame").to_bool()) {
            hadLoser = true;
            lost[name] = true;
        } else if (auto* player = dynamic_cast<Player*>(m->getPlayerFromName(name))) {
            player->gamePoints += p.get("gamePoints").to_int();
        }
    }
    for (const auto& [k, v] : summary["Armies"].to_dictionary()) {
        if (!v.is_dictionary()) continue;
        const Dictionary d = v.to_dictionary();
        ActorCore* army = ActorCore::of(m->getSpriteFromName(d.get("name", k)));
        // Armies that are gone from the map or already dead are passed over, so the summary cannot
        // bring them back.
        if (!army || !army->isAliveUnit()) continue;
        const String ownerName = mx::str(d.get("ownerPlayerName", ""));
        auto* owner = dynamic_cast<Player*>(m->getPlayerFromName(ownerName));
        // If no player is marked as having lost, the battle ended without a result and the human
        // side pays for it: its armies die while computer armies are merged.
        if (lost.has(ownerName) || (!hadLoser && owner && !owner->getCpu())) {
            kill(army);
            continue;
        }
        updateArmyResourceCashFlow(army->node(), nullptr);
        for (const char* listName : ARMY_LISTS) {
            Variant held = army->data_dict.get(listName);
            if (!held.is_dictionary()) continue;
            Dictionary list = held.to_dictionary();
            // Walks the key list rather than the dictionary, since fallen units are erased on the
            // way.
            for (const Variant& key : list.keys()) {
                // A unit renamed for the battle is found by its entry's name.
                const Variant entry = list[key];
                const Variant battleName =
                    entry.is_dictionary() ? entry.to_dictionary().get("name", key) : key;
                const Variant state = units.get(battleName);
                // A unit absent from the summary did not survive the battle and leaves its army.
                if (!state.is_dictionary()) {
                    list.erase(key);
                    continue;
                }
                Dictionary survivor = state.to_dictionary();
                // Puts the map's own key back as the name: a "Unit1" that fought as "Gauls_Unit1"
                // is looked up by that name but stored as "Unit1" again.
                survivor["name"] = key;
                list[key] = survivor;
                const Variant file = survivor.get("filename");
                if (file.is_string() && !file.to_string().empty())
                    updateArmyResourceCashFlow(army->node(), as_node(g->getClassTemplateFromShareMem(file.to_string())));
            }
        }
    }
    // The flag has to be down for play to go on; Bullet::_process, for one, does nothing while it
    // is set.
    g->GAME_END = false;
}
