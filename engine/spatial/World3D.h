// The 3D world of one scene tree: the current camera, the things that collide (bodies
// and grid maps in the tree), what is drawn (meshes, grid maps), the environment (sky,
// ambient light, sun), and the queries on them (ray casts, the boxes near a moving body).
//
// Collision shapes are boxes. A body collides as the axis-aligned box around its shapes in
// world space, a grid map's cell as the box of its item; a turned box collides as the
// axis-aligned box around it. Tests between boxes and rays are exact.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/spatial/Transform3D.h"

namespace mx {

class Camera3D;
class CollisionObject3D;
class GridMap;
class MeshInstance3D;
class Node;
class SceneTree;

class World3D {
public:
    // The world of a tree, made on first use (nullptr without a tree, or when `create` is
    // false and the tree has none yet). Nodes of the 3D layer join the world of their tree.
    static World3D* of(const SceneTree* tree, bool create = true);
    // The world of the newest tree (SceneTree::get_singleton()); without a tree, an empty
    // world that belongs to none.
    static World3D& get();
    // The world of a node's tree; get() for a node outside any tree.
    static World3D& for_node(const Node* node);

    // A box that blocks movement, with what it belongs to.
    struct Obstacle {
        AABB3 box;
        Object* collider = nullptr;
        Vector3 velocity;  // the collider's own velocity (a moving platform)
    };
    struct RayHit {
        Object* collider = nullptr;
        Vector3 position, normal;
        real_t fraction = 0;  // along the ray, 0 at its start, 1 at its end
    };

    // Obstacles on the layers of `mask` whose boxes overlap or touch `region`, except `self`.
    void gather(const AABB3& region, uint32_t mask, const Object* self, std::vector<Obstacle>& out) const;
    // The first box the segment from -> to enters (boxes holding `from` are not hit).
    bool intersect_ray(const Vector3& from, const Vector3& to, uint32_t mask, const std::vector<ObjectID>& exclude,
                       RayHit& hit) const;

    Camera3D* get_current_camera() const;
    void _set_current_camera(Camera3D* camera);
    void _camera_entered(Camera3D* camera);
    void _camera_exited(Camera3D* camera);
    const std::vector<Camera3D*>& get_cameras() const { return cameras_; }

    void _add_body(CollisionObject3D* body);
    void _remove_body(CollisionObject3D* body);
    // A body's box or layers changed: its place in the look-up is renewed at the next query.
    void _body_changed(int slot);
    void _add_grid(GridMap* grid) { grids_.push_back(grid); }
    void _remove_grid(GridMap* grid);
    void _add_mesh(MeshInstance3D* mesh) { meshes_.push_back(mesh); }
    void _remove_mesh(MeshInstance3D* mesh);
    const std::vector<CollisionObject3D*>& get_bodies() const { return bodies_; }
    // The static and kinematic bodies (neither areas nor rigid bodies), in the order of
    // get_bodies().
    const std::vector<CollisionObject3D*>& get_fixed_bodies() const { return fixed_; }
    const std::vector<GridMap*>& get_grids() const { return grids_; }
    const std::vector<MeshInstance3D*>& get_meshes() const { return meshes_; }

    // Environment (WorldEnvironment and DirectionalLight3D nodes set these while in the tree).
    struct Environment {
        Color background{0.53, 0.75, 0.95, 1};
        Color ambient{0.4, 0.4, 0.4, 1};
        Color light_color{0.6, 0.6, 0.6, 1};
        Vector3 light_direction{0, -1, 0};  // the way the light travels
    };
    Environment& environment() { return env_; }
    void reset_environment() { env_ = Environment(); }

private:
    std::vector<Camera3D*> cameras_;
    ObjectID current_camera_ = 0;
    std::vector<CollisionObject3D*> bodies_;
    std::vector<CollisionObject3D*> fixed_;
    // The bodies' boxes by body (same order as bodies_), and a look-up of them by cells of
    // CELL units a side: a box over more than MAX_CELLS cells (or not finite) is in big_,
    // tested by every query. Renewed lazily: a body that changed is put back at the next query.
    static constexpr double CELL = 4;
    static constexpr int MAX_CELLS = 64;
    struct BodySlot {
        AABB3 box;
        CollisionObject3D* body = nullptr;
        uint32_t layer = 0;
        bool has_box = false, area = false, dirty = true, big = false, placed = false;
        int lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    };
    void renew_look_up() const;
    bool cell_range(const AABB3& box, int lo[3], int hi[3]) const;
    mutable std::vector<BodySlot> slots_;
    mutable std::vector<int> changed_;
    mutable std::unordered_map<uint64_t, std::vector<int>> cells_;
    mutable std::vector<int> big_;
    mutable std::vector<uint32_t> seen_;
    mutable std::vector<int> found_;
    mutable uint32_t stamp_ = 0;
    mutable bool rebuild_ = false;
    std::vector<GridMap*> grids_;
    std::vector<MeshInstance3D*> meshes_;
    Environment env_;
};

}  // namespace mx
