// The timed behaviours: a child node of the actor it drives that, once every `timeTriggerMs`,
// decides what the actor does next and in between lets it carry that out.
// `Behavior_SpritePhysic` follows a named path or wanders; `Behavior_grid4D_Move` also attacks
// the nearest enemy in sight; `Behavior_sideView2D_jump` attacks, walks left or right at
// random and jumps toward a target a cell or more above or below. Their random targets come
// from the behaviour's own generator (`randomSeed`, -1: seeded at random), so a run repeats.
#pragma once

#include <random>

#include "engine/scene/Node.h"

class ActorCore;

class Behavior : public mx::Node {
    MX_CLASS(Behavior, mx::Node)
public:
    static constexpr int64_t TIME_TRIGGER_MS_DEFAULT = 1000;

    bool disabled = false;
    int64_t timeTriggerMs = TIME_TRIGGER_MS_DEFAULT;
    bool action_moveToRandomPos = true;
    int64_t action_moveToRandomPosCells = 1;
    mx::String action_moveToMapPath;
    bool action_attackEnemy = true;
    int64_t randomSeed = -1;

    mx::WeakRef<mx::Node> spriteToControl;
    int64_t clock_lastAction_ms = 0;
    mx::String lastAction_requested_label;

    Behavior();
    ActorCore* actor() const;

    // The actor's events: answered without effect.
    void _on_Collision(const mx::Variant& colliderType, const mx::Variant& collider, const mx::Variant& where);
    void _on_ChangeLoc(const mx::Variant& pos_last, const mx::Variant& newPos);
    void _on_AttackedBySprite(mx::Node* attacker);
    void _on_UseObject(mx::Node* obj);
    void _on_SpriteTeacher__on_UseObject(mx::Node* obj);
    void _on_LookAround_In(mx::Node* body);
    void _on_LookAround_Out(mx::Node* body);

protected:
    // The decision; answers the new requested flag.
    virtual bool decide(ActorCore& a, double delta, bool requested) = 0;
    virtual bool showsDebugSpeech() const { return true; }
    // Wander range in pixels, and the map's cell size.
    mx::Vector2 cellSize(ActorCore& a) const;
    // Seeds the actor's draw from the behaviour's generator, so the same seed walks the same way.
    void seedDraw();
    bool followPath(ActorCore& a, bool requested);
    void wander(ActorCore& a);
    mx::Node* findEnemy(ActorCore& a);

    void _ready();
    void _process(double delta);

private:
    std::mt19937 rng_;
    bool seeded_ = false;
};
