// The item's body-independent half: state dictionary, queries, selection, death, disposal
// and the contact flow, shared by the plain and the physics item.
#include "src/AppGames/ItemCore.h"

#include "engine/anim/Tween.h"
#include "engine/canvas/CPUParticles2D.h"
#include "engine/canvas/CanvasItem.h"
#include "engine/core/Print.h"
#include "engine/physics2d/CollisionShape2D.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/Sprite_support.h"
#include "src/global_var.h"

using mx::Array;
using mx::Dictionary;
using mx::Node;
using mx::Node2D;
using mx::String;
using mx::Variant;
using mx::Vector2;
using sprite_support::as_node;
using sprite_support::prop;

namespace {

String pos_text(Vector2 p) { return "(" + mx::str(Variant(p.x)) + ", " + mx::str(Variant(p.y)) + ")"; }

// Reads one number of a state; a missing or nil key gives the fallback. Callers pass the current
// value as fallback, so a partial state leaves the other numbers as they are.
double num(const Dictionary& d, const char* key, double fallback) {
    return d.has(key) && !d[key].is_nil() ? d[key].to_float() : fallback;
}

}  // namespace

// ---- queries -------------------------------------------------------------------------------------

String ItemCore::getName() const { return item_node()->get_name(); }

Vector2 ItemCore::getPosition() const { return item_node()->get_position(); }

// Without a map the result is (0, 0), which a caller cannot tell from the real cell (0, 0).
Vector2 ItemCore::getLocMapPos() const {
    auto* m = dynamic_cast<Map*>(map_node());
    if (!m) return Vector2();
    return m->world_to_map(getPosition());  // (column, row), unlike the actor's (row, column)
}

Variant ItemCore::getImage() const {
    Node* pic = node_animatedSprite.get();
    return pic && pic->has_property("texture") ? pic->get("texture") : Variant();
}

// Takes a global point. The inverse transform brings it into the rect node's own space, so that
// node's rotation and scale count too. With an unrotated, unscaled node at (100, 50) and a
// rect_size of 64 by 64, the point (120, 60) becomes (20, 10) and is inside. A node that offers
// neither get_rect nor rect_size contains nothing.
bool ItemCore::is_inside_bounds(Vector2 point) const {
    Node* r = node_referenceRect.get();
    auto* ci = dynamic_cast<mx::CanvasItem*>(r);
    if (!ci) return false;
    Vector2 local = ci->get_global_transform().affine_inverse().xform(point);
    if (r->has_method("get_rect")) return r->call("get_rect").to_rect2().has_point(local);
    if (r->has_property("rect_size")) return mx::Rect2(Vector2(), r->get("rect_size").to_vector2()).has_point(local);
    return false;
}

// True only on the serving side of a network game. item_state_sync asks this first, so the other
// peers do not send their items' state each frame.
bool ItemCore::isNetworkHandledByMe() const {
    global_var* gv = get_global_var();
    if (!gv || !gv->netGameMode || !gv->networkMultiplayer) return false;
    Node* net = gv->networkMultiplayer.get();
    return net->has_method("isServer") && net->call("isServer").to_bool();
}

String ItemCore::toString() const { return getName() + "(" + pos_text(getPosition()) + ")"; }

// Not a pure query: get_state rewrites the dictionary and lets go of a dead sprite_owner.
String ItemCore::toStringDebug() {
    get_state();
    return getName() + "(" + type + " at " + pos_text(getPosition()) + ")";
}

// ---- commands ------------------------------------------------------------------------------------

void ItemCore::setPosition(Vector2 position) {
    item_node()->set_position(position);
    handleChangeLoc(position);
}

// Called after the node has moved, so pos_last holds the place just set, not the one before it.
// Code that moves the node without setPosition has to call this itself to keep pos_last current.
void ItemCore::handleChangeLoc(Vector2 newPos) { pos_last = newPos; }

// A zero vector has no direction, so the last heading is kept. Other vectors are reduced to length
// 1: (3, 4) becomes (0.6, 0.8).
void ItemCore::setDirectionVector(Vector2 vec) {
    if (vec.length() == 0) return;
    direction_vec = vec.normalized();
}

// The child's name wins over its type, and only direct children are searched, so a shape nested
// deeper is not found.
Node* ItemCore::collision_shape() const {
    const Node2D* self = item_node();
    if (Node* s = self->get_node("CollisionShape2D")) return s;
    for (int i = 0; i < self->get_child_count(); ++i)
        if (auto* s = dynamic_cast<mx::CollisionShape2D*>(self->get_child(i))) return s;
    return nullptr;
}

// The flag is cleared even when there is no shape to enable, because the per-frame guard and the
// contact handlers look at the flag and not at the shape.
void ItemCore::activate_collision() {
    if (auto* s = dynamic_cast<mx::CollisionShape2D*>(collision_shape()); s && s->is_disabled()) s->set_disabled(false);
    disabled = false;
}

void ItemCore::stop_collision() {
    if (auto* s = dynamic_cast<mx::CollisionShape2D*>(collision_shape()); s && !s->is_disabled()) s->set_disabled(true);
    disabled = true;
}

// The previous item must be deselected before this one is stored: _deselectObject sets the map's
// selection to null and would otherwise wipe the new entry. Selecting the same item again skips
// that step but still emits the signal.
void ItemCore::_selectObject(const Variant& zoomToSet) {
    Node2D* self = item_node();
    auto* m = dynamic_cast<Map*>(session_map());
    if (m)
        if (Node* prev = m->userSelectedObject.get(); prev && prev != self && prev->has_method("_deselectObject"))
            prev->call("_deselectObject");
    global_var* gv = get_global_var();
    if (gv && gv->VIDEO_AUTOZOOM) gv->setCamera(self, zoomToSet);
    if (m) m->setUserSelectedObject(self);
    self->emit_signal("_on_SelectObject", Variant(self));
    if (Node* c = self->get_node("SelectionAnimatedSprite")) {
        set_node_visible(c, true);
        if (c->has_method("play")) c->call("play", String());
    }
}

void ItemCore::_deselectObject() {
    Node2D* self = item_node();
    if (Node* c = self->get_node("SelectionAnimatedSprite")) {
        if (c->has_method("stop")) c->call("stop");
        set_node_visible(c, false);
    }
    if (auto* m = dynamic_cast<Map*>(session_map())) m->setUserSelectedObject(nullptr);
    self->emit_signal("_on_DeselectObject", Variant(self));
}

// Only marks and reports the death; hiding and freeing are left to mem_free. The flag drops before
// the listeners are told, so one that asks isAliveUnit already gets false. Items of type Bullet
// die without a report. Nothing here stops a second report, so callers check isAlive first.
void ItemCore::die() {
    isAlive = false;
    if (type == "Bullet") return;
    if (Node* s = session_node(); s && s->has_method("spriteDeadListenersInform"))
        s->call("spriteDeadListenersInform", Variant(item_node()));
}

// Hiding and disabling come before the disposing_ check, so a repeated call still applies them and
// then ends. disposing_ is never reset: once disposal has begun, making the item visible again
// does not stop it from being freed.
mx::Task ItemCore::mem_free() {
    Node2D* self = item_node();
    co_await mx::owned_by(self);
    disabled = true;
    self->set_visible(false);
    if (disposing_) co_return;
    disposing_ = true;
    co_await mx::wait_seconds(global_var::GARBAGECOLLECTOR_TIMEOUT_SEC);
    if (Node* p = self->get_parent()) p->remove_child(self);
    mx::print_line("Object " + self->get_name() + " freed");
    self->queue_free();
}

// Sends the whole dictionary under the node's path, changed or not. Storing the hash here keeps
// the next item_state_sync from sending the same state again.
void ItemCore::execNetworkSync() {
    global_var* gv = get_global_var();
    if (!gv || !gv->netGameMode || !gv->networkMultiplayer) return;
    get_state();
    data_dict_lastHash = int64_t(data_dict.hash());
    gv->networkMultiplayer->call("update_network_node_info", String(item_node()->get_path()), data_dict);
}

// Updates data_dict in place, so keys it does not write, such as filename or those merged by
// set_state, survive. A new field that should reach the peers has to be written here and read back
// in set_state.
Dictionary ItemCore::get_state() {
    const Node2D* self = item_node();
    Vector2 p = self->get_position();
    data_dict["isAlive"] = isAlive;
    data_dict["pos_x"] = p.x;
    data_dict["pos_y"] = p.y;
    data_dict["vel_x"] = velocity_vec.x;
    data_dict["vel_y"] = velocity_vec.y;
    data_dict["dir_x"] = direction_vec.x;
    data_dict["dir_y"] = direction_vec.y;
    data_dict["rotation"] = self->get_rotation_degrees();
    data_dict["damagePoints"] = damagePoints;
    data_dict["lifePoints"] = lifePoints;
    data_dict["gamePoints"] = gamePoints;
    data_dict["attackAddedPoints"] = attackAddedPoints;
    data_dict["defendAddedPoints"] = defendAddedPoints;
    // The live owner's node name goes before the configured name. With neither, the key is left
    // alone, so a name received earlier stays in the state even if its node was not found.
    if (Node* p = as_node(ownerPlayer)) data_dict["ownerPlayerName"] = p->get_name();
    else if (!ownerPlayerName.empty()) data_dict["ownerPlayerName"] = ownerPlayerName;
    // An owner without isAliveUnit counts as alive. One that reports itself dead is dropped here,
    // and from then on the configured name, if there is one, is written instead.
    Node* owner = as_node(sprite_owner);
    if (owner && (!owner->has_method("isAliveUnit") || owner->call("isAliveUnit").to_bool())) {
        data_dict["ownerSpriteName"] = owner->get_name();
    } else {
        sprite_owner = Variant();
        if (!ownerSpriteName.empty()) data_dict["ownerSpriteName"] = ownerSpriteName;
    }
    return data_dict;
}

// Accepts a partial state: the keys are merged into data_dict first, then the fields are taken
// over. It needs the item's node, since position and rotation are applied to it directly.
void ItemCore::set_state(const Dictionary& data) {
    for (const Variant& k : data.keys()) data_dict[k] = data[k];
    Node2D* self = item_node();
    if (data_dict.has("isAlive")) isAlive = data_dict["isAlive"].to_bool();
    Vector2 p = self->get_position();
    // Each axis falls back separately: at (4, 7), data with only pos_x = 10 moves the item to (10,
    // 7). Going through setPosition keeps pos_last in step.
    setPosition(Vector2(num(data, "pos_x", p.x), num(data, "pos_y", p.y)));
    velocity_vec = Vector2(num(data, "vel_x", velocity_vec.x), num(data, "vel_y", velocity_vec.y));
    direction_vec = Vector2(num(data, "dir_x", direction_vec.x), num(data, "dir_y", direction_vec.y));
    self->set_rotation_degrees(num(data, "rotation", self->get_rotation_degrees()));
    // The values pass through double and are cut toward zero, so a lifePoints of 7.9 arrives as 7.
    for (auto [key, field] : {std::pair{"damagePoints", &damagePoints}, {"gamePoints", &gamePoints},
                              {"lifePoints", &lifePoints}, {"attackAddedPoints", &attackAddedPoints},
                              {"defendAddedPoints", &defendAddedPoints}})
        *field = int64_t(num(data, key, double(*field)));
    global_var* gv = get_global_var();
    // Owners travel as node names and are looked up in their containers. Unlike the numbers they
    // have no fallback: data without the key, or a name not found, leaves the owner nil.
    auto lookup = [&](const char* key, Node* container) -> Variant {
        if (!data.has(key) || data[key].is_nil() || !container) return Variant();
        Node* n = container->get_node(data[key].to_string());
        return n ? Variant(n) : Variant();
    };
    ownerPlayer = lookup("ownerPlayerName", gv ? gv->playersNodeContainer.get() : nullptr);
    sprite_owner = lookup("ownerSpriteName", gv ? gv->unitArmyNodeContainer.get() : nullptr);
    // Rewrites the dictionary from the fields now in force and records its hash, so a state just
    // applied does not look like a local change to item_state_sync.
    get_state();
    data_dict_lastHash = int64_t(data_dict.hash());
}

// Fills gaps only: a key already present keeps its value, even nil. It changes the dictionary and
// not the fields, and get_state later overwrites the keys it manages.
void ItemCore::complete_state(const Dictionary& data) {
    for (const Variant& k : data.keys())
        if (!data_dict.has(k)) data_dict[k] = data[k];
}

// The prefix is the name key of the state, not the node's name; item_ready blanks that key, and it
// stays so until a state supplies one.
void ItemCore::printDebug(const String& text) {
    if (global_var* gv = get_global_var())
        gv->printDebug("Unit:" + (data_dict.has("name") ? data_dict["name"].to_string() : String()) + ":" + text);
}

// ---- ready and per frame ---------------------------------------------------------------------------

void ItemCore::item_ready() {
    Node2D* self = item_node();
    global_var* gv = get_global_var();
    // If either is still nil at this point, map_node and session_node ask global_var again on each
    // call, so a map or session set later is found.
    map = gv ? Variant(gv->map.get()) : Variant();
    gameSession = gv ? Variant(gv->gameSession.get()) : Variant();
    node_label = self->get_node("Label");
    node_animatedSprite = self->get_node("AnimatedSpriteSheet");
    node_animatedSprite2 = self->get_node("AnimatedSpriteSheet2");
    node_animationPlayer = self->get_node("AnimationPlayer");
    node_animationPlayer2 = self->get_node("AnimationPlayer2");
    node_labelPointReward = self->get_node("LabelPointReward");
    node_labelPointReward_tween = self->get_node("LabelPointReward/Tween");
    node_referenceRect = self->get_node("ReferenceRect");
    // Without a reference rect the picture stands in, so is_inside_bounds then tests against the
    // picture's own bounds.
    if (!node_referenceRect) node_referenceRect = node_animatedSprite.get();
    // Starts from an empty dictionary, so keys merged before the item was ready are lost; the
    // fields are kept and get_state writes them back below.
    data_dict = Dictionary();
    data_dict["filename"] = self->get_filename();
    data_dict["name"] = String();
    data_dict["type"] = type;
    data_dict["parent"] = self->get_parent() ? String(self->get_parent()->get_path()) : String();
    get_state();
    // Has to follow get_state, which copies the configured names into the dictionary. An item with
    // ownerPlayerName "P1" and no owner set gets the node P1 of the players container here; if
    // there is none, only the name remains.
    if (!as_node(ownerPlayer) && data_dict.has("ownerPlayerName") && !data_dict["ownerPlayerName"].is_nil() && gv &&
        gv->playersNodeContainer)
        if (Node* p = gv->playersNodeContainer->get_node(data_dict["ownerPlayerName"].to_string())) ownerPlayer = p;
    if (!as_node(sprite_owner) && data_dict.has("ownerSpriteName") && !data_dict["ownerSpriteName"].is_nil() && gv &&
        gv->unitArmyNodeContainer)
        if (Node* s = gv->unitArmyNodeContainer->get_node(data_dict["ownerSpriteName"].to_string())) sprite_owner = s;
    if (Node* l = node_label.get()) {
        // The node's name is stored as the label name too, not just displayed.
        if (spriteLabelName.empty()) spriteLabelName = self->get_name();
        if (l->has_property("text")) l->set("text", spriteLabelName);
    }
}

bool ItemCore::item_process_guard() {
    if (disabled) return false;
    global_var* gv = get_global_var();
    // Pause and game end are checked apart from disabled, so items carry on after a pause without
    // having to be enabled again.
    if (gv && (gv->GAME_PAUSE || gv->GAME_END)) return false;
    return item_node()->is_visible();
}

// The hash only decides what is sent to network peers: without a peer to send to, the
// refresh is left to whoever reads the state (get_state), which keeps hundreds of items and
// projectiles from rebuilding and hashing their dictionaries every frame for nothing.
void ItemCore::item_state_sync() {
    if (!isNetworkHandledByMe()) return;
    get_state();
    int64_t h = int64_t(data_dict.hash());
    // An item whose state stays the same gives the same hash each frame and sends nothing; a move
    // from x = 10 to 11 changes it and sends the full dictionary.
    if (h == data_dict_lastHash) return;
    data_dict_lastHash = h;
    execNetworkSync();
}

// ---- contacts ------------------------------------------------------------------------------------

mx::Task ItemCore::item_body_entered(Node* body) {
    Node2D* self = item_node();
    co_await mx::owned_by(self);
    if (disabled || !body) co_return;
    // A contact with a unit's DamageArea counts as one with the unit itself, since handleCollision
    // is looked for on the parent.
    if (body->get_name() == "DamageArea" && body->get_parent()) body = body->get_parent();
    // Bodies that cannot handle a collision end the contact here, before any sound, explosion or
    // disposal, so touching them does not use up the item.
    if (!body->has_method("handleCollision")) co_return;
    global_var* gv = get_global_var();
    if (gv && !onCollision_fkSoundDamage.is_nil()) gv->playSoundFast(onCollision_fkSoundDamage);
    if (onCollision_Explosion)
        if (Node* e = self->get_node("ExplosionEmitter")) {
            set_node_visible(e, true);
            if (auto* p = dynamic_cast<mx::CPUParticles2D*>(e)) p->set_emitting(true);
            else if (e->has_property("emitting")) e->set("emitting", true);
        }
    auto* tween = dynamic_cast<mx::Tween*>(node_labelPointReward_tween.get());
    // The sprite that owns the item does not collect it unless collectableByOwner is set; without
    // an owner any body that got this far does. The pictures vanish at once, while the node stays
    // for the reward label.
    if (collectable && (body != as_node(sprite_owner) || collectableByOwner)) {
        set_node_visible(node_animatedSprite.get(), false);
        set_node_visible(node_animatedSprite2.get(), false);
        // The floating reward is shown only to bodies that report they are not
        // computer-controlled.
        if (body->has_method("getCpu") && !body->call("getCpu").to_bool())
            if (Node* label = node_labelPointReward.get()) {
                if (label->has_property("text")) label->set("text", "+" + mx::str(Variant(gamePoints)));
                set_node_visible(label, true);
                // While a reward is still rising, a further contact changes its text but does not
                // restart the movement.
                if (tween && !tween->is_active()) {
                    auto* m = dynamic_cast<Map*>(map_node());
                    // The label climbs three cells in two seconds: with a cell width of 64 it goes
                    // from (0, 0) to (0, -192), up being negative y. 64 is also the width used
                    // without a map.
                    double cw = m ? m->get_cell_size().x : 64;
                    String place = label->has_property("rect_position") ? "rect_position" : "position";
                    tween->interpolate_property(label, place, Vector2(), Vector2(0, -3 * cw), 2, mx::TRANS_LINEAR,
                                                mx::EASE_IN);
                    tween->start();
                }
            }
    }
    // Runs before the wait below, so the actor gets the effect at once and the item is still in
    // the tree when it is handed over.
    body->call("handleCollision", Variant(self), getPosition());
    // Waits only for a running tween, as an idle one would not send the signal. The children are
    // fetched again afterwards because they may have gone during the wait.
    if (tween && tween->is_active()) {
        co_await mx::wait_signal(tween, "tween_all_completed");
        if (auto* t = dynamic_cast<mx::Tween*>(node_labelPointReward_tween.get()); t && !t->is_repeat())
            set_node_visible(node_labelPointReward.get(), false);
    }
    // Must come before the disposal, so that an override still works on an item that is neither
    // disabled nor hidden by mem_free.
    after_contact_handled();
    if (onCollision_FreeMem) {
        // A second contact within the reward animation ends here too; the item dies once.
        if (isAlive) die();
        // Not awaited: disposal runs on by itself through its delay while this contact ends.
        mem_free();
    }
}

void ItemCore::item_area_entered(Node* area, const String& prefix) {
    if (disabled || !area) return;
    // Logs the unit's name instead of that of its DamageArea, by the same rule as for bodies.
    if (area->get_name() == "DamageArea" && area->get_parent()) area = area->get_parent();
    mx::print_line(prefix + getName() + " collided with " + area->get_name());
}

// ---- helpers -------------------------------------------------------------------------------------

Node* ItemCore::session_node() const {
    if (Node* s = as_node(gameSession)) return s;
    global_var* gv = get_global_var();
    return gv ? gv->gameSession.get() : nullptr;
}

// Selection uses this one, so the session's own map goes before the one cached in the item.
Node* ItemCore::session_map() const {
    if (Node* m = as_node(prop(session_node(), "map"))) return m;
    return map_node();
}

Node* ItemCore::map_node() const {
    if (Node* m = as_node(map)) return m;
    global_var* gv = get_global_var();
    return gv ? gv->map.get() : nullptr;
}
