// The actor tests' fixture: the actor test scene (the map layers with doubles for the
// session and two sides) in a tree with global_var on the virtual clock, the demo
// scenario's map built, and the sample actor scenes placed on it. The doubles stand for
// the game session and the players until their own classes land; they are registered in
// Sprite_test.cpp.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/Sprite.h"
#include "src/global_var.h"
#include "src/lib/Lib_io_load_save.h"

// The running game's session: the dead-actor listeners and the relays the actors call.
class ActorSessionDouble : public mx::Node {
    MX_CLASS(ActorSessionDouble, mx::Node)
public:
    mx::Array spriteDeadListeners;
    mx::Array players;
    mx::Variant map, currentPlayer;
    std::vector<mx::String> informed, changeLoc, changeLocType, collisions;
    void spriteDeadListenersInform(mx::Node* sprite) {
        informed.push_back(sprite ? sprite->get_name() : mx::String("null"));
        spriteDeadListeners.erase(mx::Variant(sprite));
        for (int i = spriteDeadListeners.size() - 1; i >= 0; --i)
            if (!spriteDeadListeners[i].to_object()) spriteDeadListeners.remove(i);
        for (const mx::Variant& l : spriteDeadListeners.duplicate())
            if (mx::Object* o = l.to_object()) o->call("spriteIsDead", mx::Variant(sprite));
    }
    void _on_ChangeLoc(mx::Node* s, const mx::Variant&, const mx::Variant&) { changeLoc.push_back(s->get_name()); }
    void _on_ChangeLocType(mx::Node* s, const mx::Variant&, const mx::Variant&, const mx::Variant&, const mx::Variant&) {
        changeLocType.push_back(s->get_name());
    }
    void _on_Collision(mx::Node* s, const mx::Variant& type, const mx::Variant&, const mx::Variant&) {
        collisions.push_back(s->get_name() + ":" + type.to_string());
    }
};

// A side: its place among the players gives its collision bit; enmity by names.
class ActorPlayerDouble : public mx::Node2D {
    MX_CLASS(ActorPlayerDouble, mx::Node2D)
public:
    bool cpu = true;
    mx::Array playersEnemyNames;
    mx::Array unitsAtCommand;
    int64_t node_index = 0, collision_layer = 0, collision_mask = 0, gamePoints = 0, money = 0;
    std::vector<mx::String> attackedBy;
    void _ready() {
        node_index = get_index();
        collision_layer = collision_mask = 1 | (int64_t(1) << (node_index + 1));
    }
    bool getCpu() const { return cpu; }
    mx::String getType() const { return "Player"; }
    bool isEnemyOf(mx::Node* p) const { return p && p != this && playersEnemyNames.has(p->get_name()); }
    bool isAlliedOf(mx::Node* p) const { return p && (p == this || !isEnemyOf(p)); }
    void isAttackedBy(mx::Node* enemy, mx::Vector2) {
        attackedBy.push_back(enemy ? enemy->get_name() : mx::String("null"));
        if (enemy && !playersEnemyNames.has(enemy->get_name())) playersEnemyNames.push_back(enemy->get_name());
    }
};

namespace sprite_test {

inline constexpr const char* FIXTURE = "assets/data/MapDemo/gameMap_MapDemo.xml";
inline constexpr const char* SCENE = "tests/src/AppGames/fixtures/SpriteTest";
inline constexpr const char* WALKER = "src/AppGames/SpriteWalker";
inline constexpr const char* FIGHTER = "src/AppGames/SpriteFighter";
inline constexpr const char* ARCHER = "src/AppGames/SpriteArcher";

class SpriteTest : public testing::Test {
protected:
    void SetUp() override {
        tree_ = std::make_unique<mx::SceneTree>();
        gv = new global_var();
        gv->set_name("global_var");
        tree_->get_root()->add_child(gv);
        testing::internal::CaptureStdout();
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>(scene_path());
        EXPECT_TRUE(packed);
        scene = packed->instance();
        tree_->get_root()->add_child(scene);
        tree_->step_frames(1);
        lib()->load_game_xmlWargame(FIXTURE, "MapDemo");
        map = dynamic_cast<Map*>(gv->map.get());
        if (map) map->build();
        log = testing::internal::GetCapturedStdout();
        ASSERT_NE(map, nullptr);
        gv->GAME_PAUSE = false;
    }
    void TearDown() override { tree_.reset(); }
    virtual const char* scene_path() const { return SCENE; }

    // An actor of a template at a cell centre (x = column, y = row), owned by a side or none,
    // ready in the tree.
    Sprite* actor(const char* tmpl, const mx::String& name, mx::Vector2 cell, const char* owner = nullptr) {
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>(tmpl);
        EXPECT_TRUE(packed);
        auto* s = dynamic_cast<Sprite*>(packed->instance());
        EXPECT_NE(s, nullptr);
        s->set_name(name);
        s->set_position(centre(cell.x, cell.y));
        if (owner) s->ownerPlayerName = owner;
        units()->add_child(s);
        return s;
    }
    // A walker made a vehicle with an empty "VehiclePassengers" node, at a cell centre.
    Sprite* vehicle(const mx::String& name, mx::Vector2 cell) {
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>(WALKER);
        auto* car = dynamic_cast<Sprite*>(packed->instance());
        car->set_name(name);
        car->isVehicle = true;
        car->set_position(centre(cell.x, cell.y));
        auto* seats = new mx::Node2D();
        seats->set_name("VehiclePassengers");
        car->add_child(seats);
        units()->add_child(car);
        return car;
    }
    // Runs frames of 1/60 s; what they printed.
    mx::String frames(int n) {
        testing::internal::CaptureStdout();
        tree_->step_frames(n);
        return testing::internal::GetCapturedStdout();
    }
    Lib_io_load_save* lib() const { return dynamic_cast<Lib_io_load_save*>(gv->lib_IoLoadSave.get()); }
    mx::Node* units() const { return gv->unitArmyNodeContainer.get(); }
    ActorSessionDouble* session() const { return dynamic_cast<ActorSessionDouble*>(gv->gameSession.get()); }
    ActorPlayerDouble* player(const char* name) const {
        return dynamic_cast<ActorPlayerDouble*>(gv->playersNodeContainer->get_node(name));
    }
    mx::SceneTree* tree() { return tree_.get(); }
    static mx::Vector2 centre(double col, double row) { return mx::Vector2(col * 64 + 32, row * 64 + 32); }

    std::unique_ptr<mx::SceneTree> tree_;
    global_var* gv = nullptr;
    mx::Node* scene = nullptr;
    Map* map = nullptr;
    mx::String log;
};

}  // namespace sprite_test
