// The spawner on the virtual clock with stand-ins for the spawned things and the session:
// its period, names, containers by type, limits, waiting for the last thing to die,
// difficulty levels, items under an actor, unknown types, launched projectiles, and ten
// minutes that end with the tree as it began.
#include "scenes/MapPosition/Scene_SpriteSpawner.h"

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/io/ResourceLoader.h"
#include "engine/scene/SceneTree.h"
#include "src/global_var.h"
#include "tests/support/AddNode.h"

// The session: the dead-thing listeners.
class SpawnSession : public mx::Node {
    MX_CLASS(SpawnSession, mx::Node)
public:
    // The spawner under test puts itself here on entering the tree and takes itself out on leaving
    // it, as the size checks of 1 and 0 in the first test show.
    mx::Array spriteDeadListeners;
    void spriteDeadListenersInform(mx::Node* sprite) {
        // The loop walks a duplicate, so a listener that joins or leaves the list while being told
        // does not disturb the iteration. Entries that hold no object are skipped.
        for (const mx::Variant& l : spriteDeadListeners.duplicate())
            if (mx::Object* o = l.to_object()) o->call("spriteIsDead", mx::Variant(sprite));
    }
};
MX_REGISTER_CLASS(SpawnSession)
void SpawnSession::_bind(mx::ClassBinder<SpawnSession>& b) {
    // The property and the method are reached by these texts, not by C++ name: die() calls
    // "spriteDeadListenersInform" through the plain node it gets from global_var. A renamed text
    // would silence the death notices.
    b.property("spriteDeadListeners", &SpawnSession::spriteDeadListeners);
    b.method("spriteDeadListenersInform", &SpawnSession::spriteDeadListenersInform);
}

// A spawned thing of any type: what the spawner uses of actors, items and projectiles.
// An actor dies (telling the session) `lifeMs` after it is ready; a launched projectile
// frees itself `lifeMs` after launch and tells no one.
class SpawnThing : public mx::Node2D {
    MX_CLASS(SpawnThing, mx::Node2D)
public:
    mx::String type = "Sprite";
    int64_t difficultyLevel = 0;
    bool collectableByOwner = true;
    mx::Variant sprite_owner, ownerPlayer, direction_vec;
    mx::Vector2 position_at_ready;
    // A negative lifeMs means no time limit; a negative born means the lifetime is not running,
    // either not yet begun or already over.
    int64_t lifeMs = -1, born = -1;
    mx::String launchedBy;
    mx::String getType() const { return type; }
    void setDifficultyLevel(int64_t level) { difficultyLevel = level; }
    void fireDirection(const mx::Variant& owner, const mx::Variant&) { launch("fireDirection"); }
    void fireTopDown(const mx::Variant&, const mx::Variant&, mx::Vector2) { launch("fireTopDown"); }
    // The notice goes out before queue_free(), so listeners receive an object that still exists.
    // Without a global_var or a session the thing goes without notice.
    void die() {
        if (global_var* g = get_global_var())
            if (mx::Node* s = g->gameSession.get()) s->call("spriteDeadListenersInform", mx::Variant(this));
        queue_free();
    }

private:
    void launch(const char* how) {
        launchedBy = how;
        // The lifetime of a projectile is counted from its launch, so a later lifeMs of 2500 means
        // 2.5 s after firing, whenever the test sets it.
        born = mx::Clock::system_time_msecs();
    }
    void _ready() {
        // Kept because the spawner moves the thing to its final place after this point; the first
        // test compares both positions.
        position_at_ready = get_position();
        // A projectile is left out here, as its clock belongs to launch().
        if (type != "Bullet") born = mx::Clock::system_time_msecs();
    }
    void _process(double) {
        // With born at 1000 and lifeMs 2500, the frame at 3490 returns here (2490 is below 2500)
        // and the frame at 3500 goes on to end the thing.
        if (lifeMs < 0 || born < 0 || mx::Clock::system_time_msecs() - born < lifeMs) return;
        if (type == "Bullet") {
            queue_free();
        } else {
            die();
        }
        // Clearing born makes the check above return if another frame comes before the deferred
        // deletion, so the death is told once.
        born = -1;
    }
};
MX_REGISTER_CLASS(SpawnThing)
void SpawnThing::_bind(mx::ClassBinder<SpawnThing>& b) {
    // _ready and _process are plain private methods, not overrides; these two bindings are what
    // lets the engine run them.
    b.ready(&SpawnThing::_ready);
    b.process(&SpawnThing::_process);
    b.property("type", &SpawnThing::type);
    b.property("difficultyLevel", &SpawnThing::difficultyLevel);
    b.property("collectableByOwner", &SpawnThing::collectableByOwner);
    b.property("sprite_owner", &SpawnThing::sprite_owner);
    b.property("ownerPlayer", &SpawnThing::ownerPlayer);
    b.property("direction_vec", &SpawnThing::direction_vec);
    b.property("lifeMs", &SpawnThing::lifeMs);
    b.method("getType", &SpawnThing::getType);
    b.method("setDifficultyLevel", &SpawnThing::setDifficultyLevel);
    b.method("fireDirection", &SpawnThing::fireDirection);
    b.method("fireTopDown", &SpawnThing::fireTopDown);
    b.method("die", &SpawnThing::die);
}

namespace {

using mx::Node;
using mx::Vector2;
constexpr const char* FIXTURES = "tests/scenes/MapPosition/fixtures/";

// Counts the node itself and all its descendants, so a leaf gives 1. Equal counts before and after
// a run show that no node was left in the tree.
int count_nodes(const Node* n) {
    int c = 1;
    for (const Node* ch : n->get_children()) c += count_nodes(ch);
    return c;
}

class SpawnerTest : public testing::Test {
protected:
    void SetUp() override {
        gv_ = mx::test::add_node<global_var>(tree_.get_root(), "global_var");
        // Spawning stops while the game is paused, so the flag is cleared before a test starts its
        // clock.
        gv_->GAME_PAUSE = false;
        session_ = mx::test::add_node<SpawnSession>(tree_.get_root(), "GameSession");
        gv_->gameSession = session_;
        world_ = mx::test::add_node<mx::Node2D>(tree_.get_root(), "World");
        // The names serve both as node names and as keys of containers_, which things() and the
        // tests use for lookup.
        for (const char* name : {"Units", "Objects", "Bullets", "MapBuildings"}) containers_[name] = mx::test::add_node<Node>(world_, name);
        gv_->unitArmyNodeContainer = containers_["Units"];
        gv_->objectsNodeContainer = containers_["Objects"];
        gv_->bulletsNodeContainer = containers_["Bullets"];
        gv_->mapBuildingsNodeContainer = containers_["MapBuildings"];
    }
    // The path and the period are set before add_child(), because the spawner loads its template
    // on entering the tree. Without a parent it stands in the world at (40, 50).
    Scene_SpriteSpawner* spawner(const mx::String& thing, Node* parent = nullptr, int64_t period = 1000) {
        auto* s = new Scene_SpriteSpawner();
        s->set_name("Spawner");
        s->spriteScenePath = mx::String(FIXTURES) + thing;
        s->timeTriggerMs = period;
        s->set_position(Vector2(40, 50));
        (parent ? parent : world_)->add_child(s);
        return s;
    }
    // Runs the clock on by ms in frames of 10 ms.
    void run_ms(int64_t ms) { tree_.step_frames(int(ms / 10), 0.01); }
    // A thing already queued for deletion stays a child until the frame's end, so it is filtered
    // out; otherwise a thing that just died would still count as alive.
    std::vector<SpawnThing*> things(const char* container) {
        std::vector<SpawnThing*> out;
        for (Node* n : containers_[container]->get_children())
            if (auto* t = dynamic_cast<SpawnThing*>(n); t && !t->is_queued_for_deletion()) out.push_back(t);
        return out;
    }
    // Only the tree is held by value; the pointers below refer to nodes added under its root and
    // own nothing.
    mx::SceneTree tree_;
    global_var* gv_ = nullptr;
    SpawnSession* session_ = nullptr;
    mx::Node2D* world_ = nullptr;
    std::map<mx::String, Node*> containers_;
};

TEST_F(SpawnerTest, TheFirstSpawnComesOnePeriodAfterCreationNamedByTheClockInItsTypesContainer) {
    struct Case {
        const char* scene;
        const char* container;
    };
    // The four cases cover three containers: "Thing" and "Unit" both land in Units.
    for (Case c : {Case{"Thing", "Units"}, Case{"Unit", "Units"}, Case{"Object", "Objects"},
                   Case{"MapCell", "MapBuildings"}}) {
        SCOPED_TRACE(c.scene);
        Scene_SpriteSpawner* s = spawner(c.scene);
        EXPECT_EQ(session_->spriteDeadListeners.size(), 1);
        // 99 frames of 10 ms stop just short of the 1000 ms period; the next 20 ms carry the clock
        // across it to 1010.
        run_ms(990);
        EXPECT_TRUE(things(c.container).empty());
        run_ms(20);
        auto got = things(c.container);
        ASSERT_EQ(got.size(), 1u);
        SpawnThing* t = got[0];
        EXPECT_EQ(s->get_lastSpawnedSprite().to_object(), t);
        EXPECT_EQ(s->spritesSpawned, 1);
        // The scene called Thing keeps the default type "Sprite"; in the other three the type
        // equals the scene's name. Wrapping one side in mx::String makes this a comparison of
        // text, not of pointers.
        EXPECT_EQ(s->type.to_string(), mx::String(c.scene == mx::String("Thing") ? "Sprite" : c.scene));
        EXPECT_EQ(t->get_name(), mx::String(c.scene) + "_" + std::to_string(s->clock_lastAction_ms));
        EXPECT_EQ(t->position_at_ready, Vector2(7, 9));  // its own ready saw the template's position
        EXPECT_EQ(t->get_position(), Vector2(40, 50));
        EXPECT_TRUE(t->is_visible());
        EXPECT_EQ(t->difficultyLevel, 5);
        // Spawner and things are removed at the end of each round, since the next round expects
        // one listener and exactly one thing, partly in the same container.
        s->free();
        for (auto& [name, box] : containers_)
            for (Node* n : box->get_children()) n->free();
        EXPECT_EQ(session_->spriteDeadListeners.size(), 0);  // left with the tree
    }
}

TEST_F(SpawnerTest, WithTheDefaultsItWaitsForEachThingToDieAndStopsAfterTen) {
    Scene_SpriteSpawner* s = spawner("Thing");
    s->onSpawn_increaseDifficultyLevel = true;
    std::vector<int64_t> levels;
    std::set<mx::String> names;
    run_ms(1010);
    // Twelve rounds are allowed although ten things are due, so an eleventh would show up in the
    // counts. The loop normally ends at the empty container of round eleven.
    for (int i = 0; i < 12; ++i) {
        auto got = things("Units");
        if (got.empty()) break;
        ASSERT_EQ(got.size(), 1u);
        levels.push_back(got[0]->difficultyLevel);
        names.insert(got[0]->get_name());
        // Round one runs from 1010 to 2050 ms, past the boundary at 2000 where the living thing
        // blocks a spawn.
        run_ms(1040);  // alive at the boundary: that period spawns nothing
        ASSERT_EQ(things("Units").size(), 1u);
        EXPECT_EQ(things("Units")[0], got[0]);
        got[0]->die();  // just after the boundary
        // Now at 2910 ms and still empty: the blocked boundary at 2000 restarted the period, so
        // the death at 2050 does not bring an instant replacement. The next 100 ms cross 3000,
        // where it comes.
        run_ms(860);
        EXPECT_TRUE(things("Units").empty());
        run_ms(100);  // replaced at the next boundary (two periods a round), or the limit is reached
    }
    EXPECT_EQ(s->spritesSpawned, 10);
    EXPECT_TRUE(s->disabled);
    EXPECT_EQ(names.size(), 10u);  // the clock suffix tells them apart
    // From the second thing on, the level is the number spawned before it, so the sequence drops
    // from 5 to 1 and then climbs to 9 with the tenth.
    std::vector<int64_t> want = {5, 1, 2, 3, 4, 5, 6, 7, 8, 9};  // the first keeps the template's level
    EXPECT_EQ(levels, want);
}

TEST_F(SpawnerTest, WithoutWaitingItSpawnsEveryPeriodAndMinusOneHasNoLimit) {
    Scene_SpriteSpawner* s = spawner("Thing");
    s->checkIfAlreadySpawnedIsAlive = false;
    s->maxSpritesSpawned = -1;
    // Boundaries at 1000, 2000 and so on to 12000 ms give twelve things, none of which has died.
    run_ms(12050);
    EXPECT_EQ(things("Units").size(), 12u);
    EXPECT_FALSE(s->disabled);
    // The limit is set to the count already reached, so the next boundary disables the spawner
    // instead of adding a thirteenth thing.
    s->maxSpritesSpawned = 12;
    run_ms(1000);
    EXPECT_TRUE(s->disabled);
    run_ms(5000);
    EXPECT_EQ(things("Units").size(), 12u);  // nothing re-enables it
}

TEST_F(SpawnerTest, PausedEndedDisabledOrWithoutATemplateNothingIsSpawned) {
    Scene_SpriteSpawner* s = spawner("Thing");
    gv_->GAME_PAUSE = true;
    // Each of the three blocked stretches lasts three periods, long enough for a spawn if its flag
    // were ignored.
    run_ms(3000);
    gv_->GAME_PAUSE = false;
    gv_->GAME_END = true;
    run_ms(3000);
    gv_->GAME_END = false;
    s->disabled = true;
    run_ms(3000);
    EXPECT_TRUE(things("Units").empty());
    EXPECT_EQ(s->spritesSpawned, 0);
    s->disabled = false;
    run_ms(10);  // the time of the skipped periods counts: it spawns at once
    EXPECT_EQ(things("Units").size(), 1u);

    // The capture surrounds the creation alone, because the missing template is reported when the
    // spawner enters the tree and not at the first period.
    testing::internal::CaptureStderr();
    Scene_SpriteSpawner* none = spawner("Missing");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no scene"), std::string::npos);
    none->set_name("None");
    run_ms(3000);
    EXPECT_EQ(none->spritesSpawned, 0);
}

TEST_F(SpawnerTest, UnderAnActorItemsComeAtTheActorOwnedByItAndNotCollectableByIt) {
    auto* actor = mx::test::add_node<SpawnThing>(containers_["Units"], "Hero");
    actor->set_position(Vector2(300, 200));
    actor->ownerPlayer = mx::Variant(session_);  // any node stands for the player
    spawner("Object", actor);
    run_ms(1010);
    auto items = things("Objects");
    ASSERT_EQ(items.size(), 1u);
    // The item takes the actor's position; the spawner's own (40, 50) is not added to it.
    EXPECT_EQ(items[0]->get_position(), Vector2(300, 200));
    EXPECT_FALSE(items[0]->collectableByOwner);
    EXPECT_EQ(items[0]->sprite_owner.to_object(), actor);
    EXPECT_EQ(items[0]->ownerPlayer.to_object(), session_);
    // On the map the item keeps its own settings.
    spawner("Object")->set_name("MapSpawner");
    run_ms(1000);
    items = things("Objects");
    // One item from each spawner: the first item is still alive, so the actor's spawner waits at
    // its second boundary. The new one was added last and is therefore items[1].
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(items[1]->collectableByOwner);
    EXPECT_EQ(items[1]->get_position(), Vector2(40, 50));
}

TEST_F(SpawnerTest, AThingOfAnUnhandledKindIsFreedAndDoesNotStallTheSpawner) {
    Scene_SpriteSpawner* s = spawner("Tree");
    // Counted after the spawner exists, so the spawner itself is part of the number and only
    // leftover things could change it.
    int before = mx::ObjectDB::count();
    testing::internal::CaptureStdout();
    run_ms(3050);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Scene_SpriteSpawner: Type:Tree not handled!!!"), std::string::npos);
    EXPECT_EQ(s->spritesSpawned, 3);  // one a period: the freed thing is not waited for
    EXPECT_FALSE(s->get_lastSpawnedSprite().to_object());
    EXPECT_EQ(mx::ObjectDB::count(), before);

    // A thing without a type text takes the last one's place; with none at all it is unhandled.
    Scene_SpriteSpawner* plain = spawner("Plain");
    // Renamed because the helper gives each spawner the same name and the first one still stands
    // under the same parent.
    plain->set_name("Plain");
    testing::internal::CaptureStdout();
    run_ms(1000);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Type:none not handled!!!"), std::string::npos);
    plain->type = "Sprite";
    run_ms(1000);
    // Children are counted directly because things() lists SpawnThing nodes alone. The other
    // spawner still runs, but its unhandled things never stay here.
    EXPECT_EQ(containers_["Units"]->get_child_count(), 1);
}

TEST_F(SpawnerTest, ASpawnedProjectileIsLaunchedFreesItselfAndTheNextOneFollows) {
    Scene_SpriteSpawner* s = spawner("Bullet", nullptr, 1000);
    run_ms(1010);
    auto shots = things("Bullets");
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0]->launchedBy, "fireTopDown");
    // Fired at 1000 ms, so it ends at 3500, between the third and the fourth boundary.
    shots[0]->lifeMs = 2500;  // times out without a death notice
    mx::String first = shots[0]->get_name();
    run_ms(2000);  // in flight at two boundaries
    EXPECT_EQ(s->spritesSpawned, 1);
    run_ms(1000);  // gone at 3.5 s, replaced at 4 s
    EXPECT_EQ(s->spritesSpawned, 2);
    shots = things("Bullets");
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_NE(shots[0]->get_name(), first);

    // Under an actor it is fired from the actor.
    auto* actor = mx::test::add_node<SpawnThing>(containers_["Units"], "Shooter");
    spawner("Bullet", actor)->set_name("Gun");
    run_ms(1000);
    int fired = 0;
    // Shots are told apart by how they were launched, since the projectile dropped on the map is
    // still in the same container.
    for (SpawnThing* b : things("Bullets")) fired += b->launchedBy == "fireDirection";
    EXPECT_EQ(fired, 1);
}

TEST_F(SpawnerTest, TenMinutesOfSpawningEndWithTheTreeAsItBegan) {
    for (const char* scene : {"Thing", "Bullet", "Object"}) mx::ResourceLoader::load(mx::String(FIXTURES) + scene);  // cached
    int nodes = count_nodes(tree_.get_root());
    // Objects are counted as well as nodes, which also catches something left alive outside the
    // tree. Loading the templates first keeps the cache out of the difference.
    int objects = mx::ObjectDB::count();
    auto* actor = mx::test::add_node<SpawnThing>(world_, "Hero");
    // Things live 15 s against a period of 10 s, so each blocks one boundary and they come at 10,
    // 30, 50 s and so on. The tenth is due at 190 s, well inside the ten minutes.
    auto* sa = spawner("Thing", nullptr, 10000);
    auto* sb = spawner("Bullet", actor, 7000);
    sb->set_name("Gun");
    // Without waiting or limit, 600 s at 7 s a shot give about 85 shots, which the check for more
    // than 80 relies on.
    sb->checkIfAlreadySpawnedIsAlive = false;
    sb->maxSpritesSpawned = -1;
    auto* sc = spawner("Object", actor, 30000);
    sc->set_name("Drops");
    sc->maxSpritesSpawned = 5;
    int peak = 0;
    for (int minute = 0; minute < 10; ++minute) {
        for (int step = 0; step < 60; ++step) {
            // Ten frames of 0.1 s make one second, so new things receive their lifetime at most
            // about a second after they appear.
            tree_.step_frames(10, 0.1);
            for (const char* box : {"Units", "Bullets", "Objects"})
                for (SpawnThing* t : things(box))
                    if (t->lifeMs < 0) {
                        t->lifeMs = mx::String(box) == "Bullets" ? 3000 : 15000;
                        // A clock that already runs is kept, so the lifetime counts from birth or
                        // launch and not from this moment.
                        t->born = t->born < 0 ? mx::Clock::system_time_msecs() : t->born;
                    }
            peak = std::max(peak, count_nodes(tree_.get_root()));
        }
    }
    EXPECT_TRUE(sa->disabled);
    EXPECT_EQ(sa->spritesSpawned, 10);
    EXPECT_EQ(sc->spritesSpawned, 5);
    EXPECT_GT(sb->spritesSpawned, 80);
    // The actor and the three spawners alone add four nodes; a higher peak proves that spawned
    // things were really there.
    EXPECT_GT(peak, nodes + 4);
    sb->disabled = true;
    // Ten seconds without new shots outlast the 3 s lifetime of the last one. The other two
    // spawners reached their limits minutes earlier.
    tree_.step_frames(100, 0.1);
    sa->free();
    sb->free();
    sc->free();
    // The gun and the drops are children of the actor and have to be freed before it; afterwards
    // their pointers would refer to deleted nodes.
    actor->free();
    tree_.step_frames(1, 0.1);
    EXPECT_EQ(count_nodes(tree_.get_root()), nodes);
    EXPECT_EQ(mx::ObjectDB::count(), objects);
}

}  // namespace

// ---- with the real actor, item, projectile and map cell ------------------------------------------

#include "src/AppGames/Bullet.h"
#include "src/AppGames/MapCell.h"
#include "src/AppGames/Object.h"
#include "src/AppGames/Sprite.h"

namespace {

constexpr const char* WALKER = "src/AppGames/SpriteWalker";
constexpr const char* COIN = "src/AppGames/ObjectCoin";
constexpr const char* BULLET = "src/AppGames/Bullet";
constexpr const char* CELL = "src/AppGames/MapCell";

class RealSpawnerTest : public SpawnerTest {
protected:
    // Takes a full scene path, without the fixtures prefix, and numbers the names so that several
    // spawners can share one parent.
    Scene_SpriteSpawner* real(const char* scene, Node* parent, int64_t period) {
        auto* s = new Scene_SpriteSpawner();
        s->set_name(mx::String("Spawner_") + std::to_string(++made_));
        s->spriteScenePath = scene;
        s->timeTriggerMs = period;
        s->set_position(Vector2(40, 50));
        (parent ? parent : world_)->add_child(s);
        return s;
    }
    // Stricter than things(): a hidden node does not count either, and T picks the class looked
    // for.
    template <class T>
    std::vector<T*> alive(const char* container) {
        std::vector<T*> out;
        for (Node* n : containers_[container]->get_children())
            if (auto* t = dynamic_cast<T*>(n); t && !t->is_queued_for_deletion() && t->is_visible()) out.push_back(t);
        return out;
    }
    // The hero stands in Units, where alive<Sprite>() also finds it, so loops over actors must
    // leave it out. Its facing (1, 0) is the direction expected of the shots.
    Sprite* hero() {
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>(WALKER);
        auto* h = dynamic_cast<Sprite*>(packed->instance());
        h->set_name("Hero");
        h->set_position(Vector2(300, 200));
        h->setDirectionVector(Vector2(1, 0));
        h->ownerPlayer = mx::Variant(session_);  // any node stands for the player
        containers_["Units"]->add_child(h);
        return h;
    }
    // Lethal damage as a contact deals it: the die animation, then the release.
    static void kill(Sprite* a) {
        a->setDamage(a->lifePoints);
        a->_updateAnimatedSpriteDamage();
    }
    // The clock on by ms (frames of 10 ms), or n frames, without the things' log lines.
    void quiet_ms(int64_t ms) { quiet_frames(int(ms / 10), 0.01); }
    // GoogleTest allows one stdout capture at a time, so this must not be called while a test
    // holds its own.
    void quiet_frames(int n, double delta) {
        testing::internal::CaptureStdout();
        tree_.step_frames(n, delta);
        testing::internal::GetCapturedStdout();
    }
    // Builds a nested text for the failure message: a world with Units holding a childless Hero
    // gives " Units{ Hero{}}".
    static mx::String names_below(const Node* n) {
        mx::String out;
        for (const Node* c : n->get_children()) out += " " + c->get_name() + "{" + names_below(c) + "}";
        return out;
    }
    int made_ = 0;
};

TEST_F(RealSpawnerTest, ActorsComeEachPeriodAfterTheLastDiedWithRisingLevelsAndClockNames) {
    Scene_SpriteSpawner* s = real(WALKER, nullptr, 1000);
    s->onSpawn_increaseDifficultyLevel = true;
    s->maxSpritesSpawned = 3;
    std::vector<int64_t> levels;
    std::set<mx::String> names;
    quiet_ms(990);
    EXPECT_TRUE(alive<Sprite>("Units").empty());
    for (int round = 0; round < 3; ++round) {
        // A round lasts 30 + 960 + 10 = 1000 ms, one period, so each starts 10 ms before a
        // boundary: 990 to 1020, then 1990 to 2020.
        quiet_ms(30);
        auto got = alive<Sprite>("Units");
        ASSERT_EQ(got.size(), 1u) << round;
        Sprite* a = got[0];
        EXPECT_EQ(s->type.to_string(), "Sprite");
        EXPECT_EQ(a->get_position(), Vector2(40, 50));
        EXPECT_EQ(a->get_name(), "SpriteWalker_" + std::to_string(s->clock_lastAction_ms));
        levels.push_back(a->difficulty_level);
        names.insert(a->get_name());
        kill(a);  // released after its die animation, which tells the session: gone by the next boundary
        quiet_ms(960);
        // The actor may be deleted by now, so its pointer is compared but not followed.
        EXPECT_NE(s->get_lastSpawnedSprite().to_object(), a);
        quiet_ms(10);
    }
    quiet_ms(3000);
    EXPECT_EQ(s->spritesSpawned, 3);
    EXPECT_TRUE(s->disabled);
    EXPECT_EQ(names.size(), 3u);
    // The walker's template has level 0, so here the first level fits the rising row.
    EXPECT_EQ(levels, (std::vector<int64_t>{0, 1, 2}));
}

TEST_F(RealSpawnerTest, UnderAnActorItemsComeOwnedAndProjectilesAreFiredFromIt) {
    Sprite* h = hero();
    Scene_SpriteSpawner* drops = real(COIN, h, 1000);
    Scene_SpriteSpawner* gun = real(BULLET, h, 1000);
    // The shot is still in flight at the second boundary; the drops keep the default and wait for
    // their coin.
    gun->checkIfAlreadySpawnedIsAlive = false;
    quiet_ms(1010);
    auto coins = alive<::Object>("Objects");
    ASSERT_EQ(coins.size(), 1u);
    EXPECT_EQ(drops->type.to_string(), "Object");
    EXPECT_EQ(coins[0]->get_position(), h->get_position());
    EXPECT_EQ(coins[0]->sprite_owner.to_object(), h);
    EXPECT_FALSE(coins[0]->collectableByOwner);
    EXPECT_EQ(coins[0]->ownerPlayer.to_object(), session_);
    auto shots = alive<Bullet>("Bullets");
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(gun->type.to_string(), "Bullet");
    EXPECT_EQ(shots[0]->sprite_owner.to_object(), h);  // fired along the actor's facing
    EXPECT_NE(shots[0]->clock_lastAction_ms, -1);
    EXPECT_EQ(shots[0]->direction_vec, Vector2(1, 0));
    // The item's death reaches the spawner; the next one comes at the next boundary.
    coins[0]->die();
    // Checked without a frame in between: the notice reaches the spawner within die() itself,
    // before the coin leaves the tree.
    EXPECT_FALSE(drops->get_lastSpawnedSprite().to_object());
    quiet_ms(1000);
    EXPECT_EQ(drops->spritesSpawned, 2);
}

TEST_F(RealSpawnerTest, AProjectileThatFreesItselfWithoutNoticeDoesNotStallTheSpawner) {
    Scene_SpriteSpawner* s = real(BULLET, nullptr, 1000);  // on the map: struck from above at the spawn point
    quiet_ms(1010);
    auto shots = alive<Bullet>("Bullets");
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0]->get_position(), Vector2(40, 50));
    // A weak reference can be asked later whether the shot still exists, where a raw pointer would
    // dangle.
    mx::WeakRef<Node> first = shots[0];
    // Timed out at 5 s and freed 10 s later, telling no one; the weak reference lets go.
    quiet_ms(14000);
    // The clock stands at 15010 ms and the shot, though timed out, still exists, so it has blocked
    // the boundaries since 2000.
    EXPECT_EQ(s->spritesSpawned, 1);
    quiet_ms(2000);
    EXPECT_FALSE(first.get());
    EXPECT_EQ(s->spritesSpawned, 2);
}

TEST_F(RealSpawnerTest, MapCellsGoToTheBuildingsAndTenMinutesOfRealThingsLeaveNothingBehind) {
    for (const char* scene : {WALKER, COIN, BULLET, CELL}) mx::ResourceLoader::load(scene);  // cached
    const int nodes = count_nodes(tree_.get_root());
    Sprite* h = hero();
    Scene_SpriteSpawner* cells = real(CELL, nullptr, 20000);
    cells->maxSpritesSpawned = 2;
    // Nothing kills the map cells, so waiting for the first one to die would keep the second from
    // coming.
    cells->checkIfAlreadySpawnedIsAlive = false;
    Scene_SpriteSpawner* gun = real(BULLET, h, 3000);
    gun->checkIfAlreadySpawnedIsAlive = false;
    gun->maxSpritesSpawned = -1;
    Scene_SpriteSpawner* drops = real(COIN, h, 7000);
    drops->maxSpritesSpawned = -1;
    Scene_SpriteSpawner* walkers = real(WALKER, nullptr, 15000);
    int peak = 0;
    for (int second = 0; second < 600; ++second) {
        quiet_frames(10, 0.1);
        // The isAlive check passes over a coin that was picked up earlier but is still in the
        // tree, so it does not die twice.
        for (::Object* c : alive<::Object>("Objects"))
            if (c->isAlive) {
                c->die();  // picked up at once
                c->mem_free();
            }
        // Spares the hero, who carries two of the spawners, and actors already in their die
        // animation.
        for (Sprite* w : alive<Sprite>("Units"))
            if (w != h && w->isAliveUnit()) kill(w);
        peak = std::max(peak, count_nodes(tree_.get_root()));
    }
    EXPECT_EQ(cells->spritesSpawned, 2);
    EXPECT_EQ(containers_["MapBuildings"]->get_child_count(), 2);
    EXPECT_EQ(dynamic_cast<MapCell*>(containers_["MapBuildings"]->get_child(0)) != nullptr, true);
    // 600 s at one shot every 3 s give about 200; the bound leaves a small margin.
    EXPECT_GT(gun->spritesSpawned, 190);
    EXPECT_GT(drops->spritesSpawned, 40);
    EXPECT_EQ(walkers->spritesSpawned, 10);
    EXPECT_GT(peak, nodes + 10);
    // The cells' spawner is missing from this list because it has already reached its limit of 2.
    for (Scene_SpriteSpawner* s : {gun, drops, walkers}) s->disabled = true;
    // Twenty seconds cover the slowest disposal, a projectile's 5 s of flight and 10 s until its
    // release.
    quiet_frames(200, 0.1);  // every disposal ends
    for (Node* c : containers_["MapBuildings"]->get_children()) c->free();
    cells->free();
    walkers->free();
    // Frees the gun and the drops along with the hero, their parent; the two spawners standing in
    // the world are freed separately above.
    h->free();
    quiet_frames(1, 0.1);
    EXPECT_EQ(count_nodes(tree_.get_root()), nodes) << names_below(world_);
}

}  // namespace
