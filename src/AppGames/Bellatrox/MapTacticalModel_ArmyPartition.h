// `MapTacticalModel_ArmyPartition`: one wing's panel over the war map: sized to the wing
// group's bounding box and centred on its centre cell, with the wing's name, its strength and
// unit count, the commanding side's flag and the tactic icon.
#pragma once

#include "engine/ui/Control.h"
#include "src/AppGames/Bellatrox/UnitGroup.h"

class MapTacticalModel_ArmyPartition : public mx::Control {
    MX_CLASS(MapTacticalModel_ArmyPartition, mx::Control)
public:
    mx::Ref<UnitGroup> unitGroup;
    mx::WeakRef<mx::Node> ownerPlayer, map;

    MapCell* getLoc() const { return unitGroup ? unitGroup->getLoc() : nullptr; }
    void update();
    mx::String toString() const;
    mx::String to_string() const override { return toString(); }

    // The tactic picture child.
    mx::Control* icon() const;

private:
    void _ready();
    mx::Variant get_unitGroup() const { return mx::Variant(std::static_pointer_cast<mx::Object>(unitGroup)); }
    void set_unitGroup(const mx::Variant& v) { unitGroup = std::dynamic_pointer_cast<UnitGroup>(v.to_shared_object()); }
};
