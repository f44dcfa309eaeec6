// The body-independent actor rules that are not templates: the 3D actor's state key kinds,
// the animation names through the layouts, and the few operations on 2D or 3D rays, shapes
// and collision objects.
#include "src/AppGames/Sprite_rules.h"

#include <cstring>

#include "engine/canvas/CPUParticles2D.h"
#include "engine/io/ResourceLoader.h"
#include "engine/physics2d/CollisionObject2D.h"
#include "engine/physics2d/CollisionShape2D.h"
#include "engine/physics2d/RayCast2D.h"
#include "engine/scene/PackedScene.h"
#include "engine/spatial/Bodies3D.h"
#include "engine/spatial/RayCast3D.h"

using namespace mx;

namespace {

using Kind = SpriteRules::Kind;

// What the 3D actor reads besides the 2D actor's keys, or differently.
constexpr sprite_shared::KeyRule RULES_3D[] = {
    {"pos_z", Kind::PLACE},  {"vel_z", Kind::NUMBER}, {"dir_z", Kind::NUMBER}, {"fkTargetPos_z", Kind::PLACE_OR_NIL},
    {"pos_last_z", Kind::PLACE_OR_NIL}, {"rotation", Kind::VECTOR3},
};

// The rules of one kind of actor in a small open-addressed table, placed by the key text's
// hash (kept with the text): a restore asks for every key of every state.
class KindTable {
public:
    explicit KindTable(bool three_d) {
        if (three_d)
            for (const sprite_shared::KeyRule& r : RULES_3D) add(r);
        for (const sprite_shared::KeyRule& r : sprite_shared::RULES) add(r);
    }
    const Kind* find(const Variant& key) const {
        const String& text = key.as_string_ref();
        // Probing starts at the hash slot and wraps from 127 to 0. It ends at the first empty
        // slot, so the table must never be full and entries must never be removed.
        for (size_t s = key.hash() & MASK;; s = (s + 1) & MASK) {
            const Rule& r = rules_[s];
            if (!r.key) return nullptr;
            if (r.len == text.size() && std::memcmp(r.key, text.data(), r.len) == 0) return &r.kind;
        }
    }

private:
    static constexpr size_t MASK = 127;  // slots: a power of two, well above the rules' count
    struct Rule {
        // Only the pointer is stored, so the key text must outlive the table, as string literals
        // do.
        const char* key = nullptr;
        size_t len = 0;
        Kind kind = Kind::NUMBER;
    };
    // The first rule of a key wins (the 3D rules come before the shared ones).
    void add(const sprite_shared::KeyRule& r) {
        const size_t n = std::strlen(r.key);
        // The hash is taken through a Variant, as in find, so that both start probing at the same
        // slot.
        for (size_t s = Variant(String(r.key)).hash() & MASK;; s = (s + 1) & MASK) {
            Rule& e = rules_[s];
            if (!e.key) {
                e = {r.key, n, r.kind};
                return;
            }
            if (e.len == n && std::memcmp(e.key, r.key, n) == 0) return;
        }
    }
    Rule rules_[MASK + 1];
};

}  // namespace

// Returns null for a key that is not a string or has no rule. Both tables are built on the first
// call with a string key and live until the program ends, so the returned pointer stays valid.
const SpriteRules::Kind* SpriteRules::key_kind(const Variant& key, bool three_d) {
    if (!key.is_string()) return nullptr;
    static const KindTable rules_2d(false), rules_3d(true);
    return (three_d ? rules_3d : rules_2d).find(key);
}

String SpriteRules::animation_base(const Variant& action, bool only_default) {
    if (only_default || action.is_nil() || action.to_string().empty()) return "Idle";
    return sprite_shared::anim_base(action.to_string());
}

// Lists the animations to play, in the order eight directions, one flipped, two directions; the
// caller plays them in that order. A mirror of -1 flips the picture, 1 restores its original scale
// and 0 leaves the scale alone.
std::vector<SpriteRules::LayoutPlay> SpriteRules::layout_plays(Layouts layouts, const String& base, Vector2 f,
                                                               const String& one_dir_x0, const String& two_dir_x0,
                                                               bool keep_scale_at_x0) {
    std::vector<LayoutPlay> out;
    const bool idle = base == "Default" || base == "Idle";
    if (layouts.eight_dir) out.push_back({base + "_" + sprite_shared::direction_suffix(f), 0});
    if (layouts.one_dir_flipped) {
        // The eight-direction names keep "Idle" and "Default" apart, while the other two layouts
        // use "Default" for both. With base "Walk" and f.x = -0.7 this layout gives "Walk" with
        // mirror -1.
        const String one = idle ? String("Default") : base;
        if (f.x < 0) out.push_back({one, -1});
        else if (f.x > 0) out.push_back({one, 1});
        else if (!one_dir_x0.empty()) out.push_back({one_dir_x0, keep_scale_at_x0 ? 0 : 1});
    }
    if (layouts.two_dir) {
        const String two = idle ? String("Default") : base;
        // Left and right have pictures of their own here, so "Walk" with f.x = -0.7 gives
        // "Walk_Left" and no mirroring. Idle names carry mirror 1, which undoes a flip left from
        // before.
        if (f.x != 0) out.push_back({two + (f.x < 0 ? "_Left" : "_Right"), idle ? 1 : 0});
        else if (!two_dir_x0.empty()) out.push_back({two_dir_x0, 0});
    }
    return out;
}

Node* SpriteRules::ray_hit(Node* ray) {
    Object* hit_obj = nullptr;
    if (auto* r2 = dynamic_cast<RayCast2D*>(ray)) {
        // The forced update makes the answer fit the ray's present position and direction instead
        // of those of the last physics step.
        r2->force_raycast_update();
        if (r2->is_colliding()) hit_obj = r2->get_collider();
    } else if (auto* r3 = dynamic_cast<RayCast3D*>(ray)) {
        r3->force_raycast_update();
        if (r3->is_colliding()) hit_obj = r3->get_collider();
    }
    // A hit object that is not a node gives null, as does a ray that hits nothing or a node that
    // is no ray.
    Node* hit = dynamic_cast<Node*>(hit_obj);
    if (hit && hit->get_name() == "DamageArea") hit = hit->get_parent();
    return hit;
}

void SpriteRules::set_shape_disabled(Node* shape, bool disabled) {
    if (auto* s2 = dynamic_cast<CollisionShape2D*>(shape)) s2->set_disabled(disabled);
    else if (auto* s3 = dynamic_cast<CollisionShape3D*>(shape)) s3->set_disabled(disabled);
}

// Accepts a scene path or a packed scene and returns null if neither yields an instance. The new
// node goes into the bullets container, or next to `beside` when there is none; `beside` must then
// not be null.
Node* SpriteRules::instance_template(const Variant& tmpl, Node* beside) {
    Ref<PackedScene> scene;
    if (tmpl.is_string()) scene = ResourceLoader::load_as<PackedScene>(tmpl.to_string());
    else scene = std::dynamic_pointer_cast<PackedScene>(tmpl.to_shared_object());
    if (!scene) return nullptr;
    Node* b = scene->instance();
    if (!b) return nullptr;
    global_var* gv = get_global_var();
    Node* parent = gv && gv->bulletsNodeContainer ? gv->bulletsNodeContainer.get() : beside->get_parent();
    // Without a parent the node is still returned but stays outside the tree, so the caller has to
    // place or free it.
    if (parent) parent->add_child(b);
    return b;
}

// Level 0 is treated like level 1, which avoids a division by zero. The division drops the
// remainder: level 3 gives 333, and levels above 1000 give no delay.
int64_t SpriteRules::attack_delay_ms(int64_t level) { return level == 0 ? 1000 : 1000 / level; }

void SpriteRules::set_emitting(Node* emitter, bool on, bool restart) {
    if (auto* e = dynamic_cast<CPUParticles2D*>(emitter)) {
        e->set_emitting(on);
        // A restart applies to 2D CPU particles being switched on; emitters reached through their
        // property ignore the flag.
        if (on && restart) e->restart();
    } else if (emitter && emitter->has_property("emitting")) {
        emitter->set("emitting", on);
    }
}

// ---- sprite_shared's body operations ----------------------------------------------------------

void sprite_shared::set_layer_and_mask(Node* body, int64_t layer, int64_t mask) {
    if (auto* b2 = dynamic_cast<CollisionObject2D*>(body)) {
        b2->set_collision_layer(layer);
        b2->set_collision_mask(mask);
    } else if (auto* b3 = dynamic_cast<CollisionObject3D*>(body)) {
        // 3D bodies take 32-bit masks, so higher bits of the 64-bit values are dropped; 2D bodies
        // receive them unchanged.
        b3->set_collision_layer(uint32_t(layer));
        b3->set_collision_mask(uint32_t(mask));
    }
}

// Clears bit 0 in both layer and mask, so that the body is neither found nor stopped through it;
// the other bits stay as they are.
void sprite_shared::clear_world_bit(Node* body) {
    if (auto* b2 = dynamic_cast<CollisionObject2D*>(body)) {
        b2->set_collision_layer_bit(0, false);
        b2->set_collision_mask_bit(0, false);
    } else if (auto* b3 = dynamic_cast<CollisionObject3D*>(body)) {
        b3->set_collision_layer_bit(0, false);
        b3->set_collision_mask_bit(0, false);
    }
}

void sprite_shared::set_ray_mask_bit(Node* ray, int bit, bool on) {
    if (auto* r2 = dynamic_cast<RayCast2D*>(ray)) {
        // For 2D rays the bit number is passed on as given. The 3D branch shifts by it and
        // therefore checks the range first, since a shift by 32 or more is undefined. On mask
        // 0101, setting bit 1 gives 0111 and clearing bit 2 gives 0001.
        r2->set_collision_mask_bit(bit, on);
    } else if (auto* r3 = dynamic_cast<RayCast3D*>(ray); r3 && bit >= 0 && bit < 32) {
        const uint32_t m = r3->get_collision_mask();
        r3->set_collision_mask(on ? m | (1u << bit) : m & ~(1u << bit));
    }
}
