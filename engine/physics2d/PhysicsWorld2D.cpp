// The physics world of a scene tree: the Box2D world, the step, the overlap pass of the
// areas, events, queries and the kinematic motion test.
#include "engine/physics2d/PhysicsWorld2D.h"

#include <box2d/box2d.h>
#include <box2d/b2_distance.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/physics2d/Area2D.h"
#include "engine/physics2d/PolygonTools.h"
#include "engine/physics2d/RigidBody2D.h"
#include "engine/scene/SceneTree.h"

namespace mx {

MX_REGISTER_CLASS(PhysicsWorld2D)
MX_REGISTER_CLASS(Physics2DDirectSpaceState)

namespace {
constexpr const char* MODULE_KEY = "physics2d";
constexpr int VELOCITY_ITERATIONS = 8;
constexpr int POSITION_ITERATIONS = 3;
const Transform2D IDENTITY;

b2Vec2 to_b2(Vector2 p) {
    return b2Vec2(float(PhysicsWorld2D::to_m(p.x)), float(PhysicsWorld2D::to_m(p.y)));
}
// Box2D's rotation of an angle; sine and cosine of (signed) zero without working them out.
b2Rot rot_of(float angle) {
    if (angle != 0) return b2Rot(angle);
    b2Rot q;
    q.s = angle;
    q.c = 1;
    return q;
}
Vector2 px_of(b2Vec2 p) { return Vector2(PhysicsWorld2D::to_px(p.x), PhysicsWorld2D::to_px(p.y)); }

FixtureTag* tag_of(const b2Fixture* f) { return reinterpret_cast<FixtureTag*>(const_cast<b2Fixture*>(f)->GetUserData().pointer); }
CollisionObject2D* object_of(const b2Fixture* f) {
    FixtureTag* t = tag_of(f);
    return t ? t->object : nullptr;
}

// Polygons and segments count without Box2D's skin; circles with their radius.
float core_radius(const b2Shape* s) { return s->GetType() == b2Shape::e_circle ? s->m_radius : 0.0f; }

b2DistanceProxy proxy_of(const b2Shape* s) {
    b2DistanceProxy p;
    p.Set(s, 0);
    p.m_radius = core_radius(s);
    return p;
}

struct Distance {
    float distance;  // between the surfaces, negative when the cores are apart less than the radii
    float core;      // between the cores
    b2Vec2 point_a, point_b, normal;  // normal from a towards b
};

Distance distance_between(const b2Shape* a, const b2Transform& xa, const b2Shape* b, const b2Transform& xb) {
    b2DistanceInput in;
    in.proxyA = proxy_of(a);
    in.proxyB = proxy_of(b);
    in.transformA = xa;
    in.transformB = xb;
    in.useRadii = false;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    Distance d;
    d.core = out.distance;
    d.distance = out.distance - in.proxyA.m_radius - in.proxyB.m_radius;
    d.point_a = out.pointA;
    d.point_b = out.pointB;
    d.normal = out.distance > 0 ? (1.0f / out.distance) * (out.pointB - out.pointA) : b2Vec2(0, 0);
    // The witness direction is only as exact as the coordinates over a tiny gap; when the
    // closest feature is an edge, its own normal is exact, so floors read as (0, -1).
    if (out.distance > 0 && cache.count == 2) {
        auto edge_normal = [](const b2Shape* s, const b2Transform& x, int i0, int i1, b2Vec2& n) {
            if (i0 == i1) return false;
            if (s->GetType() == b2Shape::e_polygon) {
                auto* p = static_cast<const b2PolygonShape*>(s);
                int c = p->m_count;
                int e = ((i0 + 1) % c == i1) ? i0 : ((i1 + 1) % c == i0) ? i1 : -1;
                if (e < 0) return false;
                n = b2Mul(x.q, p->m_normals[e]);
                return true;
            }
            if (s->GetType() == b2Shape::e_edge) {
                auto* ed = static_cast<const b2EdgeShape*>(s);
                b2Vec2 t = b2Mul(x.q, ed->m_vertex2 - ed->m_vertex1);
                t.Normalize();
                n = b2Vec2(t.y, -t.x);
                return true;
            }
            return false;
        };
        b2Vec2 n;
        if (edge_normal(a, xa, cache.indexA[0], cache.indexA[1], n)) {
            if (b2Dot(n, d.normal) < 0) n = -n;
            d.normal = n;
        } else if (edge_normal(b, xb, cache.indexB[0], cache.indexB[1], n)) {
            n = -n;
            if (b2Dot(n, d.normal) < 0) n = -n;
            d.normal = n;
        }
    }
    return d;
}

// The deepest penetration of b into a: the manifold along which b leaves a, computed on
// copies of the shapes without Box2D's skin.
bool penetration(const b2Shape* a, const b2Transform& xa, const b2Shape* b, const b2Transform& xb, b2Vec2& normal,
                 float& separation) {
    b2Manifold m;
    m.pointCount = 0;
    auto ta = a->GetType(), tb = b->GetType();
    bool flip = false;
    auto skinless_poly = [](const b2Shape* s) {
        b2PolygonShape p = *static_cast<const b2PolygonShape*>(s);
        p.m_radius = 0;
        return p;
    };
    auto skinless_edge = [](const b2Shape* s) {
        b2EdgeShape e = *static_cast<const b2EdgeShape*>(s);
        e.m_radius = 0;
        return e;
    };
    using T = b2Shape::Type;
    if (ta == T::e_circle && tb == T::e_circle) {
        b2CollideCircles(&m, static_cast<const b2CircleShape*>(a), xa, static_cast<const b2CircleShape*>(b), xb);
    } else if (ta == T::e_polygon && tb == T::e_circle) {
        b2PolygonShape pa = skinless_poly(a);
        b2CollidePolygonAndCircle(&m, &pa, xa, static_cast<const b2CircleShape*>(b), xb);
    } else if (ta == T::e_circle && tb == T::e_polygon) {
        b2PolygonShape pb = skinless_poly(b);
        b2CollidePolygonAndCircle(&m, &pb, xb, static_cast<const b2CircleShape*>(a), xa);
        flip = true;
    } else if (ta == T::e_polygon && tb == T::e_polygon) {
        b2PolygonShape pa = skinless_poly(a), pb = skinless_poly(b);
        b2CollidePolygons(&m, &pa, xa, &pb, xb);
    } else if (ta == T::e_edge && tb == T::e_circle) {
        b2EdgeShape ea = skinless_edge(a);
        b2CollideEdgeAndCircle(&m, &ea, xa, static_cast<const b2CircleShape*>(b), xb);
    } else if (ta == T::e_edge && tb == T::e_polygon) {
        b2EdgeShape ea = skinless_edge(a);
        b2PolygonShape pb = skinless_poly(b);
        b2CollideEdgeAndPolygon(&m, &ea, xa, &pb, xb);
    } else if (ta == T::e_circle && tb == T::e_edge) {
        b2EdgeShape eb = skinless_edge(b);
        b2CollideEdgeAndCircle(&m, &eb, xb, static_cast<const b2CircleShape*>(a), xa);
        flip = true;
    } else if (ta == T::e_polygon && tb == T::e_edge) {
        b2EdgeShape eb = skinless_edge(b);
        b2PolygonShape pa = skinless_poly(a);
        b2CollideEdgeAndPolygon(&m, &eb, xb, &pa, xa);
        flip = true;
    } else {
        return false;
    }
    if (m.pointCount == 0) return false;
    b2WorldManifold wm;
    float ra = core_radius(a), rb = core_radius(b);
    if (flip) wm.Initialize(&m, xb, rb, xa, ra);
    else wm.Initialize(&m, xa, ra, xb, rb);
    separation = wm.separations[0];
    for (int i = 1; i < m.pointCount; ++i) separation = std::min(separation, wm.separations[i]);
    normal = flip ? -wm.normal : wm.normal;
    return true;
}

bool filter_pass(const CollisionObject2D* o, const PhysicsWorld2D::Filter& f) {
    if (!o) return false;
    if (o->is_area() ? !f.areas : !f.bodies) return false;
    if ((o->get_collision_layer() & f.mask) == 0) return false;
    return std::find(f.exclude.begin(), f.exclude.end(), o->get_instance_id()) == f.exclude.end();
}

// Collects fixtures in an AABB.
struct AabbCollector : b2QueryCallback {
    std::vector<b2Fixture*> found;
    bool ReportFixture(b2Fixture* f) override {
        found.push_back(f);
        return true;
    }
};
}  // namespace

// Box2D's pair filter and contact reports in one object.
class PhysicsWorld2D::Listener : public b2ContactFilter, public b2ContactListener {
public:
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        CollisionObject2D* oa = object_of(a);
        CollisionObject2D* ob = object_of(b);
        if (!oa || !ob || oa == ob || oa->is_area() || ob->is_area()) return false;
        return PhysicsWorld2D::pair_allowed(oa, ob);
    }
    void BeginContact(b2Contact* c) override { report(c, true); }
    void EndContact(b2Contact* c) override { report(c, false); }

private:
    static void report(b2Contact* c, bool begin) {
        CollisionObject2D* oa = object_of(c->GetFixtureA());
        CollisionObject2D* ob = object_of(c->GetFixtureB());
        if (!oa || !ob) return;
        oa->_contact_changed(ob, begin);
        ob->_contact_changed(oa, begin);
    }
};

void PhysicsWorld2D::_bind(ClassBinder<PhysicsWorld2D>& b) {
    b.property("gravity", &PhysicsWorld2D::get_gravity, &PhysicsWorld2D::set_gravity);
    b.method("get_step_count", &PhysicsWorld2D::get_step_count);
}

PhysicsWorld2D::PhysicsWorld2D() : listener_(std::make_unique<Listener>()) {
    world_ = std::make_unique<b2World>(to_b2(gravity_));
    world_->SetContactFilter(listener_.get());
}

PhysicsWorld2D::~PhysicsWorld2D() {
    std::vector<CollisionObject2D*> objs = objects_;
    for (CollisionObject2D* o : objs) o->_destroy_body();
    objects_.clear();
    world_->SetContactListener(nullptr);
    world_.reset();
}

namespace {
struct StepHook {
    SceneTree* tree;
    std::function<void(double)> prev;
    void operator()(double delta) const {
        if (prev) prev(delta);
        if (auto* w = PhysicsWorld2D::of(tree, false)) w->step(delta);
    }
};
}  // namespace

PhysicsWorld2D* PhysicsWorld2D::of(SceneTree* tree, bool create) {
    if (!tree) return nullptr;
    if (auto* w = dynamic_cast<PhysicsWorld2D*>(tree->get_module(MODULE_KEY))) return w;
    if (!create) return nullptr;
    auto w = std::make_shared<PhysicsWorld2D>();
    PhysicsWorld2D* raw = w.get();
    tree->set_module(MODULE_KEY, w);
    auto& h = tree->hooks();
    if (!h.physics_step.target<StepHook>()) h.physics_step = StepHook{tree, h.physics_step};
    return raw;
}

void PhysicsWorld2D::set_gravity(Vector2 g) {
    if (!check_finite(this, "gravity", g)) return;
    gravity_ = g;
    world_->SetGravity(to_b2(g));
}

bool PhysicsWorld2D::pair_allowed(const CollisionObject2D* a, const CollisionObject2D* b) {
    if (!((a->get_collision_layer() & b->get_collision_mask()) || (b->get_collision_layer() & a->get_collision_mask())))
        return false;
    return !a->_excepts(b) && !b->_excepts(a);
}

void PhysicsWorld2D::add_object(CollisionObject2D* obj) {
    if (!obj || obj->_world() == this) return;
    obj->_create_body(this, next_index_++);
    objects_.push_back(obj);
    if (obj->has_method("_integrate_forces")) integrators_.push_back(obj);
    if (obj->is_area()) areas_.push_back(static_cast<Area2D*>(obj));
    if (auto* r = dynamic_cast<RigidBody2D*>(obj)) rigids_.push_back(Rigid{r, r->_body(), r->_body()->IsAwake()});
    else others_.push_back(obj);
    monitors_changed_ = true;
    dirty_.push_back(obj);
}

// An object leaving the world: the events it ends are emitted now, while it is whole.
// Undelivered events about it are settled first: those to it are dropped, an arrival not
// yet announced is dropped together with its leaving, a leaving is emitted with the rest.
void PhysicsWorld2D::remove_object(CollisionObject2D* obj) {
    auto it = std::find(objects_.begin(), objects_.end(), obj);
    if (it == objects_.end()) return;
    objects_.erase(it);
    dirty_.erase(std::remove(dirty_.begin(), dirty_.end(), obj), dirty_.end());
    areas_.erase(std::remove(areas_.begin(), areas_.end(), obj), areas_.end());
    integrators_.erase(std::remove(integrators_.begin(), integrators_.end(), obj), integrators_.end());
    others_.erase(std::remove(others_.begin(), others_.end(), obj), others_.end());
    rigids_.erase(std::remove_if(rigids_.begin(), rigids_.end(), [obj](const Rigid& r) { return r.node == obj; }),
                  rigids_.end());
    monitors_changed_ = true;

    const ObjectID id = obj->get_instance_id();
    auto is_arrival = [](const char* s) { return std::string_view(s).ends_with("entered"); };
    std::vector<std::pair<ObjectID, ObjectID>> unannounced;
    std::vector<Event> now;
    auto settle = [&](std::vector<Event>& list, size_t from) {
        for (size_t i = from; i < list.size(); ++i) {
            Event& e = list[i];
            if (e.cancelled || (e.target != id && e.other != id)) continue;
            e.cancelled = true;
            if (e.target == id) continue;
            if (is_arrival(e.signal)) unannounced.emplace_back(e.target, e.other);
            else now.push_back(e);
        }
    };
    if (dispatching_) settle(delivering_, delivering_at_);
    settle(events_, 0);

    // Areas let go of it first, while it is whole; then its contacts end with its body.
    size_t first_new = events_.size();
    for (Area2D* a : std::vector<Area2D*>(areas_)) a->_object_left(obj);
    if (obj->is_area()) static_cast<Area2D*>(obj)->_clear_overlaps();
    obj->_destroy_body();
    if (auto* r = dynamic_cast<RigidBody2D*>(obj)) r->_forget_contacts();
    for (size_t i = first_new; i < events_.size(); ++i) {
        const Event& e = events_[i];
        bool never_told = std::find(unannounced.begin(), unannounced.end(), std::make_pair(e.target, e.other)) !=
                          unannounced.end();
        if (e.target != id && !never_told) now.push_back(e);
    }
    events_.resize(first_new);
    for (const Event& e : now) deliver(e);
}

void PhysicsWorld2D::flush() {
    if (dirty_.empty()) return;
    std::vector<CollisionObject2D*> dirty;
    dirty.swap(dirty_);
    for (CollisionObject2D* o : dirty)
        if (o->_shapes_dirty()) o->_rebuild_shapes();
}

// Hands a node that moved to Box2D: a static or kinematic body goes where its node is; a
// dynamic body goes there only when something other than the world moved its node.
// A node moved to a non-finite place is put back where Box2D has it, with one line.
bool PhysicsWorld2D::refuse_non_finite(CollisionObject2D* o, const Transform2D& g) {
    if (polygon::all_finite(g.origin) && polygon::all_finite(g.x) && polygon::all_finite(g.y)) return false;
    print_error(o->get_class() + " \"" + o->get_name() + "\": refused position " + str(Variant(o->get_position())) +
                ", rotation " + real_to_text(o->get_rotation()) + ", scale " + str(Variant(o->get_scale())) +
                " (not finite)");
    Transform2D last = o->get_b2_type() == 2 ? Transform2D::from_parts(px_of(o->_body()->GetPosition()), o->_body()->GetAngle(),
                                                                       o->synced_scale_)
                                             : o->synced_xform_;
    o->set_global_transform(last);
    o->written_position_ = o->get_position();
    o->written_rotation_ = o->get_rotation();
    return true;
}

void PhysicsWorld2D::sync_object(CollisionObject2D* o) {
    b2Body* body = o->_body();
    if (!body) return;
    if (o->_shapes_dirty()) o->_rebuild_shapes();
    // An area nothing can find (not monitorable, layer 0) stays out of the broad phase: its
    // own overlap pass works from its shapes, and many large ones then cost no pairs.
    if (o->is_area()) {
        const bool findable = static_cast<Area2D*>(o)->is_monitorable() || o->get_collision_layer() != 0;
        if (body->IsEnabled() != findable) body->SetEnabled(findable);
    }
    if (o->get_b2_type() == 2) {
        if (o->get_position() == o->written_position_ && o->get_rotation() == o->written_rotation_) return;
        Transform2D g = o->get_global_transform();
        if (refuse_non_finite(o, g)) return;
        body->SetTransform(to_b2(g.origin), float(g.get_rotation()));
        body->SetAwake(true);
        o->written_position_ = o->get_position();
        o->written_rotation_ = o->get_rotation();
        return;
    }
    Transform2D g;
    if (in_step_sync_) {
        // Unchanged own parts under an unchanged parent: nothing to hand over, and no
        // transform to work out (most static bodies on most steps).
        const Transform2D& pg = o->is_set_as_toplevel() ? IDENTITY : parent_global(o->get_parent());
        if (o->get_position() == o->synced_position_ && o->get_rotation() == o->synced_rotation_ &&
            o->get_scale() == o->synced_local_scale_ && pg == o->synced_parent_)
            return;
        o->synced_parent_ = pg;
        o->synced_position_ = o->get_position();
        o->synced_rotation_ = o->get_rotation();
        o->synced_local_scale_ = o->get_scale();
        g = pg * o->get_transform();
    } else {
        g = o->get_global_transform();
        o->synced_rotation_ = NAN;  // the parts are not kept here: the next step works it out
    }
    if (g == o->synced_xform_ || refuse_non_finite(o, g)) return;
    Vector2 scale = g.get_scale();
    if (!scale.is_equal_approx(o->synced_scale_)) o->_rebuild_shapes();
    body->SetTransform(to_b2(g.origin), float(g.get_rotation()));
    o->synced_xform_ = g;
}

// A static or kinematic object (or a rigid body in such a mode) before the step: handed to
// Box2D where it moved, and its velocity seen by others worked out.
void PhysicsWorld2D::sync_other(CollisionObject2D* o, double delta) {
    sync_object(o);
    Vector2 at = o->synced_xform_.origin;
    o->velocity_estimate_ = o->has_last_step_origin_ ? (at - o->last_step_origin_) / delta : Vector2();
    o->last_step_origin_ = at;
    o->has_last_step_origin_ = true;
}

void PhysicsWorld2D::step(double delta) {
    // The scripts' force integration first; a script may free bodies, so this pass goes
    // by ids and finds each body again.
    std::vector<ObjectID> integrating;
    for (CollisionObject2D* o : integrators_)
        if (o->get_b2_type() == 2) integrating.push_back(o->get_instance_id());
    for (ObjectID id : integrating)
        if (auto* r = dynamic_cast<RigidBody2D*>(ObjectDB::get_instance(id)); r && r->_world() == this)
            r->_integrate_forces_step(delta);
    dispatch_events();
    flush();
    // Box2D reports contacts only while some body asks for them: with a listener it also
    // gathers every contact's impulses on every step.
    if (monitors_changed_) {
        monitors_changed_ = false;
        bool wanted = std::any_of(objects_.begin(), objects_.end(), [](auto* o) { return o->_reports_contacts(); });
        world_->SetContactListener(wanted ? listener_.get() : nullptr);
    }
    in_step_sync_ = true;
    cached_global_parent_ = nullptr;
    for (CollisionObject2D* o : others_) sync_other(o, delta);
    for (size_t i = 0; i < rigids_.size(); ++i) {
        if (i + PREFETCH_AHEAD < rigids_.size()) rigids_[i + PREFETCH_AHEAD].node->_prefetch_step();
        const Rigid& r = rigids_[i];
        if (r.body->GetType() != b2_dynamicBody) {
            sync_other(r.node, delta);
            continue;
        }
        sync_object(r.node);
        r.node->_before_step();
    }
    in_step_sync_ = false;
    cached_global_parent_ = nullptr;
    stepping_ = true;
    world_->Step(float(delta), VELOCITY_ITERATIONS, POSITION_ITERATIONS);
    stepping_ = false;
    ++steps_;
    cached_parent_ = nullptr;
    // Only rigid bodies are moved by the step, and only awake ones moved; this runs no
    // script, so the list holds.
    for (size_t i = 0; i < rigids_.size(); ++i) {
        Rigid& r = rigids_[i];
        if (r.body->GetType() != b2_dynamicBody) continue;
        if (i + PREFETCH_AHEAD < rigids_.size()) rigids_[i + PREFETCH_AHEAD].node->_prefetch_step();
        const bool awake = r.body->IsAwake();
        if (awake) r.node->_write_back();
        if (awake != r.was_awake) {
            r.was_awake = awake;
            r.node->_sleep_changed(!awake);
            queue_event(r.node->get_instance_id(), "sleeping_state_changed", 0);
        }
    }
    cached_parent_ = nullptr;
    update_areas();
    dispatch_events();
}

// While nodes are handed in, nothing moves them, so a parent's transform holds for all
// its children.
const Transform2D& PhysicsWorld2D::parent_global(const Node* parent) {
    if (parent != cached_global_parent_) {
        auto* item = dynamic_cast<const CanvasItem*>(parent);
        cached_global_ = item ? item->get_global_transform() : Transform2D();
        cached_global_parent_ = parent;
    }
    return cached_global_;
}

const Transform2D* PhysicsWorld2D::_parent_inverse(const Node* parent) {
    if (!parent) return nullptr;
    if (parent != cached_parent_) {
        auto* item = dynamic_cast<const CanvasItem*>(parent);
        cached_identity_ = !item;
        if (item) {
            cached_inverse_ = item->get_global_transform().affine_inverse();
            cached_identity_ = cached_inverse_ == Transform2D();
        }
        cached_parent_ = dynamic_cast<const CollisionObject2D*>(parent) ? nullptr : parent;
    }
    return cached_identity_ ? nullptr : &cached_inverse_;
}

void PhysicsWorld2D::queue_event(ObjectID target, const char* signal, ObjectID other) {
    events_.push_back(Event{target, other, signal});
}

void PhysicsWorld2D::deliver(const Event& e) {
    Object* target = ObjectDB::get_instance(e.target);
    if (!target) return;
    if (e.other == 0) {
        target->emit_signal(e.signal);
        return;
    }
    if (Object* other = ObjectDB::get_instance(e.other)) target->emit_signal(e.signal, other);
}

// Emits what was queued, in order; handlers may free anything, so both ends are looked up
// again, and events queued by handlers follow the batch.
void PhysicsWorld2D::dispatch_events() {
    if (dispatching_) return;
    dispatching_ = true;
    while (!events_.empty()) {
        delivering_.swap(events_);
        events_.clear();
        for (delivering_at_ = 0; delivering_at_ < delivering_.size();) {
            Event e = delivering_[delivering_at_++];
            if (!e.cancelled) deliver(e);
        }
        delivering_.clear();
        delivering_at_ = 0;
    }
    dispatching_ = false;
}

namespace {
// Whether two shapes touch; two circles (the common sight and actor shapes) without GJK.
bool shapes_touch(const b2Shape* a, const b2Transform& xa, const b2Shape* b, const b2Transform& xb) {
    if (a->GetType() == b2Shape::e_circle && b->GetType() == b2Shape::e_circle) {
        b2Vec2 ca = b2Mul(xa, static_cast<const b2CircleShape*>(a)->m_p);
        b2Vec2 cb = b2Mul(xb, static_cast<const b2CircleShape*>(b)->m_p);
        return b2Distance(ca, cb) - a->m_radius - b->m_radius < 1e-6f;
    }
    return distance_between(a, xa, b, xb).distance < 1e-6f;
}
}  // namespace

void PhysicsWorld2D::update_areas() {
    AabbCollector col;
    for (Area2D* area : std::vector<Area2D*>(areas_)) {
        if (!area->_body()) continue;
        std::vector<CollisionObject2D*> now;
        if (area->is_monitoring()) {
            b2Body* ab = area->_body();
            for (b2Fixture* af = ab->GetFixtureList(); af; af = af->GetNext()) {
                col.found.clear();
                b2AABB box;
                af->GetShape()->ComputeAABB(&box, ab->GetTransform(), 0);
                world_->QueryAABB(&col, box);
                for (b2Fixture* f : col.found) {
                    CollisionObject2D* other = object_of(f);
                    if (!other || other == area) continue;
                    if (other->is_area() && !static_cast<Area2D*>(other)->is_monitorable()) continue;
                    if (std::find(now.begin(), now.end(), other) != now.end()) continue;
                    if (!pair_allowed(area, other)) continue;
                    if (shapes_touch(af->GetShape(), ab->GetTransform(), f->GetShape(), f->GetBody()->GetTransform()))
                        now.push_back(other);
                }
            }
        }
        std::sort(now.begin(), now.end(), [](auto* a, auto* b) { return a->_index() < b->_index(); });
        area->_set_overlaps(std::move(now));
    }
}

// ---- queries ----------------------------------------------------------------------

bool PhysicsWorld2D::cast_ray(Vector2 from, Vector2 to, const Filter& f, Hit& out) {
    flush();
    if (!polygon::all_finite(from) || !polygon::all_finite(to)) return false;
    b2Vec2 a = to_b2(from), b = to_b2(to);
    if (b2DistanceSquared(a, b) <= 0) return false;
    struct Cb : b2RayCastCallback {
        const Filter* f;
        Hit hit;
        bool any = false;
        float best = 2;
        float ReportFixture(b2Fixture* fx, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
            CollisionObject2D* o = object_of(fx);
            if (!filter_pass(o, *f)) return -1;
            // Equal fractions keep the object that joined first, so ties do not depend on
            // Box2D's tree layout.
            if (any && fraction == best && o->_index() > hit.collider->_index()) return fraction;
            any = true;
            best = fraction;
            hit.collider = o;
            hit.shape = tag_of(fx)->shape_index;
            hit.position = px_of(point);
            hit.normal = Vector2(normal.x, normal.y);
            return fraction;
        }
    } cb;
    cb.f = &f;
    world_->RayCast(&cb, a, b);
    if (!cb.any) return false;
    out = cb.hit;
    return true;
}

namespace {
// One hit per shape of an object.
void add_hit(std::vector<PhysicsWorld2D::Hit>& out, const PhysicsWorld2D::Hit& h) {
    for (const auto& e : out)
        if (e.collider == h.collider && e.shape == h.shape) return;
    out.push_back(h);
}

// In the order the objects joined the world, then by shape, so results do not depend on
// Box2D's tree layout; cut to max_results (all when negative).
std::vector<PhysicsWorld2D::Hit> sorted_hits(std::vector<PhysicsWorld2D::Hit> out, int max_results) {
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return a.collider->_index() != b.collider->_index() ? a.collider->_index() < b.collider->_index() : a.shape < b.shape;
    });
    if (max_results >= 0 && int(out.size()) > max_results) out.resize(size_t(max_results));
    return out;
}
}  // namespace

std::vector<PhysicsWorld2D::Hit> PhysicsWorld2D::query_point(Vector2 p, const Filter& f, int max_results) {
    flush();
    std::vector<Hit> out;
    if (!polygon::all_finite(p)) return out;
    b2Vec2 q = to_b2(p);
    AabbCollector col;
    b2AABB box;
    box.lowerBound = q - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = q + b2Vec2(1e-4f, 1e-4f);
    world_->QueryAABB(&col, box);
    for (b2Fixture* fx : col.found) {
        CollisionObject2D* o = object_of(fx);
        if (!filter_pass(o, f) || !fx->TestPoint(q)) continue;
        add_hit(out, Hit{o, tag_of(fx)->shape_index, p, Vector2()});
    }
    return sorted_hits(std::move(out), max_results);
}

std::vector<PhysicsWorld2D::Hit> PhysicsWorld2D::query_rect(Rect2 r, const Filter& f, int max_results) {
    flush();
    std::vector<Hit> out;
    if (!polygon::all_finite(r.position) || !polygon::all_finite(r.size) || r.size.x < 0 || r.size.y < 0) return out;
    b2PolygonShape box;
    b2Vec2 lo = to_b2(r.position), hi = to_b2(r.position + r.size);
    b2Vec2 pts[4] = {lo, b2Vec2(hi.x, lo.y), hi, b2Vec2(lo.x, hi.y)};
    if (hi.x - lo.x < 1e-5f || hi.y - lo.y < 1e-5f) return query_point(r.position + r.size * 0.5, f, max_results);
    box.Set(pts, 4);
    b2Transform id;
    id.SetIdentity();
    AabbCollector col;
    b2AABB aabb;
    aabb.lowerBound = lo;
    aabb.upperBound = hi;
    world_->QueryAABB(&col, aabb);
    for (b2Fixture* fx : col.found) {
        CollisionObject2D* o = object_of(fx);
        if (!filter_pass(o, f)) continue;
        Distance d = distance_between(&box, id, fx->GetShape(), fx->GetBody()->GetTransform());
        if (d.distance >= 1e-6f) continue;
        add_hit(out, Hit{o, tag_of(fx)->shape_index, Vector2(), Vector2()});
    }
    return sorted_hits(std::move(out), max_results);
}

// ---- kinematic motion -------------------------------------------------------------
//
// Recovery first: where the body's shapes overlap others it is pushed out along the
// manifold normals, up to four rounds. Then the cast: for each pair of shapes, conservative
// advancement on the GJK distance (which is convex in the fraction of a straight motion,
// so each advance is safe) finds the first fraction where the gap is down to the margin.
// Box2D's own b2ShapeCast keeps Box2D's skin and a looser tolerance; this keeps the
// margin the body asks for.

bool PhysicsWorld2D::test_motion(CollisionObject2D* self, const Transform2D& from, Vector2 motion_px, real_t margin_px,
                                 bool infinite_inertia, Motion& out) {
    out = Motion();
    b2Body* body = self->_body();
    if (!body) return false;
    flush();
    const float margin = float(to_m(margin_px));
    b2Transform xf;
    xf.p = to_b2(from.origin);
    xf.q = rot_of(float(from.get_rotation()));
    b2Vec2 motion = to_b2(motion_px);

    // Candidates from the swept box.
    b2AABB sweep;
    bool have = false;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        b2AABB a, b;
        f->GetShape()->ComputeAABB(&a, xf, 0);
        b2Transform moved = xf;
        moved.p += motion;
        f->GetShape()->ComputeAABB(&b, moved, 0);
        a.Combine(b);
        if (have) sweep.Combine(a);
        else sweep = a;
        have = true;
    }
    if (!have) return false;
    float grow = margin * 4 + 0.02f;
    sweep.lowerBound -= b2Vec2(grow, grow);
    sweep.upperBound += b2Vec2(grow, grow);
    // Candidates kept as the query reports them, into a list kept from call to call.
    struct Candidates : b2QueryCallback {
        CollisionObject2D* self;
        bool infinite_inertia;
        std::vector<b2Fixture*>* out;
        bool ReportFixture(b2Fixture* f) override {
            CollisionObject2D* o = object_of(f);
            if (!o || o == self || o->is_area() || !pair_allowed(self, o)) return true;
            if (infinite_inertia && o->get_b2_type() == 2) return true;
            if (f->GetShape()->GetType() == b2Shape::e_chain) return true;
            out->push_back(f);
            return true;
        }
    } col;
    std::vector<b2Fixture*>& others = motion_candidates_;
    others.clear();
    col.self = self;
    col.infinite_inertia = infinite_inertia;
    col.out = &others;
    world_->QueryAABB(&col, sweep);
    std::sort(others.begin(), others.end(), [](b2Fixture* a, b2Fixture* b) {
        auto ia = object_of(a)->_index(), ib = object_of(b)->_index();
        if (ia != ib) return ia < ib;
        return tag_of(a)->shape_index < tag_of(b)->shape_index;
    });

    // Recovery.
    b2Vec2 recovered(0, 0);
    for (int round = 0; round < 4; ++round) {
        bool pushed = false;
        for (b2Fixture* mine = body->GetFixtureList(); mine; mine = mine->GetNext()) {
            for (b2Fixture* f : others) {
                b2Vec2 n;
                float sep;
                if (!penetration(f->GetShape(), f->GetBody()->GetTransform(), mine->GetShape(), xf, n, sep)) continue;
                if (sep >= 0) continue;
                b2Vec2 push = (margin - sep) * n;
                xf.p += push;
                recovered += push;
                pushed = true;
            }
        }
        if (!pushed) break;
    }

    // Cast.
    float best_t = 1;
    bool hit = false;
    b2Fixture *hit_other = nullptr, *hit_mine = nullptr;
    b2Vec2 hit_normal(0, 0), hit_point(0, 0);
    const float motion_len = motion.Length();
    const float tol = 1e-5f;
    for (b2Fixture* mine = body->GetFixtureList(); mine; mine = mine->GetNext()) {
        for (b2Fixture* f : others) {
            const b2Transform& xo = f->GetBody()->GetTransform();
            float t = 0;
            bool pair_hit = false;
            Distance d{};
            for (int iter = 0; iter < 40; ++iter) {
                b2Transform at = xf;
                at.p += t * motion;
                d = distance_between(f->GetShape(), xo, mine->GetShape(), at);
                if (d.core <= 0) {  // cores overlap: the recovery could not free it
                    pair_hit = motion_len > 0;
                    if (pair_hit) d.normal = (-1.0f / motion_len) * motion;
                    break;
                }
                float gap = d.distance - margin;
                float rate = b2Dot(motion, d.normal);  // change of the gap over the whole motion
                if (rate >= -1e-6f) break;              // not closing in: convexity says never
                if (gap <= tol) {
                    pair_hit = true;
                    break;
                }
                t += gap / -rate;
                if (t >= best_t) break;
            }
            if (!pair_hit || t > best_t) continue;
            // Equal fractions (an inside corner) keep the surface most against the motion.
            if (hit && t == best_t && b2Dot(d.normal, motion) >= b2Dot(hit_normal, motion)) continue;
            hit = true;
            best_t = std::max(0.0f, t);
            hit_other = f;
            hit_mine = mine;
            hit_normal = d.normal;
            hit_point = d.point_a + core_radius(f->GetShape()) * d.normal;
        }
    }
    if (!hit) best_t = 1;
    Vector2 travel_px = px_of(recovered) + motion_px * double(best_t);
    out.travel = travel_px;
    out.remainder = motion_px * (1.0 - double(best_t));
    if (!hit) return false;
    out.collided = true;
    out.collider = object_of(hit_other);
    out.collider_shape = tag_of(hit_other)->shape_index;
    out.local_shape = tag_of(hit_mine)->shape_index;
    out.normal = Vector2(hit_normal.x, hit_normal.y).normalized();
    out.position = px_of(hit_point);
    out.collider_velocity = out.collider->_surface_velocity();
    return true;
}

// ---- Physics2DDirectSpaceState ----------------------------------------------------

void Physics2DDirectSpaceState::_bind(ClassBinder<Physics2DDirectSpaceState>& b) {
    b.method("intersect_ray", &Physics2DDirectSpaceState::intersect_ray,
             {Array(), int64_t(0x7FFFFFFF), true, false});
    b.method("intersect_point", &Physics2DDirectSpaceState::intersect_point,
             {32, Array(), int64_t(0x7FFFFFFF), true, false});
    b.method("intersect_rect", &Physics2DDirectSpaceState::intersect_rect,
             {32, Array(), int64_t(0x7FFFFFFF), true, false});
}

Ref<Physics2DDirectSpaceState> Physics2DDirectSpaceState::of(SceneTree* tree) {
    auto s = std::make_shared<Physics2DDirectSpaceState>();
    s->tree_ = tree;
    s->world_ = PhysicsWorld2D::of(tree);
    return s;
}

namespace {
PhysicsWorld2D::Filter make_filter(const Array& exclude, int64_t mask, bool bodies, bool areas) {
    PhysicsWorld2D::Filter f;
    f.mask = uint32_t(mask);
    f.bodies = bodies;
    f.areas = areas;
    for (const Variant& v : exclude) {
        if (Object* o = v.to_object()) f.exclude.push_back(o->get_instance_id());
        else if (v.get_type() == Variant::INT) f.exclude.push_back(ObjectID(v.to_int()));
    }
    return f;
}

Array hits_to_array(const std::vector<PhysicsWorld2D::Hit>& hits) {
    Array a;
    for (const auto& h : hits)
        a.push_back(Dictionary{{"collider", Variant(h.collider)},
                               {"collider_id", int64_t(h.collider->get_instance_id())},
                               {"shape", h.shape}});
    return a;
}
}  // namespace

Dictionary Physics2DDirectSpaceState::intersect_ray(Vector2 from, Vector2 to, const Array& exclude, int64_t mask,
                                                    bool bodies, bool areas) {
    PhysicsWorld2D* w = world_.get();
    PhysicsWorld2D::Hit h;
    if (!w || !w->cast_ray(from, to, make_filter(exclude, mask, bodies, areas), h)) return Dictionary();
    return Dictionary{{"position", h.position},
                      {"normal", h.normal},
                      {"collider", Variant(h.collider)},
                      {"collider_id", int64_t(h.collider->get_instance_id())},
                      {"shape", h.shape}};
}

Array Physics2DDirectSpaceState::intersect_point(Vector2 point, int max_results, const Array& exclude, int64_t mask,
                                                 bool bodies, bool areas) {
    PhysicsWorld2D* w = world_.get();
    if (!w) return Array();
    return hits_to_array(w->query_point(point, make_filter(exclude, mask, bodies, areas), max_results));
}

Array Physics2DDirectSpaceState::intersect_rect(Rect2 rect, int max_results, const Array& exclude, int64_t mask,
                                                bool bodies, bool areas) {
    PhysicsWorld2D* w = world_.get();
    if (!w) return Array();
    return hits_to_array(w->query_rect(rect, make_filter(exclude, mask, bodies, areas), max_results));
}

}  // namespace mx
