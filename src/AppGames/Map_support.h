// Small helpers the map, its cells and its overlay share: the tile vocabulary's lists and
// the by-name access to nodes of other subsystems (alive, enabled, position, instancing).
#pragma once

#include <cmath>
#include <unordered_set>
#include <utility>

#include "engine/canvas/Node2D.h"
#include "engine/core/Print.h"
#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "src/global_var.h"

namespace map_support {

// A property looked up by name once per class: asked for every cell a path or a choice
// considers, mostly of one kind of unit after another. Classes and their properties are
// registered for the program's life, so the kept answer for a class stays right.
class PropertyOfClass {
public:
    explicit PropertyOfClass(const char* name) : name_(name) {}
    const mx::PropertyInfo* of(const mx::Object* o) const {
        if (!o) return nullptr;
        const mx::ClassInfo* cls = &o->get_class_info();
        if (cls != cls_) {
            cls_ = cls;
            pi_ = cls->find_property(name_);
        }
        return pi_;
    }

private:
    mx::String name_;
    mutable const mx::ClassInfo* cls_ = nullptr;
    mutable const mx::PropertyInfo* pi_ = nullptr;
};

// The editor cell kinds in the order of the editor cell-type array (Sand before Road).
inline constexpr const char* EDITOR_CELL_NAMES[10] = {"WaterSea", "Water", "Grass", "Forest", "Hill",
                                                       "Mountain", "MountainRocks", "Sand", "Road", "Tower"};
// The terrain kinds in the order of the mask's bits (Road before Sand).
inline constexpr const char* MASK_TERRAIN_NAMES[9] = {"WaterSea", "Water", "Grass", "Forest", "Hill",
                                                       "Mountain", "MountainRocks", "Road", "Sand"};
inline constexpr const char* MASK_KIND_NAMES[9] = {"WaterDeep", "Water", "Grass", "Forest", "Hill",
                                                    "Mountain", "MountainRocks", "Road", "Sand"};

inline bool is_terrain_kind(const mx::String& kind) {
    for (const char* n : MASK_TERRAIN_NAMES)
        if (kind == n) return true;
    return false;
}
inline int kind_index(const mx::String& kind) {
    for (int i = 0; i < 10; ++i)
        if (kind == EDITOR_CELL_NAMES[i]) return i;
    return -1;
}
// Every tile name of the shared vocabulary.
inline bool is_known_kind(const mx::String& kind) {
    static const char* others[] = {"GenericNotAccessible", "HideOnEnter", "place_Mineral", "place_Wood",
                                   "place_Food",           "place_Meat",  "place_Fish",    "place_Vase"};
    if (kind_index(kind) >= 0) return true;
    for (const char* n : others)
        if (kind == n) return true;
    return false;
}

inline bool is_whole(const mx::Variant& v) {
    return v.get_type() == mx::Variant::INT || (v.get_type() == mx::Variant::REAL && std::floor(v.to_real()) == v.to_real());
}

inline double square_dist(mx::Vector2 a, mx::Vector2 b) {
    const double dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// A list of cells that takes each cell once, without searching the whole list for every
// new cell: the list's cells are kept in a hash beside it (items others append meanwhile
// are taken in too).
class CellSet {
public:
    explicit CellSet(mx::Array& list) : list_(list) { take_new(); }
    // True when `cell` was not in the list and has been appended.
    bool add(mx::Vector2 cell) {
        take_new();
        if (seen_.count(key(cell)) || (others_ && list_.has(cell))) return false;
        seen_.insert(key(cell));
        list_.push_back(cell);
        ++taken_;
        return true;
    }

private:
    struct Hash {
        size_t operator()(const std::pair<double, double>& k) const {
            return std::hash<double>()(k.first) * 31 ^ std::hash<double>()(k.second);
        }
    };
    static std::pair<double, double> key(mx::Vector2 c) { return {c.x + 0.0, c.y + 0.0}; }  // -0 as 0
    void take_new() {
        if (list_.size() < taken_) {  // shrunk: read again
            seen_.clear();
            taken_ = 0;
            others_ = false;
        }
        for (; taken_ < list_.size(); ++taken_) {
            const mx::Variant& v = list_[taken_];
            if (v.get_type() == mx::Variant::VECTOR2) seen_.insert(key(v.to_vector2()));
            else others_ = true;
        }
    }
    mx::Array& list_;
    std::unordered_set<std::pair<double, double>, Hash> seen_;
    int taken_ = 0;
    bool others_ = false;  // items that are no Vector2: compared the slow way
};

inline mx::Node* as_node(const mx::Variant& v) { return dynamic_cast<mx::Node*>(v.to_object()); }
// A property of a node of another subsystem, nil when it has none.
inline mx::Variant prop(mx::Node* n, const char* p) { return n && n->has_property(p) ? n->get(p) : mx::Variant(); }

// "Alive" and "enabled" of actors, items and cells, by name; a node without them is both.
inline bool is_alive(mx::Node* n) { return !n->has_method("isAliveUnit") || n->call("isAliveUnit").to_bool(); }
inline bool is_enabled(mx::Node* n) { return !n->has_property("disabled") || !n->get("disabled").to_bool(); }

inline mx::Vector2 node_position(mx::Node* n) {
    if (n->has_method("getPosition")) return n->call("getPosition").to_vector2();
    if (auto* n2 = dynamic_cast<mx::Node2D*>(n)) return n2->get_position();
    return n->get("position").to_vector2();
}

inline void size_rect(mx::Node* rect, mx::Vector2 size) {
    if (rect->has_property("rect_size")) rect->set("rect_size", size);
}

inline void set_if(mx::Node* n, const char* prop, const mx::Dictionary& d, const char* key) {
    if (d.has(key) && n->has_property(prop)) n->set(prop, d[key]);
}

// A scene path (through the shared memory) or an already loaded class.
inline mx::Variant load_class(const mx::Variant& cls) {
    if (!cls.is_string()) return cls;
    global_var* g = get_global_var();
    if (g) return g->getClassFromShareMem(cls.to_string());
    return mx::Variant(std::static_pointer_cast<mx::Object>(mx::ResourceLoader::load_as<mx::PackedScene>(cls.to_string())));
}

// A new node of a loaded scene or script class; nullptr when it makes none.
inline mx::Node* instance_class(const mx::Variant& cls) {
    if (cls.is_string()) return instance_class(load_class(cls));
    if (auto scene = std::dynamic_pointer_cast<mx::PackedScene>(cls.to_shared_object())) return scene->instance();
    mx::Object* o = cls.to_object();
    if (o && o->has_method("new")) {
        mx::Variant made = o->call("new");
        if (auto* n = as_node(made)) return n;
    }
    return nullptr;
}

}  // namespace map_support
