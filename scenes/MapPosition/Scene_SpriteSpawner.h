// `Scene_SpriteSpawner`: a position on the map, or under an actor, that creates a thing
// from one scene template every `timeTriggerMs`: an actor, an item, a projectile or a map
// cell, put into the global container for its type. It can wait until the last thing has
// died, stops for good after `maxSpritesSpawned` spawns, and can raise each new thing's
// difficulty level. It listens to the session for dead things.
#pragma once

#include "engine/canvas/Node2D.h"
#include "engine/scene/PackedScene.h"

class Scene_SpriteSpawner : public mx::Node2D {
    MX_CLASS(Scene_SpriteSpawner, mx::Node2D)
public:
    Scene_SpriteSpawner();

    // Settings.
    bool disabled = false;
    int64_t timeTriggerMs = 10000;
    mx::String spriteScenePath;
    int64_t maxSpritesSpawned = 10;  // -1: no limit
    bool checkIfAlreadySpawnedIsAlive = true;
    bool onSpawn_increaseDifficultyLevel = false;
    mx::Variant fkSoundSpawn;

    // Fields.
    int64_t spritesSpawned = 0;
    int64_t clock_lastAction_ms = -1;  // the creation time until the first attempt
    mx::Ref<mx::PackedScene> spriteToSpawn;
    mx::Variant type;  // type text of the last spawned thing
    // Weak: a thing freed without a death notice (a projectile) reads as gone.
    mx::WeakRef<mx::Node> lastSpawnedSprite;

    void spriteIsDead(const mx::Variant& sprite);
    mx::Variant get_lastSpawnedSprite() const;

private:
    void _ready();
    void _exit_tree();
    void _process(double delta);
    void spawn(int64_t now);
    // Puts the thing into its type's container; false when the spawner has none for it.
    bool place(mx::Node* thing, mx::Vector2& where);
    bool launch(mx::Node* thing, mx::Vector2 where);
};
