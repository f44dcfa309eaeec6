// One army: gathering a side's mobile units, the commanding side, the split into three wings
// by k-means over the units' cells, and the panels with their tactic icons.
#include "src/AppGames/Bellatrox/MapTacticalModel_Army.h"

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

MapTacticalModel_ArmyPartition* MapTacticalModel_Army::partition(int index) const {
    const mx::WeakRef<Node>* refs[3] = {&armyPartition_LeftWing, &armyPartition_Center, &armyPartition_RightWing};
    return index >= 0 && index < 3 ? dynamic_cast<MapTacticalModel_ArmyPartition*>(refs[index]->get()) : nullptr;
}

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
    if (auto* owner = dynamic_cast<WarPlayer*>(ownerPlayer.get())) owner->activatePlayerTactic = false;
    ownerPlayer.reset();
    swap_armyPartition_labels = false;
    lastTacticToUse = Variant();
}

// ---- gathering -----------------------------------------------------------------------------

void MapTacticalModel_Army::addUnitsFromPlayer(Node* player) {
    auto* side = dynamic_cast<Player*>(player);
    if (!side) return;
    for (const Variant& v : side->unitsAtCommand) {
        auto* u = dynamic_cast<Unit*>(v.to_object());
        MapCell* at = u && !u->isStaticUnit() ? u->getLoc() : nullptr;
        if (!at || !at->row.is_num() || !at->col.is_num()) continue;
        units.push_back(Variant(u));
        data_2D.push_back(Vector2(double(at->row.to_int()), double(at->col.to_int())));
    }
    auto* owner = dynamic_cast<Player*>(ownerPlayer.get());
    if (!owner || !side->getCpu() || (owner->getCpu() && owner->unitsAtCommand.size() < side->unitsAtCommand.size()))
        setOwnerPlayer(side);
}

void MapTacticalModel_Army::setOwnerPlayer(Node* player) {
    if (auto* old = dynamic_cast<WarPlayer*>(ownerPlayer.get())) old->activatePlayerTactic = false;
    auto* side = dynamic_cast<WarPlayer*>(player);
    ownerPlayer = player;
    if (side) side->activatePlayerTactic = true;
    const Variant flag = WarMap::flagTextureOf(player);
    for (int i = 0; i < 3; ++i) {
        MapTacticalModel_ArmyPartition* p = partition(i);
        if (!p) continue;
        p->unitGroup = side ? side->wingRef(i) : nullptr;
        p->ownerPlayer = player;
        if (Node* f = p->get_node("PlayerFlag"); f && !flag.is_nil()) f->set("texture", flag);
    }
    lastTacticToUse = Variant();
}

// ---- clustering ----------------------------------------------------------------------------

void MapTacticalModel_Army::updateCluster() {
    if (data_2D.empty()) return;
    Lib_math* m = math();
    Row_avg_min_max = m->average_2D(data_2D, 0, 0, data_2D.size());
    Col_avg_min_max = m->average_2D(data_2D, 1, 0, data_2D.size());
    const Array rows = Row_avg_min_max.to_array(), cols = Col_avg_min_max.to_array();
    const double min_r = rows[1].to_real(), max_r = rows[2].to_real();
    const double min_c = cols[1].to_real(), max_c = cols[2].to_real();
    const double row_step = (max_r - min_r) / 4, col_step = (max_c - min_c) / 4;
    const double mid_row = min_r + 2 * row_step;
    const Array seeds{Vector2(mid_row, min_c + col_step), Vector2(mid_row, min_c + 2 * col_step),
                      Vector2(mid_row, min_c + 3 * col_step)};
    const Array result = m->calcClusteringKmeans(data_2D, 3, seeds);
    const Array assignment = result.size() > 1 ? result[1].to_array() : Array();
    auto* owner = dynamic_cast<WarPlayer*>(ownerPlayer.get());
    if (!owner) return;
    for (int i = 0; i < units.size() && i < assignment.size(); ++i) {
        Node* u = dynamic_cast<Node*>(units[i].to_object());
        UnitGroup* w = owner->wing(int(assignment[i].to_int()));
        if (!u || !w) continue;
        // A unit is in one wing only, also when the model is built again.
        bool held = false;
        for (int k = 0; k < 3; ++k) held = held || (owner->wing(k) && owner->wing(k)->containsUnit(u));
        if (!held) w->units.push_back(Variant(u));
    }
}

// ---- refresh -------------------------------------------------------------------------------

void MapTacticalModel_Army::update() {
    for (int i = 0; i < 3; ++i)
        if (MapTacticalModel_ArmyPartition* p = partition(i)) p->update();
    auto* owner = dynamic_cast<WarPlayer*>(ownerPlayer.get());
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
    if (swap_armyPartition_labels && centre_icon && centre_icon->get_scale().y > 0)
        for (int i = 0; i < 3; ++i)
            if (mx::Control* pic = partition(i) ? partition(i)->icon() : nullptr) {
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
