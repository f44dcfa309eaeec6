// The shared-scenario list against the local stand-in, as the fixture's Ann: the labels and
// icons of the title's rows, download to "customMap_<keyname>_<ID>.xml", play, unlike and like
// (their rows checked in the database), Show mine and Show all, a message to the author, the
// owner's delete (the row, then the file), another installation's delete and unlike leaving
// every row and the file alone, Edit with a draft (Yes and No), downloads refused (an entity
// declaration, a record id that is not a number) and a closed port.
#include <gtest/gtest.h>

#include <filesystem>

#include "src/AppGames/Bellatrox/UI_Screen_ListBattlesUserCustomized.h"
#include "tests/scenes/AppGames/BellatroxVetera/SharedScenarioFixture.h"

namespace ui_test {
namespace {

using mx::Array;
using mx::Node;
using mx::String;
using mx::Variant;
using Screen = UI_Screen_ListBattlesUserCustomized;

class SharedListTest : public SharedScenarioTest {
protected:
    // A void function because the ASSERT macros return from the function they stand in; the
    // pointers set here serve all the other helpers.
    void open_list() {
        scene_ = open(SHARED_SCENE);
        ASSERT_TRUE(scene_);
        screen_ = scene_->get_node_as<Screen>(UI + "UI_Screen_ListBattlesUserCustomized");
        list_ = scene_->get_node_as<List>(UI + "HSeparator/Middle/ListContainer_Panel");
        ASSERT_TRUE(screen_ && list_);
    }
    // Turns the Variants into plain strings, so that one comparison covers the texts, their number
    // and their order.
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (const Variant& l : list_->ItemListLabels) out.push_back(mx::str(l));
        return out;
    }
    // Searches the name column of the row values, not the label, because the label changes with
    // the likes. Gives the first match, or -1 when no row has the name; a row too short for the
    // column counts as an empty name.
    int row_of(const String& name) const {
        for (int i = 0; i < list_->ItemListValues.size(); ++i)
            if (mx::str(list_->ItemListValues[i].to_array().get(Screen::COL_NAME, "")) == name) return i;
        return -1;
    }
    // Looks the row up afresh at each call, so it stays right after the list was reloaded or
    // filtered. The assertion stops here with the name, before -1 could be passed on as an index.
    void select(const String& name) {
        const int i = row_of(name);
        ASSERT_GE(i, 0) << name;
        list_->setSelectedItemIndex(i);
    }
    // Uses the result of row_of() as an index without a check, so the name must be in the list.
    Variant icon_of(const String& name) const { return list_->ItemListIcons[row_of(name)]; }
    // The list's child nodes hold the icon textures; tests compare the texture objects for
    // identity, not their pixels.
    Variant holder(const char* name) const { return list_->get_node(name)->get("texture"); }
    // For queries that give a single number; it reads the service's own database, so it shows what
    // was stored rather than what the screen claims.
    int64_t count(const std::string& sql) { return service().value(sql).to_int(); }
    void press(const char* name) { press_button(scene_, name); }
    // The base's name must be qualified: this one-argument function hides the base's two-argument
    // one, and an unqualified call would not find it.
    bool shown(const char* name) const { return SharedScenarioTest::shown(scene_, name); }
    Node* scene_ = nullptr;
    Screen* screen_ = nullptr;
    List* list_ = nullptr;
};

TEST_F(SharedListTest, LabelsDownloadPlayLikeUnlikeMineAllAndAMessageToTheAuthor) {
    open_list();
    EXPECT_EQ(labels(), (std::vector<std::string>{"Vallis v.1.0 by  (20261219)", "Collis v.1.1 by Ann (20261218) tot likes 1",
                                                  "Vada v.1.0 by Bob (20261215) tot likes 2 (I like it)"}));
    // A record without a user gets the text "Unknown" as its author id; the message to the author
    // further down shows it again.
    EXPECT_EQ(mx::str(list_->ItemListValues[row_of("Vallis")].to_array()[Screen::COL_AUTHOR_ID]), "Unknown");
    EXPECT_EQ(list_->ItemListValues[0].to_array().size(), 11) << "the list keeps its columns";
    // The icon depends on the local file first: Vada is liked by Ann, yet shows the empty icon
    // until it is downloaded. After that it is IconLike, or IconDownload once the like is taken
    // back.
    for (const char* n : {"Vallis", "Collis", "Vada"}) EXPECT_EQ(icon_of(n).to_object(), holder("IconEmpty").to_object()) << n;

    // Bob's Vada, liked by Ann, not downloaded: Download only; no Delete for another's record.
    select("Vada");
    EXPECT_TRUE(shown("Download_Button"));
    // Joined with ||, so a single visible button among the four fails the check. "Disike_Button"
    // is the node's name in the scene and has to be spelled that way here.
    EXPECT_FALSE(shown("NewGame_Button") || shown("Like_Button") || shown("Disike_Button") || shown("Delete_Button"));
    press("Download_Button");
    // Vada is record 1, as the query below shows, hence the ending "_1".
    const std::string file = "customMap_BellatroxVetera_1.xml";
    ASSERT_TRUE(user_file_exists(file));
    const String dump = mx::str(service().value("SELECT STATUS_DUMP FROM SWD_USERCUSTOMSCENARIO WHERE ID = 1"));
    // The database holds the text in escaped form and the file must hold the restored one,
    // compared character by character.
    EXPECT_EQ(mx::test::read_file(user_file(file)), Lib_network_DataLayer::restoreStringSpecialChars(dump));
    EXPECT_EQ(gv_->gameSession_scenarioName, "Vada") << "the download is loaded";
    // The description carries an apostrophe, double quotes, a percent sign and an underscore, so
    // it shows that such characters survive the way from the database into the loaded scenario.
    EXPECT_EQ(mx::str(content()["mapDescription_obj"]), "Bob's ford: 100% \"wet\" feet_first.");
    EXPECT_TRUE(shown("NewGame_Button") && shown("Disike_Button") && shown("Msg_Button"));
    EXPECT_FALSE(shown("Download_Button") || shown("Like_Button"));
    EXPECT_EQ(icon_of("Vada").to_object(), holder("IconLike").to_object());

    // Unlike, then like again: Ann's rows in the likes table.
    press("Disike_Button");
    EXPECT_EQ(count("SELECT COUNT(*) FROM SWD_USERLIKES WHERE LIKEOBJID = 1 AND IDENTIFIER = 'dev-ann'"), 0);
    EXPECT_EQ(labels()[row_of("Vada")], "Vada v.1.0 by Bob (20261215) tot likes 1");
    // The buttons follow the selected row, so the row is selected again before they are read.
    select("Vada");
    EXPECT_TRUE(shown("Like_Button"));
    EXPECT_EQ(icon_of("Vada").to_object(), holder("IconDownload").to_object());
    press("Like_Button");
    // Exactly one row: the second like neither doubles the entry nor leaves out the table it
    // belongs to.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SWD_USERLIKES WHERE LIKEOBJID = 1 AND IDENTIFIER = 'dev-ann' "
                    "AND LIKETABLE = 'SWD_USERCUSTOMSCENARIO'"),
              1);
    EXPECT_EQ(labels()[row_of("Vada")], "Vada v.1.0 by Bob (20261215) tot likes 2 (I like it)");

    // A message to the author, then to an author without a user record.
    select("Vada");
    press("Msg_Button");
    Node* writer = scene_->get_node(UI + "AppMessage_Write");
    ASSERT_TRUE(writer->get("visible").to_bool());
    // The recipient is written as the name followed by the user id in brackets; the same 2 is
    // expected as FK_USERS_TO below.
    EXPECT_EQ(mx::str(writer->get_node("UserInterface/InputBoxContainer_To")->get("text")), "Bob(2)");
    writer->get_node("UserInterface/InputBoxContainer_Subject")->set("text", String("Your ford"));
    writer->call("_on_Send_Button_button_up");
    // The message goes through the service, so the pending request has to finish before the
    // database is queried.
    settle();
    EXPECT_EQ(count("SELECT COUNT(*) FROM GM_MESSAGES WHERE FK_USERS_FROM = 1 AND FK_USERS_TO = 2 AND LABEL = 'Your ford'"), 1);
    select("Vallis");
    writer->set("visible", false);
    EXPECT_FALSE(shown("Msg_Button")) << "not downloaded";
    // The handler is called directly because the button is hidden for a record that is not
    // downloaded. With an empty name and the id "Unknown" the recipient becomes "(Unknown)".
    screen_->_on_Msg_Button_button_up();
    EXPECT_EQ(mx::str(writer->get_node("UserInterface/InputBoxContainer_To")->get("text")), "(Unknown)");
    writer->set("visible", false);

    // Mine, then all again.
    press("ShowMine_Button");
    // Only Collis has Ann as its author. The two buttons take turns: Show all is visible while the
    // list is filtered, Show mine while it is not.
    EXPECT_EQ(labels(), (std::vector<std::string>{"Collis v.1.1 by Ann (20261218) tot likes 1"}));
    EXPECT_FALSE(shown("ShowMine_Button"));
    EXPECT_TRUE(shown("ShowAll_Button"));
    press("ShowAll_Button");
    EXPECT_EQ(labels().size(), 3u);
    EXPECT_TRUE(shown("ShowMine_Button"));
    EXPECT_FALSE(shown("ShowAll_Button"));

    // Play the downloaded scenario.
    select("Vada");
    click(button(scene_, "NewGame_Button")->get_node("TextureButton"));
    EXPECT_FALSE(gv_->editorMode);
    // The save file is named after the scenario, here "Vada", and is already set at the click,
    // before the battle scene replaces the list.
    EXPECT_EQ(gv_->GAME_SAVE_PATH, "user://save_Vada.json");
    // The scene change needs time to run; until then current_scene is not the battle.
    run_ms(800);
    Node* battle = gv_->current_scene.get();
    ASSERT_TRUE(battle && battle->get_filename() == BATTLE_SCENE);
    EXPECT_EQ(gv_->gameSession_scenarioName, "Vada");
    ASSERT_TRUE(gv_->unitArmyNodeContainer.get());
    EXPECT_TRUE(gv_->unitArmyNodeContainer.get()->get_node("Vercingetorix")) << "the downloaded battle's units";
    // Four units, with Vercingetorix among them, show that the battle was built from the
    // downloaded file.
    EXPECT_EQ(gv_->unitArmyNodeContainer.get()->get_child_count(), 4);
}

// Three attempts to delete in turn: the right user id with another secret, another user's id with
// Ann's secret, and at last the matching pair. Only the last may change the database, so the
// counts taken before serve as the measure.
TEST_F(SharedListTest, OnlyTheOwnersInstallationDeletesAndUnlikesAndTheFileGoesAfterTheService) {
    open_list();
    select("Collis");
    EXPECT_TRUE(shown("Delete_Button")) << "Ann's own record";
    // The download comes first so that there is a local file whose fate can be followed through
    // the refusals.
    press("Download_Button");
    const std::string file = "customMap_BellatroxVetera_2.xml";
    ASSERT_TRUE(user_file_exists(file));

    // The same user id from another installation (another secret): nothing changes.
    be_installation("");
    const int64_t records = count("SELECT COUNT(*) FROM SWD_USERCUSTOMSCENARIO");
    const int64_t likes = count("SELECT COUNT(*) FROM SWD_USERLIKES");
    select("Collis");
    press("Delete_Button");
    // The alert puts "Network save error:" and a line break before the service's reply and shows
    // the reply unchanged.
    EXPECT_EQ(alert_text(), "Network save error:\nError: SHARED_SCENARIO_DELETE: the scenario is not the caller's");
    EXPECT_TRUE(user_file_exists(file)) << "the local file stays when the service refuses";
    // The new installation's secret: made at its first use, kept for the user only, nowhere else.
    const std::string made = mx::test::read_file(user_file("sharedscenario.secret"));
    EXPECT_EQ(made.size(), 24u);
    EXPECT_NE(made, ANN_SECRET);
    // The mask keeps the nine read, write and execute bits; what is left must be exactly owner
    // read and write, that is 0600 in octal.
    EXPECT_EQ(std::filesystem::status(user_file("sharedscenario.secret")).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Saving the settings makes sure that config.cfg is written after the secret exists; otherwise
    // the search below would prove nothing.
    gv_->save_settings();
    EXPECT_EQ(mx::test::read_file(user_file("config.cfg")).find(made), std::string::npos);
    select("Vada");
    // Unlike is offered for a downloaded record, so Vada is downloaded before its like can be
    // tried.
    press("Download_Button");
    select("Vada");
    press("Disike_Button");
    EXPECT_EQ(alert_text(), "Network save error:\nError: SHARED_SCENARIO_UNLIKE: the like is not the caller's");
    EXPECT_EQ(count("SELECT COUNT(*) FROM SWD_USERCUSTOMSCENARIO"), records);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SWD_USERLIKES"), likes);
    // Nor does a request naming another user's record with the caller's own secret.
    be_installation(ANN_SECRET);
    // Sent past the screen, which offers no Delete for another user's record. There is no
    // callback, so the answer is read from the service's log of requests, where this one is the
    // last after settle().
    net_->getOperation("SHARED_SCENARIO_DELETE", Array{"1", "", "dev-bob", ANN_SECRET}, nullptr, "", Array());
    settle();
    EXPECT_EQ(mx::str(service().requests().back()["reply"]), "Error: SHARED_SCENARIO_DELETE: the scenario is not the caller's");
    EXPECT_EQ(count("SELECT COUNT(*) FROM SWD_USERCUSTOMSCENARIO"), records);

    // The owner's installation: the row goes, then the file; the list no longer shows it.
    select("Collis");
    press("Delete_Button");
    EXPECT_EQ(count("SELECT COUNT(*) FROM SWD_USERCUSTOMSCENARIO WHERE ID = 2"), 0);
    EXPECT_FALSE(user_file_exists(file));
    EXPECT_EQ(row_of("Collis"), -1);
    // Collis had one like, yet the total stays the same: deleting the record takes no row out of
    // the likes table here.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SWD_USERLIKES"), likes) << "no like of Ann's was named";
}

// The download is named by its record id and the draft by the scenario's name, "editor_Vada.xml".
// Edit looks for the draft first and asks only when there is one; the answer 1 means Yes and 0
// means No.
TEST_F(SharedListTest, EditAsksAboutADraftAndActsOnTheAnswer) {
    open_list();
    select("Vada");
    press("Download_Button");
    // No draft: the editor opens on the download.
    click(button(scene_, "Edit_Button")->get_node("TextureButton"));
    EXPECT_TRUE(gv_->editorMode);
    EXPECT_EQ(gv_->scene_path_to_load, BATTLE_SCENE);
    run_ms(800);
    gv_->goback_scene_deferred(true);
    frames(2);
    // The same scene object comes back, not a new one, so screen_ and list_ stay valid for the
    // rest of the test.
    ASSERT_EQ(gv_->current_scene.get(), scene_);

    // A draft of that name: the question, then Yes edits the draft, No the download.
    std::string draft = mx::test::read_file(user_file("customMap_BellatroxVetera_1.xml"));
    // "Bob's ford" is 10 characters long. Only these words change, so the start of the description
    // tells later which of the two files was loaded.
    draft.replace(draft.find("Bob's ford"), 10, "My draft");
    mx::test::write_file(user_file("editor_Vada.xml"), draft);
    select("Vada");
    // Cleared because the first Edit set it to the battle scene; otherwise the check that nothing
    // happens before the answer could read the old value.
    gv_->scene_path_to_load = "";
    click(button(scene_, "Edit_Button")->get_node("TextureButton"));
    Node* box = scene_->get_node(UI + "InputMsgBox_YesNo");
    EXPECT_TRUE(box->get("visible").to_bool());
    EXPECT_NE(mx::str(box->get_node("Label")->get("text")).find(Screen::DRAFT_QUESTION), std::string::npos);
    EXPECT_EQ(gv_->scene_path_to_load, "") << "nothing else happens before the answer";
    screen_->_on_InputMsgBox_YesNo__on_InputSelected(1);
    EXPECT_EQ(mx::str(content()["mapDescription_obj"]).substr(0, 8), "My draft");
    EXPECT_TRUE(gv_->editorMode);
    run_ms(800);
    gv_->goback_scene_deferred(true);
    frames(2);
    select("Vada");
    screen_->_on_Edit_Button_button_up();
    // The second Edit asks again, and No loads the download over the draft that the first answer
    // had loaded.
    screen_->_on_InputMsgBox_YesNo__on_InputSelected(0);
    EXPECT_EQ(mx::str(content()["mapDescription_obj"]).substr(0, 10), "Bob's ford");
    EXPECT_EQ(gv_->scene_path_to_load, BATTLE_SCENE);
}

TEST_F(SharedListTest, RefusedDownloadsWriteNothingAndAClosedPortShowsTheOfflineMessage) {
    // Record 3 is Vallis. The text is stored in the escaped form the service uses, so the refusal
    // comes from the entity declaration and not from a text that cannot be restored.
    service().query("UPDATE SWD_USERCUSTOMSCENARIO SET STATUS_DUMP = "
                    "'<?xml version=@01@1.0@01@?><!DOCTYPE Content [<!ENTITY a @01@aaaa@01@>]><Content>&a;</Content>' "
                    "WHERE ID = 3");
    open_list();
    {
        Capture said;
        select("Vallis");
        press("Download_Button");
        const std::string out = said.take();
        // Exactly one line for a refusal; the scope around it ends the capture before the later
        // checks.
        EXPECT_EQ(count_of(out, "the download of record 3 is refused"), 1) << out;
    }
    EXPECT_FALSE(user_file_exists("customMap_BellatroxVetera_3.xml"));
    // With no file written, the record still counts as not downloaded and Download stays on offer.
    EXPECT_TRUE(shown("Download_Button"));

    // A reply whose record id is no number (a path, here) writes no file.
    const Variant tables[] = {
        Variant("[*#*]../../x@#@dev-bob@#@x@#@20261215@#@<Content/><BR>[*#*]"),
        Variant("[*#*]7@#@dev-bob@#@x@#@20261215@#@not xml at all<BR>[*#*]"),
        Variant("<html>Internal error</html>"),
    };
    // Hands the bodies straight to the handler as if the service had sent them: a path in place of
    // the id, a numeric id with text that is no XML, and a page without any table. Each may give
    // one line at most, and a silent refusal also passes.
    for (const Variant& body : tables) {
        Capture said;
        screen_->getData_HttpHandler(Array{"GET_DATA", mx::Dictionary{{"id", 1}, {"result_code", 0}, {"response_body", body}}});
        const std::string out = said.take();
        EXPECT_LE(count_of(out, "UI_Screen_ListBattlesUserCustomized: "), 1) << out;
    }
    // Looks for the common start of the names instead of one file, since the bodies carry
    // different ids.
    for (const auto& e : std::filesystem::directory_iterator(user_))
        EXPECT_EQ(e.path().filename().string().find("customMap"), std::string::npos) << e.path();

    // A reply without "Executed successfully" changes nothing and says so.
    screen_->getData_HttpHandler(Array{"UPDATE", "user://keep.xml", mx::Dictionary{{"id", 2}, {"result_code", 0},
                                                                                    {"response_body", "<html>cut"}}});
    EXPECT_EQ(alert_text(), "Network save error:\n<html>cut");

    // A closed port: the order fails, the offline message shows, nothing hangs.
    gv_->NETWORK_REQUIRED = true;
    gv_->toolbar = screen_;
    // The port comes from closed_port() on the local machine, so the failed connection needs no
    // outside network.
    gv_->TECH_WEBSITE = "http://127.0.0.1:" + std::to_string(mx::test::closed_port());
    select("Vada");
    press("Download_Button");
    // The failed order switches this flag off, and the Delete below depends on it being off.
    EXPECT_FALSE(gv_->NETWORK_ACTIVE);
    EXPECT_EQ(alert_text(), "The game requires an internet connection");
    // While inactive, the orders send nothing and keep the local file.
    mx::test::write_file(user_file("customMap_BellatroxVetera_2.xml"), "<Content/>");
    select("Collis");
    screen_->_on_Delete_Button_button_up();
    EXPECT_TRUE(settle(5));
    EXPECT_TRUE(user_file_exists("customMap_BellatroxVetera_2.xml"));
}

TEST_F(SharedListTest, NamesAndPicturesFromADownloadBuildNoPathOutsideTheirFolders) {
    const String xml = "<?xml version=\"1.0\"?>\n<Content name=\"../../escape\" backGroundImage=\"../BellatroxAquilon/Austerlitz.png\" "
                       "rows=\"8\" cols=\"10\"><MapDescription>x</MapDescription></Content>\n";
    // The text holds quotes, so it is escaped before it goes into the SQL literal; that is also
    // the form in which the records are stored.
    service().query("UPDATE SWD_USERCUSTOMSCENARIO SET STATUS_DUMP = '" +
                    std::string(Lib_network_DataLayer::cleanStringSpecialChars(xml)) + "' WHERE ID = 3");
    open_list();
    select("Vallis");
    press("Download_Button");
    // The download is stored all the same, because its file is named by the record id 3 and not by
    // the name inside the scenario.
    ASSERT_TRUE(user_file_exists("customMap_BellatroxVetera_3.xml"));
    // The name is kept as it stands in the session; it is refused later, at the point where a path
    // would be built from it.
    EXPECT_EQ(gv_->gameSession_scenarioName, "../../escape");
    EXPECT_FALSE(content().has("backGroundImage_obj")) << "the picture is no plain name in the title's folder";
    // Remembered before both buttons, since neither may replace it with a path made from
    // "../../escape".
    const String save = gv_->GAME_SAVE_PATH;
    Capture said;
    screen_->_on_NewGame_Button_button_up();
    screen_->_on_Edit_Button_button_up();
    const std::string out = said.take();
    EXPECT_EQ(count_of(out, "cannot name a save file"), 1) << out;
    EXPECT_EQ(count_of(out, "cannot name an editor file"), 1) << out;
    EXPECT_EQ(gv_->GAME_SAVE_PATH, save);
    EXPECT_FALSE(gv_->editorMode);
}

// Sends the orders without the list screen and without open_list(), whose own requests would add
// to the service's log and shift the replies against the cases.
TEST_F(SharedListTest, TheServiceRefusesWhatIsNoEscapedScenarioOrLacksTheSecret) {
    struct Case {
        const char* operation;
        Array values;
        const char* reply;
    };
    const String ok = Lib_network_DataLayer::cleanStringSpecialChars("<Content name=\"a_b\"/>");
    const String secret = ANN_SECRET;
    // The last case is the accepted one; each refused publish differs from it in one respect.
    // "<Map/>" has no character that needs escaping, so it passes the first check and reaches the
    // one for the root. The secret is the last value of every order.
    const Case cases[] = {
        {"SHARED_SCENARIO_PUBLISH", Array{"a", "<Content name=\"a\"/>", "Motorix", "1", "d", "dev-ann", secret},
         "Error: SHARED_SCENARIO_PUBLISH: the scenario text is not escaped"},
        {"SHARED_SCENARIO_PUBLISH",
         Array{"a", Lib_network_DataLayer::cleanStringSpecialChars("<!DOCTYPE x [<!ENTITY e \"e\">]><Content/>"), "Motorix",
               "1", "d", "dev-ann", secret},
         "Error: SHARED_SCENARIO_PUBLISH: the scenario holds a document type or entity declaration"},
        {"SHARED_SCENARIO_PUBLISH", Array{"a", "<Map/>", "Motorix", "1", "d", "dev-ann", secret},
         "Error: SHARED_SCENARIO_PUBLISH: the scenario's root is not Content"},
        {"SHARED_SCENARIO_PUBLISH", Array{"a<BR>9@#@dev-bob", ok, "Motorix", "1", "d", "dev-ann", secret},
         "Error: SHARED_SCENARIO_PUBLISH: a text holds the reply table's separators"},
        {"SHARED_SCENARIO_PUBLISH", Array{"a", ok, "Motorix", "1", "d", "dev-ann", ""},
         "Error: SHARED_SCENARIO_PUBLISH: the installation's secret is missing"},
        {"SHARED_SCENARIO_LIKE", Array{"99", "dev-ann", secret}, "Error: SHARED_SCENARIO_LIKE: no such scenario"},
        {"SHARED_SCENARIO_DELETE", Array{"1 OR 1=1", "", "dev-bob", "bob-installation-secret-0002"},
         "Error: SHARED_SCENARIO_DELETE a value is not a whole number"},
        {"SHARED_SCENARIO_PUBLISH", Array{"a", ok, "Motorix", "1", "d", "dev-ann", secret}, "Executed successfully"},
    };
    for (const Case& c : cases) net_->getOperation(c.operation, c.values, nullptr, "", Array());
    ASSERT_TRUE(settle());
    const std::vector<mx::Dictionary> got = service().requests();
    // The sizes must agree before the loop, because the replies are matched with the cases by
    // their position.
    ASSERT_EQ(got.size(), std::size(cases));
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(mx::str(got[i]["reply"]), cases[i].reply) << i;
    // The one accepted publish brings the records from 4 to 5.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SWD_USERCUSTOMSCENARIO"), 5) << "only the last one stored";
    EXPECT_EQ(count("SELECT COUNT(*) FROM SWD_USERLIKES"), 3);
}

}  // namespace
}  // namespace ui_test
