// The spawner: timing, limits, difficulty levels and the type-to-container table.
#include "scenes/MapPosition/Scene_SpriteSpawner.h"

#include "engine/core/Print.h"
#include "engine/io/ResourceLoader.h"
#include "scenes/UI/UiWidgetSupport.h"
#include "src/global_var.h"

using mx::Node;
using mx::String;
using mx::Variant;
using namespace ui_kit;

// Creates things from one scene on a timer and hands them to the game's containers. The scene is
// loaded once when ready; each frame then passes a chain of checks before a spawn is tried. A
// spawn creates the thing, reads its type, puts it into the container for that type, positions it
// and, for a projectile, launches it. The weak reference to the last thing ties this together: it
// holds back the next spawn and is cleared by a death notice or when the thing is freed.
MX_REGISTER_CLASS(Scene_SpriteSpawner)
void Scene_SpriteSpawner::_bind(mx::ClassBinder<Scene_SpriteSpawner>& b) {
    b.ready(&Scene_SpriteSpawner::_ready);
    b.exit_tree(&Scene_SpriteSpawner::_exit_tree);
    b.process(&Scene_SpriteSpawner::_process);
    b.property("disabled", &Scene_SpriteSpawner::disabled);
    b.property("timeTriggerMs", &Scene_SpriteSpawner::timeTriggerMs);
    b.property("spriteScenePath", &Scene_SpriteSpawner::spriteScenePath);
    b.property("maxSpritesSpawned", &Scene_SpriteSpawner::maxSpritesSpawned);
    b.property("checkIfAlreadySpawnedIsAlive", &Scene_SpriteSpawner::checkIfAlreadySpawnedIsAlive);
    b.property("onSpawn_increaseDifficultyLevel", &Scene_SpriteSpawner::onSpawn_increaseDifficultyLevel);
    b.property("fkSoundSpawn", &Scene_SpriteSpawner::fkSoundSpawn);
    b.property("spritesSpawned", &Scene_SpriteSpawner::spritesSpawned);
    b.property("clock_lastAction_ms", &Scene_SpriteSpawner::clock_lastAction_ms);
    b.property("type", &Scene_SpriteSpawner::type);
    b.method("spriteIsDead", &Scene_SpriteSpawner::spriteIsDead);
    b.method("get_lastSpawnedSprite", &Scene_SpriteSpawner::get_lastSpawnedSprite);
}

// Starting the clock at creation makes the first spawn wait a full interval instead of coming on
// the first frame.
Scene_SpriteSpawner::Scene_SpriteSpawner() : clock_lastAction_ms(now_msec()) {}

Variant Scene_SpriteSpawner::get_lastSpawnedSprite() const { return Variant(lastSpawnedSprite.get()); }

// Notices arrive for other things too, so only the death of the last spawned one clears the
// reference.
void Scene_SpriteSpawner::spriteIsDead(const Variant& sprite) {
    mx::Object* dead = sprite.to_object();
    if (dead && dead == lastSpawnedSprite.get()) lastSpawnedSprite.reset();
}

void Scene_SpriteSpawner::_ready() {
    if (!spriteScenePath.empty()) {
        // A missing file and a resource that is no scene both end as null here, and _process then
        // does nothing.
        spriteToSpawn = std::dynamic_pointer_cast<mx::PackedScene>(mx::ResourceLoader::load(spriteScenePath));
        if (!spriteToSpawn) mx::print_error("Scene_SpriteSpawner: no scene \"" + spriteScenePath + "\"; nothing is spawned");
    }
    join_dead_listeners(this);
}

// Undoes the joining done in _ready, so that notices are not sent to a spawner that has left the
// tree.
void Scene_SpriteSpawner::_exit_tree() { leave_dead_listeners(this); }

void Scene_SpriteSpawner::_process(double) {
    global_var* g = gv();
    if (!g || g->GAME_PAUSE || g->GAME_END || disabled || !spriteToSpawn) return;
    int64_t now = now_msec();
    if (now - clock_lastAction_ms < timeTriggerMs) return;
    // The clock restarts before the checks below, so a refused attempt also costs a full interval.
    // If the last thing dies just after a refusal at 20 s, the next try comes at 30 s with the
    // default setting.
    clock_lastAction_ms = now;
    if (checkIfAlreadySpawnedIsAlive && lastSpawnedSprite) return;
    // With a limit of 10, the tenth spawn still runs and the next attempt that gets this far
    // switches the spawner off. While the alive check holds, that attempt waits for the last thing
    // to go.
    if (maxSpritesSpawned != -1 && spritesSpawned >= maxSpritesSpawned) {
        disabled = true;
        return;
    }
    spawn(now);
}

void Scene_SpriteSpawner::spawn(int64_t now) {
    Node* thing = spriteToSpawn->instance();
    if (!thing) {
        mx::print_error("Scene_SpriteSpawner: \"" + spriteScenePath + "\" could not be instanced");
        return;
    }
    lastSpawnedSprite = thing;
    // Counted before placing, so a thing that finds no container also uses up one of
    // maxSpritesSpawned.
    ++spritesSpawned;
    // A thing without getType leaves the type as it was; place() and the launch test below both go
    // by this field.
    if (thing->has_method("getType")) type = thing->call("getType");  // before it enters the tree
    // The time in the name keeps things from the same scene apart.
    thing->set_name(thing->get_name() + "_" + std::to_string(now));
    // The first thing keeps its own level; the second is given 1, the third 2.
    if (onSpawn_increaseDifficultyLevel && spritesSpawned > 1 && thing->has_method("setDifficultyLevel"))
        thing->call("setDifficultyLevel", spritesSpawned - 1);

    // Starts as the spawner's own position, but place() may replace it with that of the parent.
    mx::Vector2 where = get_position();
    if (!place(thing, where)) {
        // Left outside the tree it would never die nor be freed: it goes now.
        lastSpawnedSprite.reset();
        // The thing has no parent yet, so it can be freed at once.
        thing->free();
        return;
    }
    if (auto* n2 = dynamic_cast<mx::Node2D*>(thing)) n2->set_position(where);
    if (auto* item = dynamic_cast<mx::CanvasItem*>(thing)) item->show();
    if (global_var* g = gv()) g->playSoundFast(fkSoundSpawn);
    // Comes last because a projectile should be in its container and at its start position before
    // it is fired.
    if (type.to_string() == "Bullet") launch(thing, where);
}

// Chooses the container by the type text. An unknown type or an absent container gives false, and
// the thing stays with the caller, which must free it.
bool Scene_SpriteSpawner::place(Node* thing, mx::Vector2& where) {
    global_var* g = gv();
    String kind = type.is_nil() ? String("none") : type.to_string();
    Node* container = nullptr;
    if (g && (kind == "Sprite" || kind == "Unit")) {
        container = g->unitArmyNodeContainer.get();
    } else if (g && kind == "Object") {
        Node* parent = get_parent();
        // An item spawned under a Sprite belongs to that actor: it appears at the actor's
        // position, takes its player and cannot be collected by its owner. These values are set
        // before add_child, so they are in place when the item enters the tree.
        if (parent && parent->has_method("getType") && parent->call("getType").to_string() == "Sprite") {
            thing->set("collectableByOwner", false);
            if (auto* p2 = dynamic_cast<mx::Node2D*>(parent)) where = p2->get_position();
            thing->set("sprite_owner", Variant(parent));
            thing->set("ownerPlayer", parent->get("ownerPlayer"));
        }
        container = g->objectsNodeContainer.get();
    } else if (g && kind == "Bullet") {
        container = g->bulletsNodeContainer.get();
    } else if (g && kind == "MapCell") {
        container = g->mapBuildingsNodeContainer.get();
    } else {
        mx::print_line("Scene_SpriteSpawner: Type:" + kind + " not handled!!!");
        return false;
    }
    if (!container) {
        mx::print_error("Scene_SpriteSpawner: no container for the type " + kind + "; the spawned thing is freed");
        return false;
    }
    container->add_child(thing);
    return true;
}

// A projectile left unlaunched would never time out nor die: fired from the actor the
// spawner stands under, else struck from above at the spawn point, else freed.
bool Scene_SpriteSpawner::launch(Node* thing, mx::Vector2 where) {
    // Tries the two ways of firing in order: fireDirection needs an actor as parent, and
    // fireTopDown also works without a parent, with a nil owner.
    Node* parent = get_parent();
    String parent_type = parent && parent->has_method("getType") ? parent->call("getType").to_string() : String();
    if ((parent_type == "Sprite" || parent_type == "Unit") && thing->has_method("fireDirection")) {
        thing->call("fireDirection", Variant(parent), parent->get("direction_vec"));
        return true;
    }
    if (thing->has_method("fireTopDown")) {
        thing->call("fireTopDown", parent ? parent->get("ownerPlayer") : Variant(), Variant(), where);
        return true;
    }
    mx::print_error("Scene_SpriteSpawner: the projectile cannot be launched; it is freed");
    lastSpawnedSprite.reset();
    // Unlike the failed placement in spawn(), the thing is already in the tree here, so its
    // removal is deferred.
    thing->queue_free();
    return false;
}
