// Collision objects: layers and masks, and the Box2D body built from the shape nodes.
#include "engine/physics2d/CollisionObject2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/physics2d/CollisionShape2D.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/physics2d/PolygonTools.h"
#include "engine/scene/SceneTree.h"

namespace mx {

// Ties a node to a Box2D body. Entering the tree adds the object to the world, _create_body()
// makes a body without fixtures, and _rebuild_shapes() fills it from the child shape nodes.
// Setters whose values end up in fixtures do not touch Box2D themselves: they call
// _shapes_changed(), which sets a dirty flag and tells the world. Fixtures point at tags owned by
// tags_, so the fixtures have to be destroyed before the tags. The body classes add collision
// exceptions and the surface values of static bodies.
MX_REGISTER_CLASS(CollisionObject2D)
MX_REGISTER_CLASS(PhysicsBody2D)
MX_REGISTER_CLASS(StaticBody2D)

bool check_finite(const Object* who, const char* what, Vector2 v) {
    if (polygon::all_finite(v)) return true;
    const Node* n = dynamic_cast<const Node*>(who);
    print_error(who->get_class() + " \"" + (n ? n->get_name() : String()) + "\": refused " + what + " " + str(Variant(v)) +
                " (not finite)");
    return false;
}

bool check_finite(const Object* who, const char* what, real_t v) {
    if (std::isfinite(v)) return true;
    const Node* n = dynamic_cast<const Node*>(who);
    print_error(who->get_class() + " \"" + (n ? n->get_name() : String()) + "\": refused " + what + " " + real_to_text(v) +
                " (not finite)");
    return false;
}

void CollisionObject2D::_bind(ClassBinder<CollisionObject2D>& b) {
    b.property("collision_layer", &CollisionObject2D::get_collision_layer, &CollisionObject2D::set_collision_layer);
    b.property("collision_mask", &CollisionObject2D::get_collision_mask, &CollisionObject2D::set_collision_mask);
    b.method("get_collision_layer", &CollisionObject2D::get_collision_layer);
    b.method("set_collision_layer", &CollisionObject2D::set_collision_layer);
    b.method("get_collision_mask", &CollisionObject2D::get_collision_mask);
    b.method("set_collision_mask", &CollisionObject2D::set_collision_mask);
    b.method("get_collision_layer_bit", &CollisionObject2D::get_collision_layer_bit);
    b.method("set_collision_layer_bit", &CollisionObject2D::set_collision_layer_bit);
    b.method("get_collision_mask_bit", &CollisionObject2D::get_collision_mask_bit);
    b.method("set_collision_mask_bit", &CollisionObject2D::set_collision_mask_bit);
}

CollisionObject2D::CollisionObject2D() = default;
CollisionObject2D::~CollisionObject2D() {
    if (world_) world_->remove_object(this);
}

// The cast keeps the low 32 bits, so -1 sets all 32 layers.
void CollisionObject2D::set_collision_layer(int64_t layer) { layer_ = uint32_t(layer); _shapes_changed(); }
void CollisionObject2D::set_collision_mask(int64_t mask) { mask_ = uint32_t(mask); _shapes_changed(); }

static bool bit_ok(int bit) {
    if (bit >= 0 && bit < 32) return true;
    print_error("collision bit " + std::to_string(bit) + " is outside 0..31");
    return false;
}

// Shift binds tighter than &: with layer_ 5 (binary 101), bit 2 gives 1 and bit 1 gives 0. A bit
// outside 0..31 prints an error and reads as false, since shifting a 32-bit value by 32 or more is
// undefined.
bool CollisionObject2D::get_collision_layer_bit(int bit) const { return bit_ok(bit) && (layer_ >> bit & 1u); }
void CollisionObject2D::set_collision_layer_bit(int bit, bool value) {
    if (!bit_ok(bit)) return;
    set_collision_layer(value ? (layer_ | 1u << bit) : (layer_ & ~(1u << bit)));
}
bool CollisionObject2D::get_collision_mask_bit(int bit) const { return bit_ok(bit) && (mask_ >> bit & 1u); }
void CollisionObject2D::set_collision_mask_bit(int bit, bool value) {
    if (!bit_ok(bit)) return;
    set_collision_mask(value ? (mask_ | 1u << bit) : (mask_ & ~(1u << bit)));
}

// Layers live in the fixtures' filters too (for Box2D's pair test), so a change refilters.
void CollisionObject2D::_shapes_changed() {
    // The world is told only on the change from clean to dirty, so further changes before the
    // rebuild add nothing. The test has to come before the flag is set, or it would never pass.
    if (!shapes_dirty_ && world_) world_->mark_dirty(this);
    shapes_dirty_ = true;
}

void CollisionObject2D::_notification(int what) {
    Node2D::_notification(what);
    if (what == NOTIFICATION_ENTER_TREE) {
        if (PhysicsWorld2D* w = PhysicsWorld2D::of(get_tree())) w->add_object(this);
    } else if (what == NOTIFICATION_EXIT_TREE) {
        if (world_) world_->remove_object(this);
    }
}

// Places the body and records what was last synced, but makes no fixtures: shapes_dirty_ is left
// true because _rebuild_shapes() still has to run. The hook _body_created() comes last, when
// world_ and body_ are ready for the subclass to use.
void CollisionObject2D::_create_body(PhysicsWorld2D* world, uint64_t index) {
    world_ = world;
    index_ = index;
    b2BodyDef def;
    int type = get_b2_type();
    def.type = type == 2 ? b2_dynamicBody : type == 1 ? b2_kinematicBody : b2_staticBody;
    Transform2D g = get_global_transform();
    def.position.Set(float(PhysicsWorld2D::to_m(g.origin.x)), float(PhysicsWorld2D::to_m(g.origin.y)));
    def.angle = float(g.get_rotation());
    def.fixedRotation = is_fixed_rotation();
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body_ = world->get_b2_world()->CreateBody(&def);
    synced_xform_ = g;
    // NaN compares unequal to everything, itself included, so no real rotation can match it.
    synced_rotation_ = NAN;  // parts unknown: the first step works the transform out
    synced_scale_ = g.get_scale();
    written_position_ = get_position();
    written_rotation_ = get_rotation();
    has_last_step_origin_ = false;
    velocity_estimate_ = Vector2();
    shapes_dirty_ = true;
    _body_created();
}

void CollisionObject2D::_destroy_body() {
    // The fixtures go with the body, so this must run before tags_.clear(): they hold raw pointers
    // to the tags.
    if (body_ && world_ && world_->get_b2_world()) world_->get_b2_world()->DestroyBody(body_);
    body_ = nullptr;
    world_ = nullptr;
    tags_.clear();
    shapes_dirty_ = true;
}

int CollisionObject2D::_fixture_count() const {
    int n = 0;
    for (const b2Fixture* f = body_ ? body_->GetFixtureList() : nullptr; f; f = f->GetNext()) ++n;
    return n;
}

namespace {
// Half of Box2D's slop is the distance below which b2PolygonShape::Set() merges points.
constexpr float MIN_EDGE_M = 0.5f * b2_linearSlop;

b2Vec2 to_b2(Vector2 p) {
    return b2Vec2(float(PhysicsWorld2D::to_m(p.x)), float(PhysicsWorld2D::to_m(p.y)));
}

// The polygon Box2D can take: convex, 3 to 8 points no closer than its weld distance.
bool polygon_ok(const std::vector<b2Vec2>& pts) {
    if (pts.size() < 3 || pts.size() > size_t(b2_maxPolygonVertices)) return false;
    for (size_t i = 0; i < pts.size(); ++i)
        for (size_t j = i + 1; j < pts.size(); ++j)
            if (b2DistanceSquared(pts[i], pts[j]) < MIN_EDGE_M * MIN_EDGE_M) return false;
    // Shoelace sum, twice the signed area: a 1 by 1 square gives 2 or -2 depending on its winding.
    // Points nearly in a line give about 0 and are refused, since Box2D cannot build a hull from
    // them.
    double a = 0;
    for (size_t i = 0; i < pts.size(); ++i) a += b2Cross(pts[i], pts[(i + 1) % pts.size()]);
    return std::fabs(a) > 1e-6;
}
}  // namespace

void CollisionObject2D::_rebuild_shapes() {
    // Cleared before the early returns, so that after a refused scale the next change is passed on
    // to the world again.
    shapes_dirty_ = false;
    if (!body_) return;
    Vector2 scale = get_global_transform().get_scale();
    if (!polygon::all_finite(scale)) {
        print_error(get_class() + " \"" + get_name() + "\": kept its shapes: the scale " + str(Variant(scale)) +
                    " is not finite");
        return;
    }
    while (b2Fixture* f = body_->GetFixtureList()) body_->DestroyFixture(f);
    // Only after the fixtures are gone, as their user data points at these tags.
    tags_.clear();
    synced_scale_ = scale;

    // Shapes are collected first and fixtures made in a second pass, because the density needs the
    // total area.
    struct Made {
        b2Shape* shape;
        std::unique_ptr<b2Shape> owned;
        int index;
        double area;
    };
    std::vector<Made> made;
    int shape_index = -1;
    bool dynamic = get_b2_type() == 2;
    for (Node* c : get_children()) {
        auto* sn = dynamic_cast<CollisionShapeNode2D*>(c);
        if (!sn) continue;
        // Counted before the skip below, so an index names the same node whether or not others are
        // disabled: with three shape nodes and the second disabled, the tags carry 0 and 2.
        ++shape_index;
        // A child can still be in the list while it is outside the tree or waits for deletion, and
        // its shape must not come back.
        if (sn->is_disabled() || (is_inside_tree() && !sn->is_inside_tree()) || sn->is_queued_for_deletion()) continue;
        // A Box2D body has a position and an angle but no scale, so the scale is worked into the
        // points. With scale (2, 2) a shape node at (10, 0) lands at (20, 0).
        Transform2D local = Transform2D::from_parts(Vector2(), 0, scale) * sn->get_transform();
        for (const ConvexPiece& p : sn->get_pieces()) {
            if (p.kind == ConvexPiece::CIRCLE) {
                auto s = std::make_unique<b2CircleShape>();
                s->m_p = to_b2(local.xform(p.points[0]));
                Vector2 ls = local.get_scale();
                // A circle stays a circle under uneven scale by taking the larger axis: with scale
                // (2, 3) a radius of 10 becomes 30 before the change to metres.
                s->m_radius = float(PhysicsWorld2D::to_m(p.radius * std::max(std::fabs(ls.x), std::fabs(ls.y))));
                if (s->m_radius <= MIN_EDGE_M) continue;
                double area = b2_pi * double(s->m_radius) * s->m_radius;
                // Braced initialisers are evaluated left to right, so s.get() is read before s is
                // moved from.
                made.push_back({s.get(), std::move(s), shape_index, area});
            } else if (p.kind == ConvexPiece::SEGMENT) {
                auto s = std::make_unique<b2EdgeShape>();
                b2Vec2 a = to_b2(local.xform(p.points[0])), bb = to_b2(local.xform(p.points[1]));
                if (b2Distance(a, bb) < MIN_EDGE_M) continue;
                s->SetTwoSided(a, bb);
                made.push_back({s.get(), std::move(s), shape_index, 0});
            } else {
                std::vector<b2Vec2> pts;
                for (Vector2 v : p.points) pts.push_back(to_b2(local.xform(v)));
                if (!polygon_ok(pts)) continue;
                auto s = std::make_unique<b2PolygonShape>();
                s->Set(pts.data(), int32(pts.size()));
                double area = 0;
                for (size_t i = 0; i < pts.size(); ++i) area += b2Cross(pts[i], pts[(i + 1) % pts.size()]);
                made.push_back({s.get(), std::move(s), shape_index, std::fabs(area) * 0.5});
            }
        }
    }
    double total_area = 0;
    for (auto& m : made) total_area += m.area;
    // One density for all shapes spreads the mass by area: mass 6 over areas 1 and 2 gives density
    // 2, so the parts weigh 2 and 4. Segments count as area 0, and the test keeps a body made only
    // of them from dividing by zero.
    float density = dynamic && total_area > 0 ? float(_mass() / total_area) : 1.0f;
    for (auto& m : made) {
        auto tag = std::make_unique<FixtureTag>();
        tag->object = this;
        tag->shape_index = m.index;
        b2FixtureDef fd;
        fd.shape = m.shape;
        fd.friction = float(_friction());
        fd.restitution = float(_bounce());
        fd.density = density;
        fd.isSensor = is_area();
        fd.userData.pointer = reinterpret_cast<uintptr_t>(tag.get());
        // Box2D clones the shape here, so the ones in made can go when the function ends. The tag
        // is not copied and has to live on in tags_; moving the unique_ptr does not change the
        // tag's address.
        body_->CreateFixture(&fd);
        tags_.push_back(std::move(tag));
    }
    if (dynamic) {
        body_->ResetMassData();
        if (total_area <= 0) {
            // Only segments: give it the mass asked for, with a small inertia.
            b2MassData md;
            md.mass = float(_mass());
            md.center.SetZero();
            md.I = float(_mass());
            if (!is_fixed_rotation()) body_->SetMassData(&md);
        }
    }
}

// ---- PhysicsBody2D / StaticBody2D -----------------------------------------------------

void PhysicsBody2D::_bind(ClassBinder<PhysicsBody2D>& b) {
    b.method("add_collision_exception_with", &PhysicsBody2D::add_collision_exception_with);
    b.method("remove_collision_exception_with", &PhysicsBody2D::remove_collision_exception_with);
    b.method("get_collision_exceptions", &PhysicsBody2D::get_collision_exceptions);
}

void PhysicsBody2D::add_collision_exception_with(Node* body) {
    if (!body) return;
    ObjectID id = body->get_instance_id();
    if (std::find(exceptions_.begin(), exceptions_.end(), id) == exceptions_.end()) exceptions_.push_back(id);
    // Another physics body gets the exception too, so _excepts() gives the same answer from either
    // side. The search before each push keeps an id from being stored twice.
    if (auto* other = dynamic_cast<PhysicsBody2D*>(body)) {
        if (!other->has_collision_exception(this)) other->exceptions_.push_back(get_instance_id());
    }
    _shapes_changed();
}

void PhysicsBody2D::remove_collision_exception_with(Node* body) {
    if (!body) return;
    exceptions_.erase(std::remove(exceptions_.begin(), exceptions_.end(), body->get_instance_id()), exceptions_.end());
    if (auto* other = dynamic_cast<PhysicsBody2D*>(body)) {
        auto& e = other->exceptions_;
        e.erase(std::remove(e.begin(), e.end(), get_instance_id()), e.end());
        other->_shapes_changed();
    }
    _shapes_changed();
}

Array PhysicsBody2D::get_collision_exceptions() const {
    Array a;
    for (ObjectID id : exceptions_)
        if (Object* o = ObjectDB::get_instance(id)) a.push_back(Variant(o));
    return a;
}

bool PhysicsBody2D::has_collision_exception(const CollisionObject2D* other) const {
    return other && std::find(exceptions_.begin(), exceptions_.end(), other->get_instance_id()) != exceptions_.end();
}

void StaticBody2D::_bind(ClassBinder<StaticBody2D>& b) {
    b.property("friction", &StaticBody2D::get_friction, &StaticBody2D::set_friction);
    b.property("bounce", &StaticBody2D::get_bounce, &StaticBody2D::set_bounce);
    b.property("constant_linear_velocity", &StaticBody2D::get_constant_linear_velocity,
               &StaticBody2D::set_constant_linear_velocity);
}

// Friction is copied into the fixtures when they are made, so a new value needs a rebuild.
void StaticBody2D::set_friction(real_t f) {
    if (!check_finite(this, "friction", f)) return;
    friction_ = f;
    _shapes_changed();
}
void StaticBody2D::set_bounce(real_t b) {
    if (!check_finite(this, "bounce", b)) return;
    bounce_ = b;
    _shapes_changed();
}
void StaticBody2D::set_constant_linear_velocity(Vector2 v) {
    // Read through _surface_velocity() and not stored in a fixture, so no rebuild is needed.
    if (check_finite(this, "constant_linear_velocity", v)) constant_linear_velocity_ = v;
}

}  // namespace mx
