// The sprite-sheet tool: the eight strips and the single frames cut from the sheet, the
// frame animations and player tracks made from them by the frame table, the stops on
// missing files, and a sheet that does not divide into its grid.
#include "scenes/Tools/Tool_SpriteSheet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/anim/AnimationPlayer.h"
#include "engine/canvas/Sprite2D.h"
#include "engine/io/DirAccess.h"
#include "engine/io/FileAccess.h"
#include "engine/io/Paths.h"
#include "engine/render/Image.h"
#include "engine/scene/SceneWriter.h"
#include "tests/scenes/Tools/ToolFixture.h"
#include "tests/support/SceneDescribe.h"

namespace {

using mx::test::count_of;
using mx::test::printed_lines;

const char* FOLDER = "res://assets/images/SPRITES/Tools/Knight";

class SpriteSheetTool : public testing::Test {
protected:
    void SetUp() override {
        mx::Paths::set_resource_root(mx::test::make_tool_project("sheet", {"assets/images/SPRITES/Tools"}));
        mx::ResourceLoader::clear_cache();
        host = std::make_unique<mx::test::EditorScene>("scenes/Tools/SpriteSheet");
        ASSERT_TRUE(host->root);
        tool = host->at<Tool_SpriteSheet>("Knight/AnimatedSprite");
        player = host->at<mx::AnimationPlayer>("Knight/AnimationPlayer");
        ASSERT_TRUE(tool && player);
    }
    void TearDown() override {
        host.reset();
        mx::ResourceLoader::clear_cache();
    }
    std::vector<mx::String> export_all() {
        return printed_lines([&] { tool->set("runExport", true); });
    }
    std::vector<mx::String> import_all() {
        return printed_lines([&] { tool->set("run", true); });
    }
    // The strip frame a frame of an animation shows (its region's top over 16 px).
    int strip_frame(const mx::String& anim, int i) const {
        auto region = std::dynamic_pointer_cast<mx::AtlasTexture>(tool->get_sprite_frames()->get_frame(anim, i));
        return region ? int(region->get_region().position.y / 16) : -1;
    }
    mx::test::PathsGuard paths;
    std::unique_ptr<mx::test::EditorScene> host;
    Tool_SpriteSheet* tool = nullptr;
    mx::AnimationPlayer* player = nullptr;
};

TEST_F(SpriteSheetTool, ExportCutsEightStripsAndKeepsFilesWithoutScratchAll) {
    auto lines = export_all();
    EXPECT_EQ(count_of(lines, "Animated Sprite texture (128, 416) grid=(8, 26) frameSize=(16, 16)"), 1);
    EXPECT_EQ(lines.back(), "Stop run_exportFramesPng");
    auto sheet = mx::Image::load_from_file(mx::String(FOLDER) + "/knight_sheet.png");
    ASSERT_TRUE(sheet);
    for (int d = 0; d < 8; ++d) {
        auto strip = mx::Image::load_from_file(mx::String(FOLDER) + "/pack_" + Tool_SpriteSheet::DIRECTIONS[d] + ".png");
        ASSERT_TRUE(strip) << d;
        ASSERT_EQ(strip->get_size(), mx::Vector2(16, 416));
        for (int y = 0; y < 416; y += 5)
            for (int x = 0; x < 16; x += 3) ASSERT_EQ(strip->get_pixel_rgba32(x, y), sheet->get_pixel_rgba32(d * 16 + x, y)) << d;
    }
    tool->scratchAll = false;
    lines = export_all();
    for (const auto& l : lines) EXPECT_EQ(l.rfind("Animation frame saved:", 0), std::string::npos) << l;
}

TEST_F(SpriteSheetTool, ImportFollowsTheFrameTable) {
    export_all();
    auto lines = import_all();
    EXPECT_EQ(lines.back(), "Stop tool");
    EXPECT_FALSE(mx::EditorHost::take_job_failed());
    auto frames = tool->get_sprite_frames();
    ASSERT_TRUE(frames);
    struct Case {
        const char* anim;
        std::vector<int> strip;
        double speed;
        bool loop;
    } cases[] = {
        {"Damage_Left", {22, 21, 20}, 7.5, false},
        {"Idle_Down", {1, 2}, 2 / 0.3, true},
        {"Move_Up_Left", {3, 4, 5, 6, 7, 8}, 6, true},
        {"Attack_Left", {10, 11, 12, 13, 14, 15, 16, 17, 18}, 11.25, false},
        {"Default_Down", {0}, 5, true},  // one frame: the set's defaults
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(frames->has_animation(c.anim)) << c.anim;
        ASSERT_EQ(frames->get_frame_count(c.anim), int(c.strip.size())) << c.anim;
        for (size_t i = 0; i < c.strip.size(); ++i) EXPECT_EQ(strip_frame(c.anim, int(i)), c.strip[i]) << c.anim << i;
        EXPECT_NEAR(frames->get_animation_speed(c.anim), c.speed, 1e-9) << c.anim;
        EXPECT_EQ(frames->get_animation_loop(c.anim), c.loop) << c.anim;
    }
    // The strip of the direction after the first "_": "Move_Up_Left" reads pack_Up_Left.
    auto region = std::dynamic_pointer_cast<mx::AtlasTexture>(frames->get_frame("Move_Up_Left", 0));
    EXPECT_EQ(region->get_atlas()->get_path(), mx::String(FOLDER) + "/pack_Up_Left.png");
    EXPECT_EQ(count_of(lines, "Processing Move - Up_Left animFrameIndexVect=[3, 8, 1, 0.2]"), 1);
    // The player's tracks: one of each path, keys 0, 0.2, 0.4 with values 0, 1, 2.
    auto damage = player->get_animation("Damage_Left");
    const int ft = damage->find_track("AnimatedSprite:frame"), at = damage->find_track("AnimatedSprite:animation");
    ASSERT_GE(ft, 0);
    ASSERT_GE(at, 0);
    ASSERT_EQ(damage->track_get_key_count(ft), 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(damage->track_get_key_time(ft, k), 0.2 * k, 1e-9);
        EXPECT_EQ(damage->track_get_key_value(ft, k).to_int(), k);
    }
    EXPECT_EQ(damage->track_get_key_value(at, 0).to_string(), "Damage_Left");
    const int tracks = damage->get_track_count();
    import_all();  // scratchAll: everything rebuilt, no track twice
    EXPECT_EQ(player->get_animation("Damage_Left")->get_track_count(), tracks);
    // The filled node saves and reads back the same.
    mx::String text = mx::SceneWriter::write(host->root);
    auto again = mx::PackedScene::parse(text, "res://scenes/Tools/SpriteSheet.scene");
    ASSERT_TRUE(again);
    mx::Node* back = again->instance();
    ASSERT_TRUE(back);
    EXPECT_EQ(mx::test::describe_tree(back), mx::test::describe_tree(host->root));
    back->free();
}

TEST_F(SpriteSheetTool, SingleFramesGoToAFolderPerAnimation) {
    tool->splitSingleFrame = true;
    tool->splitForDirection = false;
    export_all();
    // "Move_Right" keys the sheet frames 31, 39, ...: column 7, rows 3 to 8.
    auto sheet = mx::Image::load_from_file(mx::String(FOLDER) + "/knight_sheet.png");
    auto second = mx::Image::load_from_file(mx::String(FOLDER) + "/Move_Right/1.png");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->get_size(), mx::Vector2(16, 16));
    EXPECT_EQ(second->get_pixel_rgba32(3, 8), sheet->get_pixel_rgba32(7 * 16 + 3, 4 * 16 + 8));
    import_all();
    auto frames = tool->get_sprite_frames();
    EXPECT_EQ(frames->get_frame_count("Move_Right"), 6);
    EXPECT_EQ(frames->get_frame(("Move_Right"), 1)->get_path(), mx::String(FOLDER) + "/Move_Right/1.png");
    EXPECT_NEAR(frames->get_animation_speed("Move_Right"), 6 / 1.0, 1e-9);
    // Both on: the strip frames come first, then the single frames, from each animation's folder.
    tool->splitForDirection = true;
    export_all();
    EXPECT_TRUE(mx::FileAccess::file_exists(mx::String(FOLDER) + "/Move_Right/pack_Right.png"));
    import_all();
    EXPECT_FALSE(mx::EditorHost::take_job_failed());
    EXPECT_EQ(frames->get_frame_count("Move_Right"), 12);
    EXPECT_EQ(tool->get_sprite_frames()->get_frame_count("Move_Right"), 12);
    // An animation name unfit for a folder name: no folder made outside the sheet's, and the
    // import stops there.
    ASSERT_EQ(player->add_animation("../Escape", mx::Animation::from_dictionary(player->get_animation("Move_Right")->to_dictionary(), "../Escape")), mx::OK);
    auto lines = export_all();
    EXPECT_EQ(count_of(lines, "Tool_SpriteSheet: the animation name ../Escape is unfit for a folder; skipped"), 1);
    EXPECT_FALSE(std::filesystem::exists(mx::Paths::globalize("res://assets/images/SPRITES/Tools/Escape")));
    lines = import_all();
    EXPECT_TRUE(mx::EditorHost::take_job_failed());
}

TEST_F(SpriteSheetTool, StopsOnMissingFilesAndRefusesASheetOffItsGrid) {
    // Without the strips: the first animation stops the run.
    for (const char* d : Tool_SpriteSheet::DIRECTIONS) mx::DirAccess::remove(mx::String(FOLDER) + "/pack_" + d + ".png");
    auto lines = import_all();
    EXPECT_TRUE(mx::EditorHost::take_job_failed());
    EXPECT_EQ(count_of(lines, "Stop tool error: file does not exists:" + mx::String(FOLDER) + "/pack_Left.png"), 1);
    EXPECT_EQ(count_of(lines, "Stop tool"), 0);
    EXPECT_FALSE(tool->run);
    // 128 pixels do not divide into 7 columns: nothing exported.
    host->at<mx::Sprite2D>("Knight/AnimatedSpriteSheet")->set_hframes(7);
    lines = export_all();
    EXPECT_TRUE(mx::EditorHost::take_job_failed());
    EXPECT_EQ(count_of(lines, "Tool_SpriteSheet: the 128 x 416 sheet does not divide into 7 x 26 frames; nothing done"), 1);
    EXPECT_FALSE(mx::FileAccess::file_exists(mx::String(FOLDER) + "/pack_Up.png"));
}

}  // namespace
