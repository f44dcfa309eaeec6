// MeshLibrary and GridMap.
#include "engine/spatial/GridMap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Print.h"
#include "engine/io/ResourceLoader.h"
#include "engine/render/Texture.h"
#include "engine/spatial/World3D.h"

namespace mx {

// Keeps a library of numbered item descriptions and a sparse grid whose cells hold those numbers,
// and turns a cell with its item into a box in the map's own space. A cell stores just an id,
// which is looked up in the library when the box is wanted, so a cell may hold an id the library
// does not have. Edits to items, cells, cell size or the choice of library raise version counters,
// and GridMap joins its own with the library's so that a cached result can tell it is stale. Both
// classes also convert to and from plain lists and dictionaries, the form their bound properties
// take.
MX_REGISTER_CLASS(MeshLibrary)
MX_REGISTER_CLASS(GridMap)

void MeshLibrary::_bind(ClassBinder<MeshLibrary>& b) {
    // The property setter drops the bool that set_items returns, so a malformed value shows only
    // as a printed line and leaves the old items in place.
    b.property("items", &MeshLibrary::get_items, &MeshLibrary::set_items_value);
    b.method("create_item", &MeshLibrary::create_item);
    b.method("has_item", &MeshLibrary::has_item);
    b.method("remove_item", &MeshLibrary::remove_item);
    b.method("clear", &MeshLibrary::clear);
    b.method("get_item_name", &MeshLibrary::get_item_name);
    b.method("set_item_name", &MeshLibrary::set_item_name);
    b.method("get_item_color", &MeshLibrary::get_item_color);
    b.method("set_item_color", &MeshLibrary::set_item_color);
    b.method("find_item_by_name", &MeshLibrary::find_item_by_name);
    b.method("get_item_list", &MeshLibrary::get_item_list);
    b.method("get_last_unused_item_id", &MeshLibrary::get_last_unused_item_id);
}

// An id already in use is reset to a default item, losing its name, size, colour and texture.
void MeshLibrary::create_item(int id) {
    if (id < 0) {
        print_error("MeshLibrary: item ids are not negative (" + std::to_string(id) + ").");
        return;
    }
    items_[id] = Item();
    ++version_;
}

// An unknown id gives an empty name without printing, unlike set_item_name, which reports it
// through get_item_mut.
String MeshLibrary::get_item_name(int id) const {
    const Item* it = get_item(id);
    return it ? it->name : String();
}

void MeshLibrary::set_item_name(int id, const String& name) {
    if (Item* it = get_item_mut(id)) it->name = name;
}

Color MeshLibrary::get_item_color(int id) const {
    const Item* it = get_item(id);
    return it ? it->color : Color();
}

void MeshLibrary::set_item_color(int id, const Color& c) {
    if (Item* it = get_item_mut(id)) it->color = c;
}

// The map is ordered by id, so when several items share a name the lowest id wins.
int MeshLibrary::find_item_by_name(const String& name) const {
    for (const auto& [id, it] : items_)
        if (it.name == name) return id;
    return -1;
}

Array MeshLibrary::get_item_list() const {
    Array a;
    for (const auto& [id, it] : items_) a.push_back(id);
    return a;
}

// One past the highest id; gaps are not reused. With items 0 and 5 the answer is 6, and an empty
// library gives 0.
int MeshLibrary::get_last_unused_item_id() const { return items_.empty() ? 0 : items_.rbegin()->first + 1; }

// The pointer is into the map's own storage: it stays good while other items are added, but not
// once this item is removed or the library is cleared or reloaded.
const MeshLibrary::Item* MeshLibrary::get_item(int id) const {
    auto it = items_.find(id);
    return it == items_.end() ? nullptr : &it->second;
}

MeshLibrary::Item* MeshLibrary::get_item_mut(int id) {
    auto it = items_.find(id);
    if (it == items_.end()) {
        print_error("MeshLibrary: no item " + std::to_string(id) + ".");
        return nullptr;
    }
    // The change is counted when the pointer is handed out, before the caller writes through it.
    // Fetch the pointer again for each edit instead of keeping it, or later writes will not raise
    // the version.
    ++version_;
    return &it->second;
}

void MeshLibrary::set_item(int id, const Item& item) {
    if (id < 0) {
        print_error("MeshLibrary: item ids are not negative (" + std::to_string(id) + ").");
        return;
    }
    items_[id] = item;
    ++version_;
}

namespace {

// Fills an item from its dictionary, one entry at a time; entries left out keep the defaults of
// Item. An unknown key, a value of the wrong type, a negative or non-finite size or a mesh other
// than box or plane fails the whole item, with the reason in `why`. The item may be half filled by
// then, so the caller must discard it on false.
bool read_item(const Variant& v, MeshLibrary::Item& item, const String& where, String& why) {
    if (v.get_type() != Variant::DICTIONARY) {
        why = "an item is a dictionary";
        return false;
    }
    Dictionary d = v.to_dictionary();
    for (const Variant& k : d.keys()) {
        String key = k.get_type() == Variant::STRING ? k.to_string() : String();
        Variant val = d[k];
        if (key == "name" && val.get_type() == Variant::STRING) item.name = val.to_string();
        else if (key == "mesh" && val.get_type() == Variant::STRING && (val.to_string() == "box" || val.to_string() == "plane"))
            item.mesh = val.to_string();
        else if (key == "size" && val.get_type() == Variant::VECTOR3 && vec3_is_finite(val.to_vector3()) &&
                 val.to_vector3().x >= 0 && val.to_vector3().y >= 0 && val.to_vector3().z >= 0)
            item.size = val.to_vector3();
        else if (key == "color" && val.get_type() == Variant::COLOR) item.color = val.to_color();
        else if (key == "collision" && val.get_type() == Variant::BOOL) item.collision = val.to_bool();
        else if (key == "texture" && (val.get_type() == Variant::STRING || val.is_object())) {
            // A texture may come as a path to load or as a resource already made. Either way the
            // cast gives null for a resource of another kind, which is reported just like a failed
            // load.
            Ref<ImageTexture> tex = val.get_type() == Variant::STRING
                                        ? std::dynamic_pointer_cast<ImageTexture>(ResourceLoader::load(val.to_string()))
                                        : std::dynamic_pointer_cast<ImageTexture>(val.to_shared_object());
            if (!tex) {
                why = "texture " + val.to_string() + " cannot be loaded";
                return false;
            }
            item.texture = tex;
        } else {
            why = "bad entry \"" + k.to_string() + "\" = " + val.to_string();
            return false;
        }
    }
    (void)where;
    return true;
}

}  // namespace

// All or nothing: items are gathered in a local map that replaces items_ only after the last one
// has been read, so a bad entry anywhere leaves the library and its version untouched. On success
// the old items are replaced, not merged.
bool MeshLibrary::set_items(const Variant& description, const String& where) {
    std::map<int, Item> items;
    String why;
    auto add = [&](int64_t id, const Variant& v) {
        // Checked while still 64 bits wide, so the cast to int below cannot change the id. The
        // upper bound also leaves room for the + 1 in get_last_unused_item_id.
        if (id < 0 || id > (1 << 30)) {
            why = "item id " + std::to_string(id) + " is out of range";
            return false;
        }
        Item it;
        if (!read_item(v, it, where, why)) return false;
        items[int(id)] = it;
        return true;
    };
    bool ok = true;
    if (description.get_type() == Variant::ARRAY) {
        Array a = description.to_array();
        // The position in the list becomes the id, so inserting an entry in the middle renumbers
        // those after it, and cells that hold the old ids then show other items.
        for (int i = 0; ok && i < a.size(); ++i) ok = add(i, a[i]);
    } else if (description.get_type() == Variant::DICTIONARY) {
        Dictionary d = description.to_dictionary();
        for (const Variant& k : d.keys()) {
            if (k.get_type() != Variant::INT) {
                why = "item ids are whole numbers, not " + k.to_string();
                ok = false;
                break;
            }
            if (!(ok = add(k.to_int(), d[k]))) break;
        }
    } else {
        why = "a list or a dictionary of items is expected";
        ok = false;
    }
    if (!ok) {
        print_error(where + ": " + why + "; the library is left as it was.");
        return false;
    }
    items_ = std::move(items);
    ++version_;
    return true;
}

// Writes the form that set_items reads back. A texture is stored as its path, and its key is left
// out when there is none, since a nil value would be refused on reading.
Dictionary MeshLibrary::get_items() const {
    Dictionary out;
    for (const auto& [id, it] : items_) {
        Dictionary d;
        d["name"] = it.name;
        d["mesh"] = it.mesh;
        d["size"] = it.size;
        d["color"] = it.color;
        d["collision"] = it.collision;
        if (it.texture) d["texture"] = it.texture->get_path();
        // The key has to be an integer Variant because set_items refuses a dictionary with other
        // kinds of key.
        out[int64_t(id)] = d;
    }
    return out;
}

void GridMap::_bind(ClassBinder<GridMap>& b) {
    b.property("cell_size", &GridMap::get_cell_size, &GridMap::set_cell_size);
    b.property("cell_center_x", &GridMap::get_center_x, &GridMap::set_center_x);
    b.property("cell_center_y", &GridMap::get_center_y, &GridMap::set_center_y);
    b.property("cell_center_z", &GridMap::get_center_z, &GridMap::set_center_z);
    b.property("mesh_library", &GridMap::get_mesh_library_value, &GridMap::set_mesh_library_value);
    b.property("collision_layer", &GridMap::get_collision_layer, &GridMap::set_collision_layer);
    b.property("collision_mask", &GridMap::get_collision_mask, &GridMap::set_collision_mask);
    b.property("cells", &GridMap::get_cells_value, &GridMap::set_cells_value);
    b.method("set_cell_item", &GridMap::set_cell_item);
    b.method("get_cell_item", &GridMap::get_cell_item);
    b.method("world_to_map", &GridMap::world_to_map);
    b.method("map_to_world", &GridMap::map_to_world);
    b.method("clear", &GridMap::clear);
    b.method("get_used_cells", &GridMap::get_used_cells);
    b.method("get_used_cells_by_item", &GridMap::get_used_cells_by_item);
    b.method("get_cell_size", &GridMap::get_cell_size);
    b.method("set_cell_size", &GridMap::set_cell_size);
    b.method("fill", &GridMap::fill);
}

// The base handler runs first so that the global transform is marked stale before the world is
// given the grid. Entering and leaving are paired, so the world lists the grid only while it is in
// the tree.
void GridMap::_notification(int what) {
    Node3D::_notification(what);
    if (what == NOTIFICATION_ENTER_TREE) World3D::for_node(this)._add_grid(this);
    else if (what == NOTIFICATION_EXIT_TREE) World3D::for_node(this)._remove_grid(this);
}

// Zero must be refused because world_to_map and get_item_reach divide by the cell size. Cells keep
// their indices, so a new size moves and stretches the whole map.
void GridMap::set_cell_size(Vector3 s) {
    if (!vec3_is_finite(s) || s.x <= 0 || s.y <= 0 || s.z <= 0) {
        print_error("GridMap " + get_name() + ": cell size " + Variant(s).to_string() +
                    " must be finite and positive; ignored.");
        return;
    }
    cell_size_ = s;
    ++version_;
}

void GridMap::set_mesh_library(const Ref<MeshLibrary>& lib) {
    library_ = lib;
    // Needed even though the library has a version of its own: two libraries can both be at
    // version 1, and only this count then shows that they were swapped.
    ++version_;
}

Variant GridMap::get_mesh_library_value() const { return Variant(library_); }

// Takes nil (no library), a MeshLibrary object or a description to build one from. A wrong object
// or a malformed description prints a line and keeps the library already set.
void GridMap::set_mesh_library_value(const Variant& v) {
    if (v.is_nil()) {
        set_mesh_library(nullptr);
        return;
    }
    if (v.is_object()) {
        auto lib = std::dynamic_pointer_cast<MeshLibrary>(v.to_shared_object());
        if (!lib) {
            print_error("GridMap " + get_name() + ": mesh_library must be a MeshLibrary, not " + v.to_string() + ".");
            return;
        }
        set_mesh_library(lib);
        return;
    }
    // The inline form a saved scene gives: { "type": "MeshLibrary", "items": ... }.
    const bool described = v.is_dictionary() && v.to_dictionary().get("type", "").to_string() == "MeshLibrary";
    auto lib = std::make_shared<MeshLibrary>();
    // Without the unwrapping, the "type" key would be taken for an item id and refused. A
    // described library with no "items" entry becomes an empty one.
    if (lib->set_items(described ? v.to_dictionary().get("items", Dictionary()) : v, "GridMap " + get_name() + ": mesh_library")) set_mesh_library(lib);
}

// Keeps each index within the 21 bits that key() gives it; a larger one would spill into its
// neighbour's bits and name a different cell.
bool GridMap::valid_cell(int x, int y, int z) const {
    if (std::abs(x) < CELL_LIMIT && std::abs(y) < CELL_LIMIT && std::abs(z) < CELL_LIMIT) return true;
    print_error("GridMap " + get_name() + ": cell (" + std::to_string(x) + ", " + std::to_string(y) + ", " +
                std::to_string(z) + ") is out of range.");
    return false;
}

// A negative item erases, and the version rises only if the cell was in use. The id is not checked
// against the library, so cells may be set before the library is.
void GridMap::set_cell_item(int x, int y, int z, int item) {
    if (!valid_cell(x, y, z)) return;
    if (item < 0) {
        if (cells_.erase(key(x, y, z))) ++version_;
        return;
    }
    int& slot = cells_[key(x, y, z)];
    slot = item;
    ++version_;
}

int GridMap::get_cell_item(int x, int y, int z) const {
    // The same range as valid_cell but without a message: asking about a cell outside the grid is
    // an ordinary query, answered as empty.
    if (std::abs(x) >= CELL_LIMIT || std::abs(y) >= CELL_LIMIT || std::abs(z) >= CELL_LIMIT) return INVALID_CELL_ITEM;
    auto it = cells_.find(key(x, y, z));
    return it == cells_.end() ? INVALID_CELL_ITEM : it->second;
}

Vector3 GridMap::world_to_map(Vector3 p) const {
    if (refuse_non_finite(this, "position", p)) return Vector3();
    // Rounding must go down, not towards zero: with a cell size of 2, x = -0.5 gives -0.25 and so
    // cell -1, where a cast to int would give cell 0.
    Vector3 c(std::floor(p.x / cell_size_.x), std::floor(p.y / cell_size_.y), std::floor(p.z / cell_size_.z));
    real_t lim = CELL_LIMIT - 1;
    // Positions far outside are pulled to the outermost cell, so the result is always an index
    // that valid_cell accepts.
    return Vector3(std::clamp(c.x, -lim, lim), std::clamp(c.y, -lim, lim), std::clamp(c.z, -lim, lim));
}

// With cells of size 2 and all centring on, cell (1, 0, -1) gives (3, 1, -1), which world_to_map
// turns back into the same cell.
Vector3 GridMap::map_to_world(int x, int y, int z) const {
    Vector3 p(x * cell_size_.x, y * cell_size_.y, z * cell_size_.z);
    if (center_[0]) p.x += cell_size_.x * 0.5;
    if (center_[1]) p.y += cell_size_.y * 0.5;
    if (center_[2]) p.z += cell_size_.z * 0.5;
    return p;
}

void GridMap::clear() {
    if (cells_.empty()) return;
    cells_.clear();
    ++version_;
}

// A hash map has no useful order, so the keys are sorted. As x sits in the top bits, then y, then
// z, each shifted to be positive, sorting the integers sorts the cells by x, y and z. A negative
// only_item takes every cell.
static Array cells_sorted(const std::unordered_map<int64_t, int>& cells, int only_item) {
    std::vector<int64_t> keys;
    keys.reserve(cells.size());
    for (const auto& [k, item] : cells)
        if (only_item < 0 || item == only_item) keys.push_back(k);
    std::sort(keys.begin(), keys.end());
    Array a;
    for (int64_t k : keys) {
        int x, y, z;
        GridMap::unkey(k, x, y, z);
        a.push_back(Vector3(x, y, z));
    }
    return a;
}

Array GridMap::get_used_cells() const { return cells_sorted(cells_, -1); }

Array GridMap::get_used_cells_by_item(int item) const {
    // A negative item would mean "no filter" to cells_sorted and return the whole map.
    if (item < 0) return Array();
    return cells_sorted(cells_, item);
}

// The corners may come in either order, and fractions are cut towards zero. A negative item clears
// the box, as in set_cell_item.
void GridMap::fill(Vector3 from, Vector3 to, int item) {
    if (refuse_non_finite(this, "fill corner", from) || refuse_non_finite(this, "fill corner", to)) return;
    int x0 = int(std::min(from.x, to.x)), x1 = int(std::max(from.x, to.x));
    int y0 = int(std::min(from.y, to.y)), y1 = int(std::max(from.y, to.y));
    int z0 = int(std::min(from.z, to.z)), z1 = int(std::max(from.z, to.z));
    if (!valid_cell(x0, y0, z0) || !valid_cell(x1, y1, z1)) return;
    // Multiplied as doubles because three sides of up to about two million cells would overflow an
    // int. The test comes before the loops, so a refused fill changes nothing.
    if (double(x1 - x0 + 1) * double(y1 - y0 + 1) * double(z1 - z0 + 1) > 16.0e6) {
        print_error("GridMap " + get_name() + ": a fill of more than 16 million cells is refused.");
        return;
    }
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y)
            for (int z = z0; z <= z1; ++z) set_cell_item(x, y, z, item);
}

// Writes single cells, not boxes, so a filled box is saved as one entry per cell. The sorted order
// makes equal maps give equal lists.
Array GridMap::get_cells_value() const {
    Array out;
    for (const Variant& c : get_used_cells()) {
        Vector3 v = c.to_vector3();
        Array e;
        e.push_back(int64_t(v.x));
        e.push_back(int64_t(v.y));
        e.push_back(int64_t(v.z));
        e.push_back(int64_t(get_cell_item(int(v.x), int(v.y), int(v.z))));
        out.push_back(e);
    }
    return out;
}

// Entries are applied in order, so a later one overwrites an earlier one on the same cell. A
// malformed entry is skipped and the rest still count.
void GridMap::set_cells_value(const Array& cells) {
    for (int i = 0; i < cells.size(); ++i) {
        const Variant& e = cells[i];
        Array a = e.get_type() == Variant::ARRAY ? e.to_array() : Array();
        bool ok = a.size() == 4 || a.size() == 7;
        for (int j = 0; ok && j < a.size(); ++j) ok = a[j].get_type() == Variant::INT;
        if (!ok) {
            print_error("GridMap " + get_name() + ": cells entry " + e.to_string() +
                        " is not [x, y, z, item] or [x0, y0, z0, x1, y1, z1, item]; skipped.");
            continue;
        }
        if (a.size() == 4)
            set_cell_item(int(a[0].to_int()), int(a[1].to_int()), int(a[2].to_int()), int(a[3].to_int()));
        else
            fill(Vector3(a[0].to_int(), a[1].to_int(), a[2].to_int()), Vector3(a[3].to_int(), a[4].to_int(), a[5].to_int()),
                 int(a[6].to_int()));
    }
}

// Returns false and leaves `box` alone when there is no library or no such item. Centring flags
// play no part here, which is why changing them need not raise the version.
bool GridMap::get_item_box(int x, int y, int z, int item, AABB3& box, bool* solid) const {
    const MeshLibrary::Item* it = library_ ? library_->get_item(item) : nullptr;
    if (!it) return false;
    Vector3 size = it->size == Vector3() ? cell_size_ : it->size;
    // An item stands in the middle of its cell; a flat one lies on the cell's floor.
    Vector3 cell_mid(x * cell_size_.x + cell_size_.x * 0.5, y * cell_size_.y + cell_size_.y * 0.5,
                     z * cell_size_.z + cell_size_.z * 0.5);
    if (it->mesh == "plane") {
        // A plane has no height. With cells of size 2 and an item of default size, cell (1, 0, 0)
        // gives a box from (2, 0, 0) with size (2, 0, 2).
        box = AABB3(Vector3(cell_mid.x - size.x * 0.5, y * cell_size_.y, cell_mid.z - size.z * 0.5),
                    Vector3(size.x, 0, size.z));
    } else {
        box = AABB3::from_center(cell_mid, size * 0.5);
    }
    if (solid) *solid = it->collision;
    return true;
}

// The library's count sits in the upper 32 bits and the grid's own in the lower, so a change on
// either side changes the sum: library 3 and grid 5 give 3 * 2^32 + 5.
uint64_t GridMap::get_version() const { return version_ + (library_ ? library_->get_version() << 32 : 0); }

// Worked out for all three axes at once and kept until get_version changes. Versions start at 1
// and reach_version_ at 0, so the first call with a library always computes.
int GridMap::get_item_reach(int axis) const {
    if (axis < 0 || axis > 2 || !library_) return 0;
    if (reach_version_ != get_version()) {
        for (int i = 0; i < 3; ++i) {
            real_t cell = vec3_get(cell_size_, i), most = cell;
            for (const Variant& id : library_->get_item_list())
                if (const MeshLibrary::Item* it = library_->get_item(int(id.to_int()))) most = std::max(most, vec3_get(it->size, i));
            // An item is centred, so half of its excess sticks out on each side. A size of 5 in
            // cells of 2 gives (2.5 - 1) / 2 = 0.75, rounded up to 1 cell; an item that fits gives
            // 0.
            reach_[i] = int(std::ceil((most / cell - 1) / 2));
        }
        reach_version_ = get_version();
    }
    return reach_[axis];
}

}  // namespace mx
