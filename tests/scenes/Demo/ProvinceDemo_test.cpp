// The province demo's opening played through the input queue: an army across the lake, a
// village built through the build popup and opened in the details popup, recruits in Roma,
// a new army with its general and a unit, the two reports, the minimap jump and months of
// cash flow; checked by state and by the report texts; and its headless screenshot.
#include "scenes/Demo/ProvinceDemo.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "engine/canvas/Viewport.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneTree.h"
#include "scenes/Cameras/Scene_Camera.h"
#include "src/AppGames/ActorCore.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/GameSession.h"
#include "src/AppGames/MapCell.h"
#include "src/AppGames/Player.h"
#include "src/global_var.h"
#include "tests/support/DemoRun.h"
#include "tests/support/GameTree.h"
#include "tests/support/PictureChecks.h"
#include "tests/src/AppGames/BellatroxVetera4X/ProvinceFixture.h"

namespace {

using mx::Node;
using mx::String;

TEST(ProvinceDemo, TheOpeningMarchesBuildsRecruitsReportsAndPaysMonthly) {
    mx::Viewport* vp = mx::Viewport::get_singleton();
    vp->set_size(mx::Vector2(1024, 600));
    vp->set_canvas_transform(mx::Transform2D());
    auto renderer = mx::Renderer::create_headless(1024, 600);
    ASSERT_TRUE(renderer);
    mx::Input::get_singleton()->release_all();
    auto tree = std::make_unique<mx::SceneTree>();
    global_var* gv = mx::test::add_global_var(*tree);
    testing::internal::CaptureStdout();
    Node* scene = mx::test::add_scene(*tree, "scenes/Demo/ProvinceDemo");
    ASSERT_TRUE(scene);
    auto* demo = dynamic_cast<ProvinceDemo*>(scene->get_node("ProvinceDemo"));
    auto* session = dynamic_cast<GameSession*>(gv->gameSession.get());
    auto* map = dynamic_cast<WarMap*>(gv->map.get());
    auto* cam = dynamic_cast<Scene_Camera*>(gv->current_camera.get());
    Node* ui = gv->userInterfaceCanvasLayer.get();
    ASSERT_TRUE(demo && session && map && cam && ui);
    auto* roman = dynamic_cast<Player*>(gv->playersNodeContainer->get_node("ROMAN"));
    ASSERT_TRUE(roman);
    // Legio2's speed and action at each change of terrain kind.
    std::vector<double> speeds;
    std::vector<String> actions;
    session->connect_fn("_on_ChangeLocType", nullptr, [&](const mx::Array& a) {
        auto* n = dynamic_cast<Node*>(a[0].to_object());
        if (!n || n->get_name() != "Legio2") return;
        speeds.push_back(ActorCore::of(n)->speed);
        actions.push_back(mx::str(ActorCore::of(n)->actionInProgress));
    });
    // Money at each month's end, and what the owned cells and actors should have paid.
    std::vector<std::pair<int64_t, int64_t>> months;  // (money after, monthly income)
    session->connect_fn("_on_TimeProgressionMonthTrigger", nullptr, [&](const mx::Array&) {
        int64_t income = 0;
        for (Node* b : gv->mapBuildingsNodeContainer->get_children())
            if (auto* c = dynamic_cast<MapCell*>(b); c && c->getPlayerOwnerOfTheCell() == roman) income += c->money;
        for (Node* u : gv->unitArmyNodeContainer->get_children())
            if (ActorCore* a = ActorCore::of(u); a && ActorCore::owner_of(u) == roman) income += a->money;
        months.push_back({roman->money, income});
    });
    Node* details = ui->get_node("Scene_UI_MapCellDetails");
    Node* report = gv->reportWindow.get();
    ASSERT_TRUE(details && report);
    bool detailsShown = false;
    std::set<String> reports;
    const mx::Vector2 camStart = cam->get_global_center_position();
    for (int f = 0; f < 60 * 21; ++f) {
        tree->step_frames(1);
        detailsShown = detailsShown || details->get("visible").to_bool();
        if (report->get("visible").to_bool()) reports.insert(report->call("getText").to_string());
    }
    EXPECT_EQ(demo->stepsLeft(), 0);
    const mx::Vector2 camAfterJump = cam->get_global_center_position();
    const size_t monthsInOpening = months.size();
    tree->step_frames(60 * 30);  // about four months more, nobody buying
    const String out = testing::internal::GetCapturedStdout();

    // The march: road, lake, sea, lake, road, from a default speed of 400.
    EXPECT_EQ(speeds, (std::vector<double>{800, 200, 100, 200, 800})) << out;
    ASSERT_EQ(actions.size(), 5u);
    for (int i : {1, 2, 3}) EXPECT_EQ(actions[size_t(i)], "NavyAnim");
    Node* legio2 = gv->unitArmyNodeContainer->get_node("Legio2");
    ASSERT_TRUE(legio2);
    EXPECT_EQ(map->world_to_map(legio2->get("position").to_vector2()), mx::Vector2(12, 7));

    // The village built through the build popup, named from the city-name file, opened in its popup.
    MapCell* village = nullptr;
    for (Node* b : gv->mapBuildingsNodeContainer->get_children())
        if (auto* c = dynamic_cast<MapCell*>(b); c && c->getPlayerOwnerOfTheCell() == roman && c->get_name() != "Roma")
            village = c;
    ASSERT_TRUE(village) << out;
    EXPECT_EQ(village->getCategoryDesc(), "Village");
    EXPECT_EQ(map->world_to_map(village->getPosition()), mx::Vector2(4, 5));
    const std::set<String> names = {"Mediolanum", "Comum",  "Bergomum", "Brixia",      "Verona", "Cremona",
                                    "Placentia",  "Mantua", "Ticinum",  "Laus Pompeia", "Novaria", "Vercellae"};
    EXPECT_TRUE(names.count(village->get_name())) << village->get_name();
    EXPECT_TRUE(detailsShown);
    EXPECT_FALSE(details->get("visible").to_bool());

    // Legio1 recruited two infantry and archers in Roma.
    Node* legio1 = gv->unitArmyNodeContainer->get_node("Legio1");
    ASSERT_TRUE(legio1);
    EXPECT_EQ(army_list(legio1, "UnitsInfantry").size(), 2);
    EXPECT_EQ(army_list(legio1, "UnitsArcher").size(), 1);
    EXPECT_EQ(mx::str(army_list(legio1, "UnitsInfantry").get("Infantry1")), mx::str(first_infantry_entry("Legio1")));
    EXPECT_EQ(ActorCore::of(legio1)->money, -3);
    EXPECT_EQ(ActorCore::of(legio1)->resource_Production, 8);

    // The new army on the tapped cell: its general, its size, the unit it holds.
    Node* army = gv->unitArmyNodeContainer->get_node("Unit5");
    ASSERT_TRUE(army) << out;
    EXPECT_EQ(map->world_to_map(army->get("position").to_vector2()), mx::Vector2(4, 9));
    EXPECT_EQ(army->get("scale").to_vector2(), mx::Vector2(0.2, 0.2));
    EXPECT_EQ(map->buildMapSingleUnit_Counter, 7);
    Node* general2 = ui->get_node("FrameCreateArmy/GENERALS/ROMAN/General2");
    EXPECT_EQ(army->get_node("Image")->get("texture").to_object(), general2->get("texture").to_object());
    ASSERT_EQ(army->get_node("Units")->get_child_count(), 1);
    EXPECT_EQ(army->get_node("Units")->get_child(0)->get_name(), "Unit6");
    EXPECT_NE(out.find("alertWindow:Selected General2 of ROMAN"), String::npos);
    EXPECT_NE(out.find("alertWindow:Selected Velites_ROMAN of ROMAN"), String::npos);

    // The two reports, and the jump of the minimap.
    bool cashFlow = false, playerReport = false;
    for (const String& r : reports) {
        cashFlow = cashFlow || r.find("Economy and Resource Report of Player ROMAN:") != String::npos;
        playerReport = playerReport || r.rfind("Report of Player ROMAN:\n", 0) == 0;
    }
    EXPECT_TRUE(cashFlow);
    EXPECT_TRUE(playerReport);
    EXPECT_NE(camAfterJump, camStart);

    // Months of cash flow: each month adds what the owned cells and actors hold.
    ASSERT_GE(months.size(), monthsInOpening + 3);
    for (size_t i = monthsInOpening + 1; i < months.size(); ++i)
        EXPECT_EQ(months[i].first - months[i - 1].first, months[i].second) << "month " << i;
}

TEST(ProvinceDemo, HeadlessScreenshotShowsTheMapTheArmiesAndTheDetailsPopup) {
    // 7 s in: the village stands and its details popup is open.
    mx::Ref<mx::Image> img = mx::test::run_demo_screenshot("scenes/Demo/ProvinceDemo", 60 * 7, true);
    ASSERT_TRUE(img);
    using mx::test::colour_pixels_in;
    using mx::test::rgb;
    // Legio1's shields in Roma, and the village's roofs in the popup's picture.
    EXPECT_GT(colour_pixels_in(*img, 128, 192, 64, 64, rgb(190, 40, 34)), 20);
    EXPECT_GT(colour_pixels_in(*img, 590, 316, 60, 60, rgb(176, 64, 40)), 20);
    // Legio2 has left the road's west end for the lake.
    EXPECT_EQ(colour_pixels_in(*img, 0, 448, 128, 64, rgb(190, 40, 34)), 0);
    // The details popup's texts.
    EXPECT_GT(mx::test::light_pixels(*img, 262, 130, 300, 220), 200);
}

}  // namespace
