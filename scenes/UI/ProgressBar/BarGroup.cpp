// The bar group's handover of its binding to its bars.
#include "scenes/UI/ProgressBar/BarGroup.h"

#include "scenes/UI/ProgressBar/Bar.h"
#include "src/global_var.h"

using mx::Variant;

// On ready, derives one player, actor and custom node from its own parent and playerName, and
// writes them with the refresh period into each direct child that is a Bar. Later update calls are
// passed to those same children.
MX_REGISTER_CLASS(BarGroup)
void BarGroup::_bind(mx::ClassBinder<BarGroup>& b) {
    b.ready(&BarGroup::_ready);
    b.property("CLOCK_UPDATE_TIMEDELAY", &BarGroup::CLOCK_UPDATE_TIMEDELAY);
    b.property("playerName", &BarGroup::playerName);
    b.property("spriteName", &BarGroup::spriteName);
    b.method("update", &BarGroup::update);
}

// Runs after the child bars bound themselves (children are ready first) and replaces that.
void BarGroup::_ready() {
    Variant actor, custom, player;
    if (mx::Node* parent = get_parent()) {
        // A physics body as parent becomes the actor and any other parent the custom node, so at
        // least one of the two stays nil.
        if (parent->is_class("KinematicBody2D") || parent->is_class("RigidBody2D")) actor = Variant(parent);
        else custom = Variant(parent);
    }
    if (!playerName.empty()) {
        global_var* g = ui_kit::gv();
        player = ui_kit::call_if(g ? g->map.get() : nullptr, "getPlayerFromName", {playerName});
    }
    for (mx::Node* c : get_children()) {
        auto* bar = dynamic_cast<Bar*>(c);
        if (!bar) continue;
        // Assigned even when nil, which clears a binding the bar had found itself.
        bar->playerObj = player;
        bar->spriteObj = actor;
        bar->customNodeObj = custom;
        bar->CLOCK_UPDATE_TIMEDELAY = CLOCK_UPDATE_TIMEDELAY;
    }
}

void BarGroup::update() {
    for (mx::Node* c : get_children())
        if (auto* bar = dynamic_cast<Bar*>(c)) bar->update();
}
