// `ActorBody<Body, V, M>`: the actor core over a body's kind of point `V` (mx::Vector2 or
// mx::Vector3) and map class `M`: the velocity and the facing, and the operations every body
// answers alike once the point and map types are known (the drive and the firing along a
// vector, contacts, the attack pursuit, the drop and the vehicle, the sight list of what came
// in, the nearest in sight, selection). A body class derives from it as
// `ActorBody<ItsClass, ItsVector, ItsMap>` (a 2D body as `ActorBody2D<ItsClass>`) beside its
// engine body and adds what differs.
//
// The definitions are in ActorBody.cpp, made there for the three bodies.
#pragma once

#include <type_traits>

#include "src/AppGames/ActorCore.h"

class Map;

template <class Body, class V, class M>
class ActorBody : public ActorCore {
public:
    explicit ActorBody(mx::Node* self) : ActorCore(self) {}

    V velocity_vec;
    V direction_vec;

    V getDirectionVector() const { return direction_vec; }
    // The place: the 2D body's position or the 3D body's global translation; set, it tells
    // the change of cell. The cell as (row, column) (and the level in 3D), and whether a point
    // lies in the reference box (the child "ReferenceRect"; false without one).
    V getPosition() const;
    void setPosition(V pos);
    V getLocMapPos() const;
    bool is_inside_bounds(V point) const;
    bool isMoving() const override { return velocity_vec.length() > 0; }
    bool actionMoveAndModulateVelocity(V vec, double intensity, double delta);
    void fireBullet(const mx::Variant& bulletTypeScene_Class, mx::Node* attackedUnit, V destPosition);
    void fireBulletDirection(const mx::Variant& bulletTypeScene_Class, V direction);
    virtual void handleCollision(mx::Node* collider, V where);

    void isAttackedBy(mx::Node* attacker) override;
    void actionAttackFkSprite(double delta) override;
    bool actionMoveToEnemy(double delta) override;
    void actionFireToSprite(mx::Node* sprite) override;
    bool actionDropObject(mx::Node* obj) override;
    void actionDropAllObjects() override;
    void actionInteractSprite(mx::Node* obj) override;
    void actionLookAround_In(mx::Node* obj) override;
    bool actionMoveToDirection(V dirVect);
    // What the rigid body does its own way.
    void _selectUnit(const mx::Variant& zoom) override;
    void _deselectUnit() override;
    void setTargetPos(const mx::Variant& pos) override;
    void setSpriteToAttack(const mx::Variant& sprite) override;

    // The place of a node as the body's kind of point (2D, or 3D with y upward; ActorBody.cpp).
    static V place_of(mx::Node* n);

    // The velocity, the facing and the operations above by name.
    static void bind_body(mx::ClassBinder<Body>& b) {
        constexpr auto cast = &ActorCore::cast_to<Body, ActorBody>;
        ActorCore::bind_property<ActorBody>(b, "velocity_vec", cast, &ActorBody::velocity_vec);
        ActorCore::bind_property<ActorBody>(b, "direction_vec", cast, &ActorBody::direction_vec);
        ActorCore::bind_verb<ActorBody>(b, "getDirectionVector", cast, &ActorBody::getDirectionVector);
        ActorCore::bind_verb<ActorBody>(b, "getPosition", cast, &ActorBody::getPosition);
        ActorCore::bind_verb<ActorBody>(b, "setPosition", cast, &ActorBody::setPosition);
        ActorCore::bind_verb<ActorBody>(b, "getLocMapPos", cast, &ActorBody::getLocMapPos);
        ActorCore::bind_verb<ActorBody>(b, "is_inside_bounds", cast, &ActorBody::is_inside_bounds);
        ActorCore::bind_verb<ActorBody>(b, "actionMoveAndModulateVelocity", cast,
                                        &ActorBody::actionMoveAndModulateVelocity);
        ActorCore::bind_verb<ActorBody>(b, "fireBullet", cast, &ActorBody::fireBullet);
        ActorCore::bind_verb<ActorBody>(b, "fireBulletDirection", cast, &ActorBody::fireBulletDirection);
        ActorCore::bind_verb<ActorBody>(b, "handleCollision", cast, &ActorBody::handleCollision);
        ActorCore::bind_verb<ActorBody>(b, "actionMoveToDirection", cast, &ActorBody::actionMoveToDirection);
    }

protected:
    // ---- the state over the body's map (ActorCore_state.cpp) --------------------------------
    // The state's keys from "rotation" to "visible", in that order.
    void put_points_and_owner(mx::Dictionary& d);
    // References to other actors in a restored state: each found by name on the map `m`; a
    // name no actor of the map has yet is kept as an actor of the same load made after this
    // one (the state still gives that name), looked up again until the actor's next frame.
    // `names` are the four values found in the state (nullptr: no such key), `keys` the four
    // REF_KEYS as the actor's own key values.
    void restore_refs(M* m, const mx::Variant* const (&names)[4], const mx::Variant* const (&keys)[4]);
    void restore_refs(M* m, const mx::Dictionary& d, const mx::Variant* const (&keys)[4]);
    void resolve_refs(M* m, const mx::Variant* const (&keys)[4], bool drop_unresolved);
    // The carried items of a restored state: each living item of the map of a name is picked
    // up (a carried one comes back from the states saved with the actor); nothing without names.
    void pickup_named(M* m, const mx::Variant* names);

    // When ready (ActorCore_life.cpp): an actor not yet among its owner's units joins them and
    // takes the owner's collision role (on its damage area when it has one, else on its body);
    // with a ray and a map, the ray then looks for every other player's actors.
    void join_owner(M* m);
    // One frame along the waypoint list from `pos` (ActorCore_move.cpp): a finished named line
    // is taken again; the body's `head(velocity, delta)` sets the walk toward the first point
    // and gives the frame's step; a reached point is dropped (with the cell change and, in a
    // network game, the state sent), and the last one raises `_on_PathFinished` and idles.
    void follow_waypoints(V pos, double delta, double (Body::*head)(V velocity, double delta));

    bool body_visible() const override;
    void set_body_visible(bool on) override;
    mx::Variant position_value() const override;
    void turn(int direction) override;
    bool attack_with(const mx::String& action_name) override;
    mx::Node* nearest_in(const mx::Array& list, int64_t category, const mx::Variant& desc, bool living_only,
                         bool enemies_only) const override;

private:
    Body& body() { return static_cast<Body&>(*this); }
    const Body& body() const { return static_cast<const Body&>(*this); }
    // Whether some actor of the map, living or dead, has that name.
    static bool names_an_actor(M* m, const mx::String& name);
    template <class... Args>
    bool fire_projectile(const mx::Variant& tmpl, const char* fire, bool& used_up, const Args&... args);
};

template <class Body, class V, class M>
V ActorBody<Body, V, M>::getPosition() const {
    if constexpr (std::is_same_v<V, mx::Vector3>) return body().get_global_translation();
    else return body().get_position();
}

// The two 2D bodies' shared part: "name((x, y))", the facing by the map's direction names,
// following, and the random moves on the map and along a platform. `Body::map_typed()` gives
// the body's map.
template <class Body>
class ActorBody2D : public ActorBody<Body, mx::Vector2, Map> {
public:
    explicit ActorBody2D(mx::Node* self) : ActorBody<Body, mx::Vector2, Map>(self) {}

    mx::String toString() const override;
    void setDirectionStr(const mx::String& dir) override;
    mx::String getDirectionStr() const override;
    void actionFollowSprite(double delta) override;
    bool actionMoveToRandomWorldPos(double rangePx) override;
    bool actionMoveToRandomPlatformPos(double rangePx);

    static void bind_body(mx::ClassBinder<Body>& b) {
        ActorBody<Body, mx::Vector2, Map>::bind_body(b);
        ActorCore::bind_verb<ActorBody2D>(b, "actionMoveToRandomPlatformPos", &ActorCore::cast_to<Body, ActorBody2D>,
                                          &ActorBody2D::actionMoveToRandomPlatformPos);
    }

protected:
    // The drive along x or y (ActorCore_move.cpp); it walks unless jumping.
    bool drive(bool horizontal, double value, const char* verb) override;
    // Entering another map cell (ActorCore_move.cpp): the events, the terrain rule (a denied
    // terrain sends the actor back) and the hide-on-enter rule of the terrain and wall layers.
    void change_cell(mx::Vector2 newPos, Map* m, mx::Node* session);
    // The main picture's first scale and drawing order, kept when ready (ActorCore_anim.cpp).
    void keep_picture_scale();
    // Before the animation branch (ActorCore_anim.cpp): the second picture takes the main
    // picture's visibility and, when it shows only its default, plays "Default_" and the
    // facing's suffix with the idle sound.
    void second_picture_default();

private:
    Body& body() { return static_cast<Body&>(*this); }
    const Body& body() const { return static_cast<const Body&>(*this); }
};
