// The actor's state dictionary: refresh, restore with its checks, merge of extra keys, and
// the sends to network peers.
#include <bit>
#include <cmath>
#include <unordered_map>

#include "engine/core/Print.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/Sprite.h"
#include "src/AppGames/SpriteShared.h"
#include "src/AppGames/Sprite_rules.h"
#include "src/AppGames/Sprite_support.h"
#include "src/global_var.h"

using namespace mx;
using namespace sprite_support;
using namespace sprite_shared;

namespace {

// The keys get_state writes, made once: every stepping actor refreshes them each frame.
struct StateKeys {
    // The texts are also the format of a stored state: set_state looks values up by the same
    // texts, so renaming a key makes it miss in older states and the actor keeps its current value
    // instead.
    const Variant filename{"filename"};
    const Variant name{"name"};
    const Variant clock_bornTime_ms{"clock_bornTime_ms"};
    const Variant speed{"speed"};
    const Variant jump{"jump"};
    const Variant pos_x{"pos_x"};
    const Variant pos_y{"pos_y"};
    const Variant vel_x{"vel_x"};
    const Variant vel_y{"vel_y"};
    const Variant dir_x{"dir_x"};
    const Variant dir_y{"dir_y"};
    const Variant rotation{"rotation"};
    const Variant difficulty_level{"difficulty_level"};
    const Variant actionInProgress{"actionInProgress"};
    const Variant attackPoints{"attackPoints"};
    const Variant defendPoints{"defendPoints"};
    const Variant attack2Points{"attack2Points"};
    const Variant ownerPlayerName{"ownerPlayerName"};
    const Variant lifePoints{"lifePoints"};
    const Variant visible{"visible"};
    const Variant fkTargetPos_x{"fkTargetPos_x"};
    const Variant fkTargetPos_y{"fkTargetPos_y"};
    const Variant pos_last_x{"pos_last_x"};
    const Variant pos_last_y{"pos_last_y"};
    const Variant objectBag{"objectBag"};
    const Variant fkSpriteToAttack{"fkSpriteToAttack"};
    const Variant lastAttackedSprite{"lastAttackedSprite"};
    const Variant lastAttackedBySprite{"lastAttackedBySprite"};
    const Variant fkSpriteToFollow{"fkSpriteToFollow"};
    // get_state writes neither this key nor "parent" or "filename"; they are held so that
    // share_known_keys replaces their texts too.
    const Variant type{"type"};
    const Variant parent{"parent"};
};
// The lookup table in share_known_keys keeps pointers into this object, so it has to stay in place
// for as long as the program runs.
const StateKeys K;

// Puts the one shared copy of each known key text in place of the dictionary's own copy
// (the same key), so that every actor's refresh and hash read the same few key texts.
void share_known_keys(Dictionary& d) {
    // Built once, on the first call. A key added to StateKeys belongs in this list as well; left
    // out, it still works but each dictionary keeps its own copy of the text.
    static const std::unordered_map<String, const Variant*> known = [] {
        std::unordered_map<String, const Variant*> m;
        for (const Variant* k :
             {&K.filename, &K.name, &K.type, &K.parent, &K.clock_bornTime_ms, &K.speed, &K.jump, &K.pos_x, &K.pos_y,
              &K.vel_x, &K.vel_y, &K.dir_x, &K.dir_y, &K.rotation, &K.difficulty_level, &K.actionInProgress,
              &K.attackPoints, &K.defendPoints, &K.attack2Points, &K.ownerPlayerName, &K.lifePoints, &K.visible,
              &K.fkTargetPos_x, &K.fkTargetPos_y, &K.pos_last_x, &K.pos_last_y, &K.objectBag, &K.fkSpriteToAttack,
              &K.lastAttackedSprite, &K.lastAttackedBySprite, &K.fkSpriteToFollow})
            m.emplace(k->as_string_ref(), k);
        return m;
    }();
    for (int i = 0; i < d.size(); ++i) {
        const Variant& key = d.entry_at(i).first;
        if (!key.is_string()) continue;
        auto it = known.find(key.as_string_ref());
        // Equal texts are the same key: the entry's place and its index stay as they are.
        if (it != known.end()) const_cast<Variant&>(key) = *it->second;
    }
}

}  // namespace

void Sprite::resolve_pending_refs(bool drop_unresolved) {
    // get_state comes through here on each refresh, so an actor with nothing waiting leaves at
    // once.
    if (!pending_refs_held_) return;
    static const Variant* const keys[4] = {&K.fkSpriteToAttack, &K.lastAttackedSprite, &K.lastAttackedBySprite,
                                           &K.fkSpriteToFollow};
    resolve_refs(dynamic_cast<Map*>(map_node()), keys, drop_unresolved);
}

Dictionary Sprite::get_state() {
    // Done before anything is written, so a reference whose actor has appeared is stored from its
    // field below. Passing false keeps the names that still find nobody.
    resolve_pending_refs(false);
    Dictionary& d = data_dict;
    // Each key's value is written where it stood at the last refresh (checked), looked up
    // only when the dictionary changed its layout since; a value equal to the one held
    // already is left as it is (no new text boxes, no new list on every frame).
    const Dictionary::Entry* entries = d.empty() ? nullptr : &d.entry_at(0);
    int count = d.size();
    bool shared = false;
    // Finds the value of a key through the position remembered for its slot. If slot 4 ("pos_x")
    // remembers entry 6 and entry 6 still has that key, no lookup is made; otherwise the position
    // is found again and remembered in the actor, since `hint` is a reference into state_slots_.
    auto at = [&](const Variant& key, int slot) -> Variant& {
        int& hint = state_slots_[size_t(slot)];
        if (hint >= 0 && hint < count) {
            const Dictionary::Entry& e = entries[hint];
            // The entry belongs to data_dict, which is not const: writing through it is sound.
            if (e.first.same_key(key)) return const_cast<Variant&>(e.second);
        }
        // Creates the key when it is absent. That can move the entries, so the pointer and the
        // count are both read again before the scan below.
        d[key];
        // Once per refresh is enough: a key inserted later in the same refresh comes from K
        // itself.
        if (!shared) {
            share_known_keys(d);
            shared = true;
        }
        entries = &d.entry_at(0);
        count = d.size();
        for (int i = 0; i < count; ++i)
            if (entries[i].first.same_key(key)) hint = i;
        // The key was just looked up or inserted, so the scan has found it. The reference holds
        // only until the next insertion, which is why callers use it before asking for another
        // key.
        return const_cast<Variant&>(entries[hint].second);
    };
    auto put_real = [&](const Variant& key, int slot, double r) {
        Variant& v = at(key, slot);
        // Compares bits, not numbers: a NaN differs from itself under != and would be written
        // again on each frame, while 0.0 and -0.0 count as equal and a change of sign would be
        // missed.
        if (v.get_type() != Variant::REAL || std::bit_cast<uint64_t>(v.to_real()) != std::bit_cast<uint64_t>(r)) v = r;
    };
    auto put_int = [&](const Variant& key, int slot, int64_t i) {
        Variant& v = at(key, slot);
        // The type counts as well as the number: a REAL 5.0 left by a restore becomes INT 5 again.
        if (v.get_type() != Variant::INT || v.to_int() != i) v = i;
    };
    auto put_text = [&](const Variant& key, int slot, const String& t) {
        Variant& v = at(key, slot);
        if (!v.is_string() || v.as_string_ref() != t) v = t;
    };
    auto put_nil = [&](const Variant& key, int slot) {
        Variant& v = at(key, slot);
        if (!v.is_nil()) v = Variant();
    };
    // An unset number is stored as nil and its key is kept, so the layout of the dictionary, and
    // with it the remembered slots, does not change when a target comes or goes.
    auto put_real_or_nil = [&](const Variant& key, int slot, bool set, double r) {
        if (set) put_real(key, slot, r);
        else put_nil(key, slot);
    };
    Vector2 p = get_position();
    put_text(K.name, 0, get_name());
    put_int(K.clock_bornTime_ms, 1, clock_bornTime_ms);
    put_real(K.speed, 2, speed);
    put_real(K.jump, 3, jump);
    put_real(K.pos_x, 4, p.x);
    put_real(K.pos_y, 5, p.y);
    put_real(K.vel_x, 6, velocity_vec.x);
    put_real(K.vel_y, 7, velocity_vec.y);
    put_real(K.dir_x, 8, direction_vec.x);
    put_real(K.dir_y, 9, direction_vec.y);
    put_real(K.rotation, 10, get_rotation_degrees());
    put_int(K.difficulty_level, 11, difficulty_level);
    // The field may hold something other than text, for instance nil; such a value is assigned as
    // it is, without a comparison.
    if (actionInProgress.is_string()) put_text(K.actionInProgress, 12, actionInProgress.as_string_ref());
    else at(K.actionInProgress, 12) = actionInProgress;
    put_int(K.attackPoints, 13, attackPoints);
    put_int(K.defendPoints, 14, defendPoints);
    put_int(K.attack2Points, 15, attack2Points);
    // A living owner's current name wins over the stored one. With neither, the key is not
    // touched, and slot 16 stays unused if it was never written.
    if (Node* owner = getOwnerPlayer()) put_text(K.ownerPlayerName, 16, owner->get_name());
    else if (!ownerPlayerName.empty()) put_text(K.ownerPlayerName, 16, ownerPlayerName);
    put_int(K.lifePoints, 17, lifePoints);
    Variant& vis = at(K.visible, 18);
    if (vis.get_type() != Variant::BOOL || vis.to_bool() != is_visible()) vis = is_visible();
    // Anything but a 2D vector counts as no point, and both of its keys become nil.
    const bool target = fkTargetPos.get_type() == Variant::VECTOR2;
    const Vector2 tp = target ? fkTargetPos.to_vector2() : Vector2();
    put_real_or_nil(K.fkTargetPos_x, 19, target, tp.x);
    put_real_or_nil(K.fkTargetPos_y, 20, target, tp.y);
    const bool last = pos_last.get_type() == Variant::VECTOR2;
    const Vector2 lp = last ? pos_last.to_vector2() : Vector2();
    put_real_or_nil(K.pos_last_x, 21, last, lp.x);
    put_real_or_nil(K.pos_last_y, 22, last, lp.y);
    const std::pair<const Variant*, const Variant*> refs[] = {{&K.fkSpriteToAttack, &fkSpriteToAttack},
                                                              {&K.lastAttackedSprite, &lastAttackedSprite},
                                                              {&K.lastAttackedBySprite, &lastAttackedBySprite},
                                                              {&K.fkSpriteToFollow, &fkSpriteToFollow}};
    // The references take slots 24 to 27 in the order of `refs`, and the bag takes 23. set_state
    // uses the same numbers, so a slot changed here must change there too.
    int slot = 24;
    for (const auto& [key, field] : refs) {
        // A name still waiting for its actor goes back out unchanged; writing the empty field
        // instead would lose the link when the state is saved before that actor exists.
        if (const Variant* pending = pending_refs_held_ ? pending_refs_.getptr(*key) : nullptr) {
            at(*key, slot++) = *pending;
        } else if (Node* n = field->is_nil() ? nullptr : as_node(*field)) {
            put_text(*key, slot++, n->get_name());
        } else {
            put_nil(*key, slot++);
        }
    }
    // The names of the carried items in bag order; the list held is kept while it says that.
    Variant& bag_v = at(K.objectBag, 23);
    // Compares names in order without building a list. Held ["a", "b"] against a bag of a, b, c
    // fails at c because the held list has ended; against a bag of only a it fails at the length
    // check after the loop. Entries that are not nodes are skipped here and in the rebuild alike.
    bool same = bag_v.is_array();
    if (same) {
        const Array held = bag_v.as_array_ref();
        int i = 0;
        for (const Variant& o : objectBag) {
            Node* n = as_node(o);
            if (!n) continue;
            if (i >= held.size() || !held[i].is_string() || held[i].as_string_ref() != n->get_name()) {
                same = false;
                break;
            }
            ++i;
        }
        same = same && i == held.size();
    }
    if (!same) {
        Array bag;
        for (const Variant& o : objectBag)
            if (Node* n = as_node(o)) bag.push_back(n->get_name());
        bag_v = bag;
    }
    // Comes after the last use of `at`, because keys added here can move the entries it points to.
    SpriteRules::put_bag_states(*this, d);
    return d;
}

// The fields are filled from the merged dictionary, not from `data`, so a partial state changes
// just the keys it brings. When merge_state refuses the data, none of the assignments below run.
void Sprite::set_state(const Dictionary& data) {
    if (!merge_state(data, "Sprite", false)) return;
    Dictionary& d = data_dict;
    // A key's value, looked for first where get_state last wrote it (merge_state refreshed it).
    auto get = [&](const Variant& k, int slot) -> const Variant* { return d.getptr_at(k, state_slots_[size_t(slot)]); };
    auto num = [&](const Variant& k, int slot, double fallback) {
        const Variant* v = get(k, slot);
        return v ? v->to_real() : fallback;
    };

    // Whole numbers pass through double here, which is exact up to 2^53, about 9.0e15; a
    // millisecond stamp of about 1.7e12 keeps all its digits.
    clock_bornTime_ms = int64_t(num(K.clock_bornTime_ms, 1, double(clock_bornTime_ms)));
    speed = num(K.speed, 2, speed);
    jump = num(K.jump, 3, jump);
    // Cleared before the move and filled from the stored point further down, so the steps between
    // do not see where the actor was before the restore.
    pos_last = Variant();
    pos_last_type = Variant();
    Vector2 p = get_position();
    setPosition(Vector2(num(K.pos_x, 4, p.x), num(K.pos_y, 5, p.y)));
    velocity_vec = Vector2(num(K.vel_x, 6, velocity_vec.x), num(K.vel_y, 7, velocity_vec.y));
    direction_vec = Vector2(num(K.dir_x, 8, direction_vec.x), num(K.dir_y, 9, direction_vec.y));
    set_rotation_degrees(num(K.rotation, 10, get_rotation_degrees()));
    if (const Variant* a = get(K.actionInProgress, 12)) actionInProgress = *a;
    attackPoints = int64_t(num(K.attackPoints, 13, double(attackPoints)));
    defendPoints = int64_t(num(K.defendPoints, 14, double(defendPoints)));
    attack2Points = int64_t(num(K.attack2Points, 15, double(attack2Points)));

    restore_owner(get(K.ownerPlayerName, 16), "Sprite");

    setLifePoints(int64_t(num(K.lifePoints, 17, double(lifePoints))));
    const Variant* vis = get(K.visible, 18);
    setVisible(vis ? vis->to_bool() : is_visible());
    setDifficultyLevel(int64_t(num(K.difficulty_level, 11, double(difficulty_level))));
    if (!is_visible()) print_line("DEBUG not visible!!!");

    // Both numbers of a point, or none.
    auto point = [&](const Variant& kx, const Variant& ky, int slot_x) -> Variant {
        // The y slot directly follows the x slot: 19 and 20 for the target, 21 and 22 for the last
        // position.
        const Variant *x = get(kx, slot_x), *y = get(ky, slot_x + 1);
        return x && y && !x->is_nil() && !y->is_nil() ? Variant(Vector2(x->to_real(), y->to_real())) : Variant();
    };
    // Also called with nil when the state has no full point, which replaces a target the actor had
    // before.
    setTargetPos(point(K.fkTargetPos_x, K.fkTargetPos_y, 19));
    // Taking the target turns the actor toward it; the facing stays the one stored.
    direction_vec = Vector2(num(K.dir_x, 8, direction_vec.x), num(K.dir_y, 9, direction_vec.y));
    pos_last = point(K.pos_last_x, K.pos_last_y, 21);

    // References and carried items are stored as names, and a map is needed to turn them back into
    // nodes.
    if (auto* m = map_typed()) {
        static const Variant* const keys[4] = {&K.fkSpriteToAttack, &K.lastAttackedSprite, &K.lastAttackedBySprite,
                                               &K.fkSpriteToFollow};
        // `names` and `keys` are matched by index, so both arrays must keep the same order.
        const Variant* const names[4] = {get(K.fkSpriteToAttack, 24), get(K.lastAttackedSprite, 25),
                                         get(K.lastAttackedBySprite, 26), get(K.fkSpriteToFollow, 27)};
        restore_refs(m, names, keys);
        pickup_named(m, get(K.objectBag, 23));
    }
    // Has to stay last: it refreshes the dictionary from the fields, and before they are all set
    // it would write old values over the restored ones.
    SpriteRules::restored(*this);
}

