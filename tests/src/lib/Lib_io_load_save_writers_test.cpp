// The scenario writers: the first battle written and read back to the same battle, the
// war-game layout against a golden file, the editor-tile writer with comments, the generic
// writer's text forms, escaping, and the writes that cannot happen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Player.h"
#include "tests/src/AppGames/Bellatrox/WarMapFixture.h"

using mx::Dictionary;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;

namespace {

// This path and the next are handed to the reader as they are, while the golden path is joined to
// the source directory.
constexpr const char* SMALL = "tests/src/AppGames/Bellatrox/fixtures/battle_small.xml";
constexpr const char* VETERA = "assets/data/BellatroxVetera/gameMap_BellatroxVetera.xml";
constexpr const char* GOLDEN = "tests/src/lib/fixtures/battle_small_written.xml";

// Binary mode keeps the line ends, so a comparison is byte for byte. A file that cannot be opened
// gives an empty text.
String slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class ScenarioWritersTest : public war_test::WarMapQueriesTest {
protected:
    void SetUp() override {
        WarMapQueriesTest::SetUp();
        // The process id keeps test programs that run at the same time out of each other's files.
        dir = std::filesystem::temp_directory_path() / ("mx_writers_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        WarMapQueriesTest::TearDown();
        std::filesystem::remove_all(dir);
    }
    // The order matters: the war must be started before the reader fills the shared dictionary,
    // and build() then makes cells and units from that dictionary. The printed output is
    // swallowed.
    void read_and_build(const String& file) {
        start_war(false);
        war_test::printed([&] {
            lib()->load_game_xmlWargame(file, "Battle");
            war->build();
        });
    }
    // The battle as a text: every placed cell with its type and owner (a city with its name), every unit with its cell and owner.
    String battle_state() {
        String s;
        // Cells of category "*" are left out, as they hold nothing placed. Only a city contributes
        // its name, so a renamed ordinary cell does not count as a difference.
        for (const auto& line : war->mapCellArray)
            for (const auto& ref : line)
                if (MapCell* c = ref.get(); c && c->categoryDesc != "*")
                    s += mx::str(c->row) + "," + mx::str(c->col) + " " + (c->isStrategicCityCell() ? c->get_name() : String()) +
                         " " + c->categoryDesc + " " +
                         (c->getPlayerOwnerOfTheCell() ? c->getPlayerOwnerOfTheCell()->get_name() : String("-")) + "\n";
        // Units are listed in child order, so a change of order after a round trip counts as a
        // difference. getLoc() is used without a check, so every unit must stand on a cell.
        for (int i = 0; i < units()->get_child_count(); ++i) {
            auto* u = dynamic_cast<Unit*>(units()->get_child(i));
            MapCell* at = u->getLoc();
            Node* owner = dynamic_cast<Node*>(u->ownerPlayer.to_object());
            s += u->get_name() + " " + mx::str(at->row) + "," + mx::str(at->col) + " " + u->getCategoryDesc() + " " +
                 (owner ? owner->get_name() : String("-")) + " " + war->getDirectionStr(u->direction_vec) + "\n";
        }
        for (int i = 0; i < buildings()->get_child_count(); ++i) s += "building " + buildings()->get_child(i)->get_name() + "\n";
        return s;
    }
    String path(const char* name) const { return (dir / name).string(); }
    std::filesystem::path dir;
};

TEST_F(ScenarioWritersTest, TheFirstBattleWrittenAndReadBackIsTheSameBattle) {
    read_and_build(VETERA);
    const String before = battle_state();
    // Two cities, the hill and the forest that two units stand on (captured when placed), nine units.
    ASSERT_EQ(war_test::count_of(before, " ROMAN"), 2 + 2 + 9);
    ASSERT_TRUE(lib()->save_game_xmlWargame(path("vetera.xml"), "BellatroxVetera", gv->sharedMemoryDictionary, war));
    // The calls name the base class on purpose: this fixture's own TearDown would delete the
    // folder with the file just written. The second SetUp gives a fresh tree, so nothing of the
    // first battle can leak into the comparison, and the usual TearDown later clears it.
    WarMapQueriesTest::TearDown();
    WarMapQueriesTest::SetUp();
    read_and_build(path("vetera.xml"));
    EXPECT_EQ(battle_state(), before);
    EXPECT_EQ(war->getRowCount(), 12);
    // The name comes from the title given to the writer.
    EXPECT_EQ(mx::str(content().get("name")), "BellatroxVetera");
}

// The comparison covers order, indentation and line ends, so any change to the written layout
// needs a new golden file.
TEST_F(ScenarioWritersTest, WarGameLayoutMatchesTheGoldenFile) {
    read_and_build(SMALL);
    ASSERT_TRUE(lib()->save_game_xmlWargame(path("small.xml"), "BattleSmall", gv->sharedMemoryDictionary, war));
    EXPECT_EQ(slurp(path("small.xml")), slurp(std::string(MOTORIX_SOURCE_DIR "/") + GOLDEN));
}

TEST_F(ScenarioWritersTest, EditorTileWriterWithCommentsLeavesOnlyTheStrategicCells) {
    read_and_build(SMALL);
    auto* editor = dynamic_cast<mx::TileMap*>(war->editor_layer());
    ASSERT_NE(editor, nullptr);
    auto ts = editor->get_tileset();
    ASSERT_TRUE(ts);
    // Gives the editor layer a tile of its own, which the uncommented file must list as Grass_0.
    editor->set_cell(2, 3, ts->find_tile_by_name("Grass"));
    Node* castra = buildings()->get_node("Castra");
    ASSERT_NE(castra, nullptr);
    // The changed category must show up as fkCategory 2 in the file, which proves that the writer
    // reads the node and not the dictionary loaded before.
    castra->set("category", 2);
    // With comments on, tiles and units are written inside XML comments, which the reader passes
    // over. The second round writes the same file again without them, so all entries come back.
    for (bool commented : {true, false}) {
        ASSERT_TRUE(lib()->save_game_xmlWargame_fromNodeTree(path("editor.xml"), "Editor", gv->sharedMemoryDictionary, war,
                                                              editor, buildings(), units(), commented, nullptr));
        war_test::printed([&] { lib()->load_game_xmlWargame(path("editor.xml"), "Editor"); });
        Dictionary cells = content()["MapCells"].to_dictionary();
        String keys;
        // Joins key and name into one text. Commented entries do not count in the numbering, so
        // Porta, the second cell that is read, gets the key MapCell1.
        for (const auto& [k, v] : cells) keys += k.to_string() + ":" + mx::str(v.to_dictionary().get("name")) + " ";
        if (commented) {
            EXPECT_EQ(keys, "MapCell:Castra MapCell1:Porta ");
            EXPECT_EQ(mx::str(cells["MapCell"].to_dictionary()["fkCategory"]), "2");
            EXPECT_EQ(mx::str(cells["MapCell"].to_dictionary()["extends"]), "StrategicROMAN");
            EXPECT_TRUE(content()["Units"].to_dictionary().empty());
        } else {
            EXPECT_NE(keys.find("Grass_0"), String::npos) << keys;
            EXPECT_NE(keys.find("Castra_Map"), String::npos) << keys;
            EXPECT_EQ(content()["Units"].to_dictionary().size(), 3u);
        }
    }
}

TEST_F(ScenarioWritersTest, GenericWriterTextFormsAndEscaping) {
    read_and_build(SMALL);
    auto* roman = dynamic_cast<Player*>(player("ROMAN"));
    ASSERT_NE(roman, nullptr);
    // These values are set on the node after the build, so finding them in the file shows that the
    // writer takes them from the player.
    roman->cpu = false;
    roman->money = 250;
    roman->playersEnemyNames = "CELTIC GERMANIC";
    // The title holds an ampersand, quotes and angle brackets, which would break the attribute if
    // they were written as they are.
    const String title = "Alesia & \"Gergovia\" <52 BC>";
    ASSERT_TRUE(lib()->save_game_xmlGame(path("generic.xml"), title, gv->sharedMemoryDictionary, war));
    war_test::printed([&] { lib()->load_game_xmlGame(path("generic.xml"), "Generic"); });
    const Dictionary c = content();
    EXPECT_EQ(mx::str(c["name"]), title);
    const Dictionary players = c["Players"].to_dictionary();
    ASSERT_EQ(players.size(), 3u);
    const Dictionary first = players["Player"].to_dictionary();
    EXPECT_EQ(mx::str(first["name"]), "ROMAN");
    // Truth values are written as the words True and False, and they come back as text, not as
    // booleans.
    EXPECT_TRUE(first["cpu"].is_string());
    EXPECT_EQ(first["cpu"].to_string(), "False");
    EXPECT_EQ(first["playThisGame"].to_string(), "True");
    EXPECT_EQ(first["money"].to_int(), 250);
    EXPECT_EQ(mx::str(first["playerEnemies"]), "CELTIC GERMANIC");
    const Dictionary cells = c["MapCells"].to_dictionary();
    ASSERT_TRUE(cells.has("Building"));
    EXPECT_EQ(mx::str(cells["Building"].to_dictionary()["name"]), "Castra");
    // One cell is 64 wide, so 64 is the left edge of column 1. The unit below is written with its
    // centre instead: column 1 gives 64 + 32 = 96 and row 3 gives 3 * 64 + 32 = 224.
    EXPECT_EQ(cells["Building"].to_dictionary()["pos_x"].to_int(), 64);
    const Dictionary sprites = c["Units"].to_dictionary();
    ASSERT_EQ(sprites.size(), 3u);
    // This writer calls a unit Sprite, so the first one has that bare key.
    const Dictionary legio = sprites["Sprite"].to_dictionary();
    EXPECT_EQ(mx::str(legio["name"]), "Legio");
    EXPECT_EQ(legio["pos_x"].to_int(), 64 + 32);
    EXPECT_EQ(legio["pos_y"].to_int(), 3 * 64 + 32);
    EXPECT_EQ(mx::str(legio["player"]), "ROMAN");
    EXPECT_NE(mx::str(legio["extends"]).find("Scene_BL_Unit_"), String::npos);
}

TEST_F(ScenarioWritersTest, NothingWrittenWithoutABattleOrAPlace) {
    read_and_build(SMALL);
    // An empty dictionary stands for no battle loaded. Both writers must give up before they open
    // a file, hence one message from each and no file.
    Dictionary none;
    String out = war_test::printed([&] {
        EXPECT_FALSE(lib()->save_game_xmlWargame(path("a.xml"), "A", none, war));
        EXPECT_FALSE(lib()->save_game_xmlWargame_fromNodeTree(path("b.xml"), "B", none, war, nullptr, buildings(),
                                                               units(), false, nullptr));
    });
    EXPECT_EQ(war_test::count_of(out, "no battle dictionary; no file written"), 2);
    EXPECT_FALSE(std::filesystem::exists(dir / "a.xml"));
    EXPECT_FALSE(std::filesystem::exists(dir / "b.xml"));
    // A target that cannot be replaced: false, and what stood there stays.
    std::filesystem::create_directories(dir / "taken" / "inner");
    out = war_test::printed([&] {
        // The folders on the way to the target are not created by the writer.
        EXPECT_FALSE(lib()->save_game_xmlWargame(path("missing/dir/c.xml"), "C", gv->sharedMemoryDictionary, war));
        EXPECT_FALSE(lib()->save_game_xmlWargame(path("taken"), "C", gv->sharedMemoryDictionary, war));
    });
    EXPECT_EQ(war_test::count_of(out, "cannot be written; an earlier file stays as it was"), 2);
    // The failed write must not have cleared away what was at the target.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken" / "inner"));
}

}  // namespace
