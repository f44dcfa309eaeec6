// The problem tree with fixture data, reached from Cogitarium's main menu and drawn headless:
// the tree view drew, the items it shows are the fixture's folders, problems and counts, and
// the picture holds their text. The main menu also runs as the program itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "engine/canvas/Viewport.h"
#include "engine/io/FileAccess.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "tests/src/Applications/AI_ExpertSystem/ExpertTree.h"
#include "tests/support/PictureChecks.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestEnv.h"

using mx::String;
using Items = std::vector<String>;

namespace {

TEST(ProblemTreePicture, TheFixtureStoreDrawnFromTheMainMenu) {
    auto renderer = mx::Renderer::create_headless(1024, 600);
    ASSERT_TRUE(renderer);
    mx::test::ViewportGuard view;
    mx::Viewport::get_singleton()->set_size(mx::Vector2(1024, 600));
    mx::Viewport::get_singleton()->set_canvas_transform(mx::Transform2D());
    mx::FileAccess::write_file_atomic(
        "user://problems.json",
        String(mx::test::read_file(MOTORIX_SOURCE_DIR "/tests/src/Applications/AI_ExpertSystem/problems_fixture.json")));

    mx::test::ExpertTree t;
    t.add_network_queue();
    t.gv->NETWORK_ACTIVE = false;  // no greeting requests
    t.scene = mx::test::add_scene(t.tree, "scenes/Applications/AI_ExpertSystem/Screen_UI_AIExpertSystem_MainMenu");
    ASSERT_TRUE(t.scene);
    t.tree.step_frames(2);
    t.tree.get_root()->get_node("Scene/UserInterface/UserInterfaceCanvasLayer/ScreenMainMenu")->call(
        "_on_NewGame_Button_button_up");
    ASSERT_TRUE(mx::test::run_until(t.tree, [&] { return t.item("Cold start") != nullptr; }, 20));
    t.pick("Cold start");  // selected and expanded
    t.tree.step_frames(30);  // the fade is over

    mx::Viewport::get_singleton()->draw(t.tree.get_root(), renderer.get());
    auto img = mx::Viewport::get_singleton()->get_screen_image();
    ASSERT_TRUE(img);
    const std::string file = mx::test::make_temp_dir("expert") + "/problem_tree.png";
    img->save_png(file);
    std::printf("problem tree picture: %s\n", file.c_str());
    if (const char* keep = std::getenv("EXPERT_SHOT")) img->save_png(keep);

    // The tree drew, and what it shows.
    auto* tree = t.tree_view()->treeNode.get();
    ASSERT_TRUE(tree && tree->is_visible_in_tree());
    EXPECT_FALSE(tree->_get_draw_list().commands.empty());
    Items shown;
    std::function<void(mx::TreeItem*, int)> walk = [&](mx::TreeItem* it, int depth) {
        for (int i = 0; i < it->get_child_count(); ++i) {
            mx::TreeItem* c = it->get_child(i);
            if (!c->is_shown_in_tree()) continue;
            shown.push_back(String(size_t(depth * 2), ' ') + c->get_text(0));
            walk(c, depth + 1);
        }
    };
    walk(t.tree_view()->rootItem.get(), 0);
    EXPECT_EQ(shown, (Items{"Car", "  Cold start", "    Symptoms(2)", "    Solutions(1)",
                            "    Description=Only on frosty mornings", "Van", "  Squeaky brakes", "    Symptoms(1)",
                            "    Solutions(0)", "    Description=When stopping at lights", "Bike"}));
    // Text in the tree's rows, none in the empty part below them.
    EXPECT_GT(mx::test::light_pixels(*img, 240, 104, 560, 200), 300);
    EXPECT_EQ(mx::test::light_pixels(*img, 240, 420, 560, 60), 0);
    // The caption and the buttons of the screen.
    EXPECT_GT(mx::test::light_pixels(*img, 76, 24, 300, 30), 50);
}

TEST(ProblemTreePicture, TheMainMenuRunsAsTheProgram) {
    // The greeting goes to a port of this machine where nothing listens.
    const std::string closed = "http://127.0.0.1:" + std::to_string(mx::test::closed_port());
    ::setenv("MOTORIX_TECH_WEBSITE", closed.c_str(), 1);
    ::setenv("MOTORIX_BUSINESS_DATA_WEBSITE", closed.c_str(), 1);
    const auto run = mx::test::run_program_screenshot("scenes/Applications/AI_ExpertSystem/Screen_UI_AIExpertSystem_MainMenu",
                                                      30, "expertmenu");
    ::unsetenv("MOTORIX_TECH_WEBSITE");
    ::unsetenv("MOTORIX_BUSINESS_DATA_WEBSITE");
    ASSERT_EQ(run.code, 0) << run.out;
    ASSERT_TRUE(run.image) << run.out;
    EXPECT_NE(run.out.find("get or download FAILED for Network error"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("AI ExpertSystem:userDataModel:\n{}"), std::string::npos) << run.out;
    EXPECT_GT(mx::test::light_pixels(*run.image, 40, 24, 300, 50), 100);  // the title
    EXPECT_GT(mx::test::light_pixels(*run.image, 40, 130, 220, 240), 100);  // the buttons
}

}  // namespace
