// A walkable area given by outlines: an outline inside another is a hole in it, one inside
// a hole is walkable again (even-odd nesting). A navigation polygon instance places it
// under a navigation node.
#pragma once

#include <vector>

#include "engine/io/Resource.h"

namespace mx {

class NavigationPolygon : public Resource {
    MX_CLASS(NavigationPolygon, Resource)
public:
    // Each refuses a degenerate outline (fewer than 3 points, zero area, crossing
    // itself, or not finite) with one printed line and returns false.
    bool add_outline(const std::vector<Vector2>& outline);
    bool add_outline_at_index(const std::vector<Vector2>& outline, int index);
    bool set_outline(int index, const std::vector<Vector2>& outline);
    void remove_outline(int index);
    int get_outline_count() const { return int(outlines_.size()); }
    const std::vector<Vector2>& get_outline(int index) const;
    const std::vector<std::vector<Vector2>>& get_outlines() const { return outlines_; }
    void clear_outlines();
    // The outlines are used as they stand; kept for scripts that call it after editing.
    void make_polygons_from_outlines() {}

    // Scene and script faces: outlines as an Array of point Arrays.
    Array get_outlines_array() const;
    void set_outlines_array(const Array& outlines);
    Array get_outline_array(int index) const;
    void add_outline_array(const Array& outline);

    // Bumped by every change, so navigation nodes rebuild.
    uint64_t get_version() const { return version_; }
    // A NavigationPolygon, or a dictionary {"type": "NavigationPolygon", "outlines": [...]}.
    static Ref<NavigationPolygon> from_variant(const Variant& v, const String& who);

private:
    bool check(const std::vector<Vector2>& outline) const;
    std::vector<std::vector<Vector2>> outlines_;
    uint64_t version_ = 0;
};

}  // namespace mx
