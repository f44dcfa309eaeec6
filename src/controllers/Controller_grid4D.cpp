// The top-down controller's mapping: every button through its command code, F and the
// on-screen stick ahead of the keys, and the inventory click selecting a carried item.
#include "src/controllers/Controller_grid4D.h"

#include "engine/core/Print.h"
#include "engine/input/Input.h"
#include "engine/input/Keys.h"
#include "src/AppGames/ActorCore.h"

// Turns buttons into configurable command codes for a top-down actor, and inventory clicks into a
// selection. `_process` hands a new mapping to `frameStep` each frame, so `skipDirections` starts
// out false each time and holds for one frame only. The bound event methods run outside that step.
MX_REGISTER_CLASS(Controller_grid4D)
void Controller_grid4D::_bind(mx::ClassBinder<Controller_grid4D>& b) {
    b.method("_on_Inventory__on_click", &Controller_grid4D::_on_Inventory__on_click);
    b.method("_on_UseObject", &Controller_grid4D::_on_UseObject);
    b.method("_on_DropObject", &Controller_grid4D::_on_DropObject);
    b.method("_on_ChangeLoc", &Controller_grid4D::_on_ChangeLoc);
    b.process(&Controller_grid4D::_process);
}

namespace {

struct Grid4D : Controller::Mapping {
    Controller& c;
    explicit Grid4D(Controller& ctrl) : c(ctrl) {}
    bool afterInput(ActorCore& a, double delta, bool requested) override {
        // This tests the key's state, not the moment of the press, so the drop is called again in
        // each frame F stays down.
        if (mx::Input::get_singleton()->is_key_pressed(mx::KEY_F)) {
            requested = true;
            a.actionDropAllObjects();
        }
        if (c.ui_vector != mx::Vector2()) {
            // Set so that the direction buttons do not move the actor a second time in a frame the
            // stick has already moved it.
            skipDirections = true;
            requested = a.node()->call("actionMoveAndModulateVelocity", c.ui_vector, c.ui_intensity, delta).to_bool();
        }
        return requested;
    }
    bool button(ActorCore&, Controller::Button b, double delta, bool) override {
        // The order must match the `Button` enum, since the button is the index: `SELECT` is 4 and
        // picks `UI_SEL`, which is `JUMP` (7) by default.
        const int64_t codes[] = {c.UI_UP, c.UI_DOWN, c.UI_LEFT, c.UI_RIGHT, c.UI_SEL, c.UI_FIGHT, c.UI_FIGHT2, c.UI_CANCEL};
        return c.exec_ui_cmd(codes[b], delta);
    }
};

}  // namespace

void Controller_grid4D::_process(double delta) {
    Grid4D m(*this);
    frameStep(delta, m);
}

void Controller_grid4D::_on_Inventory__on_click(mx::Node* obj) {
    ActorCore* a = actor();
    if (!a || !obj || ActorCore::item_sprite_owner(obj) != a->node()) return;
    if (a->objectBag.has(mx::Variant(static_cast<mx::Object*>(obj)))) a->actionSelectObject(obj);
}

void Controller_grid4D::_on_UseObject(mx::Node* obj) {
    if (obj) mx::print_line(get_name() + ": used " + obj->get_name());
}

void Controller_grid4D::_on_DropObject(mx::Node* obj) {
    if (obj) mx::print_line(get_name() + ": dropped " + obj->get_name());
}

void Controller_grid4D::_on_ChangeLoc(const mx::Variant&, const mx::Variant&) {}
