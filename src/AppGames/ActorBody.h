// `ActorBody<Body, V, M>`: the actor core over a body's kind of point `V` (mx::Vector2 or
// mx::Vector3) and map class `M`: the velocity and the facing, and the operations every body
// answers alike once the point and map types are known (the drive and the firing along a
// vector, contacts, the attack pursuit, the drop and the vehicle, the sight list of what came
// in, the nearest in sight, selection). A body class derives from it as
// `ActorBody<ItsClass, ItsVector, ItsMap>` beside its engine body and adds what differs.
//
// The definitions are in ActorBody.cpp, made there for the three bodies.
#pragma once

#include "src/AppGames/ActorCore.h"

template <class Body, class V, class M>
class ActorBody : public ActorCore {
public:
    explicit ActorBody(mx::Node* self) : ActorCore(self) {}

    V velocity_vec;
    V direction_vec;

    V getDirectionVector() const { return direction_vec; }
    bool isMoving() const override { return velocity_vec.length() > 0; }
    bool actionMoveAndModulateVelocity(V vec, double intensity, double delta);
    void fireBullet(const mx::Variant& bulletTypeScene_Class, mx::Node* attackedUnit, V destPosition);
    void fireBulletDirection(const mx::Variant& bulletTypeScene_Class, V direction);
    void handleCollision(mx::Node* collider, V where);

    void isAttackedBy(mx::Node* attacker) override;
    void actionAttackFkSprite(double delta) override;
    bool actionMoveToEnemy(double delta) override;
    void actionFireToSprite(mx::Node* sprite) override;
    bool actionDropObject(mx::Node* obj) override;
    void actionDropAllObjects() override;
    void actionInteractSprite(mx::Node* obj) override;
    void actionLookAround_In(mx::Node* obj) override;

    // The velocity, the facing and the operations above by name.
    static void bind_body(mx::ClassBinder<Body>& b) {
        b.property("velocity_vec", static_cast<V Body::*>(&ActorBody::velocity_vec));
        b.property("direction_vec", static_cast<V Body::*>(&ActorBody::direction_vec));
        b.method("getDirectionVector", static_cast<V (Body::*)() const>(&ActorBody::getDirectionVector));
        b.method("actionMoveAndModulateVelocity",
                 static_cast<bool (Body::*)(V, double, double)>(&ActorBody::actionMoveAndModulateVelocity));
        b.method("fireBullet",
                 static_cast<void (Body::*)(const mx::Variant&, mx::Node*, V)>(&ActorBody::fireBullet));
        b.method("fireBulletDirection",
                 static_cast<void (Body::*)(const mx::Variant&, V)>(&ActorBody::fireBulletDirection));
        b.method("handleCollision", static_cast<void (Body::*)(mx::Node*, V)>(&ActorBody::handleCollision));
    }

protected:
    bool attack_with(const mx::String& action_name) override;
    mx::Node* nearest_in(const mx::Array& list, int64_t category, const mx::Variant& desc, bool living_only,
                         bool enemies_only) const override;

private:
    Body& body() { return static_cast<Body&>(*this); }
    const Body& body() const { return static_cast<const Body&>(*this); }
};
