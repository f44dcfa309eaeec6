// One wing's panel: follows its wing group's bounds and centre, and shows its strength.
#include "src/AppGames/Bellatrox/MapTacticalModel_ArmyPartition.h"

#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/MapCell.h"
#include "src/NodeVisibility.h"
#include "src/global_var.h"

using mx::String;
using mx::Vector2;

// Shows one wing as a box over the map, reading bounds, centre and strength from the wing group
// that the army assigns to it. Each update recomputes the box from the group, or hides the panel
// when there is nothing to show.
MX_REGISTER_CLASS(MapTacticalModel_ArmyPartition)

void MapTacticalModel_ArmyPartition::_bind(mx::ClassBinder<MapTacticalModel_ArmyPartition>& b) {
    // Goes through accessors because the shared pointer has to be converted to and from a Variant;
    // setting an object that is not a UnitGroup leaves the group null.
    b.property("unitGroup", &MapTacticalModel_ArmyPartition::get_unitGroup, &MapTacticalModel_ArmyPartition::set_unitGroup);
    b.property("ownerPlayer", &MapTacticalModel_ArmyPartition::ownerPlayer);
    b.property("map", &MapTacticalModel_ArmyPartition::map);
    b.method("getLoc", &MapTacticalModel_ArmyPartition::getLoc);
    b.method("update", &MapTacticalModel_ArmyPartition::update);
    b.method("toString", &MapTacticalModel_ArmyPartition::toString);
    b.ready(&MapTacticalModel_ArmyPartition::_ready);
}

void MapTacticalModel_ArmyPartition::_ready() {
    if (global_var* g = get_global_var()) map = g->map.get();
    if (Node* label = get_node("Label")) label->set("text", get_name());
}

mx::Control* MapTacticalModel_ArmyPartition::icon() const { return dynamic_cast<mx::Control*>(get_node("TacticIcon")); }

void MapTacticalModel_ArmyPartition::update() {
    if (!is_visible()) return;
    // Hiding is one-way here, because the check above then ends later updates; the model shows the
    // panel again when it is rebuilt.
    if (!unitGroup || unitGroup->size() == 0 || unitGroup->row_avg_min_max.is_nil()) {
        set_node_visible(this, false);
        return;
    }
    Vector2 cell{64, 64};
    if (auto* m = dynamic_cast<WarMap*>(map.get())) cell = m->get_cell_size();
    const Vector2 span = unitGroup->size_cells_row_col;
    // Spans are (row, column), so y gives the width. One is added to count both end cells: a
    // column span of 3 with 64-pixel cells makes 256 pixels.
    const Vector2 size{(span.y + 1) * cell.x, (span.x + 1) * cell.y};
    set_size(size);
    if (auto* back = dynamic_cast<mx::Control*>(get_node("Back"))) back->set_size(size);
    // The group's position is the middle of the box, so half the size is taken off to get the top
    // left corner.
    set_position(unitGroup->getPosition() - size / 2.0);
    if (Node* n = get_node("Label_NumUnits"))
        n->set("text", std::to_string(unitGroup->getStrenghtEvaluation()) + ":" + std::to_string(unitGroup->size()));
}

String MapTacticalModel_ArmyPartition::toString() const {
    MapCell* at = getLoc();
    return get_name() + "(" + (at ? at->toString() : String("NULL")) +
           "): units=" + std::to_string(unitGroup ? unitGroup->size() : 0);
}
