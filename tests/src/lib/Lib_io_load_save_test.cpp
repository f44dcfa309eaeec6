// Load-and-save service: save files of persistent nodes (round trip, nodes remade from
// their scene, dead units back among the living, refused entries) and the scenario reader
// (key numbering, typed values, the added entries, failed reads, background images).
#include "src/lib/Lib_io_load_save.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Json.h"
#include "engine/io/FileAccess.h"
#include "engine/io/OS.h"
#include "engine/io/Paths.h"
#include "engine/io/ResourceLoader.h"
#include "engine/render/Texture.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "src/global_var.h"
#include "tests/support/TestEnv.h"

using mx::Array;
using mx::Dictionary;
using mx::Node;
using mx::String;
using mx::Variant;

namespace {

// The members of global_var the service reads and writes, by the same names.
class GlobalVarProbe : public Node {
    MX_CLASS(GlobalVarProbe, Node)
public:
    // The fixture replaces this path before the node enters the tree, so the tests write
    // elsewhere.
    String GAME_SAVE_PATH = "user://save.json";
    String APPLICATION_TITLE_KEYNAME;
    String gameSession_scenarioName, gameSession_scenarioFullNameDescr;
    // The scenario reader leaves its result here under GAME_METADATA, and the scenario tests look
    // for it there.
    Dictionary sharedMemoryDictionary;
};

// A saved node: its state names its scene, name, type and parent, as actors' states do.
class SaveProbe : public Node {
    MX_CLASS(SaveProbe, Node)
public:
    // The parent path is read through get_parent() without a check, so the node must be in the
    // tree when its state is taken. The filename is what lets a load instance the same scene
    // again.
    Dictionary get_state() const {
        return Dictionary{{"filename", get_filename()}, {"name", get_name()}, {"type", "SaveProbe"},
                          {"parent", get_parent()->get_path()}, {"hp", hp}};
    }
    // Only hp is taken back. The counter tells a node that was restored once from one that was
    // left alone, even when hp happens to be equal.
    void set_state(const Dictionary& d) {
        hp = d["hp"].to_int();
        ++restored;
    }
    int64_t hp = 0;
    int restored = 0;
};

}  // namespace

// This probe is not a global_var, so the service can reach its members only by the names bound
// here. Renaming a bound string would cut the service off from that member.
MX_REGISTER_CLASS(GlobalVarProbe)
void GlobalVarProbe::_bind(mx::ClassBinder<GlobalVarProbe>& b) {
    b.property("GAME_SAVE_PATH", &GlobalVarProbe::GAME_SAVE_PATH);
    b.property("APPLICATION_TITLE_KEYNAME", &GlobalVarProbe::APPLICATION_TITLE_KEYNAME);
    b.property("gameSession_scenarioName", &GlobalVarProbe::gameSession_scenarioName);
    b.property("gameSession_scenarioFullNameDescr", &GlobalVarProbe::gameSession_scenarioFullNameDescr);
    b.property("sharedMemoryDictionary", &GlobalVarProbe::sharedMemoryDictionary);
}

MX_REGISTER_CLASS(SaveProbe)
void SaveProbe::_bind(mx::ClassBinder<SaveProbe>& b) {
    // Both methods are bound so that they can be called by name on a plain Node pointer. A node
    // without a bound get_state is left out of the save file.
    b.method("get_state", &SaveProbe::get_state);
    b.method("set_state", &SaveProbe::set_state);
}

namespace {

const char* PROBE_SCENE = "tests/src/lib/Lib_io_load_save/SaveProbe";

// Builds /root/global_var beside /root/Scene, with World/Units, World/UnitsDead and the service
// under the scene. The absolute paths in the tests depend on exactly these names.
class LoadSaveTest : public testing::Test {
protected:
    void SetUp() override {
        gv = new GlobalVarProbe();
        gv->set_name("global_var");
        gv->GAME_SAVE_PATH = "user://save_test.json";
        tree.get_root()->add_child(gv);
        scene = add(tree.get_root(), new Node(), "Scene");
        // Loading makes nodes only under the current scene, so without this call the saved entries
        // would be refused.
        tree.set_current_scene(scene);
        Node* world = add(scene, new Node(), "World");
        units = add(world, new Node(), "Units");
        dead = add(world, new Node(), "UnitsDead");
        lib = new Lib_io_load_save();
        lib->set_name("Lib_IoLoadSave");
        add(scene, new Node(), "Lib")->add_child(lib);
    }
    // std::remove needs a real path, hence the globalize step. The path is read from gv at this
    // moment, so a test that changes GAME_SAVE_PATH has to put it back or its file stays behind.
    void TearDown() override { std::remove(mx::Paths::globalize(gv->GAME_SAVE_PATH).c_str()); }

    // The name is set before the node joins its parent, so its path is right from the moment it
    // enters the tree. Returning the node allows chained calls.
    static Node* add(Node* parent, Node* n, const String& name) {
        n->set_name(name);
        parent->add_child(n);
        return n;
    }
    // Instancing the scene, rather than using new SaveProbe(), gives the node its filename and its
    // place in the persistent group. Without those it would not be saved and remade.
    SaveProbe* probe(Node* parent, const String& name, int64_t hp) {
        auto* p = dynamic_cast<SaveProbe*>(mx::ResourceLoader::load_as<mx::PackedScene>(PROBE_SCENE)->instance());
        p->hp = hp;
        add(parent, p, name);
        return p;
    }
    String load_output() {
        testing::internal::CaptureStdout();
        lib->load_game();
        return testing::internal::GetCapturedStdout();
    }
    void write_save(const String& text) { mx::FileAccess::write_file_atomic(gv->GAME_SAVE_PATH, text); }

    // Nodes are handed over to this tree with add_child, and the fixture deletes none of them
    // itself. The pointers below only refer to them.
    mx::SceneTree tree;
    GlobalVarProbe* gv = nullptr;
    Node *scene = nullptr, *units = nullptr, *dead = nullptr;
    Lib_io_load_save* lib = nullptr;
};

// Three nodes are saved, then one is changed and two are freed. Loading has to take a different
// way for each: U1 is updated where it stands, U2 is made again in Units, and U7, saved under
// UnitsDead, is made again in Units.
TEST_F(LoadSaveTest, RoundTripRestoresInPlaceAndRemakesMissingNodes) {
    SaveProbe* u1 = probe(units, "U1", 11);
    probe(units, "U2", 12);
    probe(dead, "U7", 17);
    add(units, new Node(), "Marker")->add_to_group("persistent");  // no get_state: not saved
    add(units, new SaveProbe(), "Loose");                          // not in the group

    testing::internal::CaptureStdout();
    lib->save_game();
    testing::internal::GetCapturedStdout();
    String text = mx::FileAccess::get_file_as_string(gv->GAME_SAVE_PATH);
    ASSERT_FALSE(text.empty());
    // The first line feed being the last character proves both that there is one and that no other
    // comes before it.
    EXPECT_EQ(text.find('\n'), text.size() - 1);  // one line, ended by a line feed
    Dictionary saved = mx::JSON::parse(text).result.to_dictionary();
    Array keys = saved.keys();
    // Sorting makes the comparison independent of the order in which the nodes were written.
    keys.sort();
    EXPECT_EQ(keys, (Array{"/root/Scene/World/Units/U1", "/root/Scene/World/Units/U2",
                           "/root/Scene/World/UnitsDead/U7"}));
    EXPECT_EQ(saved["/root/Scene/World/Units/U2"].get("filename"), Variant(PROBE_SCENE));

    // U1 stays alive with a wrong value, so getting 11 back can only come from the file. The other
    // two are freed at once, so their paths lead nowhere when the load starts.
    u1->hp = 0;
    units->get_node("U2")->free();
    dead->get_node("U7")->free();
    String out = load_output();

    EXPECT_NE(out.find("Lib_io_load_save: Loading 3 elements from user://save_test.json\n"), String::npos) << out;
    EXPECT_EQ(u1->hp, 11);  // in place, no node made for it
    // Exactly one call: the state is not applied a second time in the same load.
    EXPECT_EQ(u1->restored, 1);
    EXPECT_EQ(out.find("Creating loaded node /root/Scene/World/Units/U1 "), String::npos) << out;
    EXPECT_NE(out.find("Lib_io_load_save: Creating loaded node /root/Scene/World/Units/U2 named U2 of Type "
                       "SaveProbe in /root/Scene/World/Units\n"),
              String::npos)
        << out;
    auto* u2 = dynamic_cast<SaveProbe*>(units->get_node("U2"));
    ASSERT_NE(u2, nullptr);
    EXPECT_EQ(u2->hp, 12);
    EXPECT_EQ(u2->get_filename(), PROBE_SCENE);
    auto* u7 = dynamic_cast<SaveProbe*>(units->get_node("U7"));  // the dead unit comes back among the living
    ASSERT_NE(u7, nullptr);
    EXPECT_EQ(u7->hp, 17);
    EXPECT_EQ(units->get_children().back(), u7);  // the last child of its parent
    EXPECT_EQ(dead->get_child_count(), 0);
}

// With no persistent node in the tree the save is still written, as an empty object and a line
// feed. Outside the tree no file appears, and a path that cannot be written yields a message
// instead of a failure.
TEST_F(LoadSaveTest, SavingNeedsTheTreeAndAWritablePath) {
    lib->save_game();
    EXPECT_EQ(mx::FileAccess::get_file_as_string(gv->GAME_SAVE_PATH), "{}\n");

    // This service is never added to a tree, so it has no way to global_var or to the persistent
    // nodes.
    Lib_io_load_save outside;
    // A new path is needed here, since the file from the first save already exists at the old one.
    gv->GAME_SAVE_PATH = "user://outside.json";
    outside.save_game();
    EXPECT_FALSE(mx::FileAccess::file_exists("user://outside.json"));

    // The directories do not exist and the save does not create them, so the write fails.
    gv->GAME_SAVE_PATH = "user://no/such/dir/save.json";
    testing::internal::CaptureStdout();
    lib->save_game();  // reported, and the game goes on
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Cannot write the save file user://no/such/dir/save.json"),
              String::npos);
    // TearDown deletes whatever this path names, and that must be the file written at the start of
    // the test.
    gv->GAME_SAVE_PATH = "user://save_test.json";
}

TEST_F(LoadSaveTest, EntriesWithoutASafeSceneOrAParentAreSkipped) {
    // The name is left empty, yet the nodes that are made are found by the last part of their key.
    // The number is written as 5.0 because JSON does not tell whole numbers from others.
    auto entry = [](const String& filename, const String& parent) {
        return Dictionary{{"filename", filename}, {"name", ""}, {"type", "SaveProbe"}, {"parent", parent}, {"hp", 5.0}};
    };
    const String u = "/root/Scene/World/Units";
    // Apart from BadName, which is altered below, a refused entry differs from Good in its
    // filename or in its parent, so the refusal has a single cause. ClimbsBackIn is accepted
    // although its parent contains "..": what counts is the node the path reaches, here Units,
    // while "/root/Scene/.." reaches the root and is refused.
    struct Case {
        const char* name;
        String filename, parent;
        bool made;
    } cases[] = {
        {"Up", "../main/tests/src/lib/Lib_io_load_save/SaveProbe", u, false},
        {"Inner", "tests/src/../src/lib/Lib_io_load_save/SaveProbe", u, false},
        {"Absolute", mx::Paths::globalize(String("res://") + PROBE_SCENE), u, false},
        {"UserRoot", "user://SaveProbe", u, false},
        {"Backslash", "tests\\src\\lib\\Lib_io_load_save\\SaveProbe", u, false},
        {"Missing", "scenes/NoSuchScene", u, false},
        {"NotAScene", "tests/src/lib/Lib_io_load_save/NotAScene.txt", u, false},
        {"NoFilename", "", u, false},
        {"NoParent", PROBE_SCENE, "/root/Scene/Nowhere", false},
        // Only under the current scene: not beside it, not in the services, not by "..".
        {"AtRoot", PROBE_SCENE, "/root", false},
        {"InGlobalVar", PROBE_SCENE, "/root/global_var", false},
        {"ClimbsOut", PROBE_SCENE, "/root/Scene/..", false},
        {"ClimbsIntoGlobalVar", PROBE_SCENE, "/root/Scene/World/../../global_var", false},
        {"ClimbsBackIn", PROBE_SCENE, "/root/Scene/World/../World/Units", true},
        {"BadName", PROBE_SCENE, u, false},
        {"Good", PROBE_SCENE, u, true},
        {"GoodRes", String("res://") + PROBE_SCENE, u, true},
    };
    Dictionary file;
    for (const Case& c : cases) file[u + "/" + c.name] = entry(c.filename, c.parent);
    // The change reaches the file only because to_dictionary() shares the stored dictionary. With
    // a copy, BadName would be an ordinary good entry and would be made.
    file[u + "/BadName"].to_dictionary()["name"] = "../Escaped";
    // An entry that is no dictionary must not stop the others. The child count below shows that no
    // node comes from it.
    file[u + "/NotADictionary"] = 3;
    write_save(mx::JSON::print(file) + "\n");
    String out = load_output();
    for (const Case& c : cases) {
        // A path that leads nowhere gives null, and the cast keeps it null, so one pointer tells
        // whether the node was made.
        auto* made = dynamic_cast<SaveProbe*>(units->get_node(c.name));
        EXPECT_EQ(made != nullptr, c.made) << c.name << "\n" << out;
        if (made) {
            EXPECT_EQ(made->hp, 5) << c.name;
        }
        if (!c.made) {
            EXPECT_NE(out.find("Skipping " + u + "/" + c.name + ":"), String::npos) << c.name << "\n" << out;
            // Only the refusal: no line about making the node first.
            EXPECT_EQ(out.find("Creating loaded node " + u + "/" + c.name + " "), String::npos) << c.name << "\n" << out;
        }
    }
    // The three are ClimbsBackIn, Good and GoodRes. The counts here and below also catch a node
    // that was made under another name or in another place, which the lookups by name would miss.
    EXPECT_EQ(units->get_child_count(), 3);
    EXPECT_EQ(tree.get_root()->get_child_count(), 2);  // global_var and the scene
    EXPECT_EQ(gv->get_child_count(), 0);
    EXPECT_NE(out.find("Skipping " + u + "/AtRoot: the parent /root is not inside the current scene\n"), String::npos)
        << out;

    // Another scene running: nothing is made in this one.
    tree.set_current_scene(dead);
    // Good has to be gone so that loading would need to make it. Its parent Units lies beside
    // UnitsDead, not under it, so with UnitsDead as the current scene the entry is refused.
    units->get_node("Good")->free();
    out = load_output();
    EXPECT_EQ(units->get_node("Good"), nullptr) << out;
}

// Member comes first in the file, when its parent Units/Squad does not exist yet. It has to be put
// off until Squad is made, then added below it.
TEST_F(LoadSaveTest, AnEntryWaitsForTheEntryThatMakesItsParent) {
    const String u = "/root/Scene/World/Units";
    Dictionary file;
    file[u + "/Squad/Member"] = Dictionary{{"filename", PROBE_SCENE}, {"name", "Member"}, {"type", "SaveProbe"},
                                           {"parent", u + "/Squad"}, {"hp", 2.0}};
    // The parent is UnitsDead while the key says Units. Squad must end up in Units, or Member
    // would not find its parent there.
    file[u + "/Squad"] = Dictionary{{"filename", PROBE_SCENE}, {"name", "Squad"}, {"type", "SaveProbe"},
                                    {"parent", "/root/Scene/World/UnitsDead"}, {"hp", 1.0}};
    write_save(mx::JSON::print(file) + "\n");
    String out = load_output();
    auto* member = dynamic_cast<SaveProbe*>(units->get_node("Squad/Member"));
    ASSERT_NE(member, nullptr) << out;
    EXPECT_EQ(member->hp, 2);
    // Putting an entry off is not a refusal and must not be reported as one.
    EXPECT_EQ(out.find("Skipping"), String::npos) << out;
}

TEST_F(LoadSaveTest, DeeplyNestedEntriesComeBackInOnePassDeepestFirst) {
    // 6,000 levels, each entry's parent made from the entry after it in the file.
    constexpr int LEVELS = 6000;
    std::vector<String> paths{"/root/Scene/World/Units"};
    // paths[i] is the Units path followed by i times "/n", so paths[2] ends in "Units/n/n" and
    // paths[i - 1] is the parent of paths[i].
    for (int i = 0; i < LEVELS; ++i) paths.push_back(paths.back() + "/n");
    String text = "{";
    // The text is put together by hand from level 6000 down to 1, so nearly all entries come
    // before the one that makes their parent. Reading the list again for each new level would take
    // thousands of passes. With two paths per entry the text grows to about 72 million characters,
    // so a higher LEVELS costs its square.
    for (int i = LEVELS; i >= 1; --i) {
        text += "\"" + paths[size_t(i)] + "\":{\"filename\":\"" + PROBE_SCENE + "\",\"name\":\"n\",\"parent\":\"" +
                paths[size_t(i) - 1] + "\",\"hp\":" + std::to_string(i) + "}";
        // Level 1 is written last and closes the object, the others end with a comma.
        text += i > 1 ? "," : "}\n";
    }
    write_save(text);
    String out = load_output();
    // The message is cut to 2,000 characters because the output can hold thousands of long paths.
    EXPECT_EQ(out.find("Skipping"), String::npos) << out.substr(0, 2000);
    // The walk goes down step by step instead of asking for one huge path, and hp equal to the
    // level proves that no two levels were swapped.
    Node* n = units;
    for (int i = 1; i <= LEVELS && n; ++i) {
        n = n->get_node("n");
        auto* p = dynamic_cast<SaveProbe*>(n);
        ASSERT_NE(p, nullptr) << "level " << i;
        ASSERT_EQ(p->hp, i);
    }
    // Reached only with a valid n, since the assertions above leave the test at the first level
    // that fails.
    EXPECT_EQ(n->get_child_count(), 0);
}

TEST_F(LoadSaveTest, MissingOrUnreadableSaveFilesChangeNothing) {
    SaveProbe* u1 = probe(units, "U1", 4);
    // Writing the file and then removing it leaves no file at the path, whatever was there before.
    mx::FileAccess::write_file_atomic(gv->GAME_SAVE_PATH, String());
    std::remove(mx::Paths::globalize(gv->GAME_SAVE_PATH).c_str());
    // The whole output is compared: one line, and nothing about loading elements.
    EXPECT_EQ(load_output(), "The save file does not exist.\n");
    // An array, an object cut off in the middle, an empty file and binary data. The binary text
    // gives its length, 11, because a plain literal would end at the first zero byte. The cut-off
    // object names U1 with hp 9, so applying half-read data would show up.
    for (String bad : {String("[1,2]\n"), String("{\"/root/Scene/World/Units/U1\":{\"hp\":9"), String(""),
                       String("\x89PNG\r\n\x1a\n\0\0\xff", 11)}) {
        write_save(bad);
        String out = load_output();
        EXPECT_NE(out.find("does not hold a JSON object"), String::npos) << out;
        EXPECT_EQ(u1->hp, 4);
        // The counter proves that no state was applied at all, where an unchanged hp alone could
        // hide a repeated 4.
        EXPECT_EQ(u1->restored, 0);
    }
}

// ---- scenario files -----------------------------------------------------------------------

class ScenarioReaderTest : public LoadSaveTest {
protected:
    // Both streams are captured so that the test log stays quiet, but only standard output is
    // returned. What goes to standard error is dropped.
    String read(const String& file, const String& title, String* out = nullptr) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        lib->load_game_xmlWargame(file, title);
        String o = testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        if (out) *out = o;
        return o;
    }
    // The default "absent" is a string, so a missing entry can be told from one that is present
    // and null, which is how a failed read leaves it.
    Variant metadata() const { return gv->sharedMemoryDictionary.get("GAME_METADATA", "absent"); }
    Dictionary content() const { return metadata().get("Content").to_dictionary(); }
    // The counter gives s0.xml, s1.xml and so on, so cases in one test do not overwrite one
    // another. Binary mode keeps zero bytes and line ends as given.
    String write_file(const String& xml) {
        String path = dir + "/s" + std::to_string(n++) + ".xml";
        std::ofstream(path, std::ios::binary) << xml;
        return path;
    }
    String dir = mx::test::make_temp_dir("scenario");
    int n = 0;
};

TEST_F(ScenarioReaderTest, ShippedScenariosFillTheBattleDictionary) {
    // This name selects the folder under assets/images/MAPS in which the background picture is
    // looked up.
    gv->APPLICATION_TITLE_KEYNAME = "BellatroxAquilon";
    String out = read("assets/data/BellatroxAquilon/gameMap_Austerlitz.xml", "Austerlitz");
    Dictionary c = content();
    EXPECT_EQ(c["name"], Variant(1805));  // a number in the file reads as a number
    EXPECT_TRUE(c["name"].get_type() == Variant::INT);
    EXPECT_EQ(c["rows"], Variant(8));
    // The dictionary holds the name as the number 1805, while the application state gets it as
    // text.
    EXPECT_EQ(gv->gameSession_scenarioName, "1805");
    EXPECT_EQ(gv->gameSession_scenarioFullNameDescr, "Austerlitz");
    // The first element of a tag keeps the bare tag as its key. Later ones add their position
    // among all siblings, counted from 0 and not per tag: the buildings stand at 5 and 6, giving
    // Building and Building6, and the next cell at 7 is MapCell7.
    EXPECT_EQ(c["MapCells"].to_dictionary().keys(),
              (Array{"MapCell", "MapCell1", "MapCell2", "MapCell3", "MapCell4", "Building", "Building6", "MapCell7",
                     "MapCell8"}));
    EXPECT_EQ(c["MapCells"].get("MapCell7").get("fkCategory"), Variant(2));
    // An empty attribute stays an empty text and does not turn into a number.
    EXPECT_EQ(c["Units"].get("Unit5").get("direction"), Variant(""));
    // Searching backwards from position 0 can only match at the start, so this is a test for a
    // prefix.
    EXPECT_TRUE(c["mapDescription_obj"].to_string().rfind("Austerlitz, 2 December 1805:", 0) == 0);
    auto tex = std::dynamic_pointer_cast<mx::Texture>(c["backGroundImage_obj"].to_shared_object());
    ASSERT_NE(tex, nullptr) << out;
    EXPECT_EQ(tex->get_size(), mx::Vector2(32, 20));
    EXPECT_NE(out.find("load_game_xmlGame gameSession_scenarioName=1805 gameSession_scenarioFullNameDescr=Austerlitz"),
              String::npos)
        << out;

    gv->APPLICATION_TITLE_KEYNAME = "BellatroxVetera4X";
    read("assets/data/BellatroxVetera4X/gameBattleMap.xml", "gameBattleMap");
    EXPECT_EQ(gv->gameSession_scenarioName, "FieldBattle");
    EXPECT_EQ(content()["Units"].to_dictionary().keys(), (Array{"Unit", "Unit1", "Unit2", "Unit3"}));
    // A new read replaces the whole dictionary, so the picture of the previous scenario does not
    // linger.
    EXPECT_FALSE(content().has("backGroundImage_obj"));

    read("assets/data/gameMap_Allia.xml", "Allia");
    EXPECT_EQ(content()["MapCells"].to_dictionary().keys(),
              (Array{"MapCell", "MapCell1", "MapCell2", "MapCell3", "MapCell4", "Building", "MapCell6"}));
    EXPECT_EQ(content()["Units"].get("Unit2").get("experience"), Variant(1));
    EXPECT_TRUE(content()["Objects"].to_dictionary().empty());
}

TEST_F(ScenarioReaderTest, FailedReadsLeaveTheEntryPresentAndNull) {
    const String missing = dir + "/missing.xml";
    // An empty line matches any output, so only the case of the missing file asks for a message of
    // its own. The binary case passes its length, 4 bytes plus the 9 of "<Content>", because it
    // starts with a zero byte.
    struct Case {
        String file, line;
    } cases[] = {
        {missing, "************* load_game_xmlGame FILE DO NOT EXIST !!!!:" + missing + "\n"},
        {write_file("<Content name=\"x\"><MapCells>"), ""},                   // truncated
        {write_file("<Other name=\"x\"></Other>"), ""},                       // no Content
        {write_file(""), ""},                                                 // empty
        {write_file(String("\x00\x01\xff\xfe<Content>", 13)), ""},            // binary
    };
    for (const Case& c : cases) {
        // A good read comes first, so a null entry afterwards must come from the failed read and
        // not from an entry that was never filled.
        read("assets/data/gameMap_Allia.xml", "Allia");
        ASSERT_TRUE(metadata().is_dictionary());
        String out = read(c.file, "Given Title");
        EXPECT_TRUE(gv->sharedMemoryDictionary.has("GAME_METADATA")) << c.file;
        EXPECT_TRUE(metadata().is_nil()) << c.file;
        // With no name to be had from the file, the given title serves as both name and
        // description.
        EXPECT_EQ(gv->gameSession_scenarioName, "Given Title") << c.file;
        EXPECT_NE(out.find(c.line), String::npos) << out;
        EXPECT_NE(out.find("load_game_xmlGame gameSession_scenarioName=Given Title gameSession_scenarioFullNameDescr="
                           "Given Title"),
                  String::npos)
            << out;
    }
}

TEST_F(ScenarioReaderTest, BackgroundImageIsAFileNameInTheTitleFolder) {
    gv->APPLICATION_TITLE_KEYNAME = "BellatroxAquilon";
    const String folder = "assets/images/MAPS/BellatroxAquilon/";
    // The first two values lead to the same picture in the title folder, so a leading
    // "images/MAPS/" makes no difference. Values that climb, start at a root or use backslashes
    // are refused with a message of their own, not reported as unavailable.
    struct Case {
        String value;
        bool loaded;
        String line;
    } cases[] = {
        {"images/MAPS/Austerlitz.png", true, ""},
        {"Austerlitz.png", true, ""},
        {"Missing.png", false, "The following resource is not available:" + folder + "Missing.png\n"},
        {"", false, "The following resource is not available:" + folder + "\n"},  // as the editor writes it
        {"../../demo/sky.png", false, "must be a file name"},
        {"images/MAPS/../../demo/sky.png", false, "must be a file name"},
        {mx::Paths::globalize("res://assets/images/demo/sky.png"), false, "must be a file name"},
        {"..\\..\\demo\\sky.png", false, "must be a file name"},
        {"user://sky.png", false, "must be a file name"},
    };
    // The value goes into the attribute unescaped, so a new case must not contain quotes,
    // ampersands or angle brackets.
    for (const Case& c : cases) {
        // No MapDescription: the description is the empty text.
        String out = read(write_file("<Content name=\"N\" backGroundImage=\"" + c.value + "\"></Content>"), "T");
        EXPECT_EQ(content().has("backGroundImage_obj"), c.loaded) << c.value << "\n" << out;
        EXPECT_NE(out.find(c.line), String::npos) << c.value << "\n" << out;
        EXPECT_EQ(content()["mapDescription_obj"], Variant(""));
        EXPECT_EQ(content()["backGroundImage"], Variant(c.value));  // the raw value stays for the writers
    }
}

// ---- with the application state itself ---------------------------------------------------

// Runs in its own user directory; the fixture puts the test program's back.
class LoadSaveWithGlobalVar : public testing::Test {
    mx::test::PathsGuard paths_;
};

TEST_F(LoadSaveWithGlobalVar, ReadsAndWritesTheMembersOfTheApplicationState) {
    const String user_dir = mx::Paths::get_user_dir();
    mx::Paths::set_user_dir(mx::test::make_temp_dir("gvuser"));
    mx::OS::set_unique_id_override("device-LS");
    mx::SceneTree tree;
    auto* gv = new global_var();
    gv->set_name("global_var");
    testing::internal::CaptureStdout();
    tree.get_root()->add_child(gv);
    Node* units = new Node();
    units->set_name("Units");
    tree.get_root()->add_child(units);
    // Units is itself the current scene here, so this also shows that a node may be made directly
    // under the scene and not only deeper down.
    tree.set_current_scene(units);
    auto* lib = new Lib_io_load_save();
    tree.get_root()->add_child(lib);
    // The picture checked further down is found only if this title, with its spaces and dash,
    // leads to the folder BellatroxAquilon.
    gv->setApplicationTitle("Bellatrox - Aquilon");
    lib->load_game_xmlGame("assets/data/BellatroxAquilon/gameMap_Austerlitz.xml", "Austerlitz");

    auto* u = dynamic_cast<SaveProbe*>(mx::ResourceLoader::load_as<mx::PackedScene>(PROBE_SCENE)->instance());
    u->hp = 3;
    u->set_name("U");
    units->add_child(u);
    lib->save_game();
    // With the node gone, the load has to make it again from its scene.
    u->free();
    lib->load_game();
    String out = testing::internal::GetCapturedStdout();
    mx::OS::set_unique_id_override("");
    EXPECT_TRUE(mx::FileAccess::file_exists("user://save.json"));
    mx::Paths::set_user_dir(user_dir);

    Variant meta = gv->sharedMemoryDictionary.get("GAME_METADATA");
    ASSERT_TRUE(meta.is_dictionary()) << out;
    EXPECT_TRUE(meta.get("Content").to_dictionary().has("backGroundImage_obj")) << out;
    EXPECT_EQ(gv->gameSession_scenarioName, "1805");
    EXPECT_EQ(gv->gameSession_scenarioFullNameDescr, "Austerlitz");
    auto* back = dynamic_cast<SaveProbe*>(units->get_node("U"));
    ASSERT_NE(back, nullptr) << out;
    EXPECT_EQ(back->hp, 3);
    // The scene that was loaded for U is kept in the shared dictionary under the same path that
    // the save file holds.
    EXPECT_TRUE(gv->sharedMemoryDictionary["CACHE_CLASSPATH_OBJ"].to_dictionary().has(PROBE_SCENE));
}

}  // namespace

// A name may have spaces and no extension, but separators, "..", an empty text and control
// characters, including the delete character 0x7f, are refused. "a..b" is refused too, although it
// would not leave the folder.
TEST(ScenarioFileName, OnlyOneFileInTheFolderItIsJoinedTo) {
    struct Case { const char* name; bool ok; };
    const Case cases[] = {
        {"editor_Alesia.xml", true}, {"customMap_12_7.xml", true}, {"Battle of Cannae", true},
        {"", false}, {"../config.cfg", false}, {"a..b", false}, {"sub/file.xml", false},
        {"/etc/passwd", false}, {"C:\\x.xml", false}, {"line\nbreak", false}, {"tab\tname", false},
        {"del\x7f", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lib_io_load_save::is_scenario_file_name(c.name), c.ok) << '"' << c.name << '"';
}
