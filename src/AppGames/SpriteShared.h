// What the actor on a kinematic body and the actor on a rigid body share whatever moves
// them: the values the state dictionary's keys may hold, the direction names and the
// animation names chosen by action and facing.
#pragma once

#include <cmath>
#include <unordered_map>

#include "src/AppGames/Map.h"

namespace sprite_shared {

// ---- state dictionary keys -----------------------------------------------------------------

// VECTOR3: the 3D actor's rotation.
enum class Kind { NUMBER, NUMBER_OR_NIL, TEXT, TEXT_OR_NIL, FLAG, LIST, VECTOR3 };

struct KeyRule {
    const char* key;
    Kind kind;
};

// The keys set_state reads, with the values they may hold.
inline constexpr KeyRule RULES[] = {
    {"clock_bornTime_ms", Kind::NUMBER}, {"speed", Kind::NUMBER},         {"jump", Kind::NUMBER},
    {"pos_x", Kind::NUMBER},             {"pos_y", Kind::NUMBER},         {"vel_x", Kind::NUMBER},
    {"vel_y", Kind::NUMBER},             {"dir_x", Kind::NUMBER},         {"dir_y", Kind::NUMBER},
    {"rotation", Kind::NUMBER},          {"difficulty_level", Kind::NUMBER},
    {"actionInProgress", Kind::TEXT_OR_NIL},
    {"attackPoints", Kind::NUMBER},      {"defendPoints", Kind::NUMBER},  {"attack2Points", Kind::NUMBER},
    {"ownerPlayerName", Kind::TEXT_OR_NIL},
    {"lifePoints", Kind::NUMBER},        {"visible", Kind::FLAG},
    {"fkTargetPos_x", Kind::NUMBER_OR_NIL}, {"fkTargetPos_y", Kind::NUMBER_OR_NIL},
    {"pos_last_x", Kind::NUMBER_OR_NIL}, {"pos_last_y", Kind::NUMBER_OR_NIL},
    {"fkSpriteToAttack", Kind::TEXT_OR_NIL}, {"lastAttackedSprite", Kind::TEXT_OR_NIL},
    {"lastAttackedBySprite", Kind::TEXT_OR_NIL}, {"fkSpriteToFollow", Kind::TEXT_OR_NIL},
    {"objectBag", Kind::LIST},
};

inline const Kind* rule_of(const mx::String& key) {
    static const std::unordered_map<mx::String, Kind> rules = [] {
        std::unordered_map<mx::String, Kind> m;
        for (const KeyRule& r : RULES) m.emplace(r.key, r.kind);
        return m;
    }();
    auto it = rules.find(key);
    return it == rules.end() ? nullptr : &it->second;
}

inline bool is_finite_number(const mx::Variant& v) { return v.is_num() && std::isfinite(v.to_real()); }

inline bool fits(const mx::Variant& v, Kind k) {
    switch (k) {
        case Kind::NUMBER: return is_finite_number(v);
        case Kind::NUMBER_OR_NIL: return v.is_nil() || is_finite_number(v);
        case Kind::TEXT: return v.is_string();
        case Kind::TEXT_OR_NIL: return v.is_nil() || v.is_string();
        case Kind::FLAG: return v.get_type() == mx::Variant::BOOL;
        case Kind::LIST: return v.is_array();
        case Kind::VECTOR3: {
            if (v.get_type() != mx::Variant::VECTOR3) return false;
            const mx::Vector3 r = v.to_vector3();
            return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z);
        }
    }
    return false;
}

inline const char* kind_text(Kind k) {
    switch (k) {
        case Kind::NUMBER: return "a number";
        case Kind::NUMBER_OR_NIL: return "a number or null";
        case Kind::TEXT: return "a text";
        case Kind::TEXT_OR_NIL: return "a text or null";
        case Kind::FLAG: return "a flag";
        case Kind::LIST: return "a list";
        case Kind::VECTOR3: return "a 3D vector";
    }
    return "";
}

// ---- directions and animation names ------------------------------------------------------

// The direction class of a facing; the zero facing counts as "Down".
inline mx::String direction_suffix(mx::Vector2 f) {
    if (f.x == 0) return f.y < 0 ? "Up" : "Down";
    if (f.y == 0) return f.x < 0 ? "Left" : "Right";
    if (f.y > 0) return f.x < 0 ? "Down_Left" : "Down_Right";
    return f.x < 0 ? "Up_Left" : "Up_Right";
}

struct NamedDir {
    const char* name;
    mx::Vector2 square, iso;
};
inline const NamedDir DIRS[] = {{"N", Map::DIR_N, Map::DIR_N_ISO},    {"NE", Map::DIR_NE, Map::DIR_NE_ISO},
                                {"NO", Map::DIR_NO, Map::DIR_NO_ISO}, {"S", Map::DIR_S, Map::DIR_S_ISO},
                                {"SE", Map::DIR_SE, Map::DIR_SE_ISO}, {"SO", Map::DIR_SO, Map::DIR_SO_ISO},
                                {"E", Map::DIR_E, Map::DIR_E_ISO},    {"O", Map::DIR_O, Map::DIR_O_ISO}};

// The vector of a direction name on the map's layout; (0, 1) for an unknown name.
inline mx::Vector2 direction_of_name(const Map* m, const mx::String& dir) {
    const bool iso = m && m->get_mode() == mx::TileMap::MODE_ISOMETRIC;
    mx::Vector2 v(0, 1);
    for (const NamedDir& d : DIRS)
        if (dir == d.name) v = iso ? d.iso : d.square;
    return v;
}

// The name of a facing that is exactly one of the map's eight directions, else "".
inline mx::String name_of_direction(const Map* m, mx::Vector2 f) {
    const bool iso = m && m->get_mode() == mx::TileMap::MODE_ISOMETRIC;
    for (const NamedDir& d : DIRS)
        if (f == (iso ? d.iso : d.square)) return d.name;
    return "";
}

// The animation set of an action ("Idle", "Move", "Die", ...); "" for an action that selects none.
inline mx::String anim_base(const mx::String& action) {
    if (action == "jump") return "Jump";
    if (action == "fight") return "Attack";
    if (action == "fight2") return "Attack2";
    if (action == "damage") return "Damage";
    if (action == "walk") return "Move";
    if (action == "sleep") return "Sleep";
    if (action == "die") return "Die";
    return "";
}

}  // namespace sprite_shared
