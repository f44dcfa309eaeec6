// The province map's computer player; see Behavior_Player_RTSWargame.h.
#include "src/behaviors/Behavior_Player_RTSWargame.h"

#include <cmath>
#include <optional>
#include <vector>

#include "engine/core/Print.h"
#include "engine/io/DirAccess.h"
#include "engine/io/FileAccess.h"
#include "src/AppGames/ActorCore.h"
#include "src/AppGames/GameSession.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/MapCell.h"
#include "src/AppGames/Player.h"
#include "src/Singletons.h"
#include "src/global_var.h"
#include "src/lib/AI/Lib_AI_DecisionTree.h"
#include "src/lib/AI/Lib_AI_WorldAction.h"
#include "src/lib/Lib_math.h"
#include "src/lib/Lib_math_dataset.h"

using mx::Array;
using mx::Dictionary;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;
using mx::print_line;

// Plays the province map for its parent player by repeating one planning step. Each step counts
// living buildings and units, compares every count with its target quota, and turns the largest
// shortfall into one task carried by a Lib_AI_WorldAction request. A helper for that task then
// creates, upgrades or moves things through Player and Map. Cells to attack or defend are kept on
// the Player, so the look-around handlers can set a threat that a later step answers. _ready must
// run first, since it finds the player and loads the dataset and tree.
MX_REGISTER_CLASS(Behavior_Player_RTSWargame)

void Behavior_Player_RTSWargame::_bind(mx::ClassBinder<Behavior_Player_RTSWargame>& b) {
    using S = Behavior_Player_RTSWargame;
// Both macros turn the member's name into its bound name, so renaming a member also renames what
// scenes and name-based callers must use.
#define P(n) b.property(#n, &S::n)
#define M(n) b.method(#n, &S::n)
    // Several of these arrays are read in parallel by index: building_models and unit_models each
    // with their quotas and counters, and unit_module_classes with unit_module_dict_name and
    // unit_module. Reordering one means reordering its partners.
    P(disabled); P(AI_Dataset_File); P(useStrategic_mapCellConquest); P(building_models); P(unit_models);
    P(unit_module_classes); P(unit_module); P(unit_module_dict_name); P(building_models_targetQuota);
    P(unit_models_targetQuota); P(unit_module_targetQuota); P(attacked_building_targetQuota);
    P(building_models_counter); P(unit_models_counter); P(unit_module_counter); P(attacked_building_counter);
    P(lastTask);
    M(initGame); M(startGame); M(actionLookAround); M(toStringDebug); M(spriteIsDead); M(isArmyReady);
    M(_on_CreateSprite); M(_on_UpgradeSprite); M(_on_unit_LookAround_In); M(_on_unit_LookAround_Out);
    M(_on_AttackedByPlayer);
#undef P
#undef M
    // These four names share one handler, so a caller that looks a handler up by name finds one
    // for each.
    for (const char* name : {"_on_CreateObject", "_on_CreateMapCell", "_on_UpgradeMapCell", "_on_UpgradeObject"})
        b.method(name, &S::_on_Nothing);
    b.signal("_on_actionExecution", {"player", "action"});
    b.ready(&S::_ready);
}

namespace {

// Gives null when the variant holds no object or an object that is not a Node, so callers test the
// result instead of the variant.
Node* as_node(const Variant& v) { return dynamic_cast<Node*>(v.to_object()); }

Variant desc_of(Node* n) { return Lib_AI_WorldAction::descrOf(n); }

// The null test comes first, so a lookup that found no unit counts as not alive.
bool alive(Node* n) { return n && ActorCore::alive(n); }

// A null node, or one without a position property, yields a default vector instead of an error.
Vector2 position_of(Node* n) { return n && n->has_property("position") ? n->get("position").to_vector2() : Vector2(); }

// %g keeps six significant digits and drops trailing zeros, so 12.5 prints as 12.5 and 100.0 / 3
// as 33.3333. The longest result fits well within 32 characters.
String num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

}  // namespace

// The last request is still held here, because setActionInProgress frees a request only when
// another replaces it.
Behavior_Player_RTSWargame::~Behavior_Player_RTSWargame() {
    if (request_) request_->free();
}

// ---- preparation --------------------------------------------------------------------------------

void Behavior_Player_RTSWargame::_ready() {
    // The dataset and tree are loaded before the parent is looked up; prepare() needs only
    // AI_Dataset_File and the global cache, not the player.
    prepare();
    playerToControl = get_parent();
    building_models_counter = Array();
    unit_models_counter = Array();
    // One zero for each model keeps the counters as long as the model arrays, so they can be read
    // by model index before the first planning step has filled them.
    for (int i = 0; i < building_models.size(); ++i) building_models_counter.push_back(int64_t(0));
    for (int i = 0; i < unit_models.size(); ++i) unit_models_counter.push_back(int64_t(0));
    unit_module_counter = attacked_building_counter = 0;
    global_var* g = get_global_var();
    Node* session = g ? g->gameSession.get() : nullptr;
    if (session && session->has_property("spriteDeadListeners")) {
        Array listeners = session->get("spriteDeadListeners").to_array();
        // The membership test keeps this node from being listed twice if _ready runs again.
        if (!listeners.has(Variant(this))) listeners.push_back(Variant(this));
    }
}

// Fills dataset and AI_Engine from the shared cache, from disk, or by building a tree from the
// data. Both pointers are set to fresh objects first, so they are non-null even after an early
// return; without a usable tree, AI_Engine->rootPtr stays null.
void Behavior_Player_RTSWargame::prepare() {
    global_var* g = get_global_var();
    dataset = std::make_shared<Lib_math_dataset>();
    AI_Engine = std::make_shared<Lib_AI_DecisionTree>();
    if (!g || AI_Dataset_File.empty()) return;
    const Variant cached = g->getEngineFromShareMem(AI_Dataset_File);
    // The dynamic_cast checks the cached object's type, which makes the static cast below valid.
    // An empty entry or one of another type falls through to loading.
    if (dynamic_cast<Lib_math_dataset*>(cached.to_object())) {
        dataset = std::static_pointer_cast<Lib_math_dataset>(cached.to_shared_object());
    } else {
        // The name has to be set before the tree path is composed further down, since that path is
        // built from it.
        dataset->name = Lib_math_dataset::nameFromPath(AI_Dataset_File);
        dataset->loadData(AI_Dataset_File, true);
        dataset->dataColDistinctValues = math()->calcPossibleValues(dataset->data);
        print_line(dataset->name + " COL VALUES:" + Variant(dataset->dataColDistinctValues).to_string());
        g->setEngineInShareMem(AI_Dataset_File, Variant(std::static_pointer_cast<mx::Object>(dataset)));
    }
    // The tree lives in the user's data folder: read from there first, then from the
    // resources; a new one is written only there.
    const String userTree = USER_TREE_FOLDER + dataset->name + ".dtree";
    // The tree is cached under its user-folder path and the dataset under its own file name, so
    // the two entries do not collide.
    const Variant cachedTree = g->getEngineFromShareMem(userTree);
    if (dynamic_cast<Lib_AI_DecisionTree*>(cachedTree.to_object())) {
        AI_Engine = std::static_pointer_cast<Lib_AI_DecisionTree>(cachedTree.to_shared_object());
        return;
    }
    // Reached only for a tree this call loads or builds; a tree taken from the cache keeps the
    // setting it already has.
    AI_Engine->isDynamicUpdatingDecisionTree = true;
    // The assignment inside the condition keeps the first file that exists and also loads. A user
    // file that yields no root lets the resource copy be tried next.
    for (const String& file : {userTree, TREE_FOLDER + dataset->name + ".dtree"})
        if (mx::FileAccess::file_exists(file) && (AI_Engine->rootPtr = AI_Engine->loadDecisionTree(file))) break;
    if (!AI_Engine->rootPtr) {
        AI_Engine->rootPtr = AI_Engine->buildDecisionTree(dataset->data, nullptr, dataset->dataColNames);
        if (!AI_Engine->rootPtr) {
            // Returning here leaves the failed tree out of the cache, so another player with the
            // same file tries again. The planning step works from quotas and counts and needs no
            // tree.
            print_line(TRACE + "the dataset " + AI_Dataset_File + " gives no decision tree; the player plays by its quotas");
            return;
        }
        mx::DirAccess::make_dir_recursive(USER_TREE_FOLDER);
        AI_Engine->saveDecisionTree(AI_Engine->rootPtr, userTree);
        AI_Engine->printDecisionTree("", true, AI_Engine->rootPtr);
        const double accuracy = AI_Engine->calcOutputAccuracy(dataset->data, AI_Engine->rootPtr, dataset->dataColNames,
                                                              dataset->dataColNames.size() - 1);
        print_line("calcOutputAccuracy:" + num(accuracy) + "%\n");
    }
    g->setEngineInShareMem(userTree, Variant(std::static_pointer_cast<mx::Object>(AI_Engine)));
}

// ---- helpers ---------------------------------------------------------------------------------------

Player* Behavior_Player_RTSWargame::player() const { return dynamic_cast<Player*>(playerToControl.get()); }

// The player's own map comes first and the global one is the fallback. The result is null when
// neither is a Map, which callers must test.
Map* Behavior_Player_RTSWargame::map() const {
    Player* p = player();
    auto* m = p ? dynamic_cast<Map*>(p->map.get()) : nullptr;
    global_var* g = get_global_var();
    return m ? m : (g ? dynamic_cast<Map*>(g->map.get()) : nullptr);
}

// A null result means the model cannot be used: the value is not a string, is empty, or has no
// template node in the cache. Counting then skips the model and nothing is created from it.
Node* Behavior_Player_RTSWargame::templateOf(const Variant& model) const {
    global_var* g = get_global_var();
    if (!g || !model.is_string() || model.to_string().empty()) return nullptr;
    return as_node(g->getClassTemplateFromShareMem(model.to_string()));
}

// A model beyond the end of its quota list gets a share of 0. Its priority is then 0 with none
// standing and negative after that, so any model still short of a positive quota goes before it.
Variant Behavior_Player_RTSWargame::quota(const Array& quotas, int i) const {
    return i < quotas.size() ? quotas[i] : Variant(0.0);
}

// Only a living unit occupies a cell here; a dead one does not, and buildings are not looked at.
// Without a map the answer is false, so nothing gets placed.
bool Behavior_Player_RTSWargame::cellFree(Vector2 cell) const {
    Map* m = map();
    return m && !alive(m->get_unit_fromMapCoord(cell));
}

// Multiplies the cell by the cell size and adds half a cell. With cells of 64 by 64 and a half
// size of 32, cell (2, 3) gives (160, 224).
Vector2 Behavior_Player_RTSWargame::cellCentre(Vector2 cell) const {
    Map* m = map();
    const Vector2 size = m ? m->get_cell_size() : Vector2();
    return Vector2(cell.x * size.x, cell.y * size.y) + (m ? m->_half_cell_size : Vector2());
}

// Takes the first match in the order of unitsAtCommand, or null when each worker is dead or busy.
Node* Behavior_Player_RTSWargame::firstIdleWorker() const {
    Player* p = player();
    if (!p) return nullptr;
    for (const Variant& v : p->unitsAtCommand) {
        ActorCore* a = ActorCore::of(v);
        if (a && a->isAliveUnit() && a->getCategoryDesc() == "Worker" && !a->isBusy()) return a->node();
    }
    return nullptr;
}

void Behavior_Player_RTSWargame::trace(const String& text) const {
    if (Player* p = player()) p->printDebug(text);
}

// The gap between the wanted share and the share already reached, where PRIORITY_ELEMENTS units
// count as 100%. If that constant were 10, a share of 0.5 with 3 standing would give 0.5 - 0.3 =
// 0.2. The result turns negative once the quota is exceeded.
double Behavior_Player_RTSWargame::priority(double share, int64_t count) {
    return share - double(count) / double(PRIORITY_ELEMENTS);
}

// Returns the index of the highest value, or -1 for an empty list. The strict comparison lets the
// earlier entry win a tie: {0.1, 0.3, 0.3} gives 1, so the order in which the caller fills the
// list decides between equals.
int Behavior_Player_RTSWargame::bestPriority(const std::vector<double>& priorities) {
    double best = -double(Lib_math::Integer_MAX_VALUE);
    int index = -1;
    for (size_t i = 0; i < priorities.size(); ++i)
        if (priorities[i] > best) {
            best = priorities[i];
            index = int(i);
        }
    return index;
}

// ---- init and opening ---------------------------------------------------------------------------

void Behavior_Player_RTSWargame::initGame() {
    Player* p = player();
    if (!p) return;
    const String line = TRACE + "initGame() for player " + p->get_name();
    trace(line);
    print_line(line);
    // The loop runs over a copy, so units added to or removed from the player while modules are
    // filled cannot disturb it.
    const Array units = p->unitsAtCommand.duplicate();
    for (const Variant& v : units)
        if (ActorCore* a = ActorCore::of(v); a && a->getCategoryDesc() == "Army") _on_CreateSprite(p, a->node());
}

// Gives a player who owns nothing its first unit or building. Home or any owned building sets
// owned, and the creation part is then skipped.
void Behavior_Player_RTSWargame::startGame() {
    Player* p = player();
    Map* m = map();
    if (!p || !m) return;
    // What is created below is free of charge. The flag is cleared on the last line, so any return
    // added between the two must clear it as well.
    p->disabledPayCost = true;
    trace(TRACE + "startGame() for player " + p->get_name());
    Node* owned = nullptr;
    Variant site, city;
    if (Node* home = p->playerHome.get()) {
        site = m->world_to_map(position_of(home));
        owned = home;
    } else {
        for (const Variant& v : m->getMapCellBuildings()) {
            auto* b = dynamic_cast<MapCell*>(v.to_object());
            if (!b || b->getPlayerOwnerOfTheCell() != p) continue;
            if (!owned) owned = b;
            const Vector2 cell = m->world_to_map(b->get_position());
            if (cellFree(cell)) {
                site = cell;
                break;
            }
        }
    }
    if (!owned && site.is_nil() && !m->cells_pointOfInterest_City.empty()) {
        // The first city cell is the starting choice and remains if the search below finds no free
        // city cell or no building to measure from.
        site = city = m->cells_pointOfInterest_City[0];
        double largest = -1;
        for (const Variant& s : m->cells_pointOfInterest_City)
            for (const Variant& v : m->getMapCellBuildings()) {
                auto* b = dynamic_cast<MapCell*>(v.to_object());
                if (!b || b->getPlayerOwnerOfTheCell() == p) continue;
                const Vector2 d = m->world_to_map(b->get_position()) - s.to_vector2();
                const double dist = std::sqrt(d.x * d.x + d.y * d.y);
                // Each free city cell is measured against each building this player does not own,
                // and the pair farthest apart decides the site. Because of >=, a later pair at the
                // same distance replaces an earlier one.
                if (dist >= largest && cellFree(s.to_vector2())) {
                    largest = dist;
                    site = city = s;
                }
            }
    }
    if (useStrategic_mapCellConquest && !owned) {
        // The two openings differ: without getCpu() the player gets one worker, and only if it has
        // none; with it, a building on the city cell and a unit of the army model.
        if (!p->getCpu()) {
            bool hasWorker = false;
            for (const Variant& v : p->unitsAtCommand)
                if (ActorCore* a = ActorCore::of(v); a && a->getCategoryDesc() == "Worker") hasWorker = true;
            const Variant model = unit_models.size() > 0 ? unit_models[0] : Variant();
            if (!hasWorker && !site.is_nil() && templateOf(model)) {
                if (Node* w = p->createSpriteIn(model, templateOf(model), cellCentre(site.to_vector2()))) {
                    if (ActorCore* a = ActorCore::of(w)) a->resource_House = a->cost_House = 0;
                    m->removeNearResourceConsumers(site.to_vector2());
                    trace("initGame():created worker " + w->get_name() + " cells_pointOfInterest_City=" +
                          std::to_string(m->cells_pointOfInterest_City.size()));
                }
            }
        } else {
            const Variant bmodel = building_models.size() > 0 ? building_models[0] : Variant();
            if (!city.is_nil() && templateOf(bmodel)) {
                const Vector2 cell = city.to_vector2();
                if (auto* b = dynamic_cast<MapCell*>(p->createMapCellIn(bmodel, templateOf(bmodel), cellCentre(cell)))) {
                    // Ownership is set explicitly after creation, as createBuilding() also does,
                    // because the planning step counts only buildings whose owner is this player.
                    b->setPlayerOwnerOfTheCell(p);
                    trace("initGame(): created " + b->get_name() + " " + b->getCategoryDesc() + " in " +
                          mx::str(Variant(cell)) + "(" + mx::str(Variant(b->get_position())) + ")");
                    if (ActorCore* w = ActorCore::of(firstIdleWorker())) w->setTargetPos(Variant(b->get_position()));
                }
            }
            const Variant umodel = unit_models.size() > 1 ? unit_models[UNIT_MODEL_ARMY] : Variant();
            if (!site.is_nil() && templateOf(umodel)) {
                const Vector2 cell = site.to_vector2();
                if (Node* u = p->createSpriteIn(umodel, templateOf(umodel), cellCentre(cell)))
                    trace("initGame(): created a unit " + u->get_name() + " in " +
                          mx::str(Variant(m->map_to_world(cell))));
            }
        }
    }
    p->disabledPayCost = false;
}

// ---- the planning step --------------------------------------------------------------------------------

void Behavior_Player_RTSWargame::actionLookAround(double) {
    global_var* g = get_global_var();
    Player* p = player();
    Map* m = map();
    if (!g || g->GAME_PAUSE || g->GAME_END || disabled || !p || !m) return;
    // The player's own session is used if it has one, otherwise the global one. Until that session
    // is initialised, no step is taken.
    auto* s = dynamic_cast<GameSession*>(p->gameSession.get() ? p->gameSession.get() : g->gameSession.get());
    if (!p->playThisGame || p->isLostTheGame() || !s || !s->gameInited) return;
    trace(TRACE + "actionLookAround");
    if (!useStrategic_mapCellConquest) return;
    // Attack target upkeep.
    if (auto* t = dynamic_cast<MapCell*>(p->fkLocToAttack.get()))
        if (auto* owner = dynamic_cast<Player*>(t->getPlayerOwnerOfTheCell()); owner && owner->isAlliedOf(p)) {
            // A target whose owner has become an ally is dropped here, before the building scan,
            // so that the scan can choose another in the same step.
            p->fkLocToAttack.reset();
        }
    // The models' kinds, looked up once a step.
    std::vector<std::optional<String>> buildingKinds, unitKinds;
    // A model without a template still gets an entry, an empty optional, so position i here stays
    // the same as position i in building_models.
    for (const Variant& model : building_models)
        buildingKinds.push_back(templateOf(model) ? std::optional<String>(mx::str(desc_of(templateOf(model)))) : std::nullopt);
    for (const Variant& model : unit_models)
        unitKinds.push_back(templateOf(model) ? std::optional<String>(mx::str(desc_of(templateOf(model)))) : std::nullopt);
    std::vector<int64_t> buildingCounts(buildingKinds.size(), 0), unitCounts(unitKinds.size(), 0);
    // Buildings.
    Node* generating = p->playerHome.get();
    for (const Variant& v : m->getMapCellBuildings()) {
        auto* b = dynamic_cast<MapCell*>(v.to_object());
        if (!b || !b->isAliveUnit()) continue;
        Node* owner = b->getPlayerOwnerOfTheCell();
        // The first living building that is unowned or belongs to the chosen enemy becomes the
        // target. Once it is set the test fails, so later buildings and later steps leave it in
        // place.
        if (!p->fkLocToAttack.get() && (!owner || owner == p->enemyPlayerToAttack.get())) {
            p->fkLocToAttack = b;
            trace("actionLookAround():decided to conquer " + b->get_name());
        }
        if (owner != p) continue;
        const String& kind = b->categoryDesc;
        for (size_t i = 0; i < buildingKinds.size(); ++i)
            if (buildingKinds[i] && *buildingKinds[i] == kind) {
                ++buildingCounts[i];
                // A building is counted once, under the first model of its kind; a second model
                // with the same description would stay at zero.
                break;
            }
        // Without a home, the first owned strategic cell with no living unit on it serves as the
        // place where units appear and from which building distances are measured.
        if (!generating && b->isStrategicCell() && cellFree(m->world_to_map(b->get_position()))) {
            generating = b;
            trace("actionLookAround():decided " + b->get_name() + " for generating units.");
        }
    }
    // Units.
    unit_module_counter = 0;
    Node* candidate = nullptr;
    for (const Variant& v : p->unitsAtCommand) {
        ActorCore* a = ActorCore::of(v);
        if (!a || !a->isAliveUnit()) continue;
        const String& kind = a->categoryDesc;
        for (size_t i = 0; i < unitKinds.size(); ++i)
            if (unitKinds[i] && *unitKinds[i] == kind) {
                ++unitCounts[i];
                break;
            }
        // Units that are not ready do not add to the module count; the last one met is remembered
        // as the one to upgrade.
        if (isArmyReady(a->node())) ++unit_module_counter;
        else candidate = a->node();
    }
    building_models_counter = Array();
    unit_models_counter = Array();
    for (int64_t c : buildingCounts) building_models_counter.push_back(c);
    for (int64_t c : unitCounts) unit_models_counter.push_back(c);
    // Priorities.
    std::vector<double> pr;
    // The order of pushes fixes the meaning of each index: building models, unit models, completed
    // modules, attacked buildings. With 3 building and 2 unit models, 0 to 2 are buildings, 3 and
    // 4 units, 5 modules and 6 attacks. The index tests and the report below depend on it.
    for (int i = 0; i < building_models.size(); ++i)
        pr.push_back(priority(quota(building_models_targetQuota, i).to_real(), building_models_counter[i].to_int()));
    for (int i = 0; i < unit_models.size(); ++i)
        pr.push_back(priority(quota(unit_models_targetQuota, i).to_real(), unit_models_counter[i].to_int()));
    pr.push_back(priority(unit_module_targetQuota, unit_module_counter));
    pr.push_back(priority(attacked_building_targetQuota, attacked_building_counter));
    const int best = bestPriority(pr);
    const int nb = building_models.size(), nu = unit_models.size();
    // Last step's choice is cleared first, because the task selection treats any non-nil value as
    // a decision.
    buildingToBuild_ = unitToRecruit_ = Variant();
    if (best >= 0 && best < nb) {
        buildingToBuild_ = building_models[best];
    } else if (best >= nb && best < nb + nu) {
        unitToRecruit_ = unit_models[best - nb];
    } else if (best == nb + nu + 1) {
        // When attacking rates highest, the upgrade candidate is dropped; otherwise the selection
        // below would choose the upgrade first.
        candidate = nullptr;
    }
    String eval = "\n " + String(57, '*') + "actionLookAround():AI evaluations elements=" +
                  std::to_string(PRIORITY_ELEMENTS) + ": \n";
    // Writes the reached share against the wanted one. If PRIORITY_ELEMENTS were 10, a count of 3
    // and a share of 0.5 would read 30%->50%.
    auto line = [&](const String& what, int64_t count, double share, double prio) {
        eval += what + "(" + std::to_string(count) + ")" + " Priority=" + num(prio) + ": " +
                num(double(count) / double(PRIORITY_ELEMENTS) * 100) + "%->" + num(share * 100) + "%, \n";
    };
    for (int i = 0; i < nb; ++i)
        line("Building model " + std::to_string(i), building_models_counter[i].to_int(),
             quota(building_models_targetQuota, i).to_real(), pr[i]);
    for (int i = 0; i < nu; ++i)
        line("Unit model " + std::to_string(i), unit_models_counter[i].to_int(),
             quota(unit_models_targetQuota, i).to_real(), pr[nb + i]);
    line("Completed unit modules ", unit_module_counter, unit_module_targetQuota, pr[nb + nu]);
    line("Completed attacked buildings ", attacked_building_counter, attacked_building_targetQuota, pr[nb + nu + 1]);
    trace(eval);
    // Choice.
    String task = TASK_NOTHING;
    // Defence overrides the ratings, but only with at least one ready army to send. After it at
    // most one of building and unit is set. If modules rated highest but no unit needs upgrading,
    // the chain falls through to the attack target.
    if (p->fkLocToDefend.get() && unit_module_counter > 0) task = TASK_DEFEND;
    else if (!buildingToBuild_.is_nil()) task = TASK_CREATE_BUILDING;
    else if (!unitToRecruit_.is_nil()) task = TASK_CREATE_UNIT;
    else if (candidate) task = TASK_UPGRADE_UNIT;
    else if (p->fkLocToAttack.get()) task = TASK_ATTACK;
    trace("actionLookAround():AI evaluations out->" + task);
    lastTask = task;
    // Leaving before a request is created keeps the previous one in place, so nothing is executed
    // or signalled for an idle step.
    if (task == TASK_NOTHING) return;
    auto* request = new Lib_AI_WorldAction();
    request->init(task, Lib_AI_WorldAction::PARAM_TYPE_NONE);
    request->label = task;
    request->setActor(p);
    setActionInProgress(request);
    // The type is read afresh for each test, and this is not an else chain: createBuilding() may
    // change the request to TASK_ATTACK, which attack() then handles in the same step. The
    // building test therefore has to stay ahead of the attack test.
    if (request_->type == TASK_CREATE_BUILDING) createBuilding(generating);
    if (request_->type == TASK_DEFEND) defend();
    if (request_->type == TASK_ATTACK) attack();
    if (request_->type == TASK_CREATE_UNIT) createUnit(generating);
    if (request_->type == TASK_UPGRADE_UNIT) upgradeUnit(candidate);
}

// Takes ownership of the request and frees the one before it, so a pointer kept by a listener is
// good only until the next request arrives. Passing the current request again does not free it.
void Behavior_Player_RTSWargame::setActionInProgress(Lib_AI_WorldAction* request) {
    if (!request) return;
    if (request_ && request_ != request) request_->free();
    request_ = request;
    trace(String("actionLookAround():AI:") + " - setActionInProgress=" + request->toDebugString());
    if (!request->started) {
        request->executeAction(nullptr);
        // During a planning step this is emitted before the task's helper runs, so listeners see
        // the request while it has no target yet.
        emit_signal("_on_actionExecution", Variant(this), Variant(request));
    }
}

// Puts the chosen building on a free cell suited to what it yields, or, when no such cell is free,
// redirects the request to a building of the same kind that this player does not own.
void Behavior_Player_RTSWargame::createBuilding(Node* generating) {
    Player* p = player();
    Map* m = map();
    Node* t = templateOf(buildingToBuild_);
    if (!t) return;
    ActorCore* a = ActorCore::of(t);
    auto field = [&](const char* name) {
        return t->has_property(name) ? t->get(name).to_int() : int64_t(0);
    };
    (void)a;
    const Array* places = &m->cells_pointOfInterest_City;
    // The first positive yield decides, in the order house, food, wood, then mineral or money. A
    // template with none of them keeps the city cells set above.
    if (field("resource_House") > 0) places = &m->cells_pointOfInterest_City;
    else if (field("resource_Food") > 0)
        places = m->cells_resource_consumer_Food.empty() ? &m->cells_resource_consumer_Meat : &m->cells_resource_consumer_Food;
    else if (field("resource_Wood") > 0) places = &m->cells_resource_consumer_Wood;
    else if (field("resource_Mineral") > 0 || field("money") > 0) places = &m->cells_resource_consumer_Mineral;
    const String category = mx::str(desc_of(t));
    trace("actionLookAround():looking for " + category + " from POI array " + std::to_string(places->size()));
    Variant place;
    // Holds a squared distance, which ranks cells the same way without a root. From (2, 2), cell
    // (5, 6) scores 9 + 16 = 25 and cell (2, 4) scores 4, so the second is taken. On a tie the
    // later cell wins.
    double bestQ = 0;
    const Vector2 from = generating ? m->world_to_map(position_of(generating)) : Vector2();
    for (const Variant& v : *places) {
        const Vector2 c = v.to_vector2();
        if (!cellFree(c)) continue;
        // With no place to measure from, the first free cell is good enough.
        if (!generating) {
            place = v;
            break;
        }
        const Vector2 d = c - from;
        const double q = d.x * d.x + d.y * d.y;
        if (place.is_nil() || q <= bestQ) {
            place = v;
            bestQ = q;
        }
    }
    if (!place.is_nil()) {
        const Vector2 cell = place.to_vector2();
        auto* b = dynamic_cast<MapCell*>(p->createMapCellIn(buildingToBuild_, t, cellCentre(cell)));
        // A failed creation ends the task with no target; the conquest below is meant for a lack
        // of free cells, not for this case.
        if (!b) return;
        b->setPlayerOwnerOfTheCell(p);
        request_->takeTarget(b, true);
        trace("actionLookAround(): created " + b->get_name() + " " + b->getCategoryDesc() + " in " +
              mx::str(Variant(cell)) + "(" + mx::str(Variant(b->get_position())) + ")");
        if (ActorCore* w = ActorCore::of(firstIdleWorker())) w->setTargetPos(Variant(b->get_position()));
        return;
    }
    for (const Variant& v : m->getMapCellBuildings()) {
        auto* b = dynamic_cast<MapCell*>(v.to_object());
        if (!b || b->getPlayerOwnerOfTheCell() == p || desc_of(b) != desc_of(t)) continue;
        p->fkLocToAttack = b;
        Node* owner = b->getPlayerOwnerOfTheCell();
        p->enemyPlayerToAttack = owner;
        // An unowned building has no one to declare as enemy, and the line above has then cleared
        // enemyPlayerToAttack.
        if (owner) p->setEnemy(owner);
        // This change of type is what makes actionLookAround() go on to attack() after this method
        // returns.
        request_->type = TASK_ATTACK;
        request_->takeTarget(b, true);
        trace("actionLookAround():destPositionForMapCellCreation is NULL -> decided to conquer " + b->get_name() + " " +
              b->getCategoryDesc() + " in " + mx::str(Variant(m->world_to_map(b->get_position()))) +
              " because it can not be created in any place.");
    }
}

// Sends each ready army that is not already fighting to the threatened cell. The threat itself is
// not cleared here but in _on_unit_LookAround_In, when one of the player's own armies sees the
// cell.
void Behavior_Player_RTSWargame::defend() {
    Player* p = player();
    Node* cell = p->fkLocToDefend.get();
    if (!cell) return;
    request_->takeTarget(cell, true);
    trace("actionLookAround():decided to defend " + cell->get_name() + " " + mx::str(desc_of(cell)));
    for (const Variant& v : p->unitsAtCommand) {
        ActorCore* a = ActorCore::of(v);
        if (!a || !a->isAliveUnit() || !isArmyReady(a->node()) || a->isBusyBecauseAttacking()) continue;
        a->setTargetPos(Variant(position_of(cell)));
        trace("actionLookAround(): send " + a->getName() + " to " + mx::str(Variant(position_of(cell))));
    }
}

void Behavior_Player_RTSWargame::attack() {
    Player* p = player();
    Node* target = p->fkLocToAttack.get();
    if (!target) return;
    request_->takeTarget(target, true);
    const Vector2 at = position_of(target);
    trace("actionLookAround():decided to conquer " + target->get_name() + " " + mx::str(desc_of(target)));
    int sent = 0;
    Node* unready = nullptr;
    for (const Variant& v : p->unitsAtCommand) {
        ActorCore* a = ActorCore::of(v);
        if (!a || !a->isAliveUnit() || a->getCategoryDesc() != "Army" || a->isBusyBecauseAttacking()) continue;
        // The category was tested above, so a unit that fails here is an army short of module
        // units. It is kept just for the trace.
        if (!isArmyReady(a->node())) {
            unready = a->node();
            continue;
        }
        a->setTargetPos(Variant(at));
        ++sent;
        trace("actionLookAround(): send " + a->getName() + " to " + target->get_name() + " at " + mx::str(Variant(at)));
    }
    // Each attack on a building that starts counts as a conquest under way.
    if (sent > 0) {
        // Counts once per call, however many armies were sent, and so lowers the attack priority
        // by one element for later steps. When no army could go, the count and the priority stay
        // as they were.
        ++attacked_building_counter;
        return;
    }
    trace("actionLookAround(): no army can be sent to " + target->get_name() + " at " + mx::str(Variant(at)));
    if (unready) trace("actionLookAround(): player has an army not ready to fight " + unready->get_name());
}

void Behavior_Player_RTSWargame::createUnit(Node* generating) {
    Player* p = player();
    Map* m = map();
    trace("actionLookAround():looking for cell to create a unit ");
    if (!generating) return;
    const Vector2 cell = m->world_to_map(position_of(generating));
    // Tested again because a player's home is used as the generating place without any check that
    // its cell is free.
    if (!cellFree(cell)) return;
    Node* t = templateOf(unitToRecruit_);
    if (!t) return;
    if (Node* u = p->createSpriteIn(unitToRecruit_, t, cellCentre(cell))) {
        request_->takeTarget(u, true);
        trace("actionLookAround(): created a unit " + u->get_name() + " in " + mx::str(Variant(m->map_to_world(cell))));
    }
}

void Behavior_Player_RTSWargame::upgradeUnit(Node* candidate) {
    if (!candidate) return;
    request_->takeTarget(candidate, true);
    trace("actionLookAround():decided to upgrade unit " + candidate->get_name() + " " + mx::str(desc_of(candidate)));
    // player() is not tested here; the planning step, which calls this, has already returned if
    // there is no player.
    player()->upgradeSprite(candidate);
}

// ---- army modules ----------------------------------------------------------------------------------

int64_t Behavior_Player_RTSWargame::moduleTarget(int i) const {
    return i < unit_module.size() ? int64_t(std::floor(unit_module[i].to_real())) : 0;
}

// Adds units one call at a time through the user interface's addUnitToArmy, and does nothing
// without that screen, its method or a template. The module index must be valid for both
// unit_module_classes and unit_module_dict_name; the callers bound their loops by both sizes.
void Behavior_Player_RTSWargame::addModuleUnits(Node* army, int module, int64_t count) {
    global_var* g = get_global_var();
    Node* screen = g ? g->userInterface.get() : nullptr;
    Node* t = templateOf(unit_module_classes[module]);
    if (!screen || !t || !screen->has_method("addUnitToArmy")) return;
    for (int64_t k = 0; k < count; ++k)
        screen->call("addUnitToArmy", Variant(t), Variant(army), unit_module_dict_name[module], Variant(player()));
}

void Behavior_Player_RTSWargame::_on_CreateSprite(Node*, Node* obj) {
    ActorCore* a = ActorCore::of(obj);
    if (!a || a->getCategoryDesc() != "Army") return;
    for (int i = 0; i < unit_module_classes.size() && i < unit_module_dict_name.size(); ++i) {
        // Each module restarts from an empty dictionary, even one whose class has no template.
        // This also applies to armies that initGame() passes in.
        a->data_dict[unit_module_dict_name[i]] = Dictionary();
        if (templateOf(unit_module_classes[i])) addModuleUnits(obj, i, moduleTarget(i));
    }
}

void Behavior_Player_RTSWargame::_on_UpgradeSprite(Node*, Node* obj) {
    ActorCore* a = ActorCore::of(obj);
    if (!a || a->getCategoryDesc() != "Army") return;
    for (int i = 0; i < unit_module_classes.size() && i < unit_module_dict_name.size(); ++i) {
        if (!templateOf(unit_module_classes[i])) continue;
        const Variant held = a->data_dict.get(unit_module_dict_name[i]);
        // Only the missing units are added, and what the army holds is kept: a target of 5 with 3
        // held adds 2. An entry that is not a dictionary counts as 0.
        const int64_t have = held.is_dictionary() ? int64_t(held.to_dictionary().size()) : 0;
        if (moduleTarget(i) > have) addModuleUnits(obj, i, moduleTarget(i) - have);
    }
}

// An army is ready when each module from infantry to cavalry, both included, holds at least its
// target. A unit of another category is not ready, while an army whose targets are all zero is.
bool Behavior_Player_RTSWargame::isArmyReady(Node* unit) const {
    ActorCore* a = ActorCore::of(unit);
    if (!a || a->getCategoryDesc() != "Army") return false;
    for (int i = int(unit_module_index_infantry); i <= int(unit_module_index_cavalry); ++i) {
        const int64_t target = moduleTarget(i);
        if (target == 0) continue;
        // A module without a name gives an empty variant, so a target above zero with no place to
        // hold its units makes the army not ready.
        const Variant held = i < unit_module_dict_name.size() ? a->data_dict.get(unit_module_dict_name[i]) : Variant();
        if (!held.is_dictionary() || int64_t(held.to_dictionary().size()) < target) return false;
    }
    return true;
}

// ---- threats and the report -----------------------------------------------------------------------

void Behavior_Player_RTSWargame::_on_unit_LookAround_In(Node*, Node* sprite, Node* targetObj) {
    Player* p = player();
    if (!p || !sprite || !targetObj) return;
    traceLookAround("_on_unit_LookAround_In:", sprite, targetObj);
    ActorCore* a = ActorCore::of(sprite);
    auto* cell = dynamic_cast<MapCell*>(targetObj);
    if (!a || !cell || a->getCategoryDesc() != "Army") return;
    Node* owner = a->getOwnerPlayer();
    // An enemy army seeing a cell marks it for defence and replaces any earlier mark. One of the
    // player's own armies seeing that same cell lifts the mark; an ally's army does not.
    if (owner && p->isEnemyOf(owner)) p->fkLocToDefend = cell;
    else if (p->fkLocToDefend.get() == cell && owner == p) p->fkLocToDefend.reset();
}

// Only traces: an enemy leaving sight does not lift the defence mark.
void Behavior_Player_RTSWargame::_on_unit_LookAround_Out(Node*, Node* sprite, Node* targetObj) {
    if (player() && sprite && targetObj) traceLookAround("_on_unit_LookAround_Out:", sprite, targetObj);
}

// Uses the player and both nodes without testing them, so callers must have checked all three.
void Behavior_Player_RTSWargame::traceLookAround(const char* handler, Node* sprite, Node* targetObj) const {
    trace(handler + player()->get_name() + " sprite=" + sprite->get_name() + " targetObj=" + targetObj->get_name() +
          " (" + mx::str(Lib_AI_WorldAction::kindOf(targetObj)) + " - " +
          std::to_string(Lib_AI_WorldAction::categoryOf(targetObj)) + ")");
}

String Behavior_Player_RTSWargame::toStringDebug() {
    String text = String(45, '-') + " \n";
    for (int i = 0; i < building_models.size(); ++i)
        text += mx::str(desc_of(templateOf(building_models[i]))) + ":" +
                std::to_string(i < building_models_counter.size() ? building_models_counter[i].to_int() : 0) + "\n";
    for (int i = 0; i < unit_models.size(); ++i)
        text += mx::str(desc_of(templateOf(unit_models[i]))) + ":" +
                std::to_string(i < unit_models_counter.size() ? unit_models_counter[i].to_int() : 0) + "\n";
    // The figure is the number of ready armies found in the latest planning step.
    text += "UnitToUpgrade:" + std::to_string(unit_module_counter) + "\n";
    return text;
}
