// Navigation polygons: their outlines, checked as they come in.
#include "engine/physics2d/NavigationPolygon.h"

#include <cmath>

#include "engine/canvas/Polygon2D.h"
#include "engine/physics2d/PolygonTools.h"
#include "engine/physics2d/ResourceFromVariant.h"

namespace mx {

// Keeps an ordered list of outlines in which every entry has passed check(), whether it came from
// C++ callers or from scripts and scene data as Arrays. The Array forms convert their points and
// then go through the same check. Each accepted edit changes the list, bumps the version and emits
// "changed", in that order, so a handler already sees the new outlines and the new version number.
MX_REGISTER_CLASS(NavigationPolygon)

void NavigationPolygon::_bind(ClassBinder<NavigationPolygon>& b) {
    b.property("outlines", &NavigationPolygon::get_outlines_array, &NavigationPolygon::set_outlines_array);
    b.method("add_outline", &NavigationPolygon::add_outline_array);
    b.method("get_outline", &NavigationPolygon::get_outline_array);
    b.method("get_outline_count", &NavigationPolygon::get_outline_count);
    b.method("remove_outline", &NavigationPolygon::remove_outline);
    b.method("clear_outlines", &NavigationPolygon::clear_outlines);
    b.method("make_polygons_from_outlines", &NavigationPolygon::make_polygons_from_outlines);
    b.signal("changed");
}

namespace {
// Outlines reach the polygon clipper in fixed point; beyond this they would not fit.
constexpr double MAX_COORD = 1e9;
}  // namespace

// The coordinate limit is tested only on an outline that check_polygon() accepts, so a single
// reason is printed. The limit is inclusive: a point at x = 1e9 passes, one at 1000000001 is
// refused.
bool NavigationPolygon::check(const std::vector<Vector2>& outline) const {
    String why = polygon::check_polygon(outline);
    if (why.empty())
        for (Vector2 p : outline)
            if (std::fabs(p.x) > MAX_COORD || std::fabs(p.y) > MAX_COORD) why = "a point lies beyond 1e9 pixels";
    if (why.empty()) return true;
    print_error("NavigationPolygon: refused an outline: " + why);
    return false;
}

bool NavigationPolygon::add_outline(const std::vector<Vector2>& outline) {
    return add_outline_at_index(outline, int(outlines_.size()));
}

bool NavigationPolygon::add_outline_at_index(const std::vector<Vector2>& outline, int index) {
    if (!check(outline)) return false;
    // Any index outside 0..size appends instead of failing. With 3 outlines, 3 and -1 both add at
    // the end, while set_outline() refuses both.
    if (index < 0 || index > int(outlines_.size())) index = int(outlines_.size());
    outlines_.insert(outlines_.begin() + index, outline);
    ++version_;
    emit_signal("changed");
    return true;
}

bool NavigationPolygon::set_outline(int index, const std::vector<Vector2>& outline) {
    if (index < 0 || index >= int(outlines_.size())) {
        print_error("NavigationPolygon.set_outline(): index " + std::to_string(index) + " out of range");
        return false;
    }
    if (!check(outline)) return false;
    outlines_[size_t(index)] = outline;
    ++version_;
    emit_signal("changed");
    return true;
}

void NavigationPolygon::remove_outline(int index) {
    if (index < 0 || index >= int(outlines_.size())) {
        print_error("NavigationPolygon.remove_outline(): index " + std::to_string(index) + " out of range");
        return;
    }
    // Later outlines move down by one, so indices held by callers go stale.
    outlines_.erase(outlines_.begin() + index);
    ++version_;
    emit_signal("changed");
}

// A bad index gives a shared empty list without printing. A reference to a real outline must not
// be kept across edits, since these can move or destroy it.
const std::vector<Vector2>& NavigationPolygon::get_outline(int index) const {
    static const std::vector<Vector2> none;
    return index >= 0 && index < int(outlines_.size()) ? outlines_[size_t(index)] : none;
}

void NavigationPolygon::clear_outlines() {
    outlines_.clear();
    ++version_;
    emit_signal("changed");
}

Array NavigationPolygon::get_outlines_array() const {
    Array a;
    for (const auto& o : outlines_) a.push_back(points_to_array(o));
    return a;
}

// Good outlines are kept and bad ones refused one by one, so one typo in a scene file
// does not lose the whole area.
void NavigationPolygon::set_outlines_array(const Array& outlines) {
    // The old outlines go before the new ones are checked, so a list with no good entry leaves the
    // polygon empty.
    outlines_.clear();
    for (const Variant& o : outlines) {
        if (!o.is_array()) {
            print_error("NavigationPolygon: refused an outline: not a list of points");
            continue;
        }
        std::vector<Vector2> pts = array_to_points(o.to_array());
        // Refused entries leave no gap: if the second of three is bad, the third ends up at index
        // 1.
        if (check(pts)) outlines_.push_back(std::move(pts));
    }
    // One bump and one signal cover the whole list, even when nothing was accepted.
    ++version_;
    emit_signal("changed");
}

Array NavigationPolygon::get_outline_array(int index) const { return points_to_array(get_outline(index)); }
// The result of add_outline() is dropped here, so a script learns of a refusal only from the
// printed line or the outline count.
void NavigationPolygon::add_outline_array(const Array& outline) { add_outline(array_to_points(outline)); }

Ref<NavigationPolygon> NavigationPolygon::from_variant(const Variant& v, const String& who) {
    return resource_from_variant_as<NavigationPolygon>(v, "NavigationPolygon", who);
}

}  // namespace mx
