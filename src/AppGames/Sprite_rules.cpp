// The body-independent actor rules that are not templates: the 3D actor's state key kinds,
// the animation names through the layouts, and the few operations on 2D or 3D rays, shapes
// and collision objects.
#include "src/AppGames/Sprite_rules.h"

#include <unordered_map>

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
    {"pos_z", Kind::NUMBER},  {"vel_z", Kind::NUMBER}, {"dir_z", Kind::NUMBER}, {"fkTargetPos_z", Kind::NUMBER_OR_NIL},
    {"pos_last_z", Kind::NUMBER_OR_NIL}, {"rotation", Kind::VECTOR3},
};

}  // namespace

const SpriteRules::Kind* SpriteRules::key_kind(const String& key, bool three_d) {
    if (!three_d) return sprite_shared::rule_of(key);
    static const std::unordered_map<String, Kind> rules_3d = [] {
        std::unordered_map<String, Kind> m;
        for (const sprite_shared::KeyRule& r : RULES_3D) m.emplace(r.key, r.kind);
        return m;
    }();
    auto it = rules_3d.find(key);
    return it == rules_3d.end() ? sprite_shared::rule_of(key) : &it->second;
}

String SpriteRules::animation_base(const Variant& action, bool only_default) {
    if (only_default || action.is_nil() || action.to_string().empty()) return "Idle";
    return sprite_shared::anim_base(action.to_string());
}

std::vector<SpriteRules::LayoutPlay> SpriteRules::layout_plays(Layouts layouts, const String& base, Vector2 f,
                                                               const String& one_dir_x0, const String& two_dir_x0,
                                                               bool keep_scale_at_x0) {
    std::vector<LayoutPlay> out;
    const bool idle = base == "Default" || base == "Idle";
    if (layouts.eight_dir) out.push_back({base + "_" + sprite_shared::direction_suffix(f), 0});
    if (layouts.one_dir_flipped) {
        const String one = idle ? String("Default") : base;
        if (f.x < 0) out.push_back({one, -1});
        else if (f.x > 0) out.push_back({one, 1});
        else if (!one_dir_x0.empty()) out.push_back({one_dir_x0, keep_scale_at_x0 ? 0 : 1});
    }
    if (layouts.two_dir) {
        const String two = idle ? String("Default") : base;
        if (f.x != 0) out.push_back({two + (f.x < 0 ? "_Left" : "_Right"), idle ? 1 : 0});
        else if (!two_dir_x0.empty()) out.push_back({two_dir_x0, 0});
    }
    return out;
}

Node* SpriteRules::ray_hit(Node* ray) {
    Object* hit_obj = nullptr;
    if (auto* r2 = dynamic_cast<RayCast2D*>(ray)) {
        r2->force_raycast_update();
        if (r2->is_colliding()) hit_obj = r2->get_collider();
    } else if (auto* r3 = dynamic_cast<RayCast3D*>(ray)) {
        r3->force_raycast_update();
        if (r3->is_colliding()) hit_obj = r3->get_collider();
    }
    Node* hit = dynamic_cast<Node*>(hit_obj);
    if (hit && hit->get_name() == "DamageArea") hit = hit->get_parent();
    return hit;
}

void SpriteRules::set_shape_disabled(Node* shape, bool disabled) {
    if (auto* s2 = dynamic_cast<CollisionShape2D*>(shape)) s2->set_disabled(disabled);
    else if (auto* s3 = dynamic_cast<CollisionShape3D*>(shape)) s3->set_disabled(disabled);
}

Node* SpriteRules::instance_template(const Variant& tmpl, Node* beside) {
    Ref<PackedScene> scene;
    if (tmpl.is_string()) scene = ResourceLoader::load_as<PackedScene>(tmpl.to_string());
    else scene = std::dynamic_pointer_cast<PackedScene>(tmpl.to_shared_object());
    if (!scene) return nullptr;
    Node* b = scene->instance();
    if (!b) return nullptr;
    global_var* gv = get_global_var();
    Node* parent = gv && gv->bulletsNodeContainer ? gv->bulletsNodeContainer.get() : beside->get_parent();
    if (parent) parent->add_child(b);
    return b;
}

int64_t SpriteRules::attack_delay_ms(int64_t level) { return level == 0 ? 1000 : 1000 / level; }

// ---- sprite_shared's body operations ----------------------------------------------------------

void sprite_shared::set_layer_and_mask(Node* body, int64_t layer, int64_t mask) {
    if (auto* b2 = dynamic_cast<CollisionObject2D*>(body)) {
        b2->set_collision_layer(layer);
        b2->set_collision_mask(mask);
    } else if (auto* b3 = dynamic_cast<CollisionObject3D*>(body)) {
        b3->set_collision_layer(uint32_t(layer));
        b3->set_collision_mask(uint32_t(mask));
    }
}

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
        r2->set_collision_mask_bit(bit, on);
    } else if (auto* r3 = dynamic_cast<RayCast3D*>(ray); r3 && bit >= 0 && bit < 32) {
        const uint32_t m = r3->get_collision_mask();
        r3->set_collision_mask(on ? m | (1u << bit) : m & ~(1u << bit));
    }
}
