// The actor core's operations over the body's kind of point and map class that are not the
// combat, the moves or the sight (ActorCore_combat.cpp, ActorCore_move.cpp and
// ActorCore_sight.cpp hold those): the place (setPosition, getLocMapPos, is_inside_bounds),
// the place of another node (place_of), contacts (handleCollision), actionMoveToDirection, selection
// (_selectUnit, _deselectUnit), showing, and the 2D bodies' text and facing by name; made here
// for the three bodies.
#include "src/AppGames/ActorBody.h"

#include <cmath>

#include "src/AppGames/3D/Map3D.h"
#include "src/AppGames/3D/Sprite3D.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/Sprite.h"
#include "src/AppGames/SpritePhysic.h"
#include "src/AppGames/Sprite_rules.h"

// The contact point is boxed as a Variant so that one shared routine serves 2D and 3D bodies
// alike. The class record handed over is that of Body's `base_type`, not that of Body itself.
template <class Body, class V, class M>
void ActorBody<Body, V, M>::handleCollision(mx::Node* collider, V where) {
    sprite_contacts::handle_collision(*this, &Body::base_type::static_class_info(), collider, mx::Variant(where));
}

template <class Body, class V, class M>
void ActorBody<Body, V, M>::setPosition(V pos) {
    if constexpr (std::is_same_v<V, mx::Vector3>) {
        body().set_translation(pos);
        // The 3D place is set as a translation but read by getPosition as the global one, so it is
        // read back here: under an unturned, unscaled parent at (10, 0, 0), setting (1, 0, 0)
        // reports (11, 0, 0).
        body().handleChangeLoc(getPosition());
    } else {
        body().set_position(pos);
        body().handleChangeLoc(pos);
    }
}

template <class Body, class V, class M>
V ActorBody<Body, V, M>::getLocMapPos() const {
    if constexpr (std::is_same_v<V, mx::Vector3>) {
        auto* map = dynamic_cast<Map3D*>(map_node());
        if (!map) return V();
        const V c = map->cell_of(getPosition());
        // Row comes before column, so x and y change places: the map's cell (3, 5, 1) is returned
        // as (5, 3, 1). Without a map the result is the zero vector, which a caller cannot tell
        // from the first cell.
        return V(c.y, c.x, c.z);
    } else {
        auto* m = body().map_typed();
        if (!m) return V();
        const V c = m->world_to_map(getPosition());
        return V(c.y, c.x);
    }
}

template <class Body, class V, class M>
bool ActorBody<Body, V, M>::is_inside_bounds(V point) const {
    if constexpr (std::is_same_v<V, mx::Vector3>) {
        // A 3D shape or mesh: the point taken into its own axes.
        auto* ref = dynamic_cast<mx::Node3D*>(node_referenceRect.get());
        if (!ref) return false;
        // `extents` already holds half sizes, while `size` is the full one and is halved: a size
        // of (4, 2, 6) gives (2, 1, 3).
        V half;
        if (ref->has_property("extents")) half = ref->get("extents").to_vector3();
        else if (ref->has_property("size")) half = ref->get("size").to_vector3() / 2;
        else return false;
        // The inverse transform undoes the box's place, turn and scale, so a turned box is tested
        // along its own sides. With half sizes (2, 1, 3), the local point (2, 0, -3) is inside,
        // since the limits count.
        const V local = ref->get_global_transform().affine_inverse().xform(point);
        return std::abs(local.x) <= half.x && std::abs(local.y) <= half.y && std::abs(local.z) <= half.z;
    } else {
        return sprite_shared::inside_bounds(*this, point);
    }
}

template <class Body, class V, class M>
bool ActorBody<Body, V, M>::actionMoveToDirection(V dirVect) {
    // The vector is an offset whose length is the distance, not a unit direction: from (100, 50),
    // (0, -32) sets the target (100, 18). Nothing moves here; the target is merely set.
    setTargetPos(body().getPosition() + dirVect);
    return true;
}

template <class Body, class V, class M>
void ActorBody<Body, V, M>::_selectUnit(const mx::Variant& zoom) {
    Body& a = body();
    if (!a.selectable || !a.isAliveUnit()) return;
    auto* m = dynamic_cast<M*>(a.session_map());
    // The old unit must be deselected before the map learns the new one. Its _deselectUnit acts
    // while the map still names it and then clears the selection, so the reverse order would leave
    // it marked.
    if (m)
        if (mx::Node* prev = m->userSelectedUnit.get(); prev && prev != &a && prev->has_method("_deselectUnit"))
            prev->call("_deselectUnit");
    global_var* gv = get_global_var();
    if (gv && gv->VIDEO_AUTOZOOM) gv->setCamera(&a, zoom);
    if (gv && a.controllable) gv->setController(&a);
    if (gv) gv->setUnitManifest(&a);
    if (m) m->setUserSelectedUnit(&a);
    // The signal follows the map's update, so a listener that asks the map gets this unit.
    a.emit_signal("_on_SelectSprite", mx::Variant(&a));
    if (mx::Node* c = a.node_selectionCursor.get()) {
        set_node_visible(c, true);
        if (c->has_method("play")) c->call("play", mx::String());
    }
}

template <class Body, class V, class M>
void ActorBody<Body, V, M>::_deselectUnit() {
    Body& a = body();
    auto* m = dynamic_cast<M*>(a.session_map());
    // A unit that is not the map's current selection leaves here, so a repeated call emits no
    // second signal and cannot clear another unit's selection.
    if (!m || m->userSelectedUnit.get() != &a) return;
    if (mx::Node* c = a.node_selectionCursor.get()) {
        if (c->has_method("stop")) c->call("stop");
        set_node_visible(c, false);
    }
    m->setUserSelectedUnit(nullptr);
    a.emit_signal("_on_DeselectSprite", mx::Variant(&a));
}

// The core knows no engine class, so this and the next three overrides give it the body's
// visibility, place and turning.
template <class Body, class V, class M>
bool ActorBody<Body, V, M>::body_visible() const {
    return body().is_visible();
}

template <class Body, class V, class M>
void ActorBody<Body, V, M>::set_body_visible(bool on) {
    body().set_visible(on);
}

template <class Body, class V, class M>
mx::Variant ActorBody<Body, V, M>::position_value() const {
    return body().getPosition();
}

template <class Body, class V, class M>
void ActorBody<Body, V, M>::turn(int direction) {
    body().rotation_dir = direction;
}

template <class Body>
mx::String ActorBody2D<Body>::toString() const {
    const Body& a = body();
    const mx::Vector2 p = a.get_position();
    return a.get_name() + "((" + mx::str(mx::Variant(p.x)) + ", " + mx::str(mx::Variant(p.y)) + "))";
}

template <class Body>
void ActorBody2D<Body>::setDirectionStr(const mx::String& dir) {
    body().setDirectionVector(sprite_shared::direction_of_name(body().map_typed(), dir));
}

template <class Body>
mx::String ActorBody2D<Body>::getDirectionStr() const {
    // `this->` is needed because the field sits in a base that depends on Body, where a plain name
    // is not looked up.
    return sprite_shared::name_of_direction(body().map_typed(), this->direction_vec);
}

template <class Body, class V, class M>
V ActorBody<Body, V, M>::place_of(mx::Node* n) {
    if constexpr (std::is_same_v<V, mx::Vector2>) {
        return sprite_shared::position_of(n);
    } else {
        // Actors answer directly, other nodes by their getPosition method, and the rest by their
        // `translation` property. `n` has to be a real node here.
        if (const ActorCore* c = ActorCore::of(n)) return c->position_value().to_vector3();
        if (n->has_method("getPosition")) return n->call("getPosition").to_vector3();
        return sprite_support::prop(n, "translation").to_vector3();
    }
}

// The member definitions stay out of the header, so a new body class needs its own line here or
// its calls fail to link.
template class ActorBody<Sprite, mx::Vector2, Map>;
template class ActorBody<SpritePhysic, mx::Vector2, Map>;
template class ActorBody<Sprite3D, mx::Vector3, Map3D>;
template class ActorBody2D<Sprite>;
template class ActorBody2D<SpritePhysic>;
