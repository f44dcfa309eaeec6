// The title scene, the inbox and the leaderboard against the local web service, drawn
// headless: the fixture's texts are in the frame's drawing record (the visible items that
// drew them), each frame is saved as a picture, and the database holds what the screens
// wrote. Offline (a closed port, or the network marked inactive) the screens show their
// offline states and the settings file keeps what it held.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "engine/canvas/Viewport.h"
#include "engine/io/FileAccess.h"
#include "engine/io/ResourceLoader.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/PackedScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ItemList.h"
#include "engine/ui/Label.h"
#include "engine/ui/RichTextLabel.h"
#include "scenes/UI/AppLeaderBoard/Scene_UI_LeaderBoard.h"
#include "scenes/UI/AppMessages/AppMessages.h"
#include "scenes/UI/List/List.h"
#include "src/AuthenticatedUser.h"
#include "tests/support/ServiceTree.h"
#include "tests/support/TestEnv.h"

using mx::Array;
using mx::String;
using mx::Variant;

namespace {

// Fixture shared by the title, inbox, leaderboard and offline tests. A test calls start() once per
// scene, acts on nodes through ui() or the returned root, calls settle() so that queued requests
// and frames are done, and then checks nodes, drawn_texts() or rows of the service's database. The
// tests write to that database, so each one begins from a reset service.
class TitleScreensTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mx::test::web_service().reset());
        site = mx::test::web_service().site();
        ::setenv("MOTORIX_DEVICE_ID", "dev-ann", 1);
        renderer = mx::Renderer::create_headless(1024, 600);
        ASSERT_TRUE(renderer);
        // The viewport is a singleton that outlives a single test, so its size and canvas
        // transform are set again each time, matching the 1024 by 600 renderer.
        mx::Viewport::get_singleton()->set_size(mx::Vector2(1024, 600));
        mx::Viewport::get_singleton()->set_canvas_transform(mx::Transform2D());
    }
    // The scene tree goes before the renderer it was drawn with, and the environment variables are
    // cleared last so that they do not leak into the next test.
    void TearDown() override {
        tree.reset();
        renderer.reset();
        ::unsetenv("MOTORIX_DEVICE_ID");
        ::unsetenv("MOTORIX_TECH_WEBSITE");
    }
    // A tree with global_var and the queue, then the scene, pointed at `web`.
    mx::Node* start(const String& scene, const String& web, const std::function<void()>& before = {}) {
        ::setenv("MOTORIX_TECH_WEBSITE", web.c_str(), 1);
        // The site variable is set before the tree and scene exist, so whatever reads it during
        // their construction sees `web`. Assigning here builds the new tree before the old one is
        // destroyed, which is why a test that starts twice resets `tree` itself first.
        tree = std::make_unique<mx::test::NetQueueTree>();
        tree->add_network_queue();
        gv = tree->gv;
        // The hook runs when `gv` is already valid but the scene is not yet loaded, so it can
        // prepare settings or a user that the scene finds on entering the tree.
        if (before) before();
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>(scene);
        EXPECT_TRUE(packed) << scene;
        // A scene that fails to load yields null here, and the callers' ASSERT_TRUE on the result
        // stops the test before it touches missing nodes.
        mx::Node* root = packed ? packed->instance() : nullptr;
        if (root) tree->tree.get_root()->add_child(root);
        settle();
        return root;
    }
    // Idling comes both before and after the frames: the frames let nodes react to the first
    // replies, and those reactions may queue further requests that the second idle waits for.
    void settle() {
        tree->idle(20);
        tree->tree.step_frames(2);
        tree->idle(20);
    }
    // The texts of the visible items that the frame drew, in tree order.
    std::vector<String> drawn_texts(const String& picture) {
        // Drawing has to come before the walk below, which reads the draw lists of this frame.
        mx::Viewport::get_singleton()->draw(tree->tree.get_root(), renderer.get());
        if (auto img = mx::Viewport::get_singleton()->get_screen_image())
            img->save_png(mx::test::make_temp_dir("screens") + "/" + picture);
        std::vector<String> out;
        // A named std::function, captured by reference, lets the lambda call itself for the
        // children.
        std::function<void(mx::Node*)> walk = [&](mx::Node* n) {
            auto* item = dynamic_cast<mx::CanvasItem*>(n);
            // An item that is hidden or drew nothing adds no text, but its children are still
            // visited. Plain nodes that are not canvas items are passed through in the same way.
            if (item && item->is_visible_in_tree() && !item->_get_draw_list().commands.empty()) {
                if (auto* l = dynamic_cast<mx::Label*>(n)) out.push_back(l->get_text());
                if (auto* b = dynamic_cast<mx::Button*>(n)) out.push_back(b->get_text());
                if (auto* r = dynamic_cast<mx::RichTextLabel*>(n)) out.push_back(r->get_text());
                if (auto* il = dynamic_cast<mx::ItemList*>(n))
                    for (int i = 0; i < il->get_item_count(); ++i) out.push_back(il->get_item_text(i));
            }
            for (mx::Node* c : n->get_children()) walk(c);
        };
        walk(tree->tree.get_root());
        return out;
    }
    // Matches a substring, so "Ann" is also found inside a longer text such as "2 Ann (2)". Use a
    // longer part where the exact source of the text matters.
    static bool has_text(const std::vector<String>& texts, const String& part) {
        for (const String& t : texts)
            if (t.find(part) != String::npos) return true;
        return false;
    }
    // Paths are relative to the user interface canvas layer, and `gv` is only set once start() has
    // run.
    mx::Node* ui(const String& path) { return gv->userInterfaceCanvasLayer.get()->get_node(path); }
    mx::test::TestWebService& service() { return mx::test::web_service(); }

    String site;
    std::unique_ptr<mx::Renderer> renderer;
    std::unique_ptr<mx::test::NetQueueTree> tree;
    // Borrowed from `tree`, and so dangling after tree.reset() until start() assigns it again.
    global_var* gv = nullptr;
};

TEST_F(TitleScreensTest, MainMenuSyncsTheBadgeAndShowsTheWelcomeTexts) {
    ASSERT_TRUE(start("scenes/Motorix/Scene_UI_ScreenMainMenu", site));
    auto texts = drawn_texts("main_menu.png");
    EXPECT_TRUE(has_text(texts, "Motorix"));
    EXPECT_TRUE(has_text(texts, "Leaderboard"));
    EXPECT_TRUE(has_text(texts, "Ann"));  // the badge took the name of the device's row
    EXPECT_TRUE(has_text(texts, "Please update the application, version 1.1 is available."));
    EXPECT_TRUE(has_text(texts, "20261204 Cleo scored 15000 on Cannae (Varro)"));
    EXPECT_TRUE(has_text(texts, "20261205 Unknown scored 300 on Austerlitz (Napoleon)"));
    EXPECT_EQ(gv->VERSION_NEW_ONSITE, "1.1");

    AuthenticatedUser* me = gv->authenticatedUser;
    EXPECT_EQ(mx::str(me->userIdDB), "1");
    EXPECT_EQ(me->gameCompleted.to_int(), 2);  // from the ranking page
    EXPECT_EQ(me->gameLost.to_int(), 1);
    EXPECT_EQ(me->points.to_int(), 1200);
    // A request and an unread message wait: both icons are up.
    EXPECT_TRUE(ui("AuthenticatedUser/Container/IconFriendRequestNotify")->get("visible").to_bool());
    EXPECT_TRUE(ui("AuthenticatedUser/Container/IconMessageNotify")->get("visible").to_bool());
    // The record was uploaded encrypted, and the usage record stored.
    String descr = mx::str(service().value("SELECT DESCRIPTION FROM SWD_USER WHERE ID = 1"));
    // Checked first because a search in an empty description would also return npos and let the
    // next expectation pass without proving anything.
    EXPECT_FALSE(descr.empty());
    EXPECT_EQ(descr.find("userLogin"), String::npos);
    EXPECT_EQ(service().value("SELECT COUNT(*) FROM SWD_USER_STATS WHERE DEVICE_ID = 'dev-ann' AND "
                              "GAME_SCENARIO IS NULL AND APPLICATION = 'Motorix'")
                  .to_int(),
              2);
}

TEST_F(TitleScreensTest, VersionFromTheSiteIsUsedOnlyWhenItIsAVersionNumber) {
    // The row is changed before start(), since the version is fetched while the scene starts up.
    service().query("UPDATE SWD_APPLICATIONS SET VERSION = '9.9; rm -rf' WHERE ID = 13");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(start("scenes/Motorix/Scene_UI_ScreenMainMenu", site));
    String out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ignoring version '9.9; rm -rf': not a version number"), String::npos) << out;
    EXPECT_EQ(gv->VERSION_NEW_ONSITE, "");
    EXPECT_EQ(out.find("Please update the application"), String::npos);
}

TEST_F(TitleScreensTest, InboxListsReadsRepliesAndMarksRead) {
    ASSERT_TRUE(start("scenes/Motorix/Scene_UI_ScreenMainMenu", site));
    ui("ScreenMainMenu")->call("_on_AuthenticatedUser__on_MessageArrived_Click");
    settle();
    auto* inbox = dynamic_cast<AppMessages*>(ui("AppMessages"));
    ASSERT_TRUE(inbox && inbox->is_visible());
    // Only Ann's messages, newest first.
    auto* list = dynamic_cast<List*>(inbox->get_node("UserInterface/ListContainer_Messages"));
    EXPECT_EQ(list->ItemListLabels, (Array{"20261222 Welcome", "20261220 Rematch"}));
    // Index 1 is "20261220 Rematch", the older of the two messages, so the text box must now show
    // Bob's message.
    list->setSelectedItemIndex(1);
    mx::Node* box = inbox->get_node("UserInterface/RightBoxContainer/TextBoxContainer_Panel");
    EXPECT_EQ(mx::str(box->call("getLabel")), "From: Bob");
    EXPECT_EQ(mx::str(box->call("getText")),
              "Date: 20261220\nSubject: Rematch\n\nShall we play Austerlitz again?\n");
    // Hiding both message boxes keeps their texts out of drawn_texts(), so the matches below come
    // from the inbox itself.
    ui("MsgBox")->set("visible", false);
    ui("MsgBoxTextScrolling")->set("visible", false);
    auto texts = drawn_texts("messages.png");
    EXPECT_TRUE(has_text(texts, "20261222 Welcome"));
    EXPECT_TRUE(has_text(texts, "From: Bob"));
    EXPECT_TRUE(has_text(texts, "Shall we play Austerlitz again?"));

    // Reply: the write panel is addressed to the sender.
    inbox->_on_SendMsg_Button_button_up();
    mx::Node* write = ui("AppMessage_Write");
    EXPECT_TRUE(write->get("visible").to_bool());
    // The recipient field carries the name and the user id together; the id 2 is the FK_USERS_TO
    // value that the query below looks for.
    EXPECT_EQ(mx::str(write->get_node("UserInterface/InputBoxContainer_To")->get("text")), "Bob(2)");
    // Subject and body hold quotes, a percent sign, a semicolon and a double dash, characters that
    // could break a query or a request, to show that they survive the round trip.
    write->get_node("UserInterface/InputBoxContainer_Subject")->set("text", "Re: it's on");
    write->get_node("UserInterface/InputTextBox")->set("text", "100% \"yes\"; -- see you");
    write->call("_on_Send_Button_button_up");
    settle();
    // The selected columns are read by position below: 0 the subject, 1 the body, 2 the sender, 3
    // the state, which is null while a message is unread.
    Array sent = service().query("SELECT LABEL, DESCRIPTION, FK_USERS_FROM, STATE FROM GM_MESSAGES WHERE FK_USERS_TO = 2");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].to_array()[2].to_int(), 1);
    EXPECT_TRUE(sent[0].to_array()[3].is_nil());
    // The stored text is in an escaped form, so it is restored before it is compared with what was
    // typed.
    EXPECT_EQ(Lib_network_DataLayer::restoreStringSpecialChars(mx::str(sent[0].to_array()[0])), "Re: it's on");
    EXPECT_EQ(Lib_network_DataLayer::restoreStringSpecialChars(mx::str(sent[0].to_array()[1])), "100% \"yes\"; -- see you");
    EXPECT_FALSE(write->get("visible").to_bool());

    // Removing is only of the user's own messages: Dan's message stays.
    inbox->selectedMessageId = 3;
    // The id was set directly on the panel, bypassing the list, because the list shows only the
    // user's own messages and could not select this one.
    inbox->_on_RemoveMsg_Button_button_up();
    settle();
    EXPECT_EQ(service().value("SELECT COUNT(*) FROM GM_MESSAGES WHERE ID = 3").to_int(), 1);
    // Selecting through the list replaces the forced id: index 0 is "20261222 Welcome", the row
    // with ID 2 that must disappear.
    list->setSelectedItemIndex(0);
    inbox->_on_RemoveMsg_Button_button_up();
    settle();
    EXPECT_EQ(service().value("SELECT COUNT(*) FROM GM_MESSAGES WHERE ID = 2").to_int(), 0);
    EXPECT_EQ(list->ItemListLabels, (Array{"20261220 Rematch"}));

    // Leaving marks the user's messages read, nobody else's.
    inbox->_on_Exit_Button_button_up();
    settle();
    EXPECT_EQ(service().value("SELECT COUNT(*) FROM GM_MESSAGES WHERE FK_USERS_TO = 1 AND STATE IS NULL").to_int(), 0);
    // With none left for user 1, both remaining unread rows belong to others. One is the reply
    // sent above, stored for user 2 with a null STATE.
    EXPECT_EQ(service().value("SELECT COUNT(*) FROM GM_MESSAGES WHERE STATE IS NULL").to_int(), 2);
}

TEST_F(TitleScreensTest, LeaderboardRanksAndShowsThePickedUsersResults) {
    // The leaderboard is started without the main menu, so the hook supplies the application title
    // and the local user id that the ranking and its icons depend on.
    mx::Node* root = start("scenes/UI/AppLeaderBoard/Scene_UI_LeaderBoard", site, [this] {
        gv->setApplicationTitle("Motorix");
        gv->authenticatedUser->userId = "dev-ann";
    });
    auto* board = dynamic_cast<Scene_UI_LeaderBoard*>(root);
    ASSERT_TRUE(board);
    List* ranking = board->rankingList();
    List* results = board->scenarioList();
    // Each label is the rank, the name and a number in brackets. The icon array runs parallel to
    // the labels, so index 1 is "2 Ann (2)".
    EXPECT_EQ(ranking->ItemListLabels, (Array{"1 Cleo (1)", "2 Ann (2)", "3 Bob (3)", "4 Unknown (4)"}));
    EXPECT_FALSE(ranking->ItemListIcons[1].is_nil());  // Ann's row: the hall-of-fame icon
    EXPECT_TRUE(ranking->ItemListIcons[0].is_nil());
    EXPECT_EQ(results->ItemListLabels[0], "Cannae (Varro) v.1.1 Cleo p.15000");
    EXPECT_EQ(results->ItemListLabels.size(), 5);  // the other title's result is not listed
    auto texts = drawn_texts("leaderboard.png");
    EXPECT_TRUE(has_text(texts, "2 Ann (2)"));
    EXPECT_TRUE(has_text(texts, "Austerlitz (Kutuzov) v.1.0 Bob p.900"));

    // Picking index 1, Ann, narrows the results from five rows to her two; settle() lets the new
    // request finish before the list is read.
    ranking->setSelectedItemIndex(1);
    settle();
    EXPECT_EQ(results->ItemListLabels,
              (Array{"Austerlitz (Napoleon) v.1.0 Ann p.1200", "Cannae (Hannibal) v.1.0 Ann p.0"}));
    // Both rows are the local user's, so each carries an icon.
    for (int i = 0; i < results->ItemListIcons.size(); ++i) EXPECT_FALSE(results->ItemListIcons[i].is_nil());
}

TEST_F(TitleScreensTest, OfflineStatesKeepTheSettings) {
    const String settings = "[user]\n\nUSERNAMELABEL=\"Ann\"\nUSERABSOLUTEID=\"dev-ann\"\n";
    // `settings` is captured by reference, which holds because start() runs the hook before it
    // returns.
    auto before = [&] { mx::FileAccess::write_file_atomic("user://config.cfg", settings, 0600); };
    // A closed port: the badge hides, the menu stays usable, nothing is lost.
    ASSERT_TRUE(start("scenes/Motorix/Scene_UI_ScreenMainMenu",
                      "http://127.0.0.1:" + std::to_string(mx::test::closed_port()), [&] {
                          before();
                          gv->load_settings();
                      }));
    // Nothing in the test sets this flag; the failed requests during start() switched it off.
    EXPECT_FALSE(gv->NETWORK_ACTIVE);
    EXPECT_FALSE(ui("AuthenticatedUser")->get("visible").to_bool());
    EXPECT_TRUE(ui("ScreenMainMenu")->get("visible").to_bool());
    EXPECT_EQ(gv->USERNAMELABEL, "Ann");
    // Saving after the failure writes the values in memory over the file, so a name lost while
    // offline would show up as missing from the file.
    gv->save_settings();
    EXPECT_NE(mx::FileAccess::get_file_as_string("user://config.cfg").find("USERNAMELABEL=\"Ann\""), String::npos);
    // Opening the panels offline sends nothing and hangs nothing.
    for (const char* panel : {"AppMessages", "AuthenticatedUser/AuthenticatedUserFriends",
                              "AuthenticatedUser/AuthenticatedUserFriendsView"})
        ui(panel)->call("show");
    EXPECT_TRUE(tree->idle(5));

    // The network marked inactive: not one request reaches the service.
    tree.reset();
    ASSERT_TRUE(service().reset());
    // The flag is cleared in the hook, before the scene is instanced, so that the requests made on
    // startup are held back too.
    ASSERT_TRUE(start("scenes/Motorix/Scene_UI_ScreenMainMenu", site, [this] { gv->NETWORK_ACTIVE = false; }));
    ui("AppMessages")->call("show");
    ui("AuthenticatedUser/AuthenticatedUserFriends")->call("show");
    settle();
    EXPECT_TRUE(service().requests().empty());
    // Unlike the closed port case above, where a request failed and the badge was hidden, no
    // request is tried here and the badge stays up.
    EXPECT_TRUE(ui("AuthenticatedUser")->get("visible").to_bool());  // the stored record
}

}  // namespace
