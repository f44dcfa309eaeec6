// The game-server variant of the multiplayer node against the stand-in game server: two
// players on 127.0.0.1, each a tree of the game scene in this process.
#include <gtest/gtest.h>

#include "engine/core/Json.h"
#include "src/AppGames/Player.h"
#include "src/AuthenticatedUser.h"
#include "src/lib/Lib_network_MultiplayerGameServer.h"
#include "tests/support/GameTree.h"
#include "tests/support/NetPeers.h"
#include "tests/support/TestGameServer.h"

using mx::Array;
using mx::Dictionary;
using mx::Node;
using mx::String;
using mx::Variant;

namespace {

const String kScene = "/root/Scene";
const String kKey = "rodiv_uzara_vovar";

// One server serves the whole test process: the first call starts it, and a later call starts it
// again only if it has stopped. A failed start is reported with EXPECT, so the reference comes
// back even then.
mx::test::TestGameServer& game_server() {
    static mx::test::TestGameServer server;
    if (!server.running()) {
        EXPECT_TRUE(server.start(kKey));
    }
    return server;
}

// One player in its own tree. The pointers are borrowed from nodes of that tree, so they must not
// outlive it. `account` is shared with the node, not copied: the test reads the user id and the
// match back from it and sees the password vanish.
struct Player_ {
    mx::SceneTree tree;
    global_var* gv = nullptr;
    Node* scene = nullptr;
    Lib_network_MultiplayerGameServer* mp = nullptr;
    std::vector<String> events;
    Dictionary account;

    Player_(const String& side, const String& login, const String& password) {
        mx::SceneTree::Active active(tree);
        gv = mx::test::add_global_var(tree);
        gv->netGameMode = true;
        gv->authenticatedUser->data_dict["userName"] = side;
        gv->authenticatedUser->userGamePlayerName = side;
        scene = mx::test::add_scene(tree, "scenes/Demo/MultiplayerGameServerGame");
        tree.set_current_scene(scene);
        mp = scene->get_node_as<Lib_network_MultiplayerGameServer>("UserInterface/UserInterfaceCanvasLayer/NetworkMultiplayer");
        EXPECT_NE(mp, nullptr);
        mp->DEFAULT_PORT = game_server().port;
        dynamic_cast<mx::GameServerClientTCP*>(mp->client())->answer_timeout_ms = 2500;  // real time
        account = Dictionary{{"userName", side}, {"userLogin", login}, {"userPwd", password}};
    }
    Node* node(const String& path) const { return tree.get_root()->get_node(path); }
    void connect() {
        mx::SceneTree::Active active(tree);
        // Clears the previous outcome, since finished() takes any value other than -1 as the end.
        // A second connect() after a successful one would otherwise end on the old 0, before the
        // new attempt has its answer.
        mp->lastResultCode = -1;
        mp->connect_to_server(account["userName"].to_string(), account);
    }
    bool finished() { return mx::test::step_until({&tree}, [&] { return mp->lastResultCode != -1; }, 30000); }
    template <class F>
    void in(F f) {
        mx::SceneTree::Active active(tree);
        f();
    }
};

struct GameServerVariant : testing::Test {
    // A failed reset is fatal here and gtest then skips the test body, so no test runs on a server
    // left in another mode.
    void SetUp() override { ASSERT_TRUE(game_server().command("reset")); }
};

TEST_F(GameServerVariant, RegistersLogsInAndExchangesMatchData) {
    static int run = 0;
    // Process id plus run number keeps the logins new to the server: process 4210 gives
    // "red4210_1" on the first run and "red4210_2" when gtest repeats the test. The "registering"
    // message expected below needs an unknown login.
    const String suffix = std::to_string(getpid()) + "_" + std::to_string(++run);
    Player_ red("Red", "red" + suffix, "red-secret"), blue("Blue", "blue" + suffix, "blue-secret");
    testing::internal::CaptureStdout();
    red.connect();
    EXPECT_EQ(red.account["userPwd"].to_string(), "");  // gone as soon as the call begins
    ASSERT_TRUE(red.finished());
    blue.connect();
    ASSERT_TRUE(blue.finished());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(red.mp->lastResultCode, 0) << out;
    EXPECT_EQ(blue.mp->lastResultCode, 0) << out;
    EXPECT_NE(out.find("login not found, registering red" + suffix), std::string::npos) << out;
    EXPECT_EQ(out.find("red-secret"), std::string::npos);
    EXPECT_EQ(out.find(kKey), std::string::npos);
    EXPECT_FALSE(red.account["userId_GameServer"].to_string().empty());
    EXPECT_EQ(red.account["userJoinedMatch"].to_string(), "main");
    EXPECT_TRUE(red.mp->is_visible());
    // Red's own join ended before blue connected, so its second entry can only come from a later
    // notice, and both trees must be stepped for it to arrive.
    ASSERT_TRUE(mx::test::step_until({&red.tree, &blue.tree}, [&] { return red.mp->network_players.size() == 2; }));
    EXPECT_EQ(red.mp->toString(), "NetworkMultiplayer:127.0.0.1:" + std::to_string(game_server().port) + " ()");

    // A state goes to the other member and is applied there; its echo is dropped here.
    const String piece = kScene + "/World/Units/RedPiece";
    red.in([&] { red.node(piece)->call("step"); });
    ASSERT_TRUE(mx::test::step_until({&red.tree, &blue.tree}, [&] { return blue.node(piece)->get("moves").to_int() == 1; }));
    // Without these extra rounds the zero below would prove nothing, as the echo might still be on
    // its way. `moves` counts states applied from the network, so red's own step leaves it at 0
    // while blue's copy has 1.
    mx::test::step_rounds({&red.tree, &blue.tree}, 20);
    EXPECT_EQ(red.node(piece)->get("moves").to_int(), 0);
    EXPECT_EQ(blue.node(piece)->get("position").to_vector2(), red.node(piece)->get("position").to_vector2());
    // The day-turn call, and nothing else, runs on the other side.
    auto* red_on_blue = dynamic_cast<Player*>(blue.node(kScene + "/World/Players/Red"));
    red_on_blue->endOfTurn = true;
    red.in([&] {
        // The call that must be refused goes first. Once the second has taken effect, finding the
        // node still there means queue_free was dropped, not just late.
        red.mp->exec_method_network_node(kScene + "/World/Players/Red", "queue_free", Variant());
        red.mp->exec_method_network_node(kScene + "/World/Players/Red", "closeDayTurn", Variant());
    });
    ASSERT_TRUE(mx::test::step_until({&red.tree, &blue.tree}, [&] { return !red_on_blue->endOfTurn; }));
    EXPECT_NE(blue.node(kScene + "/World/Players/Red"), nullptr);
    // Data that names another sender, leaves the scene or is no state is dropped.
    const String blue_id = blue.account["userId_GameServer"].to_string();
    testing::internal::CaptureStdout();
    red.in([&] {
        auto* c = red.mp->client();
        // The state travels as JSON text inside the outer JSON, so "[1, 2]" makes a well-formed
        // message whose state still has the wrong type.
        auto data = [](const String& id, const String& path, const String& dict) {
            return mx::JSON::print(Dictionary{{"id", id}, {"nm", path}, {"dataDict", dict}});
        };
        c->send_match_data(mx::GameServerClient::OP_NODE_DATA, data(blue_id, piece, "{\"_x\": 1, \"_y\": 1}"));
        c->send_match_data(mx::GameServerClient::OP_NODE_DATA, data(red.mp->userId_GameServer, "/root/global_var", "{}"));
        c->send_match_data(mx::GameServerClient::OP_NODE_DATA, data(red.mp->userId_GameServer, piece, "[1, 2]"));
        c->send_match_data(mx::GameServerClient::OP_NODE_DATA, "not json");
        c->send_match_data(mx::GameServerClient::OP_STATE_UPDATE, data(red.mp->userId_GameServer, piece, "{}"));
        // The one valid message closes the series. `moves` stood at 1, so 2 together with position
        // (5, 5) means that this state alone was applied; had the (1, 1) state got through, the
        // count or the position would differ.
        c->send_match_data(mx::GameServerClient::OP_NODE_DATA, data(red.mp->userId_GameServer, piece, "{\"_x\": 5, \"_y\": 5}"));
    });
    ASSERT_TRUE(mx::test::step_until({&red.tree, &blue.tree}, [&] { return blue.node(piece)->get("moves").to_int() == 2; }));
    const std::string dropped = testing::internal::GetCapturedStdout();
    EXPECT_EQ(blue.node(piece)->get("position").to_vector2(), mx::Vector2(5, 5));
    for (const char* line : {"sent by", "outside the scene", "the state is not a dictionary", "not match data of a node"}) {
        EXPECT_NE(dropped.find(line), std::string::npos) << line << "\n" << dropped;
    }

    // The same login with another password.
    Player_ intruder("Green", "red" + suffix, "guess");
    testing::internal::CaptureStdout();
    intruder.connect();
    ASSERT_TRUE(intruder.finished());
    const std::string refused = testing::internal::GetCapturedStdout();
    EXPECT_EQ(intruder.mp->lastResultCode, 401);
    EXPECT_NE(refused.find("alertWindow:Network error n.401:Login\\Pwd are not correct."), std::string::npos) << refused;
    EXPECT_FALSE(intruder.mp->is_visible());
}

TEST_F(GameServerVariant, AServerThatDoesNotAnswerWellGivesCode8WithoutHanging) {
    for (const char* mode : {"mute", "garbage", "close-after-login"}) {
        ASSERT_TRUE(game_server().command("reset"));
        Player_ p("Red", String("quiet_") + mode + std::to_string(getpid()), "pw");
        // This mode breaks a session that worked: a full login first, then the connection is
        // closed and the server goes mute, so the second connect() below gets no answer. The other
        // two modes spoil the very first attempt.
        if (String(mode) == "close-after-login") {
            p.connect();
            ASSERT_TRUE(p.finished());
            ASSERT_EQ(p.mp->lastResultCode, 0);
            ASSERT_TRUE(game_server().command("close"));
            ASSERT_TRUE(game_server().command("mute"));
        } else {
            ASSERT_TRUE(game_server().command(mode));
        }
        testing::internal::CaptureStdout();
        p.connect();
        // Kept in a variable so that the capture ends before ASSERT_TRUE can leave the test; gtest
        // allows one stdout capture at a time.
        const bool done = p.finished();
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(done) << mode;
        EXPECT_EQ(p.mp->lastResultCode, 8) << mode << out;
        EXPECT_NE(out.find("alertWindow:Network error n.8:Server is not responding."), std::string::npos) << mode << out;
    }
    // No server at all.
    Player_ p("Red", "nobody", "pw");
    // Replaces the port set by the constructor, and has to do so before connect() uses it.
    p.mp->DEFAULT_PORT = mx::test::free_udp_port();
    p.connect();
    ASSERT_TRUE(p.finished());
    EXPECT_EQ(p.mp->lastResultCode, 8);
}

}  // namespace
