// The symptom and solution screens against the local stand-in of the business-data site:
// the frequent and the whole catalogue, the solution list with its cache and CSV copy, the
// sync of a problem when its first solution is added (checked in the stand-in's database
// and request log), a reply after the screen is gone, and a closed port.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/io/FileAccess.h"
#include "src/Applications/AI_ExpertSystem/ProblemSync.h"
#include "src/Applications/AI_ExpertSystem/Scene_UI_ScreenSolutions.h"
#include "src/Applications/AI_ExpertSystem/Scene_UI_ScreenSymptoms.h"
#include "src/AuthenticatedUser.h"
#include "tests/src/Applications/AI_ExpertSystem/ExpertTree.h"

using mx::Array;
using mx::Dictionary;
using mx::String;
using mx::Variant;
using Items = std::vector<String>;
namespace ps = problem_store;

namespace {

const char* kProblems = "scenes/Applications/AI_ExpertSystem/Scene_UI_ScreenProblems";
const char* kSymptoms = "scenes/Applications/AI_ExpertSystem/Scene_UI_ScreenSymptoms";
const char* kSolutions = "scenes/Applications/AI_ExpertSystem/Scene_UI_ScreenSolutions";

// Holds the steps the tests share: service and environment set up, a store with problem "4", and a
// wait for replies.
class ProblemRowsTest : public testing::Test, protected mx::test::ExpertTree {
protected:
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, so no test runs against a service
        // left in an earlier state.
        ASSERT_TRUE(service().reset());
        ::setenv("MOTORIX_DEVICE_ID", "dev-ann", 1);
        setenv_site(service().site());
        add_network_queue();
        // A solutions file left by an earlier test would be used as the cache and the expected
        // request would not be sent. The deletion goes through gv, so it comes after
        // add_network_queue().
        for (const char* f : {"user://Solutions.4.tree.json", "user://Solutions.4.tree.json.csv", "user://problems.json"})
            if (mx::FileAccess::file_exists(f)) gv->file_delete(f);
    }
    // The environment belongs to the whole process, so later tests would otherwise inherit this
    // device id and site.
    void TearDown() override {
        ::unsetenv("MOTORIX_DEVICE_ID");
        ::unsetenv("MOTORIX_BUSINESS_DATA_WEBSITE");
    }
    // The last argument 1 overwrites an existing value; the closed-port test needs that, because
    // SetUp() has already stored the live site.
    static void setenv_site(const String& site) { ::setenv("MOTORIX_BUSINESS_DATA_WEBSITE", site.c_str(), 1); }
    mx::test::TestWebService& service() { return mx::test::web_service(); }
    // The store with one problem "4", selected, then the scene.
    mx::Node* open_for(const char* scene_path, const String& symptoms, const String& solutions = "[]") {
        // Symptoms and solutions are pasted in as JSON text, so callers pass whole arrays such as
        // ["1", "2"]. The ID "-1" stands for a problem that the site has not numbered yet.
        open_store(R"({"4": {"Key": "4", "Label": "Cold start", "Type": "Problem", "ID": "-1", "Symptoms": )" + symptoms +
                   ", \"Solutions\": " + solutions + "}}");
        return add_current(scene_path);
    }
    // The JSON must hold a problem under key "4", because that entry becomes the selection the
    // screens work on.
    void open_store(const String& json) {
        gv->sharedMemoryDictionary[ps::STORE_KEY] = mx::JSON::parse(json).result;
        select_node(store()["4"]);
    }
    // Leaves store and selection as they are, so it also serves to open a screen again on the
    // state a test has built up.
    mx::Node* add_current(const char* scene_path) {
        scene = mx::test::add_scene(tree, scene_path);
        EXPECT_TRUE(scene);
        settle();
        return scene;
    }
    // The second idle covers whatever the two frames set off, which the first one came too early
    // for.
    void settle() {
        idle(20);
        tree.step_frames(2);
        idle(20);
    }
    // Gives null while another scene is up, which the first test uses as its wait condition. Both
    // screens are reached through their common base class.
    Scene_UI_ScreenProblemRows* rows(const char* node) {
        return dynamic_cast<Scene_UI_ScreenProblemRows*>(
            tree.get_root()->get_node(String("Scene/UserInterface/UserInterfaceCanvasLayer/") + node));
    }
    // Writes through the returned Dictionary reach the store; tests set problem()["ID"] this way.
    Dictionary problem() { return store()["4"].to_dictionary(); }
    // What the stand-in received since the reset: pages by name, operations by name.
    std::vector<String> received() {
        std::vector<String> out;
        // An entry with "sql" carries a JSON text, from which the operation is taken; any other
        // entry gives what follows the last slash of its path, so "/php/DB/x.php" would give
        // "x.php".
        for (const Dictionary& r : service().requests()) {
            if (r.has("sql")) out.push_back(mx::str(mx::JSON::parse(mx::str(r["sql"])).result.to_dictionary()["operation"]));
            else out.push_back(mx::str(r["path"]).substr(mx::str(r["path"]).rfind('/') + 1));
        }
        return out;
    }
};

// The choice of list depends on the problem: with no symptom marked the frequent ones are
// requested, with at least one marked the whole catalogue. The log is not reset in between, so the
// later check lists both requests.
TEST_F(ProblemRowsTest, FrequentSymptomsUntilOneIsMarkedThenAllByCategory) {
    // From the problem tree through the fade to the symptom screen.
    open_store(R"({"4": {"Key": "4", "Label": "Cold start", "Type": "Problem", "ID": "-1", "Symptoms": [], "Solutions": []}})");
    add_current(kProblems);
    // Puts a cache file in place so that marking a symptom has something to delete; only its
    // existence is checked.
    mx::FileAccess::write_file_atomic("user://Solutions.4.tree.json", String("{}"));
    pick("Symptoms(0)");
    // The scene changes after a fade, so the new screen has to be waited for before anything is
    // read from it.
    ASSERT_TRUE(mx::test::run_until(tree, [&] { return rows("ScreenSymptoms") != nullptr; }, 20));
    settle();
    EXPECT_EQ(received(), (std::vector<String>{"listFrequentSymptoms"}));
    Items shown = items();
    ASSERT_EQ(shown.size(), 13u);  // three categories, ten symptoms
    EXPECT_EQ(shown[0], "Engine");
    EXPECT_EQ(shown[1], "  Engine does not start");
    // The category of a row becomes the parent item and the metadata keeps the other values: id,
    // label and, in the frequent list, one more. Rows of the whole catalogue have only id and
    // label, as checked further down.
    EXPECT_EQ(item("Engine does not start")->get_metadata(0), (Array{"1", "Engine does not start", "4"}));
    EXPECT_FALSE(item("Fuses blow"));  // the eleventh
    auto file = mx::JSON::parse(mx::FileAccess::get_file_as_string("user://Symptoms.tree.json")).result.to_dictionary();
    // The "<json>" header is stored beside the categories but is not among the 13 items shown.
    EXPECT_EQ(file.keys(), (Array{"Engine", "Electrical", "Brakes", "<json>"}));

    // Marking deletes the solutions cache; nothing goes to the site.
    pick("Battery light on");
    rows("ScreenSymptoms")->_on_AddTreeItem_button_up();
    // The solution request is built from these ids, so a solution list cached for the old symptoms
    // no longer fits and its file has to go.
    EXPECT_EQ(problem()["Symptoms"], (Array{"2"}));
    EXPECT_FALSE(mx::FileAccess::file_exists("user://Solutions.4.tree.json"));
    rows("ScreenSymptoms")->_on_RefreshButton_button_up();
    settle();
    // One new entry only: marking sent nothing, and the refresh asked for the whole catalogue
    // because Symptoms now holds "2".
    EXPECT_EQ(received(), (std::vector<String>{"listFrequentSymptoms", "listAllSymptoms"}));
    EXPECT_EQ(items().size(), 17u);
    EXPECT_EQ(item("Grinding when braking")->get_metadata(0), (Array{"12", "Grinding when braking"}));
    // Details of the picked row.
    pick("Horn does not work");
    rows("ScreenSymptoms")->_on_ShowDetailsButton_button_up();
    EXPECT_EQ(alert(), "Symptom:\n14\nHorn does not work\n");

    // Back: the tree shows the new count.
    rows("ScreenSymptoms")->_on_Back_Button_button_up();
    settle();
    EXPECT_TRUE(item("Symptoms(1)"));
}

// Opens the solution screen three times: without symptoms, with two, and from the cache. The file
// name depends on the problem's key and not on its symptoms, so the test decides by deleting or
// keeping the file whether a request is made.
TEST_F(ProblemRowsTest, SolutionListCacheAndCsv) {
    // No symptoms: an empty SEARCH_ID, three values, labels as they are.
    open_for(kSolutions, "[]");
    auto log = service().requests();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(mx::str(log[0]["body"]), "OP=SEARCH&EXPORT_DATA=TRUE&SEARCH_ID=");
    EXPECT_TRUE(item("Charge the battery"));
    // The first 31 characters are the 11 of "1,Roadside,", the 18 of the label, the line break and
    // the "2" of the next row. The row ends right after its label, so there is no fourth value.
    EXPECT_EQ(mx::FileAccess::get_file_as_string("user://Solutions.4.tree.json.csv").substr(0, 31),
              "1,Roadside,Charge the battery\n2");

    // Two symptoms: four values, the fourth after each label; the CSV copy as it came.
    tree.get_root()->remove_child(scene);
    scene->free();
    ASSERT_TRUE(service().reset());
    // Without this the second opening would read the list cached by the first and send no request.
    gv->file_delete("user://Solutions.4.tree.json");
    open_for(kSolutions, R"(["1", "2"])");
    EXPECT_EQ(mx::str(service().requests()[0]["form"].to_dictionary()["SEARCH_ID"]), "1,2");
    // Items are grouped by category, so solution 6 moves up beside solution 1 under Roadside,
    // while the CSV keeps the order of the reply and the labels without the added number.
    EXPECT_EQ(items(), (Items{"Roadside", "  Charge the battery (2)", "  Tighten the battery clamps (1)", "Workshop",
                              "  Replace the battery (2)", "  Check the starter motor (1)"}));
    EXPECT_EQ(mx::FileAccess::get_file_as_string("user://Solutions.4.tree.json.csv"),
              "1,Roadside,Charge the battery,2\n2,Workshop,Replace the battery,2\n3,Workshop,Check the starter motor,1\n"
              "6,Roadside,Tighten the battery clamps,1\n");
    // Opened again: the cache, no request.
    tree.get_root()->remove_child(scene);
    scene->free();
    ASSERT_TRUE(service().reset());
    // Uses add_current() so that the store and the cache of the second opening stay; after the
    // reset an empty log means that nothing was asked.
    add_current(kSolutions);
    EXPECT_TRUE(service().requests().empty());
    EXPECT_TRUE(item("Replace the battery (2)"));
}

// Follows one problem from the ID "-1" to a row of its own on the site, and then through a change
// of its solutions.
TEST_F(ProblemRowsTest, TheFirstSolutionCreatesTheProblemThenReplacesItsLinks) {
    open_for(kSolutions, R"(["1", "2"])");
    // Clears the log of the request that filled the list, so received() begins with the sync.
    ASSERT_TRUE(service().reset());
    pick("Replace the battery (2)");
    rows("ScreenSolutions")->_on_AddTreeItem_button_up();
    settle();
    // The order matters: the problem is inserted, its new id is looked up by label, and only then
    // can the links be stored under that id.
    EXPECT_EQ(received(), (std::vector<String>{"viewProblemList.php", "getProblemIdByLabel", "replaceProblemSymptoms",
                                               "replaceProblemSolutions"}));
    // The label is the device id, an underscore and the problem's key, here "dev-ann" and "4".
    EXPECT_EQ(mx::str(service().requests()[0]["body"]), "OP=EDIT&BUTTONINSERT=TRUE&LABEL=dev-ann_4");
    const String id = mx::str(service().value("SELECT ID FROM PROBLEMS WHERE LABEL = 'dev-ann_4'"));
    EXPECT_EQ(id, "5");
    EXPECT_EQ(problem()["ID"], "5");
    EXPECT_EQ(service().query("SELECT FK_SYMPTOM FROM PROBLEMS_SYMPTOMS WHERE FK_PROBLEM = 5 ORDER BY ID"),
              (Array{Array{1.0}, Array{2.0}}));
    EXPECT_EQ(service().query("SELECT FK_SOLUTION FROM PROBLEMS_SOLUTIONS WHERE FK_PROBLEM = 5"), (Array{Array{2.0}}));
    // The id is in the file as well as in the store, so it is still known when the store is next
    // loaded.
    Dictionary written = mx::JSON::parse(mx::FileAccess::get_file_as_string("user://problems.json")).result.to_dictionary();
    EXPECT_EQ(written["4"].to_dictionary()["ID"], "5");

    // The next addition only replaces the links; a removal sends nothing.
    const size_t before = received().size();
    pick("Charge the battery (2)");
    rows("ScreenSolutions")->_on_AddTreeItem_button_up();
    // This solution is already in the problem's list from the first step, so the same button now
    // takes it out.
    pick("Replace the battery (2)");
    rows("ScreenSolutions")->_on_AddTreeItem_button_up();
    settle();
    // Only the entries after the first `before` ones belong to these two clicks: two for the
    // addition, none for the removal.
    std::vector<String> now = received();
    EXPECT_EQ(std::vector<String>(now.begin() + long(before), now.end()),
              (std::vector<String>{"replaceProblemSymptoms", "replaceProblemSolutions"}));
    EXPECT_EQ(problem()["Solutions"], (Array{"1"}));
    EXPECT_EQ(service().query("SELECT FK_SOLUTION FROM PROBLEMS_SOLUTIONS WHERE FK_PROBLEM = 5 ORDER BY ID"),
              (Array{Array{2.0}, Array{1.0}}));  // as it was sent with the addition
}

// The screen is freed while its sync is still waiting for replies. The sync is a node under net
// and not under the screen, so it can finish and write the id into the store.
TEST_F(ProblemRowsTest, ASyncEndsAfterTheScreenIsGone) {
    open_for(kSolutions, R"(["3"])");
    pick("Replace the brake pads (1)");
    rows("ScreenSolutions")->_on_AddTreeItem_button_up();
    tree.get_root()->remove_child(scene);
    scene->free();
    // The pointer is cleared because the scene it named has been freed.
    scene = nullptr;
    settle();
    EXPECT_EQ(problem()["ID"], "5");
    EXPECT_EQ(service().value("SELECT COUNT(*) FROM PROBLEMS_SOLUTIONS WHERE FK_PROBLEM = 5 AND FK_SOLUTION = 4").to_int(), 1);
    EXPECT_FALSE(net->get_node("ProblemSync"));  // gone once done
}

TEST_F(ProblemRowsTest, AnIdIsTakenOnlyAsAWholeNumberForTheOwnLabel) {
    open_for(kSolutions, R"(["3"])");
    struct Case {
        const char* body;
        const char* label;
        const char* id;
    };
    // In turn: digits followed by letters, a good number for another device's label, a table
    // without rows, and a whole number for the own label. Only the last changes the ID.
    const Case cases[] = {
        {"[*#*]12abc<BR>[*#*]", "dev-ann_4", "-1"},
        {"[*#*]7<BR>[*#*]", "dev-bob_4", "-1"},
        {"[*#*][*#*]", "dev-ann_4", "-1"},
        {"[*#*]3<BR>[*#*]", "dev-ann_4", "3"},
    };
    for (const Case& c : cases) {
        problem()["ID"] = "-1";
        // make() gives a sync that the test feeds by hand, so each reply body reaches the handler
        // exactly as written.
        ProblemSync* sync = ProblemSync::make(problem());
        ASSERT_TRUE(sync);
        testing::internal::CaptureStdout();
        sync->getData_Handler(Array{"GET_ID_PROBLEM", c.label,
                                    Dictionary{{"id", "1"}, {"result_code", 0}, {"response_body", c.body}}});
        String out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(problem()["ID"], String(c.id)) << c.body << " " << c.label;
        // The message is checked for the two refused ids; the empty table is left out of this
        // check.
        if (String(c.id) == "-1" && String(c.body) != "[*#*][*#*]") {
            EXPECT_NE(out.find("\"ID\" stays \"-1\""), String::npos) << out;
        }
        settle();
    }
    // Through a real sync: problem 3 is Cleo's, so its links are refused by the site.
    problem()["ID"] = "3";
    ASSERT_TRUE(service().reset());
    ProblemSync::start(problem());
    settle();
    // The problem's own list is empty here, so solution 2 is the link the reset database already
    // had.
    EXPECT_EQ(service().query("SELECT FK_SOLUTION FROM PROBLEMS_SOLUTIONS WHERE FK_PROBLEM = 3"), (Array{Array{2.0}}));
    auto log = service().requests();
    // Two requests and not four: with an ID already set, the insert and the lookup by label are
    // left out.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(mx::str(log[1]["reply"]), "Error: replaceProblemSolutions: the problem is not the caller's");
}

TEST_F(ProblemRowsTest, ShortRowsAreSkippedAndAReplyWithoutATableShowsNothing) {
    open_for(kSymptoms, "[]");
    auto* screen = rows("ScreenSymptoms");
    // Hands a reply straight to the screen's handler, with no request behind it.
    auto reply = [&](const char* body) {
        screen->getData_Handler(Array{"DATA_TO_DICTIONARY", "user://Symptoms.tree.json",
                                      Dictionary{{"id", "9"}, {"result_code", 0}, {"response_body", body}}});
    };
    testing::internal::CaptureStdout();
    reply("[*#*]1@#@Engine@#@Engine does not start<BR>2@#@Electrical<BR>[*#*]");
    String out = testing::internal::GetCapturedStdout();
    // The second row has only two values, so it is dropped whole and no empty "Electrical"
    // category appears.
    EXPECT_EQ(items(), (Items{"Engine", "  Engine does not start"}));
    EXPECT_NE(out.find("a reply row with fewer than three values skipped"), String::npos) << out;
    testing::internal::CaptureStdout();
    reply("Error: the service is down");
    out = testing::internal::GetCapturedStdout();
    // Without the [*#*] marks the text holds no table: the earlier items go, and the file is
    // rewritten with its header alone.
    EXPECT_TRUE(items().empty());
    EXPECT_NE(out.find("DATASET EMPTY:9 Error: the service is down"), String::npos) << out;
    EXPECT_EQ(mx::FileAccess::get_file_as_string("user://Symptoms.tree.json"),
              R"({"<json>":{"version":"1.0","encoding":"UTF-8","format_child":"ID_LABEL"}})");
}

TEST_F(ProblemRowsTest, FormValuesAreEncoded) {
    // A device id with the form's own characters still makes one label, and owns its links.
    gv->authenticatedUser->userId = "dev&x=1 %";
    open_for(kSolutions, R"(["1"])");
    pick("Charge the battery (1)");
    rows("ScreenSolutions")->_on_AddTreeItem_button_up();
    settle();
    // Sent unencoded, the & would end the label after "dev"; the full label in the table shows
    // that the value arrived in one piece.
    EXPECT_EQ(service().value("SELECT ID FROM PROBLEMS WHERE LABEL = 'dev&x=1 %_4'").to_int(), 5);
    EXPECT_EQ(problem()["ID"], "5");
    EXPECT_EQ(service().value("SELECT COUNT(*) FROM PROBLEMS_SOLUTIONS WHERE FK_PROBLEM = 5").to_int(), 1);
}

TEST_F(ProblemRowsTest, AClosedPortLogsTheFailureAndChangesNothing) {
    // Replaces the live site before the screen opens, as opening is what sends the request.
    setenv_site("http://127.0.0.1:" + std::to_string(mx::test::closed_port()));
    testing::internal::CaptureStdout();
    open_for(kSymptoms, "[]");
    String out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(") get or download FAILED for Network error"), String::npos) << out;
    EXPECT_FALSE(gv->NETWORK_ACTIVE);
}

}  // namespace
