// The rigid-body controller's mapping: push or steer, fight pushes with the emitter on, and
// the inventory click using a carried projectile.
#include "src/controllers/Controller_SpritePhysic.h"

#include "engine/core/Print.h"
#include "src/AppGames/ActorCore.h"
#include "src/controllers/ControllerEmitters.h"
#include "src/global_var.h"

using mx::Node;
using mx::Variant;
using mx::Vector2;

namespace {

using B = Controller::Button;

// Moves a rigid-body actor from held buttons and handles clicks on the items it carries. Each
// frame `_process` builds a fresh mapping with the current steering setting and hands it to
// `frameStep`, and the mapping turns buttons into action calls on the actor. The emitter is state
// the steps share: `beforeInput` switches it off and the fight button switches it on again, so
// `beforeInput` has to come first. Inventory clicks arrive apart from the frame, through a method
// bound by name.
struct SpritePhysicMap : Controller::Mapping {
    bool steering;
    explicit SpritePhysicMap(bool s) : steering(s) {}
    void beforeInput(ActorCore& a) override { set_emitting(a.node_particles2D.get(), false); }
    bool button(ActorCore& a, B b, double delta, bool requested) override {
        switch (b) {
            case Controller::LEFT:
                if (!steering) return a.actionMoveLeft(delta);
                // Turning answers false whatever flag came in, while a sideways push hands back
                // the actor's own answer.
                a.actionRotateLeft(delta);
                return false;
            case Controller::RIGHT:
                if (!steering) return a.actionMoveRight(delta);
                a.actionRotateRight(delta);
                return false;
            case Controller::UP:
            case Controller::DOWN: return requested;
            case Controller::FIGHT_BTN:
                set_emitting(a.node_particles2D.get(), true);
                return a.actionMoveUp(delta);
            case Controller::FIGHT2_BTN: return a.actionMoveDown(delta);
            // They run no action here but still set the requested flag.
            default: return true;  // select, cancel
        }
    }
};

}  // namespace

MX_REGISTER_CLASS(Controller_SpritePhysic)
void Controller_SpritePhysic::_bind(mx::ClassBinder<Controller_SpritePhysic>& b) {
    b.property("control_left_right_steering", &Controller_SpritePhysic::control_left_right_steering);
    b.method("_on_Inventory__on_click", &Controller_SpritePhysic::_on_Inventory__on_click);
    b.method("_on_SpritePlayer1__on_UseObject", &Controller_SpritePhysic::_on_SpritePlayer1__on_UseObject);
    b.method("_on_SpritePlayer2__on_UseObject", &Controller_SpritePhysic::_on_SpritePlayer2__on_UseObject);
    b.method("_on_SpritePlayer1__on_ChangeLoc", &Controller_SpritePhysic::_on_SpritePlayer1__on_ChangeLoc);
    b.method("_on_SpritePlayer2__on_ChangeLoc", &Controller_SpritePhysic::_on_SpritePlayer2__on_ChangeLoc);
    b.process(&Controller_SpritePhysic::_process);
}

void Controller_SpritePhysic::_process(double delta) {
    SpritePhysicMap m(control_left_right_steering);
    frameStep(delta, m);
}

void Controller_SpritePhysic::_on_Inventory__on_click(Node* obj) {
    ActorCore* a = actor();
    // Only the actor that owns the item reacts; a click on another actor's item, or one while this
    // controller has no actor, ends here.
    if (!a || !obj || ActorCore::item_sprite_owner(obj) != a->node()) return;
    if (ActorCore::kind_of(obj) != "Bullet") {
        mx::print_line(get_name() + ": inventory click on " + obj->get_name());
        return;
    }
    // The bag is looked up by the object itself, so a projectile that is owned but not in the bag
    // is left alone.
    if (!a->objectBag.has(Variant(static_cast<mx::Object*>(obj)))) return;
    global_var* gv = get_global_var();
    // Without an inventory node, or with one that has no `remove`, only this step is skipped and
    // the item is still used.
    if (Node* inv = gv ? gv->inventory_node.get() : nullptr)
        if (inv->has_method("remove")) inv->call("remove", obj);
    a->actionUseObject(obj);
}

void Controller_SpritePhysic::_on_SpritePlayer1__on_UseObject(Node* obj) {
    if (obj) mx::print_line(get_name() + ": player 1 used " + obj->get_name());
}
void Controller_SpritePhysic::_on_SpritePlayer2__on_UseObject(Node* obj) {
    if (obj) mx::print_line(get_name() + ": player 2 used " + obj->get_name());
}
void Controller_SpritePhysic::_on_SpritePlayer1__on_ChangeLoc(const Variant&, const Variant&) {}
void Controller_SpritePhysic::_on_SpritePlayer2__on_ChangeLoc(const Variant&, const Variant&) {}
