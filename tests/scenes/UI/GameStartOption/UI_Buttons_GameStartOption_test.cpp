// The game-start options with a recording game session and multiplayer node: local starts
// of one and two players, the network hand-over (the game-server password goes to the
// multiplayer node only, never into the user record, its text or the settings file), the
// network-mode switch, the save-file name, and continuing the saved game of the scenario.
#include "scenes/UI/GameStartOption/UI_Buttons_GameStartOption.h"
#include "src/AppGames/Bellatrox/UI_Buttons_GameStartOption.h"

#include <gtest/gtest.h>

#include "engine/io/DirAccess.h"
#include "engine/io/FileAccess.h"
#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "src/AuthenticatedUser.h"
#include "src/lib/Lib_io_load_save.h"
#include "tests/support/NetQueueTree.h"

using mx::Array;
using mx::Dictionary;
using mx::String;
using mx::Variant;

// The game session and the multiplayer node as the panel reaches them, recording calls.
class StartProbe : public mx::Node {
    MX_CLASS(StartProbe, mx::Node)
public:
    bool gameInited = false;
    bool netGameMode = false;
    mx::WeakRef<mx::Node> currentPlayer;
    Array calls;
    void initGame() { gameInited = true, calls.push_back("initGame"); }
    void setPlayerMode(const String& name) { calls.push_back("setPlayerMode:" + name); }
    void create_server(const String& name, const Dictionary& d) { calls.push_back(Array{"create_server", name, d}); }
    void connect_to_server(const String& name, const Dictionary& d) { calls.push_back(Array{"connect_to_server", name, d}); }
    void updateUI() { calls.push_back("updateUI"); }
};

// A persistent node of a running game: its score goes into the save file and back.
class SavedScore : public mx::Node {
    MX_CLASS(SavedScore, mx::Node)
public:
    int64_t score = 0;
    Dictionary get_state() const { return Dictionary{{"score", score}}; }
    void set_state(const Dictionary& d) { score = d["score"].to_int(); }
};
MX_REGISTER_CLASS(SavedScore)
void SavedScore::_bind(mx::ClassBinder<SavedScore>& b) {
    b.method("get_state", &SavedScore::get_state);
    b.method("set_state", &SavedScore::set_state);
}
MX_REGISTER_CLASS(StartProbe)
void StartProbe::_bind(mx::ClassBinder<StartProbe>& b) {
    b.property("gameInited", &StartProbe::gameInited);
    b.property("netGameMode", &StartProbe::netGameMode);
    b.property("currentPlayer", &StartProbe::currentPlayer);
    b.method("updateUI", &StartProbe::updateUI);
    b.method("initGame", &StartProbe::initGame);
    b.method("setPlayerMode", &StartProbe::setPlayerMode);
    b.method("create_server", &StartProbe::create_server);
    b.method("connect_to_server", &StartProbe::connect_to_server);
}

namespace {

class GameStartTest : public testing::Test, protected mx::test::NetQueueTree {
protected:
    void SetUp() override {
        add_network_queue();
        gv->setApplicationTitle("Motorix Demo");
        gv->gameSession_scenarioName = "Cannae";
        gv->USERABSOLUTEID_HW = "dev-ann";
        gv->authenticatedUser->userId = "dev-ann";
        session = add<StartProbe>("GameSession");
        mp = add<StartProbe>("NetworkMultiplayer");
        players = add<mx::Node>("Players");
        for (const char* n : {"Rome", "Carthage"}) {
            auto* p = new mx::Node();
            p->set_name(n);
            players->add_child(p);
        }
        gv->gameSession = session;
        gv->networkMultiplayer = mp;
        gv->playersNodeContainer = players;
        panel = add_panel();
        ASSERT_TRUE(panel);
    }
    UI_Buttons_GameStartOption* add_panel() {
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>("scenes/UI/GameStartOption/UI_Buttons_GameStartOption");
        auto* p = packed ? dynamic_cast<UI_Buttons_GameStartOption*>(packed->instance()) : nullptr;
        if (!p) return nullptr;
        tree.get_root()->add_child(p);
        gv->gameStartOption = p;
        return p;
    }
    template <class T>
    T* add(const String& name) {
        T* n = new T();
        n->set_name(name);
        tree.get_root()->add_child(n);
        return n;
    }
    StartProbe* session = nullptr;
    StartProbe* mp = nullptr;
    mx::Node* players = nullptr;
    UI_Buttons_GameStartOption* panel = nullptr;
};

TEST_F(GameStartTest, LocalStartsAndTheSaveFileOfTheScenario) {
    EXPECT_EQ(gv->GAME_SAVE_PATH, "user://save_MotorixDemo_Cannae.json");
    EXPECT_FALSE(panel->get_node("VBoxContainer/Button_Continue")->get("visible").to_bool());  // no save file
    panel->_on_Button_Local2_button_up();
    EXPECT_EQ(session->calls, (Array{"initGame", "setPlayerMode:Rome", "setPlayerMode:Carthage"}));
    EXPECT_FALSE(gv->netGameMode);
    EXPECT_FALSE(panel->is_visible());  // the game started

    panel->_on_Button_NetworkMode_button_up();
    EXPECT_TRUE(panel->get_node("VBoxContainer/Button_Server")->get("visible").to_bool());
    EXPECT_FALSE(panel->get_node("VBoxContainer/Button_Local2")->get("visible").to_bool());
    panel->_on_Button_NetworkMode_button_up();
    EXPECT_TRUE(panel->get_node("VBoxContainer/Button_Local2")->get("visible").to_bool());
}

TEST_F(GameStartTest, TheGameServerPasswordGoesOnlyToTheMultiplayerNode) {
    panel->_on_Button_Server_button_up();
    ASSERT_EQ(mp->calls.size(), 1);
    Array call = mp->calls[0].to_array();
    EXPECT_EQ(call[0], "create_server");
    EXPECT_EQ(call[1], "Rome");
    Dictionary handed = call[2].to_dictionary();
    AuthenticatedUser* me = gv->authenticatedUser;
    const String pwd = me->getGameServerPassword();
    EXPECT_EQ(mx::str(handed[AuthenticatedUser::USER_PWD_KEY]), pwd);
    EXPECT_EQ(handed["userLogin"], "userdev-ann@players.motorix.example");
    EXPECT_EQ(mx::str(me->userLogin), "userdev-ann@players.motorix.example");
    EXPECT_TRUE(gv->netGameMode);
    // Nowhere else: not in the record's dictionary, its uploaded text or the settings file.
    EXPECT_FALSE(me->data_dict.has(AuthenticatedUser::USER_PWD_KEY));
    EXPECT_EQ(gv->decryptBase64(me->toJsonString()).find(pwd), String::npos);
    gv->save_settings();
    EXPECT_EQ(mx::FileAccess::get_file_as_string("user://config.cfg").find(pwd), String::npos);
    // The same password on the next start.
    panel->_on_Button_Client_button_up();
    EXPECT_EQ(mx::str(mp->calls[1].to_array()[2].to_dictionary()[AuthenticatedUser::USER_PWD_KEY]), pwd);
    EXPECT_EQ(mp->calls[1].to_array()[1], "Carthage");
}

TEST_F(GameStartTest, ContinueLoadsTheSavedGameAndStartsIt) {
    auto* io = add<Lib_io_load_save>("Lib_IoLoadSave");
    gv->lib_IoLoadSave = io;
    auto* kept = add<SavedScore>("Score");
    kept->add_to_group("persistent");
    kept->score = 42;
    io->save_game();
    ASSERT_TRUE(mx::FileAccess::file_exists(gv->GAME_SAVE_PATH));
    kept->score = 0;  // played on after the save

    // With a save file of this scenario the next panel offers to continue.
    panel->free();
    panel = add_panel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->get_node("VBoxContainer/Button_Continue")->get("visible").to_bool());
    gv->netGameMode = true;
    testing::internal::CaptureStdout();
    panel->_on_Button_Continue_button_up();
    String out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(kept->score, 42);
    EXPECT_NE(out.find("Game Start Toolbar:Load Game from user://save_MotorixDemo_Cannae.json"), String::npos) << out;
    EXPECT_EQ(session->calls, (Array{"initGame", "updateUI"}));
    EXPECT_EQ(session->currentPlayer.get(), players->get_child(0));
    EXPECT_FALSE(gv->netGameMode);
    EXPECT_FALSE(session->netGameMode);
    EXPECT_FALSE(panel->is_visible());  // the game started
    mx::DirAccess::remove(gv->GAME_SAVE_PATH);
}

TEST_F(GameStartTest, WithoutASessionThePlayerIsTold) {
    gv->gameSession = nullptr;
    testing::internal::CaptureStdout();
    panel->gameLocalMode(1);
    String out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("alertWindow:No sprite is available  for player Carthage"), String::npos) << out;
}

}  // namespace

// The generic panel's registered name is its own; the name `UI_Buttons_GameStartOption` is
// left to the war game's start panel.
TEST(GameStartName, TheGenericPanelHasARegisteredNameOfItsOwn) {
    EXPECT_EQ(mx::ClassDB::get("UI_Buttons_GameStartOptionGeneric"), &UI_Buttons_GameStartOption::static_class_info());
    // The name itself is the battle start panel's.
    EXPECT_EQ(mx::ClassDB::get("UI_Buttons_GameStartOption"), &Bellatrox_UI_Buttons_GameStartOption::static_class_info());
    auto packed = mx::ResourceLoader::load_as<mx::PackedScene>("scenes/UI/GameStartOption/UI_Buttons_GameStartOption");
    ASSERT_TRUE(packed);
    mx::Node* panel = packed->instance();
    EXPECT_NE(dynamic_cast<UI_Buttons_GameStartOption*>(panel), nullptr);
    if (panel) panel->free();
}
