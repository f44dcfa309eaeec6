// The scenario editor demo run as the program, headless, against the web-service stand-in: the
// first battle edited (hills, a bridge, three units, a name), shared (its row in the database),
// saved, listed, downloaded, liked (Ann's like in the database) and played, the picture showing
// the played battle with the painted hills; stopped in the editor, the picture shows the
// toolbar's palettes and the scenario's name beside the map; stopped at the shared list, the
// rows with the liked download's icon.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/Image.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestWebService.h"

namespace {

int count_where(const mx::Image& a, int x0, int y0, int x1, int y1, bool (*pred)(const mx::Color&)) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += pred(a.get_pixel(x, y));
    return n;
}

bool light(const mx::Color& c) { return c.r > 0.7 && c.g > 0.7 && c.b > 0.7; }
bool grass(const mx::Color& c) { return c.g > c.r + 0.15 && c.g > c.b + 0.15; }

TEST(ScenarioEditorDemo, HeadlessRunEditsSharesDownloadsLikesAndPlaysTheScenario) {
    mx::test::TestWebService service;
    ASSERT_TRUE(service.start());
    // The program runs see the stand-in and the fixture's Ann; the settings go with the test.
    struct Env {
        explicit Env(const std::string& site) {
            setenv("MOTORIX_TECH_WEBSITE", site.c_str(), 1);
            setenv("MOTORIX_DEVICE_ID", "dev-ann", 1);
        }
        ~Env() {
            unsetenv("MOTORIX_TECH_WEBSITE");
            unsetenv("MOTORIX_DEVICE_ID");
        }
    } env(service.site());
    const mx::test::ProgramShot run = mx::test::run_program_screenshot("scenes/Demo/ScenarioEditorDemo", 1500, "scenedit");
    ASSERT_EQ(run.code, 0) << run.out;
    for (const char* line : {"ScenarioEditorDemo: painted 5 cells, placed 3 units",
                             "ScenarioEditorDemo: shared: The game map has been shared succesfully! Thank you",
                             "ScenarioEditorDemo: saved user://editor_Vada_Rubra.xml",
                             "ScenarioEditorDemo: listed 4 shared scenarios",
                             "ScenarioEditorDemo: downloaded and liked: Vada_Rubra v.1.0 by Ann (",
                             "ScenarioEditorDemo: playing Vada_Rubra"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
    const mx::Array shared = service.query(
        "SELECT s.ID, s.DEVICE_ID, (SELECT COUNT(*) FROM SWD_USERLIKES l WHERE l.LIKEOBJID = s.ID AND l.IDENTIFIER = 'dev-ann') "
        "FROM SWD_USERCUSTOMSCENARIO s WHERE s.GAME_SCENARIO = 'Vada_Rubra'");
    ASSERT_EQ(shared.size(), 1);
    EXPECT_EQ(mx::str(shared[0].to_array()[1]), "dev-ann");
    EXPECT_EQ(shared[0].to_array()[2].to_int(), 1);
    const mx::test::ProgramShot editing =
        mx::test::run_program_screenshot("scenes/Demo/ScenarioEditorDemo_Editor", 200, "scenedit_editor");
    const mx::test::ProgramShot listing =
        mx::test::run_program_screenshot("scenes/Demo/ScenarioEditorDemo_List", 900, "scenedit_list");

    // The played battle: the painted hills along the bottom row, not grass.
    ASSERT_TRUE(run.image) << run.out;
    const mx::Image& a = *run.image;
    ASSERT_EQ(a.get_width(), 1024);
    EXPECT_EQ(count_where(a, 60, 540, 230, 570, grass), 0) << "row 11, columns 1 to 4 are hills";
    EXPECT_GT(count_where(a, 300, 540, 360, 570, grass), 1000) << "column 6 is still grass";

    // In the editor: the palettes' captions and the name box in the right column.
    ASSERT_EQ(editing.code, 0) << editing.out;
    ASSERT_TRUE(editing.image);
    const mx::Image& e = *editing.image;
    EXPECT_GT(count_where(e, 780, 60, 1010, 440, light), 400) << "the palettes";
    EXPECT_GT(count_where(e, 776, 448, 1016, 476, light), 150) << "the name box";
    EXPECT_GT(count_where(e, 240, 210, 530, 340, grass), 10000) << "no pause panel over the map";

    // The shared list: the rows (the first run's scenario among them) and the like icon.
    ASSERT_EQ(listing.code, 0) << listing.out;
    ASSERT_TRUE(listing.image);
    const mx::Image& l = *listing.image;
    EXPECT_NE(listing.out.find("ScenarioEditorDemo: downloaded and liked: Vada_Rubra"), std::string::npos) << listing.out;
    EXPECT_GT(count_where(l, 40, 84, 600, 224, light), 1500) << "the rows' labels";
    EXPECT_GT(count_where(l, 20, 84, 40, 224, [](const mx::Color& c) { return c.r > 0.7 && c.g < 0.3 && c.b < 0.3; }), 20)
        << "a liked download's icon";
}

}  // namespace
