// The skeleton demo's opening played through the input queue: two workers, a house (its
// worker used up), a second house refused for its distance, a tower raised on the first
// house, a house red cannot afford, and red's win, checked by state and by the drawn texts.
#include "scenes/Demo/SkeletonDemo.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/canvas/Viewport.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneTree.h"
#include "engine/ui/Label.h"
#include "src/AppGames/GameSession.h"
#include "src/AppGames/Player.h"
#include "src/global_var.h"
#include "tests/support/GameTree.h"

namespace {

TEST(SkeletonDemo, TheOpeningBuildsPaysRefusesAndEndsWon) {
    mx::Viewport* vp = mx::Viewport::get_singleton();
    vp->set_size(mx::Vector2(1024, 600));
    vp->set_canvas_transform(mx::Transform2D());
    auto renderer = mx::Renderer::create_headless(1024, 600);
    ASSERT_TRUE(renderer);
    mx::Input::get_singleton()->release_all();
    auto tree = std::make_unique<mx::SceneTree>();
    global_var* gv = mx::test::add_global_var(*tree);
    testing::internal::CaptureStdout();
    mx::Node* scene = mx::test::add_scene(*tree, "scenes/Demo/SkeletonDemo");
    ASSERT_TRUE(scene);
    auto* session = dynamic_cast<GameSession*>(gv->gameSession.get());
    auto* demo = dynamic_cast<SkeletonDemo*>(scene->get_node("SkeletonDemo"));
    ASSERT_TRUE(session && demo);
    int over = 0;
    session->connect_fn("_on_GameOver", nullptr, [&](const mx::Array&) { ++over; });
    tree->step_frames(60 * 13);
    const mx::String out = testing::internal::GetCapturedStdout();
    auto* red = dynamic_cast<Player*>(gv->playersNodeContainer->get_node("Red"));
    auto* blue = dynamic_cast<Player*>(gv->playersNodeContainer->get_node("Blue"));
    ASSERT_TRUE(red && blue);
    EXPECT_EQ(demo->stepsLeft(), 0);
    EXPECT_TRUE(red->wonTheGame) << out;
    EXPECT_TRUE(blue->lostGame);
    EXPECT_TRUE(gv->GAME_END);
    EXPECT_GE(over, 1);
    // 100 - two workers (10 each) - one house (30) - the tower (40); refusals pay nothing.
    EXPECT_EQ(red->money, 10);
    std::vector<mx::String> standing;
    for (mx::Node* b : gv->mapBuildingsNodeContainer->get_children())
        if (b->call("isAliveUnit").to_bool() && b->get("ownerPlayer").to_object() == red) standing.push_back(b->call("getCategoryDesc").to_string());
    EXPECT_EQ(standing, std::vector<mx::String>{"Tower"});
    int workers = 0;
    for (mx::Node* u : gv->unitArmyNodeContainer->get_children())
        if (u->get_name().find("SkeletonWorker") == 0 && u->call("isAliveUnit").to_bool()) ++workers;
    EXPECT_EQ(workers, 1);
    EXPECT_NE(out.find("alertWindow:Can not create House in this area, it collides with SkeletonHouse"),
              mx::String::npos)
        << out;
    EXPECT_NE(out.find("alertWindow:The player Red has not enought money to buy House"), mx::String::npos) << out;

    // The drawn frame holds the win text and the status texts.
    vp->draw(tree->get_root(), renderer.get());
    std::vector<mx::String> texts;
    std::function<void(mx::Node*)> walk = [&](mx::Node* n) {
        auto* l = dynamic_cast<mx::Label*>(n);
        if (l && l->is_visible_in_tree() && !l->_get_draw_list().commands.empty()) texts.push_back(l->get_text());
        for (mx::Node* c : n->get_children()) walk(c);
    };
    walk(tree->get_root());
    auto drawn = [&](const mx::String& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
    EXPECT_TRUE(drawn("Red\n\nwon the game!\n\nGame points: 0"));
    EXPECT_TRUE(drawn("Current player is " + red->toString() + " debug=False"));
    EXPECT_TRUE(drawn("2025-03-01"));
    EXPECT_TRUE(drawn("40"));  // the tower's cost on its counter
}

}  // namespace
