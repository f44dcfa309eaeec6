// `Controller`: the human side of actor control, a child node of the actor it drives
// ("UnitController", "UnitController1" to "UnitController4"). It reads device 1 (the "ui_"
// actions merged with the on-screen joypad) or device 2 (the "ui2_" actions), stamps each
// press and limits how long it counts, can keep two human players' actors within half a
// screen height, and runs the command codes on its actor. The variants add the per-frame
// mapping of the buttons; `frameStep` is the step they share.
#pragma once

#include "engine/scene/Node.h"
#include "engine/core/MathTypes.h"

class ActorCore;

class Controller : public mx::Node {
    MX_CLASS(Controller, mx::Node)
public:
    enum attributeTypeEnum : int64_t {
        STOP = 0,
        MOVE_LEFT,
        MOVE_RIGHT,
        MOVE_UP,
        MOVE_DOWN,
        FIGHT,
        FIGHT2,
        JUMP,
        PICKUP_OBJECT,
        USE_OBJECT,
        DROP_OBJECT,
        DROP_ALL_OBJECTS,
        INTERACT_SPRITE,
    };
    // The eight buttons in the order of the flags of each device.
    enum Button { UP = 0, DOWN, LEFT, RIGHT, SELECT, FIGHT_BTN, FIGHT2_BTN, CANCEL, BUTTONS };

    bool disabled = false;
    int64_t device = 1;
    bool setCamera = true;
    bool limitMovementAccoringiToOtherHumanPlayer = false;
    int64_t press_up_timeout = -1, press_down_timeout = -1, press_left_timeout = -1, press_right_timeout = -1;
    int64_t press_select_timeout = 1, press_fight_timeout = 1, press_fight2_timeout = 1, press_cancel_timeout = 1;
    int64_t UI_LEFT = MOVE_LEFT, UI_RIGHT = MOVE_RIGHT, UI_UP = MOVE_UP, UI_DOWN = MOVE_DOWN;
    int64_t UI_FIGHT = FIGHT, UI_FIGHT2 = FIGHT2, UI_SEL = JUMP, UI_CANCEL = DROP_ALL_OBJECTS;

    mx::WeakRef<mx::Node> spriteToControl;
    // [device - 1][button]
    bool pressed[2][BUTTONS] = {};
    int64_t start_ms[2][BUTTONS] = {};
    mx::Vector2 ui_vector, ui2_vector;
    double ui_intensity = 1, ui2_intensity = 1;
    mx::WeakRef<mx::Node> screenMoveMax_Sprite;
    double screenMoveMaxFor2Players = 0;

    void choosePlayerSpriteToLimitMovements();
    void checkUiActionPressed();
    mx::Vector2 getUI_2DInputVector() const;
    mx::Vector3 getUI_3DInputVector() const;
    bool exec_ui_cmd(int64_t code, double delta);
    void spriteIsDead(mx::Node* sprite);

    // Whether the controller's own device holds the button (false for a device other than 1 or 2).
    bool held(Button b) const;
    bool anyDirectionHeld() const;
    ActorCore* actor() const;
    // The name of a command code, "" outside 0 to 12.
    static mx::String codeName(int64_t code);

    // The step the keyboard variants share; `map` runs one button's mapping and answers the
    // new requested flag (it receives the flag so far). `skipOneTimeAnimation` leaves out the
    // one-time-animation test.
    struct Mapping {
        virtual ~Mapping() = default;
        virtual void beforeInput(ActorCore&) {}
        virtual bool afterInput(ActorCore&, double, bool requested) { return requested; }
        virtual bool button(ActorCore& a, Button b, double delta, bool requested) = 0;
        bool skipOneTimeAnimation = false;
        bool skipDirections = false;  // set by afterInput for this frame
    };
    void frameStep(double delta, Mapping& m);
    // Whether the game's pause or end stops the keyboard controllers now.
    static bool gameStopped();


private:
    void _ready();
    int64_t timeoutOf(Button b) const;
    template <int64_t Controller::*M>
    int64_t getCode() const { return this->*M; }
    template <int64_t Controller::*M>
    void setCode(const mx::Variant& v);
};
