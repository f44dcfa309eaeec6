// The actor's registration, its ready and per-frame steps, the busy and freeze rules,
// selection, and its accessors and small commands.
#include "src/AppGames/Sprite.h"

#include "engine/core/Clock.h"
#include "engine/core/Print.h"
#include "engine/canvas/Node2D.h"
#include "engine/physics2d/CollisionShape2D.h"
#include "engine/physics2d/RayCast2D.h"
#include "engine/scene/SceneTree.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/SpriteShared.h"
#include "src/AppGames/SpriteSharedContacts.h"
#include "src/AppGames/Sprite_rules.h"
#include "src/AppGames/Sprite_support.h"
#include "src/global_var.h"

using namespace mx;
using namespace sprite_support;

// Registers the kinematic actor's class and gives it its ready step and its frame step, both of
// which hand the common part of the work to SpriteRules. The ready step finds the child nodes
// before anything that reads them, then takes the path planner from the map and joins the owner.
// In giveLife the plan steps (follow, move, path, attack) come first, and falling and committing
// follow outside their condition. The map is reached through map_typed, and the code here copes
// with its absence.
MX_REGISTER_CLASS(Sprite)

void Sprite::_bind(ClassBinder<Sprite>& b) {
    ActorCore::bind_shared(b);
    bind_body(b);
#define P(n) b.property(#n, &Sprite::n)
    P(rotation_dir); P(acceleration); P(gravity); P(orig_zindex);
#undef P
    // The child roles, read by name by controllers, screens and the war unit.
#define P(n) bind_field(b, #n, &ActorCore::n)
    // These fields are members of ActorCore, so they are bound through bind_field with an
    // ActorCore member pointer; members that Sprite itself declares belong in the list above.
    P(node_animatedSprite); P(node_animatedSprite2); P(node_animationPlayer); P(node_animationPlayer2);
    P(node_rayCast); P(node_collisionShape); P(node_label); P(node_labelSpeak); P(node_labelDamage);
    P(node_labelDamage_tween); P(node_particles2D); P(node_vehiclePassengerNode); P(node_image);
#undef P
#define M(n) b.method(#n, &Sprite::n)
    M(setDirectionVector);
    M(findPathWorld); M(actionFallForGravity); M(handleChangeLoc); M(getMovementFwdProjection);
    M(_move_and_collide_to_target); M(toStringManifest); M(stop_emitters);
    // A shared template outside the tree runs its ready step again to bind its children.
    M(_ready);
#undef M
    b.method_v("_move_to_target", [](Sprite& s, const Array& a) {
        // With fewer than two arguments nothing moves. The task is dropped and nil is returned, so
        // a caller by name cannot wait for the walk to end.
        if (a.size() >= 2) s._move_to_target(a[0].to_vector2(), a[1].to_vector2());
        return Variant();
    });
    b.signal("_on_AttackedBySprite", {"attacker"});
    b.ready(&Sprite::_ready);
    b.process(&Sprite::_process);
}

// ---- ready and per frame -----------------------------------------------------------------------

void Sprite::find_children() {
    global_var* gv = get_global_var();
    Node* main_pic = gv ? gv->configureGrfxNode(this) : get_node("AnimatedSpriteSheet");
    node_animatedSprite = main_pic;
    SpriteRules::find_common_children(*this);
    node_rayCast = get_node("RayCast2D");
    node_collisionShape = get_node("CollisionShape2D");
    node_tween = get_node("Tween");
    node_particles2D = get_node("Emitters/Particles2D");
    node_referenceRect = get_node("ReferenceRect");
    // The main picture stands in for a missing rectangle, so the field stays empty only when both
    // are absent.
    if (!node_referenceRect) node_referenceRect = main_pic;
    node_posDirRotating = get_node("PosDirRotatingNode");
    node_lookAroundArea = get_node("LookAroundArea");
}

void Sprite::_ready() {
    SpriteRules::ready_links(*this);
    find_children();
    keep_picture_scale();
    _speak(Variant());
    setBulletTypeScene(bulletTypeSceneObj);
    // Without a map, AI_Astar keeps the value it had.
    if (auto* m = map_typed()) AI_Astar = m->get_AI_Astar();
    SpriteRules::ready_common(*this);
    join_owner_on_ready();
    if (node_animatedSprite) _updateAnimatedSprite();
    SpriteRules::listen_to_deaths(*this);
}

void Sprite::join_owner_on_ready() { join_owner(map_typed()); }

void Sprite::_process(double delta) { SpriteRules::frame(*this, delta); }

void Sprite::giveLife(double delta) {
    if (!isAliveUnit()) return;
    global_var* gv = get_global_var();
    // Planning needs an actor free of one-time animations and, in a net game, one that this peer
    // handles. With no global_var the game counts as local.
    if (!isBusyForOneTimeAnimation() && (!gv || !gv->netGameMode || isNetworkHandledByMe())) {
        clock_lastAction_ms = Clock::system_time_msecs();
        actionFollowSprite(delta);
        actionMoveToTargetPos(delta);
        approachTargetLoc_followPathWorld(delta);
        actionAttackFkSprite(delta);
    }
    // A living actor may have freed itself in one of the plans above.
    if (!isAliveUnit() || !is_inside_tree()) return;
    // Reached by busy actors and by those another peer handles too, so they go on falling and
    // committing while their plan rests.
    actionFallForGravity(delta);
    actionCommit(delta);
}

// ---- selection -----------------------------------------------------------------------------------

// ---- accessors and small commands ----------------------------------------------------------------

Node* Sprite::owner_of(Node* actor) const { return sprite_shared::owner_of(actor); }

void Sprite::setDifficultyLevel(int64_t level) {
    difficulty_level = level;
    // The delay is derived from the level, so writing difficulty_level directly would leave the
    // old delay in force.
    timeDelay_lastActionAttack_ms = SpriteRules::attack_delay_ms(level);
}

String Sprite::toStringManifest() const { return SpriteRules::manifest(*this); }

// ---- helpers -------------------------------------------------------------------------------------

Map* Sprite::map_typed() const { return map_cast_.of(map); }

double Sprite::cell_width() const {
    const Map* m = map_typed();
    // Without a map a cell counts as 64 wide, so callers still get a usable width.
    return m ? m->get_cell_size().x : 64;
}
