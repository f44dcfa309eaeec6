// The province war demo: three sides, two of them computer players with their quotas; the
// Roman army marches on the Celtic one, the clash opens the scripted battle and its result
// comes back to the province map and its report; and the headless screenshot of that report.
#include "scenes/Demo/ProvinceWarDemo.h"

#include <gtest/gtest.h>

#include "src/behaviors/Behavior_Player_RTSWargame.h"
#include "tests/src/AppGames/BellatroxVetera4X/ProvinceFixture.h"
#include "tests/support/DemoRun.h"
#include "tests/support/PictureChecks.h"

namespace {

using mx::Node;
using mx::String;

TEST(ProvinceWarDemo, TheComputerSidesPlanTheRomanClashGoesToBattleAndComesBack) {
    OwnWorkingDirectory cwd("provincewar");
    mx::Viewport* vp = mx::Viewport::get_singleton();
    vp->set_size(mx::Vector2(1024, 600));
    vp->set_canvas_transform(mx::Transform2D());
    mx::Input::get_singleton()->release_all();
    auto tree = std::make_unique<mx::SceneTree>();
    global_var* gv = mx::test::add_global_var(*tree);
    testing::internal::CaptureStdout();
    Node* scene = mx::test::add_scene(*tree, "scenes/Demo/ProvinceWarDemo");
    ASSERT_TRUE(scene);
    gv->current_scene = scene;
    auto* demo = dynamic_cast<ProvinceWarDemo*>(scene->get_node("ProvinceWarDemo"));
    ASSERT_TRUE(demo);
    auto* celtic = dynamic_cast<Behavior_Player_RTSWargame*>(scene->get_node("World/Players/CELTIC/RTS"));
    auto* germanic = dynamic_cast<Behavior_Player_RTSWargame*>(scene->get_node("World/Players/GERMANIC/RTS"));
    ASSERT_TRUE(celtic && germanic);
    tree->step_frames(2);
    // The scenario's Celtic army was filled with its modules when the game was inited.
    Node* celtae = gv->unitArmyNodeContainer->get_node("Celtae1");
    ASSERT_TRUE(celtae);
    EXPECT_EQ(army_list(celtae, "UnitsInfantry").size(), 2u);
    EXPECT_EQ(army_list(celtae, "UnitsArcher").size(), 1u);
    EXPECT_EQ(army_list(celtae, "UnitsCavalry").size(), 1u);
    EXPECT_TRUE(celtic->isArmyReady(celtae));
    int frames = 0;
    for (; frames < 6000 && demo->battlesReturned == 0; frames += 10) tree->step_frames(10);
    const String out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(demo->battlesReturned, 1) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    EXPECT_EQ(gv->current_scene.get(), scene);
    EXPECT_NE(out.find("UI_Screen_LevelStrategyMap:gotoBattleScene() Legio2 VS Celtae1"), String::npos);
    EXPECT_NE(out.find("BattleStandInScreen: playing the battle dictionary handed over"), String::npos);
    EXPECT_NE(out.find("Battle has been fought!!!"), String::npos);
    // The armies fought it out before the turn limit: the Romans lost, and their army is
    // gone from the province map while the Celtic one lives on.
    EXPECT_NE(out.find("BattleStandInScreen: end of the battle at turn "), String::npos);
    EXPECT_NE(out.find("ROMAN has lost the battle."), String::npos);
    EXPECT_EQ(out.find("reached; the battle ends here"), String::npos);
    EXPECT_NE(out.find("\nInfantry1 died"), String::npos);
    ActorCore* legio = ActorCore::of(gv->unitArmyNodeContainer->get_node("Legio2"));
    ASSERT_TRUE(legio);
    EXPECT_FALSE(legio->isAliveUnit());
    ASSERT_TRUE(ActorCore::of(celtae));
    EXPECT_TRUE(ActorCore::of(celtae)->isAliveUnit());
    // The Germans, a plain player, planned while the game ran; the Celts, a war player,
    // plan only in turn mode.
    EXPECT_FALSE(germanic->lastTask.empty()) << frames;
    EXPECT_TRUE(celtic->lastTask.empty());
    // The report shows what the province map kept.
    Node* report = gv->reportWindow.get();
    ASSERT_TRUE(report && report->get("visible").to_bool());
    EXPECT_EQ(report->call("getText").to_string(), demo->resultText);
    EXPECT_NE(demo->resultText.find("ROMAN: "), String::npos);
    EXPECT_NE(demo->resultText.find("Legio2: "), String::npos);
}

// The sides, the actors with their lists and cells, and the villages with their owners.
String provinceState(global_var* gv) {
    String t;
    for (Node* n : gv->playersNodeContainer->get_children())
        if (auto* p = dynamic_cast<Player*>(n))
            t += p->get_name() + " money=" + std::to_string(p->money) + " food=" + std::to_string(p->resource_Food) +
                 " wood=" + std::to_string(p->resource_Wood) + " points=" + std::to_string(p->gamePoints) +
                 " units=" + std::to_string(p->unitsAtCommand.size()) + "\n";
    auto* map = dynamic_cast<WarMap*>(gv->map.get());
    for (Node* box : {gv->unitArmyNodeContainer.get(), gv->mapBuildingsNodeContainer.get()})
        for (Node* n : box->get_children()) {
            t += n->get_name() + " at " + mx::str(mx::Variant(map->world_to_map(n->get("position").to_vector2())));
            if (ActorCore* a = ActorCore::of(n)) {
                t += a->isAliveUnit() ? " alive" : " dead";
                for (const char* list : {"UnitsWorkers", "UnitsInfantry", "UnitsArcher", "UnitsCavalry"})
                    t += " " + std::to_string(army_list(n, list).size());
            } else if (auto* c = dynamic_cast<MapCell*>(n)) {
                Node* owner = c->getPlayerOwnerOfTheCell();
                t += String(" owner=") + (owner ? owner->get_name() : String("-"));
            }
            t += "\n";
        }
    return t;
}

TEST(ProvinceWarDemo, TwentyFourMonthsOfTheComputerSidesRepeatWithOneSeed) {
    OwnWorkingDirectory cwd("provincewar24");
    String states[2];
    for (String& state : states) {
        mx::Viewport::get_singleton()->set_size(mx::Vector2(1024, 600));
        mx::Viewport::get_singleton()->set_canvas_transform(mx::Transform2D());
        auto tree = std::make_unique<mx::SceneTree>();
        global_var* gv = mx::test::add_global_var(*tree);
        testing::internal::CaptureStdout();
        Node* scene = mx::test::instance_scene("scenes/Demo/ProvinceWarDemo");
        ASSERT_TRUE(scene);
        scene->get_node("ProvinceWarDemo")->set("autoplay", false);
        tree->get_root()->add_child(scene);
        // 24 months of a day every quarter second, at 60 frames a second.
        tree->step_frames(24 * 31 * 15);
        testing::internal::GetCapturedStdout();
        state = provinceState(gv);
    }
    EXPECT_EQ(states[0], states[1]);
    EXPECT_NE(states[0].find("GERMANIC"), String::npos);
}

TEST(ProvinceWarDemo, HeadlessScreenshotShowsTheResultOverTheProvinceMap) {
    OwnWorkingDirectory cwd("provincewarshot");
    mx::Ref<mx::Image> img = mx::test::run_demo_screenshot("scenes/Demo/ProvinceWarDemo", 3000, true);
    ASSERT_TRUE(img);
    // The report's texts in its panel, the province's grass around it.
    EXPECT_GT(mx::test::light_pixels(*img, 262, 140, 300, 120), 300);
    EXPECT_GT(mx::test::colour_pixels_in(*img, 0, 200, 120, 60, img->get_pixel(10, 230)), 5000);
}

TEST(ProvinceWarDemo, HeadlessScreenshotOfTheBattleShowsBothArmiesFighting) {
    OwnWorkingDirectory cwd("provincewarbattleshot");
    // Frame 400: the province battle in its second turn, the armies face to face.
    mx::Ref<mx::Image> img = mx::test::run_demo_screenshot("scenes/Demo/ProvinceWarDemo", 400, true);
    ASSERT_TRUE(img);
    // On the field left of the toolbar: the Roman units' red bodies and the Celtic units'
    // green flags (a camera left at the map's corner shows grass alone).
    EXPECT_GT(mx::test::colour_pixels_in(*img, 0, 0, 768, 576, mx::test::rgb(200, 40, 40)), 1000);
    EXPECT_GT(mx::test::colour_pixels_in(*img, 0, 0, 768, 576, mx::test::rgb(40, 150, 60)), 200);
}

}  // namespace
