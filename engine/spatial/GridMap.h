// A 3D grid of cells, each holding an item of a MeshLibrary (a named box of a colour or a
// texture, solid or not), with a cell size, conversions between positions and cells, and
// collision on `collision_layer` for the bodies whose mask holds it.
#pragma once

#include <map>
#include <unordered_map>

#include "engine/io/Resource.h"
#include "engine/spatial/Node3D.h"

namespace mx {

class ImageTexture;

class MeshLibrary : public Resource {
    MX_CLASS(MeshLibrary, Resource)
public:
    struct Item {
        String name;
        String mesh = "box";      // "box" or "plane" (a flat square on top of the cell)
        Vector3 size;             // (0, 0, 0): the cell size
        Color color{1, 1, 1, 1};
        Ref<ImageTexture> texture;
        bool collision = true;    // a solid box of the item's size
    };

    void create_item(int id);
    bool has_item(int id) const { return items_.count(id) != 0; }
    void remove_item(int id) { items_.erase(id); ++version_; }
    void clear() { items_.clear(); ++version_; }
    String get_item_name(int id) const;
    void set_item_name(int id, const String& name);
    Color get_item_color(int id) const;
    void set_item_color(int id, const Color& c);
    int find_item_by_name(const String& name) const;  // -1 when none
    Array get_item_list() const;
    int get_last_unused_item_id() const;
    const Item* get_item(int id) const;
    Item* get_item_mut(int id);  // marks the library changed
    void set_item(int id, const Item& item);

    // From a list (the index is the id) or a dictionary (id -> description) of
    // { "name", "mesh", "size", "color", "texture", "collision" }; false (and a line) when malformed.
    bool set_items(const Variant& description, const String& where = "MeshLibrary");
    void set_items_value(const Variant& v) { set_items(v); }
    // The dictionary form.
    Dictionary get_items() const;
    uint64_t get_version() const { return version_; }

private:
    std::map<int, Item> items_;
    uint64_t version_ = 1;
};

class GridMap : public Node3D {
    MX_CLASS(GridMap, Node3D)
public:
    static constexpr int INVALID_CELL_ITEM = -1;
    static constexpr int CELL_LIMIT = 1 << 20;  // indices lie in (-CELL_LIMIT, CELL_LIMIT)

    Vector3 get_cell_size() const { return cell_size_; }
    void set_cell_size(Vector3 s);
    bool get_center_x() const { return center_[0]; }
    void set_center_x(bool on) { center_[0] = on; }
    bool get_center_y() const { return center_[1]; }
    void set_center_y(bool on) { center_[1] = on; }
    bool get_center_z() const { return center_[2]; }
    void set_center_z(bool on) { center_[2] = on; }

    Ref<MeshLibrary> get_mesh_library() const { return library_; }
    void set_mesh_library(const Ref<MeshLibrary>& lib);
    // A MeshLibrary, or its description (see MeshLibrary::set_items).
    Variant get_mesh_library_value() const;
    void set_mesh_library_value(const Variant& v);

    uint32_t get_collision_layer() const { return layer_; }
    void set_collision_layer(uint32_t l) { layer_ = l; }
    uint32_t get_collision_mask() const { return mask_; }
    void set_collision_mask(uint32_t m) { mask_ = m; }

    // -1 erases the cell.
    void set_cell_item(int x, int y, int z, int item);
    int get_cell_item(int x, int y, int z) const;
    // The cell holding a position of the grid map's own space (rounded down).
    Vector3 world_to_map(Vector3 local_position) const;
    // A cell's position in the grid map's own space: its low corner, moved to the middle of
    // the cell along each axis whose centring is on.
    Vector3 map_to_world(int x, int y, int z) const;
    void clear();
    Array get_used_cells() const;  // cells as Vector3, ordered by x, then y, then z
    Array get_used_cells_by_item(int item) const;
    int get_cell_count() const { return int(cells_.size()); }
    // Fills the box of cells from one corner to the other (both included).
    void fill(Vector3 from, Vector3 to, int item);
    // The scene-file form: a list of [x, y, z, item] cells and
    // [x0, y0, z0, x1, y1, z1, item] boxes.
    Array get_cells_value() const;
    void set_cells_value(const Array& cells);

    // For the world's queries and the renderer.
    static int64_t key(int x, int y, int z) {
        return (int64_t(x + CELL_LIMIT) << 42) | (int64_t(y + CELL_LIMIT) << 21) | int64_t(z + CELL_LIMIT);
    }
    static void unkey(int64_t k, int& x, int& y, int& z) {
        x = int(k >> 42) - CELL_LIMIT;
        y = int((k >> 21) & ((1 << 21) - 1)) - CELL_LIMIT;
        z = int(k & ((1 << 21) - 1)) - CELL_LIMIT;
    }
    const std::unordered_map<int64_t, int>& get_cells() const { return cells_; }
    // The local box of an item standing in a cell: it fills the cell's middle whatever the
    // centring (a plane lies on the cell's floor) (false for an unknown item).
    bool get_item_box(int x, int y, int z, int item, AABB3& box, bool* solid = nullptr) const;
    uint64_t get_version() const;
    // How many cells beyond a region an item larger than its cell may reach into it from,
    // along an axis (0 while every item fits its cell).
    int get_item_reach(int axis) const;

protected:
    void _notification(int what) override;

private:
    bool valid_cell(int x, int y, int z) const;
    Vector3 cell_size_{2, 2, 2};
    bool center_[3] = {true, true, true};
    Ref<MeshLibrary> library_;
    uint32_t layer_ = 1, mask_ = 1;
    std::unordered_map<int64_t, int> cells_;
    uint64_t version_ = 1;
    mutable uint64_t reach_version_ = 0;  // the version reach_ was found for
    mutable int reach_[3] = {0, 0, 0};
};

}  // namespace mx
