// The 3D actor's lifecycle commands, accessors and state dictionary: the 2D actor's keys
// with "_z" after each "_y" and the rotation as a 3D vector in degrees.
#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/Print.h"
#include "src/AppGames/3D/Map3D.h"
#include "src/AppGames/3D/Sprite3D.h"
#include "src/AppGames/Sprite_rules.h"

using namespace mx;
using namespace sprite_support;

namespace {

// A 3D point split into its "_x", "_y" and "_z" keys, each none for none.
void put_vec(Dictionary& d, const String& key, const Variant& v) {
    const bool set = v.get_type() == Variant::VECTOR3;
    const Vector3 p = set ? v.to_vector3() : Vector3();
    d[key + "_x"] = set ? Variant(p.x) : Variant();
    d[key + "_y"] = set ? Variant(p.y) : Variant();
    d[key + "_z"] = set ? Variant(p.z) : Variant();
}

// The point of the three keys; none when one of them is none or missing.
Variant vec_or_nil(const Dictionary& d, const String& key) {
    Vector3 p;
    for (auto [axis, part] : {std::pair{"_x", &Vector3::x}, std::pair{"_y", &Vector3::y}, std::pair{"_z", &Vector3::z}}) {
        const Variant* v = d.getptr(key + axis);
        if (!v || v->is_nil()) return Variant();
        p.*part = real_t(v->to_real());
    }
    return p;
}

}  // namespace

// ---- lifecycle and small commands --------------------------------------------------------------

void Sprite3D::setDifficultyLevel(int64_t level) {
    difficulty_level = level;
    timeDelay_lastActionAttack_ms = SpriteRules::attack_delay_ms(level);
}

String Sprite3D::toString() const {
    const Vector3 p = getPosition();
    return get_name() + "((" + str(Variant(p.x)) + ", " + str(Variant(p.y)) + ", " + str(Variant(p.z)) + "))";
}


double Sprite3D::cell_width() const {
    const Map3D* m = dynamic_cast<Map3D*>(map_node());
    return m ? m->get_cell_size().x : 1;
}

// ---- state -------------------------------------------------------------------------------------

namespace {
using RefKeys = const Variant* const[4];
// REF_KEYS as key values.
const RefKeys& ref_keys() {
    static const Variant keys[4] = {SpriteRules::REF_KEYS[0], SpriteRules::REF_KEYS[1], SpriteRules::REF_KEYS[2],
                                    SpriteRules::REF_KEYS[3]};
    static const RefKeys ptrs = {&keys[0], &keys[1], &keys[2], &keys[3]};
    return ptrs;
}
}  // namespace

void Sprite3D::resolve_pending_refs(bool drop_unresolved) {
    if (!pending_refs_held_) return;
    resolve_refs(dynamic_cast<Map3D*>(map_node()), ref_keys(), drop_unresolved);
}

Dictionary Sprite3D::get_state() {
    resolve_pending_refs(false);
    Dictionary& d = data_dict;
    d["name"] = get_name();
    d["clock_bornTime_ms"] = clock_bornTime_ms;
    d["speed"] = speed;
    d["jump"] = jump;
    put_vec(d, "pos", getPosition());
    put_vec(d, "vel", velocity_vec);
    put_vec(d, "dir", direction_vec);
    put_points_and_owner(d);
    put_vec(d, "fkTargetPos", fkTargetPos);
    put_vec(d, "pos_last", pos_last);
    SpriteRules::put_refs(*this, d, ref_keys());
    SpriteRules::put_bag(*this, d);
    SpriteRules::put_bag_states(*this, d);
    return d;
}

void Sprite3D::set_state(const Dictionary& data) {
    if (!merge_state(data, "Sprite3D", true)) return;
    const Dictionary& d = data_dict;  // every key is there: merge_state refreshed it first
    clock_bornTime_ms = d["clock_bornTime_ms"].to_int();
    speed = d["speed"].to_real();
    jump = d["jump"].to_real();
    pos_last = Variant();
    pos_last_type = Variant();
    setPosition(vec_or_nil(d, "pos").to_vector3());
    velocity_vec = vec_or_nil(d, "vel").to_vector3();
    const Vector3 facing = vec_or_nil(d, "dir").to_vector3();
    direction_vec = facing;
    set_rotation_degrees(d["rotation"].to_vector3());
    actionInProgress = d["actionInProgress"];
    attackPoints = d["attackPoints"].to_int();
    defendPoints = d["defendPoints"].to_int();
    attack2Points = d["attack2Points"].to_int();
    restore_owner(d.getptr("ownerPlayerName"), "Sprite3D");
    setLifePoints(d["lifePoints"].to_int());
    setVisible(d["visible"].to_bool());
    setDifficultyLevel(d["difficulty_level"].to_int());
    if (!is_visible()) print_line("DEBUG not visible!!!");
    setTargetPos(vec_or_nil(d, "fkTargetPos"));
    direction_vec = facing;  // taking the target turned the actor toward it
    pos_last = vec_or_nil(d, "pos_last");
    if (auto* m = dynamic_cast<Map3D*>(map_node())) {
        restore_refs(m, d, ref_keys());
        pickup_named(m, d.getptr("objectBag"));
    }
    SpriteRules::restored(*this);
}

