// The map tests' fixture: the test scene (the map layers with doubles for the session
// and units) in a tree with global_var, and the demo scenario read through the
// scenario reader. The doubles are registered in Map_test.cpp.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/canvas/Node2D.h"
#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/MapCanvas.h"
#include "src/AppGames/MapCell.h"
#include "src/global_var.h"
#include "src/lib/Lib_io_load_save.h"

// The running game's session: dead-actor listeners and the players list.
class GameSessionDouble : public mx::Node {
    MX_CLASS(GameSessionDouble, mx::Node)
public:
    mx::Array spriteDeadListeners;
    mx::Array players;
    mx::Variant map;
    bool gameInited = false;
    std::vector<mx::String> informed;
    void spriteDeadListenersInform(mx::Node* sprite) {
        informed.push_back(sprite ? sprite->get_name() : mx::String("null"));
        spriteDeadListeners.erase(mx::Variant(sprite));
        for (const mx::Variant& l : spriteDeadListeners.duplicate())
            if (mx::Object* o = l.to_object()) o->call("spriteIsDead", mx::Variant(sprite));
    }
};

// An actor with what the map asks of actors.
class UnitDouble : public mx::Node2D {
    MX_CLASS(UnitDouble, mx::Node2D)
public:
    bool alive = true;
    bool disabled = false;
    int64_t moveAccessDenied = 0, placeNeeds = 0, accessOnlySpecificCellCategory = -1;
    mx::Variant ownerPlayer, fkTargetPos, fkSpriteToFollow, fkSpriteToAttack, fkTargetListPos;
    mx::String spriteLabelName;
    int deselected = 0;
    mx::String getType() const { return "Sprite"; }
    bool isAliveUnit() const { return alive; }
    mx::Vector2 getPosition() const { return get_position(); }
    void setPosition(mx::Vector2 p) { set_position(p); }
    void _deselectUnit() { ++deselected; }
    bool is_inside_bounds(mx::Vector2 p) const { return p.distance_to(get_position()) < 10; }
};

// A terrain generator with the members the map reads and writes.
class GeoDouble : public mx::Node2D {
    MX_CLASS(GeoDouble, mx::Node2D)
public:
    int64_t procgen_seed = 3, procgen_octaves = 5;
    int resets = 0, redraws = 0;
    // The last drawn block (main-map cells), its counters [x][y] and the new points (generator cells).
    bool create_tmp_update_matrix = true;
    mx::Variant map_tileset_globMap_startRelative, map_tileset_globMap_endRelative;
    mx::Vector2 cell_size{32, 32};
    mx::Array map_cell_type_count_matrix;
    mx::Array pointOfInterest_Grass, pointOfInterest_Grass2, pointOfInterest_Water, pointOfInterest_Forest,
        pointOfInterest_Hill, pointOfInterest_Mountain;
    void reset() { ++resets; }
    void procgen_set_seed(int64_t s) { procgen_seed = s; }
    void updateTileMapAll() { ++redraws; }
};

namespace map_test {

inline constexpr const char* FIXTURE = "assets/data/MapDemo/gameMap_MapDemo.xml";
inline constexpr const char* SCENE = "tests/src/AppGames/fixtures/MapTest";

class MapTest : public testing::Test {
protected:
    void SetUp() override {
        tree_ = std::make_unique<mx::SceneTree>();
        gv = new global_var();
        gv->set_name("global_var");
        tree_->get_root()->add_child(gv);
    }
    void TearDown() override { tree_.reset(); }

    // The test scene in the tree; `read` puts the fixture into the battle dictionary first.
    Map* start(bool read = true, const char* scene_path = SCENE) {
        testing::internal::CaptureStdout();
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>(scene_path);
        EXPECT_TRUE(packed);
        scene = packed->instance();
        tree_->get_root()->add_child(scene);
        tree_->step_frames(1);
        if (read) lib()->load_game_xmlWargame(FIXTURE, "MapDemo");
        log = testing::internal::GetCapturedStdout();
        map = dynamic_cast<Map*>(gv->map.get());
        EXPECT_NE(map, nullptr);
        return map;
    }
    // Builds and returns what the build printed.
    mx::String build() {
        testing::internal::CaptureStdout();
        map->build();
        return testing::internal::GetCapturedStdout();
    }
    Lib_io_load_save* lib() const { return dynamic_cast<Lib_io_load_save*>(gv->lib_IoLoadSave.get()); }
    mx::Dictionary content() const {
        return gv->sharedMemoryDictionary["GAME_METADATA"].to_dictionary()["Content"].to_dictionary();
    }
    mx::Node* units() const { return gv->unitArmyNodeContainer.get(); }
    mx::Node* buildings() const { return gv->mapBuildingsNodeContainer.get(); }
    GameSessionDouble* session() const { return dynamic_cast<GameSessionDouble*>(gv->gameSession.get()); }
    UnitDouble* unit(const mx::String& name, mx::Vector2 pos, mx::Node* parent = nullptr) {
        auto* u = new UnitDouble();
        u->set_name(name);
        u->set_position(pos);
        (parent ? parent : units())->add_child(u);
        return u;
    }
    mx::SceneTree* tree() { return tree_.get(); }
    // The centre of a cell (x = column, y = row) in pixels.
    static mx::Vector2 centre(double col, double row) { return mx::Vector2(col * 64 + 32, row * 64 + 32); }

    std::unique_ptr<mx::SceneTree> tree_;
    global_var* gv = nullptr;
    mx::Node* scene = nullptr;
    Map* map = nullptr;
    mx::String log;
};

}  // namespace map_test
