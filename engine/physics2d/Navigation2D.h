// The navigation node: the walkable area made of the navigation polygons placed under it,
// and the shortest paths through it. Points are in the navigation node's own frame.
#pragma once

#include <vector>

#include "engine/canvas/Node2D.h"
#include "engine/physics2d/NavigationMap2D.h"
#include "engine/physics2d/NavigationPolygon.h"

namespace mx {

class Navigation2D : public Node2D {
    MX_CLASS(Navigation2D, Node2D)
public:
    // Adds a polygon placed by xform (in this node's frame); the id for the calls below.
    int navpoly_add(const Ref<NavigationPolygon>& poly, const Transform2D& xform, Object* owner = nullptr);
    void navpoly_set_transform(int id, const Transform2D& xform);
    void navpoly_remove(int id);

    // The shortest walkable path from start to end, both first moved to their closest
    // points on the area; empty when no walkable way joins them. With `optimize` off the
    // path is the same: the area has no cells whose middles a rougher path could follow.
    std::vector<Vector2> get_simple_path(Vector2 start, Vector2 end, bool optimize = true);
    Array get_simple_path_array(Vector2 start, Vector2 end, bool optimize = true);
    Vector2 get_closest_point(Vector2 to_point);
    // The owner given to navpoly_add of the polygon nearest the point (null when none).
    Object* get_closest_point_owner(Vector2 to_point);
    const NavigationMap2D& get_map();

private:
    struct Entry {
        int id;
        Ref<NavigationPolygon> poly;
        Transform2D xform;
        ObjectID owner;
        uint64_t version;
    };
    std::vector<Entry> entries_;
    int next_id_ = 1;
    bool dirty_ = true;
    NavigationMap2D map_;
};

// Places a navigation polygon under the nearest Navigation2D above it, at its own place
// relative to that node. With a `color` of some opacity it draws its outlines.
class NavigationPolygonInstance : public Node2D {
    MX_CLASS(NavigationPolygonInstance, Node2D)
public:
    ~NavigationPolygonInstance() override;
    // A NavigationPolygon, or {"type": "NavigationPolygon", "outlines": [[...], ...]}.
    Variant get_navpoly_variant() const;
    void set_navpoly_variant(const Variant& v);
    Ref<NavigationPolygon> get_navigation_polygon() const { return navpoly_; }
    void set_navigation_polygon(const Ref<NavigationPolygon>& p);
    bool is_enabled() const { return enabled_; }
    void set_enabled(bool on);
    Color get_color() const { return color_; }
    void set_color(const Color& c);

protected:
    void _notification(int what) override;
    void _draw_self() override;

private:
    void attach();
    void detach();
    void sync_transform();
    Ref<NavigationPolygon> navpoly_;
    bool enabled_ = true;
    Color color_{0, 0, 0, 0};
    WeakRef<Navigation2D> nav_;
    int nav_id_ = -1;
    Transform2D placed_;
};

}  // namespace mx
