// The world's registries and its collision queries.
#include "engine/spatial/World3D.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneTree.h"
#include "engine/spatial/Bodies3D.h"
#include "engine/spatial/Camera3D.h"
#include "engine/spatial/GridMap.h"
#include "engine/spatial/MeshInstance3D.h"
#include "engine/spatial/RigidBody3D.h"

namespace mx {

namespace {
// Keeps one registry of bodies, grids, meshes and cameras for a scene tree and answers box and ray
// queries over it. Adding, changing or removing a body only marks work in `changed_` or
// `rebuild_`; `gather` first calls `renew_look_up`, which brings the cell hash up to date, then
// collects the overlapping obstacles. `intersect_ray` bypasses that hash and asks the bodies
// directly, while both queries read grid cells straight from each GridMap. A body's `slot_` is its
// index in both `bodies_` and `slots_`, so the two lists must stay in step.
constexpr const char* MODULE_KEY = "spatial_world";

// A tree's world, kept among the tree's modules and freed after its nodes.
class WorldModule : public Object {
public:
    World3D world;
};
}  // namespace

// Looks the world up among the tree's modules, and makes and registers one only when `create` is
// set. The pointer returned points into the module, so it is good only as long as that module
// lives.
World3D* World3D::of(const SceneTree* tree, bool create) {
    if (!tree) return nullptr;
    if (auto* m = dynamic_cast<WorldModule*>(tree->get_module(MODULE_KEY))) return &m->world;
    if (!create) return nullptr;
    auto m = std::make_shared<WorldModule>();
    World3D* w = &m->world;
    const_cast<SceneTree*>(tree)->set_module(MODULE_KEY, m);
    return w;
}

World3D& World3D::get() {
    if (World3D* w = of(SceneTree::get_singleton())) return *w;
    static World3D* none = new World3D();  // never destroyed: outlives the trees
    return *none;
}

// A null node, or one whose tree yields no world, falls back to `get()`, so callers always receive
// a usable reference.
World3D& World3D::for_node(const Node* node) {
    if (World3D* w = node ? of(node->get_tree()) : nullptr) return *w;
    return get();
}

template <class T>
static void erase_from(std::vector<T*>& v, T* p) {
    v.erase(std::remove(v.begin(), v.end(), p), v.end());
}

static void erase_from_ints(std::vector<int>& v, int i) {
    auto it = std::find(v.begin(), v.end(), i);
    if (it != v.end()) v.erase(it);
}

void World3D::_add_body(CollisionObject3D* body) {
    // Leaving the earlier world has to come first: that removal finds the body's entries there and
    // resets `world_` and `slot_`, which are set anew just below.
    if (body->world_) body->world_->_remove_body(body);
    body->world_ = this;
    body->slot_ = int(bodies_.size());
    bodies_.push_back(body);
    BodySlot slot;
    slot.body = body;
    slot.area = body->is_area();
    slots_.push_back(slot);
    changed_.push_back(body->slot_);
    // `fixed_` takes the bodies that are neither areas nor rigid bodies.
    if (!slot.area && !dynamic_cast<RigidBody3D*>(body)) fixed_.push_back(body);
}

void World3D::_remove_body(CollisionObject3D* body) {
    auto it = std::find(bodies_.begin(), bodies_.end(), body);
    if (it != bodies_.end()) {
        const size_t at = size_t(it - bodies_.begin());
        bodies_.erase(it);
        slots_.erase(slots_.begin() + long(at));
        // Bodies behind the gap move down one slot: with five bodies, removing slot 2 turns slots
        // 3 and 4 into 2 and 3.
        for (size_t i = at; i < bodies_.size(); ++i) bodies_[i]->slot_ = int(i);
        // The look-up holds slot numbers: made afresh at the next query.
        rebuild_ = true;
    }
    erase_from(fixed_, body);
    // A body that belongs to another world by now keeps that world's pointer and slot.
    if (body->world_ == this) {
        body->world_ = nullptr;
        body->slot_ = -1;
    }
}

void World3D::_body_changed(int slot) {
    // Slot -1 marks a body in no world and is ignored. A slot already dirty is in the queue, so
    // many moves between two queries cost one update.
    if (slot < 0 || size_t(slot) >= slots_.size() || slots_[size_t(slot)].dirty) return;
    slots_[size_t(slot)].dirty = true;
    changed_.push_back(slot);
}

// Gives the inclusive range of cells a box touches, or false when the box is too large or too far
// out for the hash. Cells 0..1, 0..0 and 2..4 make a count of 2 * 1 * 3 = 6. The count is a double
// so that huge boxes can't overflow it.
bool World3D::cell_range(const AABB3& box, int lo[3], int hi[3]) const {
    double count = 1;
    for (int i = 0; i < 3; ++i) {
        const double a = std::floor(vec3_get(box.position, i) / CELL), b = std::floor(vec3_get(box.end(), i) / CELL);
        // Written as a negated test so that NaN fails it too. The bound of 1e6 also keeps each
        // cell number inside the 21 bits `cell_key` gives it.
        if (!(a >= -1e6 && b <= 1e6 && a <= b)) return false;
        lo[i] = int(a);
        hi[i] = int(b);
        count *= b - a + 1;
    }
    return count <= MAX_CELLS;
}

namespace {
uint64_t cell_key(int x, int y, int z) {
    // Shifts the cell number by 2^20 so negatives pack without a sign: -1 becomes 1048575 and 0
    // becomes 1048576. Three such 21-bit fields fill 63 bits, so cells within the bounds of
    // `cell_range` never share a key.
    auto q = [](int v) { return uint64_t(uint32_t(v + (1 << 20)) & 0x1FFFFF); };
    return q(x) << 42 | q(y) << 21 | q(z);
}
}  // namespace

void World3D::renew_look_up() const {
    if (rebuild_) {
        cells_.clear();
        big_.clear();
        changed_.clear();
        for (size_t i = 0; i < slots_.size(); ++i) {
            // The cells were just emptied, so there is no old placement left to take out.
            slots_[i].placed = false;
            slots_[i].dirty = true;
            changed_.push_back(int(i));
        }
        rebuild_ = false;
    }
    for (int i : changed_) {
        BodySlot& s = slots_[size_t(i)];
        // A slot may be queued twice; the first pass clears the flag and the second skips it.
        if (!s.dirty) continue;
        s.dirty = false;
        if (s.placed) {
            if (s.big) {
                erase_from_ints(big_, i);
            } else {
                // Uses the range stored at the last placement, not the body's present box, so it
                // must run before `s.lo` and `s.hi` are overwritten below.
                for (int x = s.lo[0]; x <= s.hi[0]; ++x)
                    for (int y = s.lo[1]; y <= s.hi[1]; ++y)
                        for (int z = s.lo[2]; z <= s.hi[2]; ++z) {
                            auto c = cells_.find(cell_key(x, y, z));
                            if (c != cells_.end()) erase_from_ints(c->second, i);
                        }
            }
            s.placed = false;
        }
        // Layer and box are cached here, and `gather` reads only these copies. A change to either
        // must therefore be reported through `_body_changed`, or queries go on using the old
        // values.
        s.layer = s.body->get_collision_layer();
        s.has_box = s.body->get_world_box(s.box);
        if (!s.has_box) continue;
        s.placed = true;
        // Bodies spanning too many cells go to `big_`, which a cell-based query checks in full.
        s.big = !cell_range(s.box, s.lo, s.hi);
        if (s.big) {
            big_.push_back(i);
            continue;
        }
        for (int x = s.lo[0]; x <= s.hi[0]; ++x)
            for (int y = s.lo[1]; y <= s.hi[1]; ++y)
                for (int z = s.lo[2]; z <= s.hi[2]; ++z) cells_[cell_key(x, y, z)].push_back(i);
    }
    changed_.clear();
}
void World3D::_remove_grid(GridMap* grid) { erase_from(grids_, grid); }
void World3D::_remove_mesh(MeshInstance3D* mesh) { erase_from(meshes_, mesh); }

Camera3D* World3D::get_current_camera() const {
    // The current camera is held as an instance id, with 0 for none, and resolved at each call
    // rather than kept as a pointer.
    return dynamic_cast<Camera3D*>(ObjectDB::get_instance(current_camera_));
}

void World3D::_set_current_camera(Camera3D* camera) { current_camera_ = camera ? camera->get_instance_id() : 0; }

void World3D::_camera_entered(Camera3D* camera) {
    cameras_.push_back(camera);
    // The first camera to enter becomes current; later ones don't displace it.
    if (!get_current_camera()) _set_current_camera(camera);
}

void World3D::_camera_exited(Camera3D* camera) {
    // Erased before a successor is chosen, so `front()` can't be the camera that is leaving. With
    // A then B entered and A current, A's exit makes B current.
    erase_from(cameras_, camera);
    if (get_current_camera() == camera) _set_current_camera(cameras_.empty() ? nullptr : cameras_.front());
}

namespace {

// Calls fn(x, y, z, item, world_box) for the solid cells of a grid whose world boxes may
// overlap `region`.
template <class F>
void for_cells_near(const GridMap* g, const AABB3& region, F&& fn) {
    if (g->get_cells().empty() || !g->get_mesh_library()) return;
    Transform3D gt = g->get_global_transform();
    // The inverse of the last transform met, kept while grids stay where they are.
    static Transform3D last_gt, last_inverse = last_gt.affine_inverse();
    if (!(last_gt == gt)) {
        last_gt = gt;
        last_inverse = gt.affine_inverse();
    }
    AABB3 local = region.transformed(last_inverse);
    Vector3 cs = g->get_cell_size();
    int lo[3], hi[3];
    double count = 1;
    for (int i = 0; i < 3; ++i) {
        int r = g->get_item_reach(i);
        // Widened by the item reach, since an item's box may spill out of its own cell. With cell
        // size 2 and reach 1, a local span of 4.5 to 5.5 lies in cell 2 and cells 1 to 3 are
        // visited.
        double a = std::floor(vec3_get(local.position, i) / vec3_get(cs, i)) - r;
        double b = std::floor(vec3_get(local.end(), i) / vec3_get(cs, i)) + r;
        // Clamping before the cast keeps the value within the grid's limits and within an int.
        a = std::clamp(a, double(-GridMap::CELL_LIMIT + 1), double(GridMap::CELL_LIMIT - 1));
        b = std::clamp(b, double(-GridMap::CELL_LIMIT + 1), double(GridMap::CELL_LIMIT - 1));
        lo[i] = int(a);
        hi[i] = int(b);
        count *= double(hi[i] - lo[i] + 1);
    }
    auto visit = [&](int x, int y, int z, int item) {
        AABB3 box;
        bool solid = false;
        if (!g->get_item_box(x, y, z, item, box, &solid) || !solid) return;
        fn(x, y, z, item, box.transformed(gt));
    };
    // When the range holds more cells than the grid has filled, going through the filled ones is
    // the shorter way.
    if (count > double(g->get_cells().size())) {
        for (const auto& [k, item] : g->get_cells()) {
            int x, y, z;
            GridMap::unkey(k, x, y, z);
            if (x >= lo[0] && x <= hi[0] && y >= lo[1] && y <= hi[1] && z >= lo[2] && z <= hi[2]) visit(x, y, z, item);
        }
        return;
    }
    for (int x = lo[0]; x <= hi[0]; ++x)
        for (int y = lo[1]; y <= hi[1]; ++y)
            for (int z = lo[2]; z <= hi[2]; ++z) {
                int item = g->get_cell_item(x, y, z);
                if (item >= 0) visit(x, y, z, item);
            }
}

}  // namespace

// Appends to `out` without clearing it: first the solid bodies in slot order, then grid items,
// which carry no velocity. Areas and `self` are left out.
void World3D::gather(const AABB3& region, uint32_t mask, const Object* self, std::vector<Obstacle>& out) const {
    renew_look_up();
    auto consider = [&](const BodySlot& s) {
        if (s.body == self || s.area || !(s.layer & mask) || !s.has_box || !s.box.intersects(region)) return;
        out.push_back(Obstacle{s.box, s.body, s.body->get_carry_velocity()});
    };
    int lo[3], hi[3];
    if (!cell_range(region, lo, hi)) {
        for (const BodySlot& s : slots_) consider(s);
    } else {
        // The bodies in the region's cells, each once, in the order of the bodies.
        if (++stamp_ == 0) {
            std::fill(seen_.begin(), seen_.end(), 0);
            stamp_ = 1;
        }
        seen_.resize(slots_.size(), 0);
        found_.clear();
        auto take = [&](int i) {
            if (seen_[size_t(i)] == stamp_) return;
            seen_[size_t(i)] = stamp_;
            found_.push_back(i);
        };
        for (int x = lo[0]; x <= hi[0]; ++x)
            for (int y = lo[1]; y <= hi[1]; ++y)
                for (int z = lo[2]; z <= hi[2]; ++z) {
                    auto c = cells_.find(cell_key(x, y, z));
                    if (c != cells_.end())
                        for (int i : c->second) take(i);
                }
        for (int i : big_) take(i);
        // Sorting by slot gives the same order as the full scan above, whichever cells the bodies
        // were found in.
        std::sort(found_.begin(), found_.end());
        for (int i : found_) consider(slots_[size_t(i)]);
    }
    for (GridMap* g : grids_) {
        if (g == self || !(g->get_collision_layer() & mask)) continue;
        for_cells_near(g, region, [&](int, int, int, int, const AABB3& box) {
            if (box.intersects(region)) out.push_back(Obstacle{box, g, Vector3()});
        });
    }
}

bool World3D::intersect_ray(const Vector3& from, const Vector3& to, uint32_t mask, const std::vector<ObjectID>& exclude,
                            RayHit& hit) const {
    if (!vec3_is_finite(from) || !vec3_is_finite(to)) return false;
    // Left unnormalised, so hit distances are fractions of the ray: from x = 0 to x = 10, a hit at
    // x = 4 gives 0.4. The start value of 2 for `best` means no hit yet.
    Vector3 dir = to - from;
    real_t best = 2;
    auto excluded = [&](const Object* o) {
        return std::find(exclude.begin(), exclude.end(), o->get_instance_id()) != exclude.end();
    };
    auto consider = [&](const AABB3& box, Object* who) {
        real_t t;
        Vector3 n;
        // The strict comparison lets the first of two equally near boxes win, and makes testing
        // one box repeatedly harmless.
        if (box.intersect_ray(from, dir, 1, t, n) && t < best) {
            best = t;
            hit.collider = who;
            hit.normal = n;
        }
    };
    for (CollisionObject3D* b : bodies_) {
        if (b->is_area() || !(b->get_collision_layer() & mask) || excluded(b)) continue;
        AABB3 box;
        if (b->get_world_box(box)) consider(box, b);
    }
    AABB3 span(from, Vector3());
    span = span.merged(AABB3(to, Vector3()));
    for (GridMap* g : grids_) {
        if (!(g->get_collision_layer() & mask) || excluded(g)) continue;
        // Long rays over big grids walk the cells they pass; short ones test the cells near them.
        Vector3 cs = g->get_cell_size();
        real_t span_cells = span.size.x / cs.x + span.size.y / cs.y + span.size.z / cs.z;
        if (span_cells <= 6 || g->get_cells().size() < 64) {
            for_cells_near(g, span, [&](int, int, int, int, const AABB3& box) { consider(box, g); });
            continue;
        }
        // Amanatides-Woo walk in the grid's own space; items are tested as world boxes.
        Transform3D gt = g->get_global_transform();
        Transform3D inv = gt.affine_inverse();
        // An affine transform keeps fractions along a line, so the walk's `t` values in grid space
        // compare directly with `best` from world space.
        Vector3 a = inv.xform(from), b = inv.xform(to), d = b - a;
        int cell[3], step[3], last[3];
        real_t tmax[3], tdelta[3];
        for (int i = 0; i < 3; ++i) {
            real_t c = vec3_get(cs, i), p = vec3_get(a, i), q = vec3_get(b, i), di = vec3_get(d, i);
            cell[i] = int(std::floor(p / c));
            last[i] = int(std::floor(q / c));
            step[i] = di > 0 ? 1 : di < 0 ? -1 : 0;
            if (step[i] == 0) {
                tmax[i] = tdelta[i] = 1e30;
            } else {
                // `tmax` is the fraction at which the ray next crosses a boundary on this axis,
                // `tdelta` the fraction per cell. Going from 3 to -5 with cell size 2 starts in
                // cell 1, with the boundary at 2: `tmax` = -1 / -8 = 0.125 and `tdelta` = 0.25.
                real_t boundary = (cell[i] + (step[i] > 0 ? 1 : 0)) * c;
                tmax[i] = (boundary - p) / di;
                tdelta[i] = c / std::abs(di);
            }
        }
        // Items reaching out of their cells are caught by testing all neighbours within the
        // largest reach, so a reach of 1 means 27 cells per step.
        int r = std::max({g->get_item_reach(0), g->get_item_reach(1), g->get_item_reach(2)});
        // Caps the walk at the cell steps between both ends plus a little slack, so rounding can't
        // keep it running.
        int guard = std::abs(last[0] - cell[0]) + std::abs(last[1] - cell[1]) + std::abs(last[2] - cell[2]) + 2;
        for (int n = 0; n <= guard; ++n) {
            for (int dx = -r; dx <= r; ++dx)
                for (int dy = -r; dy <= r; ++dy)
                    for (int dz = -r; dz <= r; ++dz) {
                        int x = cell[0] + dx, y = cell[1] + dy, z = cell[2] + dz;
                        int item = g->get_cell_item(x, y, z);
                        AABB3 box;
                        bool solid = false;
                        if (item >= 0 && g->get_item_box(x, y, z, item, box, &solid) && solid)
                            consider(box.transformed(gt), g);
                    }
            real_t t_cell = std::min({tmax[0], tmax[1], tmax[2]});
            // The hit found lies before the cell boundary: nothing further can be nearer.
            if (best <= t_cell) break;
            if (t_cell > 1) break;
            // Steps across the nearest boundary; on a tie x goes before y and y before z.
            int i = tmax[0] == t_cell ? 0 : tmax[1] == t_cell ? 1 : 2;
            cell[i] += step[i];
            tmax[i] += tdelta[i];
        }
    }
    if (best > 1) return false;
    hit.fraction = best;
    hit.position = from + dir * best;
    return true;
}

}  // namespace mx
