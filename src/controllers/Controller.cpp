// The controller base: its settings, the two devices with the joypad merged into the first,
// the press stamps and timeouts, the leash, the command codes, the input vectors, parking on
// the actor's death and the frame step of the keyboard variants.
#include "src/controllers/Controller.h"

#include "engine/core/Clock.h"
#include "engine/core/Print.h"
#include "engine/input/Input.h"
#include "scenes/UI/TouchScreen/joypad_controller/JoypadButtons.h"
#include "scenes/UI/TouchScreen/joypad_controller/JoypadController.h"
#include "scenes/UI/UiWidgetSupport.h"
#include "src/AppGames/ActorCore.h"
#include "src/global_var.h"

using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;

namespace {

// Reads two input devices into one table of held buttons and turns them into actions of the driven
// actor. A frame step polls the devices, filters the presses by leash and timeout, then hands each
// held button to a mapping, which can run a configured command code through exec_ui_cmd. The
// answers decide whether the actor falls back to idling. The filters work on the table itself, so
// later readers, such as the input vectors, see only the presses that passed.
const char* const CODE_NAMES[] = {"STOP",          "MOVE_LEFT",  "MOVE_RIGHT",     "MOVE_UP",
                                  "MOVE_DOWN",     "FIGHT",      "FIGHT2",         "JUMP",
                                  "PICKUP_OBJECT", "USE_OBJECT", "DROP_OBJECT",    "DROP_ALL_OBJECTS",
                                  "INTERACT_SPRITE"};
// Must match the number of names above. A name's index is the code that setCode stores and
// exec_ui_cmd switches on, so the order matters too.
constexpr int64_t CODES = 13;

const char* const BUTTON_NAMES[] = {"up", "down", "left", "right", "select", "fight", "fight2", "cancel"};

// The action of a button of a device: "ui_up", "ui2_fight", ...
const String& action_name(int dev, int button) {
    static const auto names = [] {
        // Built once on the first call, so polling makes no new strings and the returned
        // references stay valid. For example, n[1][5] is "ui2_fight".
        std::array<std::array<String, Controller::BUTTONS>, 2> n;
        for (int d = 0; d < 2; ++d)
            for (int b = 0; b < Controller::BUTTONS; ++b) n[d][b] = String(d ? "ui2_" : "ui_") + BUTTON_NAMES[b];
        return n;
    }();
    return names[dev][button];
}

}  // namespace

MX_REGISTER_CLASS(Controller)
void Controller::_bind(mx::ClassBinder<Controller>& b) {
    b.property("disabled", &Controller::disabled);
    b.property("device", &Controller::device);
    b.property("setCamera", &Controller::setCamera);
    b.property("limitMovementAccoringiToOtherHumanPlayer", &Controller::limitMovementAccoringiToOtherHumanPlayer);
    b.property("press_up_timeout", &Controller::press_up_timeout);
    b.property("press_down_timeout", &Controller::press_down_timeout);
    b.property("press_left_timeout", &Controller::press_left_timeout);
    b.property("press_right_timeout", &Controller::press_right_timeout);
    b.property("press_select_timeout", &Controller::press_select_timeout);
    b.property("press_fight_timeout", &Controller::press_fight_timeout);
    b.property("press_fight2_timeout", &Controller::press_fight2_timeout);
    b.property("press_cancel_timeout", &Controller::press_cancel_timeout);
// The member pointer is a template argument, so one getter and one setter template serve all the
// code properties.
#define MX_CODE(name) \
    b.property(#name, &Controller::getCode<&Controller::name>, &Controller::setCode<&Controller::name>)
    MX_CODE(UI_LEFT);
    MX_CODE(UI_RIGHT);
    MX_CODE(UI_UP);
    MX_CODE(UI_DOWN);
    MX_CODE(UI_FIGHT);
    MX_CODE(UI_FIGHT2);
    MX_CODE(UI_SEL);
    MX_CODE(UI_CANCEL);
#undef MX_CODE
    b.property("spriteToControl", &Controller::spriteToControl);
    b.property("screenMoveMax_Sprite", &Controller::screenMoveMax_Sprite);
    b.property("screenMoveMaxFor2Players", &Controller::screenMoveMaxFor2Players);
    b.property("ui_vector", &Controller::ui_vector);
    b.property("ui2_vector", &Controller::ui2_vector);
    b.property("ui_intensity", &Controller::ui_intensity);
    b.property("ui2_intensity", &Controller::ui2_intensity);
    b.method("choosePlayerSpriteToLimitMovements", &Controller::choosePlayerSpriteToLimitMovements);
    b.method("checkUiActionPressed", &Controller::checkUiActionPressed);
    b.method("getUI_2DInputVector", &Controller::getUI_2DInputVector);
    b.method("getUI_3DInputVector", &Controller::getUI_3DInputVector);
    b.method("exec_ui_cmd", &Controller::exec_ui_cmd);
    b.method("spriteIsDead", &Controller::spriteIsDead);
    b.ready(&Controller::_ready);
}

template <int64_t Controller::*M>
void Controller::setCode(const Variant& v) {
    // Accepts a command name or a number. An unknown name keeps the old code, while a number is
    // stored unchecked; exec_ui_cmd does nothing for one it doesn't list.
    if (v.is_string()) {
        const String name = v.to_string();
        for (int64_t c = 0; c < CODES; ++c)
            if (name == CODE_NAMES[c]) {
                this->*M = c;
                return;
            }
        mx::print_line(get_name() + ": unknown command code " + name + ", keeping " + codeName(this->*M));
        return;
    }
    this->*M = v.to_int();
}

String Controller::codeName(int64_t code) { return code >= 0 && code < CODES ? String(CODE_NAMES[code]) : String(); }

ActorCore* Controller::actor() const { return ActorCore::of(spriteToControl.get()); }

void Controller::_ready() {
    Node* parent = get_parent();
    const String kind = ActorCore::kind_of(parent);
    // Under a parent of another kind nothing is driven, and frameStep returns early until
    // spriteToControl is set.
    spriteToControl = (kind == "Sprite" || kind == "Unit" || kind == "Object" || kind == "MapCell") ? parent : nullptr;
    global_var* gv = get_global_var();
    // Half the project's height: 1080 gives a leash of 540. Without the globals it is 0.
    screenMoveMaxFor2Players = gv ? gv->projectResolution.y / 2.0 : 0;
    if (gv && gv->gameSession.get()) ui_kit::join_dead_listeners(this);
}

void Controller::choosePlayerSpriteToLimitMovements() {
    screenMoveMax_Sprite = nullptr;
    if (!limitMovementAccoringiToOtherHumanPlayer) return;
    ActorCore* a = actor();
    Node* map = a ? dynamic_cast<Node*>(a->map.to_object()) : nullptr;
    if (!a || !map || !map->has_method("getPlayers")) return;
    Node* own = ActorCore::owner_of(a->node());
    for (const Variant& pv : map->call("getPlayers").to_array()) {
        Node* p = dynamic_cast<Node*>(pv.to_object());
        // Skips this actor's own player, computer players and entries without a "cpu" property.
        if (!p || p == own || !p->has_property("cpu") || p->get("cpu").to_bool()) continue;
        const mx::Array units = p->has_property("unitsAtCommand") ? p->get("unitsAtCommand").to_array() : mx::Array();
        // The loop does not stop at a match, so with several other human players the first unit of
        // the last one becomes the leash.
        if (units.size() > 0) screenMoveMax_Sprite = dynamic_cast<Node*>(units[0].to_object());
    }
    if (Node* l = screenMoveMax_Sprite.get()) mx::print_line(get_name() + ": leash actor " + l->get_name());
}

// Devices are numbered from 1 but stored from 0; another device number reads as nothing held.
bool Controller::held(Button b) const { return (device == 1 || device == 2) && pressed[device - 1][b]; }

bool Controller::anyDirectionHeld() const { return held(UP) || held(DOWN) || held(LEFT) || held(RIGHT); }

int64_t Controller::timeoutOf(Button b) const {
    const int64_t t[] = {press_up_timeout,     press_down_timeout,  press_left_timeout,   press_right_timeout,
                         press_select_timeout, press_fight_timeout, press_fight2_timeout, press_cancel_timeout};
    return t[b];
}

// Rebuilds the table on each call, and the order counts: raw actions, the on-screen controls
// merged into the first device, the leash, the press stamps, then the timeouts. The stamps must
// see the state before timeouts clear it, or an expired press would look released and start afresh
// on the next call.
void Controller::checkUiActionPressed() {
    mx::Input* in = mx::Input::get_singleton();
    global_var* gv = get_global_var();
    ui_vector = Vector2();
    ui_intensity = 1;
    for (int b = 0; b < BUTTONS; ++b) pressed[0][b] = in->is_action_pressed(action_name(0, b));
    auto* stick = dynamic_cast<JoypadController*>(gv ? gv->JoypadController.get() : nullptr);
    if (stick && !stick->disabled) {
        pressed[0][UP] = pressed[0][UP] || stick->ui_up;
        pressed[0][DOWN] = pressed[0][DOWN] || stick->ui_down;
        pressed[0][LEFT] = pressed[0][LEFT] || stick->ui_left;
        pressed[0][RIGHT] = pressed[0][RIGHT] || stick->ui_right;
        // At rest the stick keeps the zero vector and intensity 1.
        const Vector2 v = stick->getVect();
        if (v != Vector2()) {
            ui_vector = v;
            ui_intensity = stick->getIntensity();
        }
    }
    auto* pad = dynamic_cast<JoypadButtons*>(gv ? gv->JoypadButtons.get() : nullptr);
    if (pad && !pad->disabled) {
        pressed[0][SELECT] = pressed[0][SELECT] || pad->button_Y_pressed;
        pressed[0][FIGHT_BTN] = pressed[0][FIGHT_BTN] || pad->button_X_pressed;
        pressed[0][FIGHT2_BTN] = pressed[0][FIGHT2_BTN] || pad->button_A_pressed;
    }
    ui2_vector = Vector2();
    ui2_intensity = 1;
    for (int b = 0; b < BUTTONS; ++b) pressed[1][b] = in->is_action_pressed(action_name(1, b));

    // The leash: a move that would widen the distance beyond the limit is cleared on both devices.
    Node* leash = screenMoveMax_Sprite.get();
    ActorCore* a = actor();
    ActorCore* other = ActorCore::of(leash);
    if (limitMovementAccoringiToOtherHumanPlayer && anyDirectionHeld() && a && other && other->isAliveUnit()) {
        // Points from this actor to the other, so the directions away from the other are the ones
        // cleared. With this actor at (0, 0), the other at (600, 100) and a limit of 540, LEFT and
        // UP go, while RIGHT and DOWN still work. A part of exactly 0 counts as negative.
        const Vector2 d = other->position_value().to_vector2() - a->position_value().to_vector2();
        if (d.length() > screenMoveMaxFor2Players) {
            const int xb = d.x > 0 ? LEFT : RIGHT, yb = d.y > 0 ? UP : DOWN;
            for (auto& dev : pressed) dev[xb] = dev[yb] = false;
        }
    }

    const int64_t now = mx::Clock::system_time_msecs();
    for (int d = 0; d < 2; ++d)
        for (int b = 0; b < BUTTONS; ++b) {
            // A stamp of -1 means not pressed. A button cleared by the leash loses its stamp, so
            // its timeout starts over once the leash lets it through.
            if (pressed[d][b] && start_ms[d][b] == -1) start_ms[d][b] = now;
            if (!pressed[d][b] && start_ms[d][b] != -1) start_ms[d][b] = -1;
        }
    for (int d = 0; d < 2; ++d)
        for (int b = 0; b < BUTTONS; ++b) {
            const int64_t t = timeoutOf(Button(b));
            // An expired press stays off until the button is let go, because its stamp remains.
            // With a timeout of 200 and a stamp of 1000, it reads as held up to 1199 and as up
            // from 1200. A timeout of -1 never expires; 0 blocks the button at once.
            if (pressed[d][b] && t != -1 && now - start_ms[d][b] >= t) pressed[d][b] = false;
        }
}

// Opposite directions cancel out, and diagonals are not normalised: UP with RIGHT gives (1, -1),
// about 1.41 long.
Vector2 Controller::getUI_2DInputVector() const {
    Vector2 v;
    if (!anyDirectionHeld()) return v;
    if (held(UP)) v += Vector2(0, -1);
    if (held(DOWN)) v += Vector2(0, 1);
    if (held(LEFT)) v += Vector2(-1, 0);
    if (held(RIGHT)) v += Vector2(1, 0);
    return v;
}

mx::Vector3 Controller::getUI_3DInputVector() const {
    mx::Vector3 v;
    if (!anyDirectionHeld()) return v;
    // Up and down go to Z here, so the vector lies in the ground plane.
    if (held(UP)) v += mx::Vector3(0, 0, -1);
    if (held(DOWN)) v += mx::Vector3(0, 0, 1);
    if (held(LEFT)) v += mx::Vector3(-1, 0, 0);
    if (held(RIGHT)) v += mx::Vector3(1, 0, 0);
    return v;
}

// The result tells frameStep whether something was requested: false lets the actor idle. Without
// an actor, and for codes that do not move, fight or jump, it is true.
bool Controller::exec_ui_cmd(int64_t code, double delta) {
    ActorCore* a = actor();
    if (!a) return true;
    Node* collider = dynamic_cast<Node*>(a->last_collider.to_object());
    switch (code) {
        case STOP: a->freeFromBusyStatus(); return true;
        case MOVE_LEFT: return a->actionMoveLeft(delta);
        case MOVE_RIGHT: return a->actionMoveRight(delta);
        case MOVE_UP: return a->actionMoveUp(delta);
        case MOVE_DOWN: return a->actionMoveDown(delta);
        case FIGHT: return a->actionAttack(delta);
        case FIGHT2: return a->actionAttack2(delta);
        case JUMP: return a->actionJump(delta);
        case PICKUP_OBJECT:
            if (ActorCore::kind_of(collider) == "Object") a->actionPickupObject(collider);
            return true;
        case USE_OBJECT:
            if (ActorCore::kind_of(collider) == "Object") a->actionUseObject(collider);
            return true;
        case DROP_OBJECT: return true;
        case DROP_ALL_OBJECTS: a->actionDropAllObjects(); return true;
        case INTERACT_SPRITE:
            // A vehicle interacts with each actor among its seat node's children; another actor
            // only with the "Sprite" it last collided with. The other side is frozen for 1000 ms
            // before the interaction starts.
            if (a->isVehicle) {
                if (Node* seats = a->node_vehiclePassengerNode.get())
                    for (Node* p : seats->get_children())
                        if (ActorCore* passenger = ActorCore::of(p)) {
                            passenger->freezeForMs(1000);
                            a->actionInteractSprite(p);
                        }
            } else if (ActorCore* other = ActorCore::of(collider); other && ActorCore::kind_of(collider) == "Sprite") {
                other->freezeForMs(1000);
                a->actionInteractSprite(collider);
            }
            return true;
        default: return true;
    }
}

// The two checks are independent, as the dead node may be the leash, the driven actor or neither.
void Controller::spriteIsDead(Node* sprite) {
    if (!sprite) return;
    global_var* gv = get_global_var();
    if (sprite == screenMoveMax_Sprite.get()) {
        screenMoveMax_Sprite = nullptr;
        Node* cam = gv ? gv->current_camera.get() : nullptr;
        // With the leash gone, the camera goes to the driven actor and keeps its current zoom if
        // it has one.
        if (Node* driven = spriteToControl.get(); driven && cam)
            gv->setCamera(driven, cam->has_property("zoom") ? cam->get("zoom") : Variant());
    }
    if (sprite == spriteToControl.get()) {
        spriteToControl = nullptr;
        Node* holder = gv ? gv->unitNodeContainer.get() : nullptr;
        if (holder && get_parent() != holder) {
            // Leaves the old parent before joining the container, so the controller no longer
            // hangs under the actor it drove. Without a container it stays where it is.
            if (Node* p = get_parent()) p->remove_child(this);
            holder->add_child(this);
        }
    }
}

bool Controller::gameStopped() {
    global_var* gv = get_global_var();
    return gv && (gv->GAME_PAUSE || gv->GAME_END);
}

// While the game is stopped or the actor is disabled or not alive, this returns before polling, so
// the table keeps its last state.
void Controller::frameStep(double delta, Mapping& m) {
    if (gameStopped() || disabled) return;
    ActorCore* a = actor();
    if (!a || a->disabled || !a->isAliveUnit()) return;
    if (!m.skipOneTimeAnimation && a->isBusyForOneTimeAnimation()) return;
    m.beforeInput(*a);
    checkUiActionPressed();
    // Cleared each frame before afterInput, which may set it to take over the directions itself.
    m.skipDirections = false;
    bool requested = m.afterInput(*a, delta, false);
    if (!m.skipDirections && anyDirectionHeld()) {
        requested = true;
        // Each call gets the answer so far and its result replaces it, so the last button handled
        // decides unless the mapping combines the two.
        for (Button b : {LEFT, RIGHT, UP, DOWN})
            if (held(b)) requested = m.button(*a, b, delta, requested);
    }
    if (held(CANCEL)) requested = m.button(*a, CANCEL, delta, requested);
    // Only one of these runs per frame, with SELECT before both fight buttons; CANCEL above runs
    // beside them.
    if (held(SELECT)) requested = m.button(*a, SELECT, delta, requested);
    else if (held(FIGHT_BTN)) requested = m.button(*a, FIGHT_BTN, delta, requested);
    else if (held(FIGHT2_BTN)) requested = m.button(*a, FIGHT2_BTN, delta, requested);
    // Idling needs both: nothing requested and an actor that isn't busy, so a running action is
    // not cut short.
    if (!requested && !a->isBusy()) a->actionIdle(delta);
}
