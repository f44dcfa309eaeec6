// The game-session tests' fixture: the session test scene (the session, three sides, the
// containers and an empty map) in a tree with global_var on the virtual clock, with a log
// of the session's events in the order they come.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "src/AppGames/GameSession.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/MapCell.h"
#include "src/AppGames/Player.h"
#include "src/global_var.h"
#include "tests/support/GameTree.h"

namespace session_test {

inline constexpr const char* SCENE = "tests/src/AppGames/fixtures/SessionTest";
inline constexpr const char* PLAYER_SCENE = "tests/src/AppGames/fixtures/SessionPlayer";

class SessionTest : public testing::Test {
protected:
    void SetUp() override {
        tree_ = std::make_unique<mx::SceneTree>();
        gv = mx::test::add_global_var(*tree_);
    }
    void TearDown() override { tree_.reset(); }

    // The scene in the tree; `before` may change its nodes' settings before they are ready.
    GameSession* start(const std::function<void(mx::Node*)>& before = {}) {
        testing::internal::CaptureStdout();
        scene = mx::test::instance_scene(SCENE);
        EXPECT_TRUE(scene);
        if (before) before(scene);
        tree_->get_root()->add_child(scene);
        tree_->step_frames(1);
        log = testing::internal::GetCapturedStdout();
        session = dynamic_cast<GameSession*>(gv->gameSession.get());
        EXPECT_NE(session, nullptr);
        for (const char* e : {"_on_TimeProgressionTrigger", "_on_TimeProgressionDayTrigger",
                              "_on_TimeProgressionMonthTrigger", "_on_TimeProgressionYearTrigger", "_on_GameStart",
                              "_on_GameOver", "_on_UpdateUI", "_on_PlayNextTurn"}) {
            const mx::String name = mx::String(e).substr(4);
            session->connect_fn(e, nullptr, [this, name](const mx::Array&) { events.push_back(name); });
        }
        return session;
    }
    // Frames of `delta` seconds; what they printed.
    mx::String frames(int n, double delta = 1.0 / 60) {
        testing::internal::CaptureStdout();
        tree_->step_frames(n, delta);
        return testing::internal::GetCapturedStdout();
    }
    // What `fn` printed.
    mx::String printed(const std::function<void()>& fn) {
        testing::internal::CaptureStdout();
        fn();
        return testing::internal::GetCapturedStdout();
    }
    Player* player(const char* name) const {
        return dynamic_cast<Player*>(gv->playersNodeContainer->get_node(name));
    }
    Map* map() const { return dynamic_cast<Map*>(gv->map.get()); }
    // A building cell at a cell (x = column, y = row) owned by a side or none.
    MapCell* building(const mx::String& name, mx::Vector2 cell, Player* owner, int category = 0) {
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>("src/AppGames/MapCell");
        auto* c = dynamic_cast<MapCell*>(packed->instance());
        c->set_name(name);
        c->category = category;
        c->set_position(mx::Vector2(cell.x * 64, cell.y * 64));
        if (owner) c->ownerPlayerName = owner->get_name();
        testing::internal::CaptureStdout();
        gv->mapBuildingsNodeContainer->add_child(c);
        testing::internal::GetCapturedStdout();
        return c;
    }
    // The events logged since the last call, joined by blanks.
    mx::String take_events() {
        mx::String s;
        for (const mx::String& e : events) s += (s.empty() ? "" : " ") + e;
        events.clear();
        return s;
    }
    mx::SceneTree* tree() { return tree_.get(); }

    std::unique_ptr<mx::SceneTree> tree_;
    global_var* gv = nullptr;
    mx::Node* scene = nullptr;
    GameSession* session = nullptr;
    mx::String log;
    std::vector<mx::String> events;
};

}  // namespace session_test
