// Navigation nodes: the polygons they hold, rebuilt into one walkable area when something
// changed, and the path queries over it.
#include "engine/physics2d/Navigation2D.h"

#include <algorithm>
#include <limits>

#include "engine/physics2d/PolygonTools.h"

namespace mx {

// Keeps a list of placed navigation polygons and answers path and nearest-point queries over their
// union. Each NavigationPolygonInstance registers itself with the nearest Navigation2D above it on
// entering the tree and withdraws on leaving. Nothing is built at registration: changes set a
// dirty flag, and get_map(), which the queries go through, looks for moved instances and edited
// polygons and rebuilds the map when needed. Queries should therefore use get_map() rather than
// map_, which may be stale.
MX_REGISTER_CLASS(Navigation2D)
MX_REGISTER_CLASS(NavigationPolygonInstance)

void Navigation2D::_bind(ClassBinder<Navigation2D>& b) {
    b.method("get_simple_path", &Navigation2D::get_simple_path_array, {true});
    b.method("get_closest_point", &Navigation2D::get_closest_point);
    b.method("get_closest_point_owner", &Navigation2D::get_closest_point_owner);
    b.method("navpoly_remove", &Navigation2D::navpoly_remove);
}

int Navigation2D::navpoly_add(const Ref<NavigationPolygon>& poly, const Transform2D& xform, Object* owner) {
    if (!poly) {
        print_error("Navigation2D \"" + get_name() + "\": navpoly_add() needs a NavigationPolygon");
        return -1;
    }
    // Ids start at 1 and are not reused, so -1 is free to mean a refused polygon. The version
    // stored here is what get_map() compares later to notice edits to the polygon.
    entries_.push_back(Entry{next_id_, poly, xform, owner ? owner->get_instance_id() : 0, poly->get_version()});
    dirty_ = true;
    return next_id_++;
}

void Navigation2D::navpoly_set_transform(int id, const Transform2D& xform) {
    for (Entry& e : entries_)
        if (e.id == id && !(e.xform == xform)) {
            e.xform = xform;
            dirty_ = true;
        }
}

void Navigation2D::navpoly_remove(int id) {
    auto it = std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
    // An unknown id returns before the map is marked dirty.
    if (it == entries_.end()) return;
    entries_.erase(it, entries_.end());
    dirty_ = true;
}

// Compares every entry on each call, so moving a node or editing a polygon needs no notification.
// The reference stays good for the life of this node, but a later rebuild changes what it holds.
const NavigationMap2D& Navigation2D::get_map() {
    for (Entry& e : entries_) {
        if (auto* inst = dynamic_cast<NavigationPolygonInstance*>(ObjectDB::get_instance(e.owner))) {
            // The instance's place in this node's frame. With no rotation or scale, a navigation
            // node at (100, 0) and an instance at (130, 20) give an offset of (30, 20).
            Transform2D x = get_global_transform().affine_inverse() * inst->get_global_transform();
            if (!(x == e.xform)) {
                e.xform = x;
                dirty_ = true;
            }
        }
        if (e.poly->get_version() != e.version) {
            e.version = e.poly->get_version();
            dirty_ = true;
        }
    }
    if (dirty_) {
        std::vector<NavigationMap2D::Group> groups;
        for (const Entry& e : entries_) {
            // One group per entry, because outlines cut holes only within their own group; an
            // outline lying inside another entry's polygon just merges with it.
            NavigationMap2D::Group g;
            for (const auto& outline : e.poly->get_outlines()) {
                NavigationMap2D::Ring r;
                for (Vector2 p : outline) r.push_back(e.xform.xform(p));
                g.push_back(std::move(r));
            }
            groups.push_back(std::move(g));
        }
        map_.build(groups);
        dirty_ = false;
    }
    return map_;
}

std::vector<Vector2> Navigation2D::get_simple_path(Vector2 start, Vector2 end, bool) {
    if (!polygon::all_finite(start) || !polygon::all_finite(end)) {
        print_error("Navigation2D \"" + get_name() + "\": refused a path between " + str(Variant(start)) + " and " +
                    str(Variant(end)) + " (not finite)");
        return {};
    }
    return get_map().get_simple_path(start, end);
}

Array Navigation2D::get_simple_path_array(Vector2 start, Vector2 end, bool optimize) {
    Array a;
    for (Vector2 p : get_simple_path(start, end, optimize)) a.push_back(p);
    return a;
}

Vector2 Navigation2D::get_closest_point(Vector2 to_point) {
    // A point that is not finite comes back unchanged, as does any point while the area is empty.
    if (!polygon::all_finite(to_point)) return to_point;
    return get_map().get_closest_point(to_point);
}

Object* Navigation2D::get_closest_point_owner(Vector2 to_point) {
    // Called first because it also refreshes the entry transforms that the loop below relies on.
    const NavigationMap2D& map = get_map();
    if (map.is_empty() || !polygon::all_finite(to_point)) return nullptr;
    Vector2 c = map.get_closest_point(to_point);
    // The polygon holding the point, else the one whose border comes nearest.
    Object* best = nullptr;
    double best_d = std::numeric_limits<double>::infinity();
    for (const Entry& e : entries_) {
        // Builds a small map for each entry at every call, so the cost grows with the number of
        // polygons.
        NavigationMap2D one;
        NavigationMap2D::Group g;
        for (const auto& outline : e.poly->get_outlines()) {
            NavigationMap2D::Ring r;
            for (Vector2 p : outline) r.push_back(e.xform.xform(p));
            g.push_back(std::move(r));
        }
        one.build({g});
        // Measured from the point already moved onto the area. With squares spanning x 0 to 10 and
        // 20 to 30, the point (17, 5) moves to (20, 5), and the squared distances are 100 and 0,
        // so the second wins. On a tie, as in an overlap, the entry added first is kept.
        double d = one.get_closest_point(c).distance_squared_to(c);
        if (d < best_d) {
            best_d = d;
            best = ObjectDB::get_instance(e.owner);
        }
    }
    return best;
}

// ---- NavigationPolygonInstance ----------------------------------------------------

void NavigationPolygonInstance::_bind(ClassBinder<NavigationPolygonInstance>& b) {
    b.property("navpoly", &NavigationPolygonInstance::get_navpoly_variant, &NavigationPolygonInstance::set_navpoly_variant);
    b.property("enabled", &NavigationPolygonInstance::is_enabled, &NavigationPolygonInstance::set_enabled);
    b.property("color", &NavigationPolygonInstance::get_color, &NavigationPolygonInstance::set_color);
    b.method("set_enabled", &NavigationPolygonInstance::set_enabled);
    b.method("is_enabled", &NavigationPolygonInstance::is_enabled);
}

NavigationPolygonInstance::~NavigationPolygonInstance() { detach(); }

Variant NavigationPolygonInstance::get_navpoly_variant() const {
    return navpoly_ ? Variant(std::static_pointer_cast<Object>(navpoly_)) : Variant();
}

void NavigationPolygonInstance::set_navpoly_variant(const Variant& v) {
    if (v.is_nil()) {
        set_navigation_polygon(nullptr);
        return;
    }
    // A value that cannot be converted leaves the current polygon in place.
    if (auto p = NavigationPolygon::from_variant(v, "NavigationPolygonInstance \"" + get_name() + "\"")) set_navigation_polygon(p);
}

void NavigationPolygonInstance::set_navigation_polygon(const Ref<NavigationPolygon>& p) {
    // Must come before attach(), which does nothing while an id is held.
    detach();
    navpoly_ = p;
    attach();
    update();
}

void NavigationPolygonInstance::set_enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Serves both directions: attach() tests enabled_ itself, so switching off only withdraws the
    // polygon.
    detach();
    attach();
}

void NavigationPolygonInstance::set_color(const Color& c) {
    color_ = c;
    update();
}

void NavigationPolygonInstance::attach() {
    if (!is_inside_tree() || !enabled_ || !navpoly_ || nav_id_ >= 0) return;
    // Stops at the nearest Navigation2D. With none above, the node stays unregistered without an
    // error, and the next try comes when it enters a tree again, gets a polygon or has enabled
    // toggled.
    for (Node* p = get_parent(); p; p = p->get_parent()) {
        if (auto* nav = dynamic_cast<Navigation2D*>(p)) {
            nav_ = nav;
            nav_id_ = nav->navpoly_add(navpoly_, nav->get_global_transform().affine_inverse() * get_global_transform(), this);
            return;
        }
    }
}

void NavigationPolygonInstance::detach() {
    // The weak reference covers a navigation node destroyed before this one. Clearing the id
    // afterwards makes a second detach harmless, as happens when the node leaves the tree and is
    // then destroyed.
    if (nav_id_ >= 0)
        if (Navigation2D* nav = nav_.get()) nav->navpoly_remove(nav_id_);
    nav_id_ = -1;
    nav_.reset();
}

void NavigationPolygonInstance::_notification(int what) {
    Node2D::_notification(what);
    if (what == NOTIFICATION_ENTER_TREE) attach();
    else if (what == NOTIFICATION_EXIT_TREE) detach();
}

void NavigationPolygonInstance::_draw_self() {
    if (color_.a <= 0 || !navpoly_) return;
    for (const auto& outline : navpoly_->get_outlines()) {
        // A polyline is open, so the first point is repeated to close it: A, B, C is drawn as A,
        // B, C, A. The enabled flag plays no part in drawing.
        std::vector<Vector2> closed = outline;
        closed.push_back(outline.front());
        draw_polyline(closed, color_, 2.0);
    }
}

}  // namespace mx
