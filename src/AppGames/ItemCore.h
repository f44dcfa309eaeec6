// The item's body-independent half: its settings and fields, the state dictionary, the
// queries, selection, death, disposal and the contact flow. The plain item (an area) and the
// physics item (a rigid body) both derive from it beside their engine body class; it reaches
// that body through `item_node()`. A class using it calls `ItemCore::bind_item<Self>(b)` in
// its `_bind`, `item_ready()` from its ready step and `item_process()` from its per-frame step.
#pragma once

#include "engine/canvas/Node2D.h"
#include "engine/core/Task.h"

class ItemCore {
public:
    virtual ~ItemCore() = default;

    // ---- settings ---------------------------------------------------------------------------
    bool disabled = false;
    mx::String spriteLabelName = "";
    mx::String ownerPlayerName = "";
    mx::String ownerSpriteName = "";
    int64_t category = 1;
    mx::String categoryDesc = "*";
    bool selectable = true;
    bool draggable = false;
    bool collectable = false;
    bool collectableByOwner = false;
    bool collectableInBag = false;
    bool movable = false;
    int64_t damagePoints = 0, lifePoints = 0, defendAddedPoints = 0, attackAddedPoints = 0, gamePoints = 0, money = 0;
    int64_t resource_Food = 0, resource_Wood = 0, resource_Mineral = 0, resource_Production = 0;
    int64_t cost = 0, cost_Food = 0, cost_Wood = 0, cost_Mineral = 0, cost_House = 0, cost_Production = 0;
    int64_t placeNeeds = 0;
    bool onCollision_AddGamePoints = true;
    mx::String onCollision_CallCustomMethod = "";
    mx::Variant onCollision_CallCustomMethodParam = int64_t(0);
    bool onCollision_CauseDamage = false;
    bool onCollision_CauseDamageOnlyInMotion = true;
    bool onCollision_FreeMemAfterDamage = false;
    bool onCollision_FreezeSprite = false;
    bool onCollision_FreeMem = false;
    bool onCollision_Explosion = false;
    mx::Variant onCollision_fkSoundDamage;
    mx::Vector2 velocity_vec;
    mx::Vector2 direction_vec;

    // ---- fields -----------------------------------------------------------------------------
    mx::String type = "Object";
    mx::Variant ownerPlayer, sprite_owner;  // weak: a freed owner reads as nil
    bool isAlive = true;
    mx::Dictionary data_dict;
    int64_t data_dict_lastHash = -1;
    mx::Variant map, gameSession;
    mx::Variant pos_last;

    // Child nodes found when ready; any may be missing.
    mx::WeakRef<mx::Node> node_label, node_animatedSprite, node_animatedSprite2, node_animationPlayer,
        node_animationPlayer2, node_labelPointReward, node_labelPointReward_tween, node_referenceRect;

    // The body this item is.
    virtual mx::Node2D* item_node() = 0;
    virtual const mx::Node2D* item_node() const = 0;

    // ---- queries ----------------------------------------------------------------------------
    mx::String getName() const;
    mx::String getType() const { return type; }
    int64_t getCategory() const { return category; }
    mx::String getCategoryDesc() const { return categoryDesc; }
    mx::Vector2 getPosition() const;
    mx::Vector2 getLocMapPos() const;
    virtual bool isMoving() const { return velocity_vec.length() > 1; }
    bool isAliveUnit() const { return isAlive; }
    mx::Variant getImage() const;
    bool is_inside_bounds(mx::Vector2 point) const;
    virtual bool isNetworkHandledByMe() const;
    mx::String toString() const;
    mx::String toStringDebug();

    // ---- commands ---------------------------------------------------------------------------
    void setPosition(mx::Vector2 position);
    void handleChangeLoc(mx::Vector2 newPos);
    void setDirectionVector(mx::Vector2 vec);
    // Touch the collision shape only when its state changes.
    virtual void activate_collision();
    virtual void stop_collision();
    void _selectObject(const mx::Variant& zoomToSet);
    void _deselectObject();
    virtual void die();
    // Disabled and hidden at once, detached and freed GARBAGECOLLECTOR_TIMEOUT_SEC later;
    // however often it is called, the item is freed once.
    virtual mx::Task mem_free();
    void execNetworkSync();
    virtual mx::Dictionary get_state();
    virtual void set_state(const mx::Dictionary& data);
    void complete_state(const mx::Dictionary& data);
    void printDebug(const mx::String& text);

    // ---- contacts ---------------------------------------------------------------------------
    // A body entering the item: the visible side of the contact and the actor's handling,
    // then `after_contact_handled()`, then death and disposal when asked to.
    mx::Task item_body_entered(mx::Node* body);
    // An area entering: one log line, headed by `prefix` ("Object:").
    void item_area_entered(mx::Node* area, const mx::String& prefix);

    // The collision shape: the child "CollisionShape2D", else the first shape child.
    mx::Node* collision_shape() const;

    template <class T>
    static void bind_item(mx::ClassBinder<T>& b);

protected:
    // Ready steps 1 to 5: the map and session, the child nodes, the state, the owners, the label.
    void item_ready();
    // The per-frame guard (disabled, paused, ended, hidden): false when the step is skipped.
    bool item_process_guard();
    // The per-frame state hash and network sync.
    void item_state_sync();
    // Between the actor's handling (and the reward wait) and the disposal; the physics item
    // adds its end-of-frame contact options here.
    virtual void after_contact_handled() {}

private:
    mx::Node* session_node() const;
    mx::Node* map_node() const;
    mx::Node* session_map() const;  // the session's map, else the map of global_var
    bool disposing_ = false;
};

template <class T>
void ItemCore::bind_item(mx::ClassBinder<T>& b) {
#define MX_ITEM_P(n) b.property(#n, static_cast<decltype(ItemCore::n) T::*>(&ItemCore::n))
    MX_ITEM_P(disabled); MX_ITEM_P(spriteLabelName); MX_ITEM_P(ownerPlayerName); MX_ITEM_P(ownerSpriteName);
    MX_ITEM_P(category); MX_ITEM_P(categoryDesc); MX_ITEM_P(selectable); MX_ITEM_P(draggable);
    MX_ITEM_P(collectable); MX_ITEM_P(collectableByOwner); MX_ITEM_P(collectableInBag); MX_ITEM_P(movable);
    MX_ITEM_P(damagePoints); MX_ITEM_P(lifePoints); MX_ITEM_P(defendAddedPoints); MX_ITEM_P(attackAddedPoints);
    MX_ITEM_P(gamePoints); MX_ITEM_P(money); MX_ITEM_P(resource_Food); MX_ITEM_P(resource_Wood);
    MX_ITEM_P(resource_Mineral); MX_ITEM_P(resource_Production); MX_ITEM_P(cost); MX_ITEM_P(cost_Food);
    MX_ITEM_P(cost_Wood); MX_ITEM_P(cost_Mineral); MX_ITEM_P(cost_House); MX_ITEM_P(cost_Production);
    MX_ITEM_P(placeNeeds); MX_ITEM_P(onCollision_AddGamePoints); MX_ITEM_P(onCollision_CallCustomMethod);
    MX_ITEM_P(onCollision_CallCustomMethodParam); MX_ITEM_P(onCollision_CauseDamage);
    MX_ITEM_P(onCollision_CauseDamageOnlyInMotion); MX_ITEM_P(onCollision_FreeMemAfterDamage);
    MX_ITEM_P(onCollision_FreezeSprite); MX_ITEM_P(onCollision_FreeMem); MX_ITEM_P(onCollision_Explosion);
    MX_ITEM_P(onCollision_fkSoundDamage); MX_ITEM_P(velocity_vec); MX_ITEM_P(direction_vec);
    MX_ITEM_P(type); MX_ITEM_P(ownerPlayer); MX_ITEM_P(sprite_owner); MX_ITEM_P(isAlive); MX_ITEM_P(data_dict);
    MX_ITEM_P(data_dict_lastHash); MX_ITEM_P(map); MX_ITEM_P(gameSession); MX_ITEM_P(pos_last);
#undef MX_ITEM_P
#define MX_ITEM_M(n) b.method(#n, &ItemCore::n)
    MX_ITEM_M(getName); MX_ITEM_M(getType); MX_ITEM_M(getCategory); MX_ITEM_M(getCategoryDesc);
    MX_ITEM_M(getPosition); MX_ITEM_M(getLocMapPos); MX_ITEM_M(isMoving); MX_ITEM_M(isAliveUnit);
    MX_ITEM_M(getImage); MX_ITEM_M(is_inside_bounds); MX_ITEM_M(isNetworkHandledByMe); MX_ITEM_M(toString);
    MX_ITEM_M(toStringDebug); MX_ITEM_M(setPosition); MX_ITEM_M(handleChangeLoc); MX_ITEM_M(setDirectionVector);
    MX_ITEM_M(activate_collision); MX_ITEM_M(stop_collision); MX_ITEM_M(_selectObject); MX_ITEM_M(_deselectObject);
    MX_ITEM_M(die); MX_ITEM_M(execNetworkSync); MX_ITEM_M(get_state); MX_ITEM_M(set_state);
    MX_ITEM_M(complete_state); MX_ITEM_M(printDebug);
#undef MX_ITEM_M
    b.method_v("mem_free", [](T& o, const mx::Array&) {
        o.mem_free();
        return mx::Variant();
    });
    b.signal("_on_SelectObject", {"obj"});
    b.signal("_on_DeselectObject", {"obj"});
}
