// One army: gathering a side's mobile units, the commanding side, the split into three wings
// by k-means over the units' cells, and the panels with their tactic icons.
#include "src/AppGames/Bellatrox/MapTacticalModel_Army.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/audio/ResourcePreloader.h"
#include "src/AppGames/Bellatrox/MapTacticalModel_ArmyPartition.h"
#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/Bellatrox/WarPlayer.h"
#include "src/AppGames/MapCell.h"
#include "src/Singletons.h"
#include "src/global_var.h"
#include "src/lib/Lib_math.h"

using mx::Array;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;

// Turns the units of one or more sides into a single army with a commanding side and three wings.
// Sides are added one by one, each filling the parallel arrays units and data_2D and possibly
// taking over command; updateCluster then sorts the units into the commander's wing groups, and
// update refreshes the panels that show those groups. Index 0, 1 and 2 mean left, centre and right
// throughout, for panels, wings, cluster seeds and icon names alike, so their order must be
// changed together.
MX_REGISTER_CLASS(MapTacticalModel_Army)

void MapTacticalModel_Army::_bind(mx::ClassBinder<MapTacticalModel_Army>& b) {
#define P(n) b.property(#n, &MapTacticalModel_Army::n)
#define M(n) b.method(#n, &MapTacticalModel_Army::n)
    P(map); P(ownerPlayer); P(armyPartition_LeftWing); P(armyPartition_Center); P(armyPartition_RightWing);
    P(units); P(data_2D); P(Row_avg_min_max); P(Col_avg_min_max); P(swap_armyPartition_labels); P(lastTacticToUse);
    M(addUnitsFromPlayer); M(setOwnerPlayer); M(updateCluster); M(update); M(toString); M(clear);
#undef P
#undef M
    b.ready(&MapTacticalModel_Army::_ready);
}

void MapTacticalModel_Army::_ready() {
    if (global_var* g = get_global_var()) map = g->map.get();
    armyPartition_LeftWing = get_node("LeftWing");
    armyPartition_Center = get_node("Center");
    armyPartition_RightWing = get_node("RightWing");
}

// Gives null for an index outside 0 to 2 as well as for a missing panel, so callers test the
// result.
MapTacticalModel_ArmyPartition* MapTacticalModel_Army::partition(int index) const {
    const mx::WeakRef<Node>* refs[3] = {&armyPartition_LeftWing, &armyPartition_Center, &armyPartition_RightWing};
    return index >= 0 && index < 3 ? dynamic_cast<MapTacticalModel_ArmyPartition*>(refs[index]->get()) : nullptr;
}

// The penetration tactic on panel 2, for example, gives "Button_Tactic_PenetrationAttack_R".
String MapTacticalModel_Army::iconName(const String& tactic, int panel) {
    static const char* suffix[3] = {"_L", "_C", "_R"};
    String stem;
    if (tactic == WarPlayer::TACTIC_FRONTAL_ATTACK) stem = "Button_Tactic_FrontalAttack";
    else if (tactic == WarPlayer::TACTIC_FLANK_ATTACK_LEFT) stem = "Button_Tactic_LeftAttack";
    else if (tactic == WarPlayer::TACTIC_FLANK_ATTACK_RIGHT) stem = "Button_Tactic_RightAttack";
    else if (tactic == WarPlayer::TACTIC_PENETRATION) stem = "Button_Tactic_PenetrationAttack";
    if (stem.empty() || panel < 0 || panel > 2) return "";
    return stem + suffix[panel];
}

void MapTacticalModel_Army::clear() {
    units.clear();
    data_2D.clear();
    Row_avg_min_max = Col_avg_min_max = Variant();
    // The flag has to be dropped while the owner is still known; after the reset below the side
    // could no longer be reached.
    if (auto* owner = dynamic_cast<WarPlayer*>(ownerPlayer.get())) owner->activatePlayerTactic = false;
    ownerPlayer.reset();
    swap_armyPartition_labels = false;
    lastTacticToUse = Variant();
}

// ---- gathering -----------------------------------------------------------------------------

void MapTacticalModel_Army::addUnitsFromPlayer(Node* player) {
    auto* side = dynamic_cast<Player*>(player);
    if (!side) return;
    // The map may not have been set when _ready ran, so it is looked up again here. Without a
    // WarMap no unit is gathered, though the side can still take command.
    if (!map.get())
        if (global_var* g = get_global_var()) map = g->map.get();
    auto* m = dynamic_cast<WarMap*>(map.get());
    for (const Variant& v : side->unitsAtCommand) {
        auto* u = m ? dynamic_cast<Unit*>(v.to_object()) : nullptr;
        if (!u || u->isStaticUnit()) continue;
        // The unit's cell (its getLoc), read straight from the grid.
        const Vector2 at = m->world_to_map(u->get_position());
        if (!m->isValidMapCell(int64_t(at.y), int64_t(at.x))) continue;
        units.push_back(v);
        // The grid gives x as column and y as row, and they are stored the other way round: a unit
        // at column 7, row 3 becomes (3, 7). Both arrays grow together because updateCluster
        // matches them by index.
        data_2D.push_back(Vector2(double(int64_t(at.y)), double(int64_t(at.x))));
    }
    // The first side takes command, and a side whose getCpu is false takes it from whoever holds
    // it. A CPU side replaces only another CPU side with fewer units at command: 12 units beat 10,
    // but 50 do not displace a side that is not CPU.
    auto* owner = dynamic_cast<Player*>(ownerPlayer.get());
    if (!owner || !side->getCpu() || (owner->getCpu() && owner->unitsAtCommand.size() < side->unitsAtCommand.size()))
        setOwnerPlayer(side);
}

void MapTacticalModel_Army::setOwnerPlayer(Node* player) {
    // The old side is switched off before the new one is switched on, so that naming the same side
    // again leaves it active.
    if (auto* old = dynamic_cast<WarPlayer*>(ownerPlayer.get())) old->activatePlayerTactic = false;
    auto* side = dynamic_cast<WarPlayer*>(player);
    ownerPlayer = player;
    if (side) side->activatePlayerTactic = true;
    const Variant flag = WarMap::flagTextureOf(player);
    for (int i = 0; i < 3; ++i) {
        MapTacticalModel_ArmyPartition* p = partition(i);
        if (!p) continue;
        // The panel shares the side's wing group. A commander that is not a WarPlayer leaves it
        // null, and the panel then hides itself on its next update.
        p->unitGroup = side ? side->wingRef(i) : nullptr;
        p->ownerPlayer = player;
        if (Node* f = p->get_node("PlayerFlag"); f && !flag.is_nil()) f->set("texture", flag);
    }
    // Forgetting the shown tactic makes the next update set the icons again, even if the new
    // commander uses the same tactic.
    lastTacticToUse = Variant();
}

// ---- clustering ----------------------------------------------------------------------------

void MapTacticalModel_Army::updateCluster() {
    if (data_2D.empty()) return;
    // The (average, minimum, maximum) of the rows and of the columns, in one pass.
    double sum_r = 0, sum_c = 0, min_r = 0, max_r = 0, min_c = 0, max_c = 0;
    for (int i = 0; i < data_2D.size(); ++i) {
        const Vector2 p = data_2D[i].to_vector2();
        // The bounds start from the first point; starting from 0 would hold every minimum at 0 on
        // a map whose rows and columns count up from there.
        if (i == 0) min_r = max_r = p.x, min_c = max_c = p.y;
        min_r = std::min(min_r, p.x), max_r = std::max(max_r, p.x);
        min_c = std::min(min_c, p.y), max_c = std::max(max_c, p.y);
        sum_r += p.x, sum_c += p.y;
    }
    const double n = double(data_2D.size());
    Row_avg_min_max = Array{sum_r / n, min_r, max_r};
    Col_avg_min_max = Array{sum_c / n, min_c, max_c};
    // The seeds lie on the middle row at one, two and three quarters of the column range: columns
    // 10 to 30 give 15, 20 and 25. Running from low to high columns, they start cluster 0 as the
    // left wing and cluster 2 as the right.
    const double row_step = (max_r - min_r) / 4, col_step = (max_c - min_c) / 4;
    const double mid_row = min_r + 2 * row_step;
    const Array seeds{Vector2(mid_row, min_c + col_step), Vector2(mid_row, min_c + 2 * col_step),
                      Vector2(mid_row, min_c + 3 * col_step)};
    const Array result = math()->calcClusteringKmeans(data_2D, 3, seeds);
    // The second element holds one cluster index per point. If it is missing, the array stays
    // empty and no unit is placed.
    const Array assignment = result.size() > 1 ? result[1].to_array() : Array();
    auto* owner = dynamic_cast<WarPlayer*>(ownerPlayer.get());
    // The bounds above are stored even without a commander, but there are then no wings to fill.
    if (!owner) return;
    // A unit is in one wing only, also when the clustering runs again: units the wings hold
    // already and later repeats in the army's own list are left out (sorted ids, no per-unit
    // allocation).
    std::vector<mx::ObjectID> held;
    for (int k = 0; k < 3; ++k)
        if (UnitGroup* w = owner->wing(k))
            for (const Variant& v : w->units) held.push_back(v.object_id());
    std::sort(held.begin(), held.end());
    std::vector<std::pair<mx::ObjectID, int>> order;
    order.reserve(size_t(units.size()));
    for (int i = 0; i < units.size(); ++i) order.push_back({units[i].object_id(), i});
    std::sort(order.begin(), order.end());
    std::vector<bool> repeat(size_t(units.size()), false);
    // Pairs sort by id and then by index, so the earliest entry of a unit is kept. Ids 7, 9, 7
    // sort to (7,0), (7,2), (9,1), and index 2 is marked as the repeat.
    for (size_t k = 1; k < order.size(); ++k)
        if (order[k].first == order[k - 1].first) repeat[size_t(order[k].second)] = true;
    for (int i = 0; i < units.size() && i < assignment.size(); ++i) {
        UnitGroup* w = owner->wing(int(assignment[i].to_int()));
        if (!w || repeat[size_t(i)] || !units[i].to_object() ||
            std::binary_search(held.begin(), held.end(), units[i].object_id()))
            continue;
        // Wings are only added to here: a unit already held stays in its wing even if the new
        // clustering would put it elsewhere.
        w->units.push_back(units[i]);
    }
}

// ---- refresh -------------------------------------------------------------------------------

void MapTacticalModel_Army::update() {
    for (int i = 0; i < 3; ++i)
        if (MapTacticalModel_ArmyPartition* p = partition(i)) p->update();
    auto* owner = dynamic_cast<WarPlayer*>(ownerPlayer.get());
    // Textures are set only when the tactic differs from the last one shown; a side with no tactic
    // yet leaves the icons alone.
    if (owner && !owner->tacticToUse.is_nil() && !(owner->tacticToUse == lastTacticToUse)) {
        lastTacticToUse = owner->tacticToUse;
        auto* cache = dynamic_cast<mx::ResourcePreloader*>(get_node("ResourcePreloader"));
        for (int i = 0; i < 3; ++i) {
            const String name = iconName(mx::str(owner->tacticToUse), i);
            MapTacticalModel_ArmyPartition* p = partition(i);
            mx::Control* pic = p ? p->icon() : nullptr;
            if (name.empty() || !pic || !cache || !cache->has_resource(name)) continue;
            pic->set("texture", Variant(std::static_pointer_cast<mx::Object>(cache->get_resource(name))));
        }
    }
    MapTacticalModel_ArmyPartition* centre = partition(1);
    mx::Control* centre_icon = centre ? centre->icon() : nullptr;
    // The centre icon's positive y scale stands for "not flipped yet" for all three, so repeated
    // updates do not turn the icons back and forth.
    if (swap_armyPartition_labels && centre_icon && centre_icon->get_scale().y > 0)
        for (int i = 0; i < 3; ++i)
            if (mx::Control* pic = partition(i) ? partition(i)->icon() : nullptr) {
                // With the pivot at half the size, the icon is mirrored about its own middle
                // instead of moving off its place.
                pic->set_pivot_offset(pic->get_size() / 2.0);
                pic->set_scale(Vector2(pic->get_scale().x, -pic->get_scale().y));
            }
}

String MapTacticalModel_Army::toString() const {
    String s = get_name() + "(";
    for (int i = 0; i < 3; ++i) {
        if (i) s += ",";
        MapTacticalModel_ArmyPartition* p = partition(i);
        s += p ? p->toString() : String("NULL");
    }
    Node* owner = ownerPlayer.get();
    return s + "): units=" + std::to_string(units.size()) + " player owner=" + (owner ? owner->get_name() : String("NULL"));
}
