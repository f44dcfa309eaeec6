// The tactical model: armies by relation to the reference side, or one per side, their wings
// in the commanding sides' wing groups, and the north army's exchanged wing labels.
#include "src/AppGames/Bellatrox/MapTacticalModel.h"

#include <cmath>

#include "engine/core/Print.h"
#include "src/AppGames/Bellatrox/MapTacticalModel_Army.h"
#include "src/AppGames/Bellatrox/MapTacticalModel_ArmyPartition.h"
#include "src/AppGames/Bellatrox/WarPlayer.h"
#include "src/NodeVisibility.h"
#include "src/global_var.h"

using mx::Array;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::print_line;

// Builds the armies of a battle from the sides in play and refreshes them afterwards. init settles
// a reference side, empties what an earlier build left, then gathers units into one allied and one
// enemy army or, when that leaves no enemy units, into one army per side. Clustering into wings
// waits until all sides are gathered, because an army's commanding side can change while sides are
// being added. AlliedEnemyDualPartition records which way was used, and update follows it to find
// the armies.
MX_REGISTER_CLASS(MapTacticalModel)

void MapTacticalModel::_bind(mx::ClassBinder<MapTacticalModel>& b) {
    b.property("AlliedEnemyDualPartition", &MapTacticalModel::AlliedEnemyDualPartition);
    b.property("alliedArmyNode", &MapTacticalModel::alliedArmyNode);
    b.property("enemyArmyNode", &MapTacticalModel::enemyArmyNode);
    b.method("init", &MapTacticalModel::init);
    b.method("update", &MapTacticalModel::update);
}

namespace {

MapTacticalModel_Army* army_of(const mx::WeakRef<Node>& ref) { return dynamic_cast<MapTacticalModel_Army*>(ref.get()); }

WarPlayer* war_side(const Variant& v) { return dynamic_cast<WarPlayer*>(v.to_object()); }

}  // namespace

std::vector<MapTacticalModel_Army*> MapTacticalModel::armies() const {
    std::vector<MapTacticalModel_Army*> out;
    for (Node* c : get_children())
        if (auto* a = dynamic_cast<MapTacticalModel_Army*>(c)) out.push_back(a);
    return out;
}

// An empty result means that neither the session nor the container held a Player; init can then go
// on only if it was handed a reference side.
Array MapTacticalModel::sides() const {
    global_var* g = get_global_var();
    Node* s = g ? g->gameSession.get() : nullptr;
    Array list;
    // Each side once, so that no army gathers a side's units twice.
    if (s && s->has_property("players"))
        for (const Variant& v : s->get("players").to_array())
            if (dynamic_cast<Player*>(v.to_object()) && !list.has(v)) list.push_back(v);
    if (!list.empty()) return list;
    // A session that has not listed its players yet: the players container's children.
    if (Node* box = g ? g->playersNodeContainer.get() : nullptr)
        for (Node* c : box->get_children())
            if (dynamic_cast<Player*>(c)) list.push_back(Variant(c));
    return list;
}

// A model built again (a restarted scenario) starts from empty armies and empty wings.
void MapTacticalModel::clear_all(const Array& sides) {
    // The armies take back their first names, hidden, so that the naming below finds them as
    // at the first build; their panels are shown again until the refresh hides the empty ones.
    const std::vector<MapTacticalModel_Army*> all = armies();
    // Temporary names go first so that no two armies share a name while the numbered ones are
    // handed out, whatever names the last build left.
    for (size_t i = 0; i < all.size(); ++i) all[i]->set_name("__army_" + std::to_string(i));
    for (size_t i = 0; i < all.size(); ++i) {
        MapTacticalModel_Army* a = all[i];
        a->clear();
        a->set_name(ARMY_PREFIX + std::to_string(i));
        set_node_visible(a, false);
        for (int k = 0; k < 3; ++k)
            if (MapTacticalModel_ArmyPartition* p = a->partition(k)) {
                // The panel's own update returns at once while it is hidden, so a panel hidden in
                // an earlier build would never come back without this.
                set_node_visible(p, true);
                if (Node* label = p->get_node("Label")) label->set("text", p->get_name());
                // Undoes the upside-down flip made by the army's update: a y scale of -1 becomes
                // 1, and the positive value lets a later build flip it again.
                if (mx::Control* pic = p->icon()) pic->set_scale(mx::Vector2(pic->get_scale().x, std::fabs(pic->get_scale().y)));
            }
    }
    for (const Variant& v : sides)
        if (WarPlayer* p = war_side(v))
            for (int i = 0; i < 3; ++i)
                if (UnitGroup* w = p->wing(i)) {
                    // updateCluster leaves out units that a wing already holds, so leftovers here
                    // would keep their old wing in the new build.
                    w->disbandGroup();
                    w->units.clear();
                    w->resetGroupMoveOrders();
                }
}

// A null or non-Player reference falls back to the first side. With no side at all the method
// returns before clearing, so the previous armies stay as they are.
void MapTacticalModel::init(Node* playerRef) {
    const Array list = sides();
    auto* ref = dynamic_cast<Player*>(playerRef);
    if (!ref && !list.empty()) {
        ref = dynamic_cast<Player*>(list[0].to_object());
        print_line("MapTacticalModel:init() no reference side; the first side " + String(ref ? ref->get_name() : "NULL") +
                   " is taken");
    }
    if (!ref) {
        print_line("MapTacticalModel:init() no side to build armies for");
        return;
    }
    print_line("MapTacticalModel:init() reference side " + ref->get_name());
    set_visible(true);
    clear_all(list);
    // Once the dual split fails, per_side_partition drops the flag, so later calls go straight to
    // one army per side unless the property is set again.
    bool dual = AlliedEnemyDualPartition && dual_partition(ref, list);
    if (!dual) per_side_partition(ref, list);
    if (dual && AlliedEnemyDualPartition) finish_dual();
    else finish_per_side(list);
    for (MapTacticalModel_Army* a : armies())
        if (a->ownerPlayer.get()) print_line("MapTacticalModel:init() " + a->toString());
}

// Returns false when an army node is missing or the enemy army gets no units, for instance because
// the enemies have only static ones. A side that is neither allied nor hostile to the reference
// joins no army.
bool MapTacticalModel::dual_partition(Player* ref, const Array& list) {
    if (global_var* g = get_global_var()) g->renameChildrenNodesAsAlliedEnemy(this, ARMY_PREFIX, true);
    alliedArmyNode = get_node("ALLIED");
    enemyArmyNode = get_node("ENEMY");
    MapTacticalModel_Army *allied = army_of(alliedArmyNode), *enemy = army_of(enemyArmyNode);
    if (!allied || !enemy) return false;
    for (const Variant& v : list) {
        auto* side = dynamic_cast<Player*>(v.to_object());
        if (!side) continue;
        if (WarPlayer* w = war_side(v)) w->activatePlayerTactic = false;
        if (ref->isAlliedOf(side)) allied->addUnitsFromPlayer(side);
        else if (ref->isEnemyOf(side)) enemy->addUnitsFromPlayer(side);
    }
    return !enemy->units.empty();
}

void MapTacticalModel::per_side_partition(Player* ref, const Array& list) {
    // A failed dual attempt may already have put units in these armies; they are emptied so that
    // gathering by side does not count them twice.
    for (const mx::WeakRef<Node>* r : {&alliedArmyNode, &enemyArmyNode})
        if (MapTacticalModel_Army* a = army_of(*r)) a->clear();
    if (global_var* g = get_global_var()) g->renameChildrenNodesAsPlayerNames(this, ARMY_PREFIX, true);
    AlliedEnemyDualPartition = false;
    bool has_enemy = false;
    for (const Variant& v : list) {
        auto* side = dynamic_cast<Player*>(v.to_object());
        if (!side) continue;
        if (WarPlayer* w = war_side(v)) w->activatePlayerTactic = false;
        has_enemy = has_enemy || ref->isEnemyOf(side);
        if (auto* a = dynamic_cast<MapTacticalModel_Army*>(get_node(side->get_name()))) a->addUnitsFromPlayer(side);
    }
    // With nobody hostile to the reference, it and each other side become enemies of one another.
    // With A as reference among A, B and C, the pairs A-B and A-C change while B-C is left alone.
    if (has_enemy) return;
    for (const Variant& v : list)
        if (auto* side = dynamic_cast<Player*>(v.to_object()); side && side != ref) {
            ref->setEnemy(side);
            side->setEnemy(ref);
        }
}

void MapTacticalModel::finish_dual() {
    MapTacticalModel_Army *allied = army_of(alliedArmyNode), *enemy = army_of(enemyArmyNode);
    auto* a_owner = allied ? dynamic_cast<WarPlayer*>(allied->ownerPlayer.get()) : nullptr;
    auto* e_owner = enemy ? dynamic_cast<WarPlayer*>(enemy->ownerPlayer.get()) : nullptr;
    if (!a_owner || !e_owner) return;
    a_owner->activatePlayerTactic = e_owner->activatePlayerTactic = true;
    allied->updateCluster();
    enemy->updateCluster();
    for (WarPlayer* p : {a_owner, e_owner})
        for (int i = 0; i < 3; ++i)
            if (UnitGroup* w = p->wing(i)) w->update();
    // The army further north has its wing labels exchanged: its left is the map's east.
    MapTacticalModel_Army* marked =
        e_owner->wing(0)->positionCenter_row_col.x < a_owner->wing(0)->positionCenter_row_col.x ? enemy : allied;
    // Only the left wings' centre rows are compared: an enemy at row 5 against an allied army at
    // row 20 marks the enemy, and equal rows mark the allied army. The mark also makes the army's
    // update flip its tactic icons.
    marked->swap_armyPartition_labels = true;
    Node* left = marked->partition(0) ? marked->partition(0)->get_node("Label") : nullptr;
    Node* right = marked->partition(2) ? marked->partition(2)->get_node("Label") : nullptr;
    if (left && right) {
        const Variant t = left->get("text");
        left->set("text", right->get("text"));
        right->set("text", t);
    }
}

void MapTacticalModel::finish_per_side(const Array& list) {
    for (const Variant& v : list) {
        auto* side = dynamic_cast<Player*>(v.to_object());
        auto* a = side ? dynamic_cast<MapTacticalModel_Army*>(get_node(side->get_name())) : nullptr;
        if (!a) continue;
        auto* owner = dynamic_cast<WarPlayer*>(a->ownerPlayer.get());
        if (owner) owner->activatePlayerTactic = true;
        // Clustering must come before the wing updates, which would otherwise run on wings that
        // have no units yet.
        a->updateCluster();
        for (int i = 0; owner && i < 3; ++i)
            if (UnitGroup* w = owner->wing(i)) w->update();
    }
}

void MapTacticalModel::update() {
    if (AlliedEnemyDualPartition) {
        for (const mx::WeakRef<Node>* r : {&alliedArmyNode, &enemyArmyNode})
            if (MapTacticalModel_Army* a = army_of(*r)) a->update();
        return;
    }
    // Armies are found by the side's name, so renaming a side after init would cut its army off
    // from the refresh.
    for (const Variant& v : sides())
        if (auto* side = dynamic_cast<Node*>(v.to_object()))
            if (auto* a = dynamic_cast<MapTacticalModel_Army*>(get_node(side->get_name()))) a->update();
}
