// The timed behaviours' shared step: pause, actor checks, debug speech, the one-time
// animation postponing the decision, the period and idling; the path, wander and enemy steps.
#include "src/behaviors/Behavior.h"

#include <cstdlib>

#include "engine/core/Clock.h"
#include "engine/core/Print.h"
#include "engine/physics2d/KinematicBody2D.h"
#include "engine/tilemap/TileMap.h"
#include "scenes/UI/UiWidgetSupport.h"
#include "src/AppGames/ActorCore.h"
#include "src/AppGames/Sprite.h"
#include "src/global_var.h"

using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;

MX_REGISTER_CLASS(Behavior)
void Behavior::_bind(mx::ClassBinder<Behavior>& b) {
    b.property("disabled", &Behavior::disabled);
    b.property("timeTriggerMs", &Behavior::timeTriggerMs);
    b.property("action_moveToRandomPos", &Behavior::action_moveToRandomPos);
    b.property("action_moveToRandomPosCells", &Behavior::action_moveToRandomPosCells);
    b.property("action_moveToMapPath", &Behavior::action_moveToMapPath);
    b.property("action_attackEnemy", &Behavior::action_attackEnemy);
    b.property("randomSeed", &Behavior::randomSeed);
    b.property("spriteToControl", &Behavior::spriteToControl);
    b.property("clock_lastAction_ms", &Behavior::clock_lastAction_ms);
    b.property("lastAction_requested_label", &Behavior::lastAction_requested_label);
    b.method("_on_Collision", &Behavior::_on_Collision);
    b.method("_on_ChangeLoc", &Behavior::_on_ChangeLoc);
    b.method("_on_AttackedBySprite", &Behavior::_on_AttackedBySprite);
    b.method("_on_UseObject", &Behavior::_on_UseObject);
    b.method("_on_SpriteTeacher__on_UseObject", &Behavior::_on_SpriteTeacher__on_UseObject);
    b.method("_on_LookAround_In", &Behavior::_on_LookAround_In);
    b.method("_on_LookAround_Out", &Behavior::_on_LookAround_Out);
    b.ready(&Behavior::_ready);
    b.process(&Behavior::_process);
}

// The clock starts at construction, so the first decision comes once timeTriggerMs has passed, not
// on the first frame.
Behavior::Behavior() : clock_lastAction_ms(mx::Clock::system_time_msecs()) {}

// Looked up through the weak reference at every call. The result can be null, so _process tests it
// before passing the actor on by reference.
ActorCore* Behavior::actor() const { return ActorCore::of(spriteToControl.get()); }

void Behavior::_on_Collision(const Variant&, const Variant&, const Variant&) {}
void Behavior::_on_ChangeLoc(const Variant&, const Variant&) {}
void Behavior::_on_AttackedBySprite(Node*) {}
void Behavior::_on_UseObject(Node*) {}
void Behavior::_on_SpriteTeacher__on_UseObject(Node*) {}
void Behavior::_on_LookAround_In(Node*) {}
void Behavior::_on_LookAround_Out(Node*) {}

void Behavior::_ready() {
    spriteToControl = get_parent();
    // With a period of 0 the elapsed-time test in _process would pass on practically every frame,
    // so values below 1 fall back to the default.
    if (timeTriggerMs < 1) {
        mx::print_line(get_name() + ": timeTriggerMs " + String(std::to_string(timeTriggerMs)) + " below 1 ms, keeping " +
                       String(std::to_string(TIME_TRIGGER_MS_DEFAULT)));
        timeTriggerMs = TIME_TRIGGER_MS_DEFAULT;
    }
}

// When the actor's map is not a TileMap the size is 64 x 64, so a wander of 3 cells then covers
// 192 pixels.
Vector2 Behavior::cellSize(ActorCore& a) const {
    auto* map = dynamic_cast<mx::TileMap*>(a.map.to_object());
    return map ? map->get_cell_size() : Vector2(64, 64);
}

void Behavior::seedDraw() {
    // The generator is seeded at the first draw, not in the constructor, so a randomSeed set on
    // the node before then counts. Later changes to it have no effect.
    if (!seeded_) {
        rng_.seed(randomSeed >= 0 ? std::mt19937::result_type(randomSeed) : std::random_device{}());
        seeded_ = true;
    }
    // Each call takes the next number of the generator, so successive draws differ while the whole
    // sequence repeats for the same seed. std::srand sets state shared by the whole program, so
    // the actor's draw should follow directly.
    std::srand(unsigned(rng_()));
}

bool Behavior::followPath(ActorCore& a, bool requested) {
    // Without a path the caller's flag passes through unchanged. While the actor still holds a
    // list of target positions the answer is true, which keeps the path from being requested again
    // at each decision.
    if (action_moveToMapPath.empty()) return requested;
    if (!a.fkTargetListPos.is_nil()) return true;
    lastAction_requested_label = "action_moveToMapPath ";
    return a.actionMoveToMapNavigationPath(Variant(action_moveToMapPath)).to_bool();
}

void Behavior::wander(ActorCore& a) {
    lastAction_requested_label = "MoveToRandomPos ";
    seedDraw();
    a.actionMoveToRandomWorldPos(cellSize(a).x * double(action_moveToRandomPosCells));
}

Node* Behavior::findEnemy(ActorCore& a) {
    Node* target = dynamic_cast<Node*>(a.fkSpriteToAttack.to_object());
    // Null has two meanings here: the actor already has a living target, or the search found none.
    // A dead or freed target leads to a new search.
    if (target && ActorCore::alive(target)) return nullptr;
    return a.actionLookAround_FindSpriteEnemy();
}

void Behavior::_process(double delta) {
    global_var* gv = get_global_var();
    if (gv && (gv->GAME_PAUSE || gv->GAME_END)) return;
    ActorCore* a = actor();
    if (disabled || !a || a->disabled || !a->isAliveUnit()) return;
    if (showsDebugSpeech() && gv && gv->DEBUG) {
        String text = lastAction_requested_label;
        const String state = a->actionInProgress.is_nil() ? String() : a->actionInProgress.to_string();
        if (!state.empty()) text += ":[" + state + "]";
        if (!a->fkTargetPos.is_nil()) text += ":T";
        if (!a->fkTargetListPos.is_nil()) text += ":P";
        if (!a->fkSpriteToAttack.is_nil()) text += ":A";
        a->_speak(Variant(text));
    }
    bool requested = a->isBusy();
    const int64_t now = mx::Clock::system_time_msecs();
    if (a->isBusyForOneTimeAnimation()) {
        // Moving the clock on during the animation makes the next decision wait a full period
        // after it ends.
        clock_lastAction_ms = now;
        return;
    }
    if (now - clock_lastAction_ms >= timeTriggerMs) {
        // The clock takes the frame's time, not the due time. With a period of 1000, a decision
        // due at 6000 but made at 6016 is followed by one from 7016 on.
        clock_lastAction_ms = now;
        requested = decide(*a, delta, requested);
    }
    // Between decisions the flag is just the actor's busy state, so an actor with nothing to do
    // idles on those frames too.
    if (!requested) a->actionIdle(delta);
}
