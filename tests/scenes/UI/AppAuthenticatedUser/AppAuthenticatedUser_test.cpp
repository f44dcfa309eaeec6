// The account badge and panels against the local web service: the user-row chain (known,
// new and id-0 devices, a service that never keeps the row), the friends manager's and the
// friends view's reads and writes with the owner's condition, the search, and the settings
// panel's rename; the database is checked after each write.
#include "scenes/UI/AppAuthenticatedUser/AppAuthenticatedUser.h"

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/io/ConfigFile.h"
#include "engine/io/FileAccess.h"
#include "engine/render/Texture.h"
#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "engine/ui/TextureRect.h"
#include "scenes/UI/AppAuthenticatedUser/AppAuthenticatedUser_Friends.h"
#include "scenes/UI/AppAuthenticatedUser/AppAuthenticatedUser_FriendsView.h"
#include "scenes/UI/AppAuthenticatedUser/AppAuthenticatedUser_SearchFriend.h"
#include "scenes/UI/AppAuthenticatedUser/AppAuthenticatedUser_Settings.h"
#include "scenes/UI/Counter/Counter.h"
#include "scenes/UI/Grid/Grid.h"
#include "scenes/UI/List/List.h"
#include "src/lib/Lib_network_DataLayer.h"
#include "tests/support/ServiceTree.h"

using mx::Array;
using mx::String;
using mx::Variant;

namespace {

// Fixture for the badge and its panels. They share one user record, gv->authenticatedUser, and
// send their SQL through the queue in net to a local service. A test therefore triggers an action,
// calls settle() to let the requests and their answers run out, and only then looks at the record,
// the widgets or the database. Ann is user 1, Bob 2 and Finn 6; friendship row 2 is Cleo's request
// to Ann, row 4 joins Dan and Eve.
class AccountTest : public testing::Test, protected mx::test::ServiceTree {
protected:
    void SetUp() override {
        add_service_tree();
        // Device id, database id and name of the current user. An empty database id, as used
        // further down, means that the row is not known yet.
        be_user("dev-ann", "1", "Ann");
    }
    // Instances a scene and puts it under ui, which then owns it; tests do not free the result.
    // The answer is null if the scene's root is not a T.
    template <class T>
    T* load(const String& path) {
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>(path);
        // EXPECT rather than ASSERT, because an ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(packed) << path;
        mx::Node* n = packed ? packed->instance() : nullptr;
        if (n) ui->add_child(n);
        return dynamic_cast<T*>(n);
    }
    AppAuthenticatedUser* badge() {
        auto* b = load<AppAuthenticatedUser>("scenes/UI/AppAuthenticatedUser/AppAuthenticatedUser");
        // The badge works on the global record itself, so what it reads from the service can be
        // checked through gv.
        b->authenticatedUser = gv->authenticatedUser;
        return b;
    }
    static Array labels(mx::Node* panel, const char* list) {
        // A name that is not a List in the panel gives an empty Array.
        auto* l = dynamic_cast<List*>(panel->get_node(String("UserInterface/") + list));
        return l ? l->ItemListLabels : Array();
    }
    // The number a counter widget of the badge shows.
    static String counter(mx::Node* badge, const String& path) {
        auto* c = dynamic_cast<Counter*>(badge->get_node(path));
        // A wrong path is recorded as a failure here and the function still returns, with an empty
        // string.
        EXPECT_TRUE(c) << path << " is not a counter";
        mx::Node* n = c ? c->get_node("Background/Number") : nullptr;
        return n ? mx::str(n->get("text")) : String();
    }
    // Text columns hold special characters in a coded form; this turns a stored value back into
    // what the user typed.
    static String plain(const Variant& v) { return Lib_network_DataLayer::restoreStringSpecialChars(mx::str(v)); }
};

// Follows the chain of look up, insert and look up again for two devices: one without a row and
// one whose row has id 0.
TEST_F(AccountTest, BadgeFindsInsertsOrReplacesTheDevicesRow) {
    // A device the service does not know yet: one row is inserted, then found.
    be_user("dev-new", "", "Zed");
    AppAuthenticatedUser* b = badge();
    // Only starts the chain. Each later request depends on the answer before it, so the database
    // is read after settle().
    b->syncDataFromNetworkDB();
    ASSERT_TRUE(settle());
    Array rows = service().query("SELECT ID, NAME FROM SWD_USER WHERE IDENTIFIER = 'dev-new'");
    ASSERT_EQ(rows.size(), 1);
    // The id the service gave the new row has come back into the record.
    EXPECT_EQ(mx::str(gv->authenticatedUser->userIdDB), mx::str(rows[0].to_array()[0].to_int()));
    EXPECT_EQ(plain(rows[0].to_array()[1]), "Zed");

    // A row with the invalid id 0 is deleted and a new one inserted.
    be_user("dev-zero", "", "Nobody");
    b->syncDataFromNetworkDB();
    ASSERT_TRUE(settle());
    rows = service().query("SELECT ID FROM SWD_USER WHERE IDENTIFIER = 'dev-zero'");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_GT(rows[0].to_array()[0].to_int(), 13);
    // The old row is gone, not merely joined by a second one.
    EXPECT_EQ(service().value("SELECT COUNT(*) FROM SWD_USER WHERE ID = 0").to_int(), 0);
    EXPECT_TRUE(b->is_visible());
}

// First lets the figures come from the service, then sets them by hand, to check both the reading
// and the display.
TEST_F(AccountTest, BadgeTakesTheStatisticsOfTheRankingPage) {
    AppAuthenticatedUser* b = badge();
    // A level is 5000 points, rounded down: 4999 is still level 0, 5000 is level 1 and 12345 is
    // level 2.
    for (auto [points, level] : {std::pair{4999, 0}, {5000, 1}, {12345, 2}}) {
        service().query("UPDATE SWD_USER_STATS SET POINTS = " + std::to_string(points) + " WHERE ID = 1");
        b->syncDataFromNetworkDB();
        ASSERT_TRUE(settle());
        EXPECT_EQ(gv->authenticatedUser->experience.to_int(), level) << points;
        EXPECT_EQ(counter(b, "CounterContainer/LivCounter"), "Liv." + std::to_string(level));
    }
    // Two games, one of them lost: one won.
    EXPECT_EQ(counter(b, "Counter2mdRowContainer/GameCompletedCounter"), "1");
    // A record of its own: each statistic on its counter widget.
    AuthenticatedUser* u = gv->authenticatedUser;
    u->experience = 3;
    u->money = 250;
    u->gameRecords = 4;
    u->gameCompleted = 7;
    u->gameLost = 3;
    u->friendsNum = 2;
    // update() shows the record as it stands, so the values set by hand reach the counters without
    // a sync.
    b->update();
    for (auto [path, shown] : {std::pair{"CounterContainer/LivCounter", "Liv.3"}, {"CounterContainer/MoneyCounter", "250"},
                               {"CounterContainer/RankCounter", "4"}, {"Counter2mdRowContainer/GameCompletedCounter", "4"},
                               {"Counter2mdRowContainer/FriendsCounter", "2"}})
        EXPECT_EQ(counter(b, path), shown) << path;
    // An empty name is replaced on the label by a prompt.
    gv->authenticatedUser->userLogin = "";
    b->update();
    EXPECT_EQ(mx::str(b->get_node("Label")->get("text")), "Type user name");
}

// Checks that the chain of insert and look up is bounded when the inserted row can never be found
// again.
TEST_F(AccountTest, BadgeGivesUpOnAServiceThatNeverKeepsTheRow) {
    // Deletes each user row as soon as it is inserted: the insert itself succeeds, but the look-up
    // after it finds nothing.
    service().query("CREATE TRIGGER lose_users AFTER INSERT ON SWD_USER BEGIN DELETE FROM SWD_USER WHERE ID = NEW.ID; END");
    be_user("dev-lost", "", "Lost");
    AppAuthenticatedUser* b = badge();
    // Capturing starts before the sync, so that the message printed when the chain gives up is
    // caught.
    testing::internal::CaptureStdout();
    b->syncDataFromNetworkDB();
    ASSERT_TRUE(settle());  // the queue goes idle: the chain ends
    String out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(b->insertAttempts, AppAuthenticatedUser::MAX_INSERT_ATTEMPTS);
    EXPECT_NE(out.find("no user row after 3 attempts: giving up"), String::npos) << out;
    EXPECT_FALSE(b->is_visible());  // the offline state
    int inserts = 0;
    // rfind with position 0 matches only at the start of the text, so a statement that merely
    // contains INSERT is not counted. The comparison adds 0 or 1.
    for (const auto& r : service().requests()) inserts += mx::str(r.get("sql", "")).rfind("INSERT", 0) == 0;
    EXPECT_EQ(inserts, 3);
}

// A badge can also show somebody else's record, and must then act as a plain display.
TEST_F(AccountTest, BadgeOfAFriendSendsNothingAndHidesTheIcons) {
    AppAuthenticatedUser* b = badge();
    // Switched on first, so that finding it hidden later is the work of update().
    b->get_node("Container/IconMessageNotify")->set("visible", true);
    // A record apart from the global one: that difference is what makes this the badge of a
    // friend.
    auto* other = new AuthenticatedUser();
    other->userId = "dev-bob";
    other->userIdDB = "2";
    other->userLogin = "Bob";
    b->authenticatedUser = other;
    b->update();
    // Nothing has even been queued, so there is no need to settle.
    EXPECT_TRUE(net->queue.empty());
    EXPECT_FALSE(b->get_node("Container/IconMessageNotify")->get("visible").to_bool());
    EXPECT_EQ(mx::str(b->get_node("Label")->get("text")), "Bob");
    // The record was never put in the tree, so the test has to release it.
    other->free();
}

// Takes the friends manager through accepting and removing. Between the normal steps it aims both
// actions at a row that is not Ann's, to show that the database condition and not just the list
// protects it.
TEST_F(AccountTest, ManagerAcceptsDeclinesAndRemovesOnlyTheUsersOwnRows) {
    auto* m = load<AppAuthenticatedUser_Friends>("scenes/UI/AppAuthenticatedUser/AppAuthenticatedUser_Friends");
    m->show();
    ASSERT_TRUE(settle());
    EXPECT_EQ(labels(m, "ListContainer_Requests"), (Array{"Cleo"}));
    EXPECT_EQ(labels(m, "ListContainer_Friends"), (Array{"Bob"}));
    // Runs parallel to the friend labels: entry i is the user id of the friend shown at i.
    EXPECT_EQ(m->listContainerFriends_USER_DB_ID, (Array{"2"}));

    // Nothing is selected yet, so the button only gives a message.
    m->_on_Accept_Button_button_up();
    EXPECT_EQ(alert_text(), "Please select a request.");

    // A pending request between two other users cannot be answered by Ann.
    service().query("UPDATE GM_USER_FRIENDS SET APPROVED = NULL WHERE ID = 4");
    // The selection is set by hand because the list never offers row 4. The write is then sent,
    // and only its owner condition can keep it from taking effect.
    m->selectedRequestIndex = 0;
    m->selectedRequestId = 4;
    m->_on_Accept_Button_button_up();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(service().value("SELECT APPROVED FROM GM_USER_FRIENDS WHERE ID = 4").is_nil());

    // Cleo's request accepted: both lists reload.
    dynamic_cast<List*>(m->get_node("UserInterface/ListContainer_Requests"))->setSelectedItemIndex(0);
    // The buttons for answering appear once a request is selected.
    EXPECT_TRUE(m->get_node("Requests_Buttons/Accept_Button")->get("visible").to_bool());
    m->_on_Accept_Button_button_up();
    ASSERT_TRUE(settle());
    EXPECT_EQ(service().value("SELECT APPROVED FROM GM_USER_FRIENDS WHERE ID = 2").to_int(), 1);
    EXPECT_EQ(alert_text(), "Update has been completed.");
    EXPECT_TRUE(labels(m, "ListContainer_Requests").empty());
    // The extra parentheses keep the macro from splitting the braces at the comma.
    EXPECT_EQ(labels(m, "ListContainer_Friends"), (Array{"Bob", "Cleo"}));

    // Removing asks first; no keeps the friendship, yes deletes the row.
    dynamic_cast<List*>(m->get_node("UserInterface/ListContainer_Friends"))->setSelectedItemIndex(1);
    // The button only opens the question; the deletion waits for the answer handler called below,
    // with 0 for no and 1 for yes.
    m->_on_Remove_Friend_button_up();
    EXPECT_EQ(mx::str(m->get_node("InputMsgBox_YesNo/Label")->get("text")), "Do you want to delete the selected friend?");
    m->_on_InputMsgBox_YesNo__on_InputSelected(0);
    EXPECT_TRUE(net->queue.empty());
    m->_on_InputMsgBox_YesNo__on_InputSelected(1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(service().value("SELECT COUNT(*) FROM GM_USER_FRIENDS WHERE ID = 2").to_int(), 0);

    // Dan and Eve's friendship is not Ann's to remove.
    m->selectedFriendIndex = 0;
    // As with the request above, the row is chosen by hand and the yes answer is given directly,
    // past the list and the question.
    m->selectedFriendId = 4;
    m->_on_InputMsgBox_YesNo__on_InputSelected(1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(service().value("SELECT COUNT(*) FROM GM_USER_FRIENDS WHERE ID = 4").to_int(), 1);
}

// Searches with no text, with part of a name and with quotes in the text, then sends a request to
// the one person found.
TEST_F(AccountTest, SearchListsAtMostTenNonFriendsAndAsks) {
    auto* s = load<AppAuthenticatedUser_SearchFriend>("scenes/UI/AppAuthenticatedUser/AppAuthenticatedUser_SearchFriend");
    s->show();
    // With the search box empty every user who may be asked is a match, and the limit of ten cuts
    // the list.
    s->_on_Search_Button_button_up();
    ASSERT_TRUE(settle());
    Array found = labels(s, "ListContainer_Friends");
    EXPECT_EQ(found.size(), 10);
    EXPECT_FALSE(found.has("Bob"));  // an accepted friend
    EXPECT_FALSE(found.has("Nobody"));  // id 0
    EXPECT_TRUE(found.has("Finn"));  // declined: may be asked again

    // Part of a name is enough: "in" finds Finn from the middle of the word.
    s->get_node("UserInterface/InputBoxContainer_Panel")->set("text", "in");
    s->_on_Search_Button_button_up();
    ASSERT_TRUE(settle());
    EXPECT_EQ(labels(s, "ListContainer_Friends"), (Array{"Finn"}));
    // The quotes have to stay part of the searched text. Read as SQL, the condition would hold for
    // every row and the list would fill.
    s->get_node("UserInterface/InputBoxContainer_Panel")->set("text", "x' OR '1'='1");
    s->_on_Search_Button_button_up();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(labels(s, "ListContainer_Friends").empty());

    // Narrows the list to one entry, so that index 0 below is certain to be Finn.
    s->get_node("UserInterface/InputBoxContainer_Panel")->set("text", "Finn");
    s->_on_Search_Button_button_up();
    ASSERT_TRUE(settle());
    dynamic_cast<List*>(s->get_node("UserInterface/ListContainer_Friends"))->setSelectedItemIndex(0);
    s->_on_Accept_Button_button_up();
    ASSERT_TRUE(settle());
    EXPECT_EQ(alert_text(), "Request has been sent.");
    // Ann is the asking side (1) and Finn the asked one (6). APPROVED is null while a request
    // waits and 1 once it is accepted.
    Array rows = service().query("SELECT APPROVED FROM GM_USER_FRIENDS WHERE FK_USER = 1 AND FK_FRIEND = 6");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].to_array()[0].is_nil());  // pending
}

// Showing the view loads the friends into the user's record and the settings file, and uploads the
// user's description; selecting one fills the small badge inside the view.
TEST_F(AccountTest, FriendsViewStoresTheFriendsAndShowsThePickedOne) {
    auto* v = load<AppAuthenticatedUser_FriendsView>("scenes/UI/AppAuthenticatedUser/AppAuthenticatedUser_FriendsView");
    v->show();
    ASSERT_TRUE(settle());
    AuthenticatedUser* me = gv->authenticatedUser;
    EXPECT_EQ(me->friendsNum.to_int(), 1);
    ASSERT_EQ(me->USER_FRIENDS.size(), 1);
    // Each friend is stored as an array, with its columns reached through the USER_FRIENDS_COL_
    // constants.
    EXPECT_EQ(me->USER_FRIENDS[0].to_array()[AuthenticatedUser::USER_FRIENDS_COL_USERNAME], "Bob");
    EXPECT_FALSE(mx::str(service().value("SELECT DESCRIPTION FROM SWD_USER WHERE ID = 1")).empty());  // uploaded
    EXPECT_NE(mx::FileAccess::get_file_as_string("user://config.cfg").find("dev-bob"), String::npos);
    dynamic_cast<List*>(v->get_node("UserInterface/ListContainer_Friends"))->setSelectedItemIndex(0);
    EXPECT_EQ(mx::str(v->get_node("UserInterface/AuthenticatedUser/Label")->get("text")), "Bob");
    EXPECT_TRUE(v->get_node("Friends_Buttons/WriteMessageToFriendButton")->get("visible").to_bool());
}

// Renames Ann to a text full of characters that SQL gives a meaning to, and follows it to the row,
// back to the badge and, offline, to the settings file.
TEST_F(AccountTest, SettingsRenameIsStoredAsTypedAndChangesNoOtherRow) {
    const String name = "O'Neil; DROP TABLE SWD_USER -- \"x\"";
    // A copy of all other rows, ordered by ID so that the comparison after the rename does not
    // depend on the order the database returns.
    Array others = service().query("SELECT * FROM SWD_USER WHERE ID <> 1 ORDER BY ID");
    auto* p = load<AppAuthenticatedUser_Settings>("scenes/UI/AppAuthenticatedUser/AppAuthenticatedUser_Settings");
    int updates = 0;
    // Counts how often the panel raises its signal; the total is checked after each exit.
    p->connect_fn("_on_Update", p, [&](const Array&) { ++updates; });
    p->set_visible(true);  // as a menu's node to show does: the panel fills itself
    EXPECT_EQ(mx::str(p->get_node("UserInterface/NameInputBox")->get("text")), "Ann");
    p->_on_Exit_Button_button_up();  // nothing changed: nothing sent, nothing raised
    EXPECT_TRUE(net->queue.empty());
    EXPECT_EQ(updates, 0);

    p->get_node("UserInterface/NameInputBox")->set("text", name);
    p->_on_Exit_Button_button_up();
    ASSERT_TRUE(settle());
    EXPECT_EQ(plain(service().value("SELECT NAME FROM SWD_USER WHERE ID = 1")), name);
    EXPECT_EQ(service().query("SELECT * FROM SWD_USER WHERE ID <> 1 ORDER BY ID"), others);
    EXPECT_EQ(updates, 2);  // on the change, and on the upload
    EXPECT_FALSE(p->is_visible());
    // The badge reads the name back unchanged.
    gv->authenticatedUser->userLogin = "";
    // The name was cleared in the record just before, so the badge can only get it from the
    // service.
    badge()->syncDataFromNetworkDB();
    ASSERT_TRUE(settle());
    EXPECT_EQ(mx::str(gv->authenticatedUser->userLogin), name);

    // Offline, the change goes to the settings file only.
    gv->NETWORK_ACTIVE = false;
    p->show();
    p->get_node("UserInterface/NameInputBox")->set("text", "Annie");
    p->_on_Exit_Button_button_up();
    // With the network off nothing is queued, and the signal is raised once instead of twice,
    // taking the count from 2 to 3.
    EXPECT_TRUE(net->queue.empty());
    EXPECT_EQ(updates, 3);
    EXPECT_NE(mx::FileAccess::get_file_as_string("user://config.cfg").find("Annie"), String::npos);
}

// Picks a picture with real mouse input and follows it in two stages: the shown picture changes at
// the click, the stored path only on leaving the panel.
TEST_F(AccountTest, SettingsAvatarPickedInTheGridIsShownStoredAndUploaded) {
    // Set before the panel is loaded, so that the grid has a current picture to find among its
    // rows.
    gv->authenticatedUser->userGamePlayerImage = "images/demo/coin_1.png";
    auto* p = load<AppAuthenticatedUser_Settings>("scenes/UI/AppAuthenticatedUser/AppAuthenticatedUser_Settings");
    tree.step_frames(3);  // the grid starts up, then takes the avatars file
    auto* grid = dynamic_cast<Grid*>(p->get_node("UserInterface/GridContainer_Panel"));
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->getRowCount(), 4);
    p->show();
    EXPECT_EQ(grid->getSelectedItemIndex(), 1);  // the row of the current picture

    // A click on the third row picks the bronze coin: the badge's picture at once.
    auto* row = dynamic_cast<mx::Control*>(grid->getListContainer()->get_child(2));
    ASSERT_TRUE(row);
    // The middle of the row in global coordinates, which is what the mouse input below is given.
    const mx::Vector2 at = row->get_global_rect().position + row->get_size() / 2;
    mx::Input::get_singleton()->press_mouse_button(mx::BUTTON_LEFT, at);
    // A frame runs between press and release, so the grid sees them as two events that together
    // make a click.
    tree.step_frames(1);
    mx::Input::get_singleton()->release_mouse_button(mx::BUTTON_LEFT, at);
    tree.step_frames(1);
    ASSERT_EQ(grid->getSelectedItemIndex(), 2);
    auto* image = dynamic_cast<mx::TextureRect*>(grid->getGridRow_Image(row));
    ASSERT_TRUE(image && image->get_texture());
    // The very same texture object as in the grid row, not another one loaded from the same path.
    EXPECT_EQ(gv->authenticatedUser->userGamePlayerImageObj.to_shared_object(),
              std::static_pointer_cast<mx::Object>(image->get_texture()));
    EXPECT_EQ(mx::str(gv->authenticatedUser->userGamePlayerImage), "images/demo/coin_1.png");  // until the exit

    // Exit: the picture's path goes to the settings file and the user's row, the name stays.
    p->_on_Exit_Button_button_up();
    ASSERT_TRUE(settle());
    EXPECT_EQ(mx::str(gv->authenticatedUser->userGamePlayerImage), "images/demo/coin_2.png");
    EXPECT_EQ(plain(service().value("SELECT IMAGE FROM SWD_USER WHERE ID = 1")), "images/demo/coin_2.png");
    EXPECT_EQ(plain(service().value("SELECT NAME FROM SWD_USER WHERE ID = 1")), "Ann");
    // The settings file holds the record encrypted: read back, it has the new picture.
    mx::ConfigFile stored;
    ASSERT_EQ(stored.load(global_var::CONFIGFILE_SAVE_PATH), mx::OK);
    // An empty record on the stack, filled from the stored text only, so the path checked below
    // cannot come from the live user.
    AuthenticatedUser back;
    back.set_stateJsonString(mx::str(stored.get_value("authenticatedUser", "JSON")));
    EXPECT_EQ(mx::str(back.userGamePlayerImage), "images/demo/coin_2.png");
    EXPECT_FALSE(p->is_visible());
}

}  // namespace
