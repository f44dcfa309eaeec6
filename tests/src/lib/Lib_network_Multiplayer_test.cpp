// The multiplayer node between real peers: a host and two clients on 127.0.0.1, each a
// tree of the multiplayer game scene in this process, stepped in turn.
#include <gtest/gtest.h>

#include "engine/input/InputEvents.h"
#include "engine/net/IP.h"
#include "engine/net/MultiplayerAPI.h"
#include "src/AppGames/GameSession.h"
#include "src/AppGames/Player.h"
#include "src/AuthenticatedUser.h"
#include "src/Scene.h"
#include "src/lib/Lib_network_DataLayer.h"
#include "src/lib/Lib_network_Multiplayer.h"
#include "tests/support/GameTree.h"
#include "tests/support/NetPeers.h"
#include "tests/support/ServiceTree.h"

using mx::Array;
using mx::Dictionary;
using mx::Node;
using mx::String;
using mx::Variant;

// Records the four events of a multiplayer node, in order.
class MultiplayerEvents : public mx::Node {
    MX_CLASS(MultiplayerEvents, mx::Node)
public:
    // Each entry starts with its kind and the peer id, such as "+1 Red", "-7 Green", "state 1
    // /root/Scene/World/GameSession" or "call 7 /root/Scene/World/Players/Blue closeDayTurn". The
    // tests match on these beginnings, so a change of format has to be made there too.
    std::vector<String> seen;
    void connected(const Variant& id, const String& name) { seen.push_back("+" + mx::str(id) + " " + name); }
    void disconnected(const Variant& id, const String& name) { seen.push_back("-" + mx::str(id) + " " + name); }
    void changes(const Variant& id, const String& path, const Dictionary&) { seen.push_back("state " + mx::str(id) + " " + path); }
    void exec(const Variant& id, const String& path, const String& m, const Variant&) {
        seen.push_back("call " + mx::str(id) + " " + path + " " + m);
    }
    // Only the players arriving and leaving.
    std::vector<String> players() const {
        std::vector<String> out;
        for (const String& s : seen)
            if (s[0] == '+' || s[0] == '-') out.push_back(s);
        return out;
    }
    // Counts the entries that begin with `prefix`; rfind from position 0 can match only there. An
    // id needs its trailing space: with "state 1 /a" and "state 12 /a" recorded, "state 1 " gives
    // 1 but "state 1" gives 2.
    int count(const String& prefix) const {
        int n = 0;
        for (const String& s : seen) n += s.rfind(prefix, 0) == 0;
        return n;
    }
};
MX_REGISTER_CLASS(MultiplayerEvents)
void MultiplayerEvents::_bind(mx::ClassBinder<MultiplayerEvents>& b) {
    // These strings are what Peer's constructor passes to connect(), so a renamed method has to be
    // changed in both places.
    b.method("connected", &MultiplayerEvents::connected);
    b.method("disconnected", &MultiplayerEvents::disconnected);
    b.method("changes", &MultiplayerEvents::changes);
    b.method("exec", &MultiplayerEvents::exec);
}

namespace {

const String kScene = "/root/Scene";
const String kUnits = "/root/Scene/World/Units";

// One device: global_var, the data layer and the game scene, playing side `me`.
struct Peer {
    mx::SceneTree tree;
    global_var* gv = nullptr;
    Lib_network_DataLayer* net = nullptr;
    Node* scene = nullptr;
    Lib_network_Multiplayer* mp = nullptr;
    MultiplayerEvents* events = nullptr;
    String me;

    explicit Peer(const String& side, int port) : me(side) {
        mx::SceneTree::Active active(tree);
        gv = mx::test::add_global_var(tree);
        gv->SEND_STATS = false;
        gv->netGameMode = true;
        net = new Lib_network_DataLayer();
        net->set_name("network_DataLayer");
        tree.get_root()->add_child(net);
        scene = mx::test::add_scene(tree, "scenes/Demo/MultiplayerGame");
        EXPECT_NE(scene, nullptr);
        mp = scene ? scene->get_node_as<Lib_network_Multiplayer>("UserInterface/UserInterfaceCanvasLayer/NetworkMultiplayer")
                   : nullptr;
        EXPECT_NE(mp, nullptr);
        mp->DEFAULT_PORT = port;
        // With autodiscovery off, connect_to_server() uses the address given to setDefaultIP();
        // with it on, an address found through the web service replaces that one.
        mp->AUTODISCOVER_SERVER_IP = false;
        gv->authenticatedUser->userGamePlayerName = side;
        events = new MultiplayerEvents();
        events->set_name("Events");
        // A child of the root, not of the scene, so the recorder stays in the tree when a test
        // takes the scene out.
        tree.get_root()->add_child(events);
        tree.set_current_scene(scene);
        // Connected before host() or join() can run, since the host's own "+1" notice is emitted
        // while create_server() is still running and would otherwise be missed.
        mp->connect("notify_player_connected", events, "connected");
        mp->connect("notify_player_disconnected", events, "disconnected");
        mp->connect("notify_node_changes", events, "changes");
        mp->connect("notify_node_exec_method", events, "exec");
    }
    Node* node(const String& path) const { return tree.get_root()->get_node(path); }
    Dictionary info_of(const String& side) const { return node(kScene + "/World/Players/" + side)->call("get_state").to_dictionary(); }
    void host() {
        mx::SceneTree::Active active(tree);
        mp->create_server(me, info_of(me));
    }
    // Only starts the connection. The client's events arrive while the trees are stepped, so
    // callers wait for them with step_until().
    void join() {
        mx::SceneTree::Active active(tree);
        mp->setDefaultIP("127.0.0.1");
        mp->connect_to_server(me, info_of(me));
    }
    // The host has id 1, and a peer that has lost its connection has 0. Tests call ids() inside
    // their wait conditions, so the id is read anew each time the condition is checked.
    int id() const { return mp->own_id(); }
    String ids() const { return std::to_string(id()); }
    // A remote call made by hand, as a peer of another build might send it.
    void raw(int target, const String& method, const Array& args) {
        // Goes past the node's own sending methods, so the arguments leave exactly as the test
        // wrote them and the receiver's checks decide what happens.
        mx::SceneTree::Active active(tree);
        mx::MultiplayerAPI::of(&tree)->rpc_id(target, mp, method, args);
    }
    template <class F>
    void in(F f) {
        mx::SceneTree::Active active(tree);
        f();
    }
    bool my_turn() {
        mx::SceneTree::Active active(tree);
        return mp->isMyNetworkTurn();
    }
};

struct Loopback : testing::Test {
    // The override is static and would outlive the test, so TearDown() takes it back with a null
    // Variant. While it holds, the real interfaces of the machine have no influence on the
    // results.
    void SetUp() override {
        mx::IP::set_interfaces_override(Array{Dictionary{{"name", "lo"}, {"friendly", "lo"}, {"addresses", Array{"127.0.0.1"}}}});
    }
    void TearDown() override { mx::IP::set_interfaces_override(Variant()); }
};

using Multiplayer = Loopback;

// Tells how many states from the network the piece has taken. A local step does not count: after
// blue steps its own piece, blue reads 0 and the other peers read 1.
int moves(const Peer& p, const String& piece) { return int(p.node(kUnits + "/" + piece)->get("moves").to_int()); }

TEST_F(Multiplayer, HostAndTwoClientsJoinRelayAndLeave) {
    const int port = mx::test::free_udp_port();
    Peer host("Red", port), a("Blue", port), b("Green", port);
    // `auto` makes this a std::initializer_list, whose array lives only as long as `trees`. It can
    // be passed to the step helpers, but must not be returned or kept beyond the test.
    auto trees = {&host.tree, &a.tree, &b.tree};
    host.host();
    EXPECT_EQ(host.events->players(), (std::vector<String>{"+1 Red"}));  // at once, before any client
    EXPECT_TRUE(host.mp->isServer());
    EXPECT_TRUE(host.mp->is_visible());
    EXPECT_FALSE(host.gv->GAME_PAUSE);  // the root scene started the game for the local side

    a.join();
    EXPECT_TRUE(a.events->seen.empty());
    EXPECT_FALSE(a.mp->isServer());
    ASSERT_TRUE(mx::test::step_until(trees, [&] { return a.events->count("+" + a.ids() + " Blue") == 1; }));
    // The host's info first (asked on the transport's notice), the client's own only from the broadcast.
    EXPECT_EQ(a.events->players(), (std::vector<String>{"+1 Red", "+" + a.ids() + " Blue"}));
    EXPECT_EQ(host.events->players().back(), "+" + a.ids() + " Blue");
    EXPECT_FALSE(a.gv->GAME_PAUSE);
    // `network_master` holds the id of the peer that speaks for a node: 1 for Red on the client,
    // the client's id for Blue on the host.
    EXPECT_EQ(a.node(kScene + "/World/Players/Red")->get_meta("network_master").to_int(), 1);
    EXPECT_EQ(host.node(kScene + "/World/Players/Blue")->get_meta("network_master").to_int(), a.id());

    b.join();
    ASSERT_TRUE(mx::test::step_until(trees, [&] {
        // Notices about other players may come more than once, so those counts are lower bounds;
        // b's own arrival must be told exactly once.
        return b.events->count("+" + a.ids() + " Blue") >= 1 && b.events->count("+" + b.ids() + " Green") == 1 &&
               a.events->count("+" + b.ids() + " Green") >= 1;
    }));
    EXPECT_EQ(b.events->players()[0], "+1 Red");
    EXPECT_EQ(host.mp->network_players.size(), 3);
    EXPECT_EQ(b.mp->network_players.size(), 3);
    EXPECT_EQ(a.mp->network_players.size(), 3);

    // A client's state goes through the host to everybody; the sender drops its own echo.
    a.in([&] { a.node(kUnits + "/BluePiece")->call("step"); });
    ASSERT_TRUE(mx::test::step_until(trees, [&] { return moves(b, "BluePiece") == 1; }));
    EXPECT_EQ(moves(host, "BluePiece"), 1);
    // Gives an echo that was wrongly kept time to arrive before the counts that must not have
    // grown are read.
    mx::test::step_rounds(trees, 20);
    EXPECT_EQ(moves(a, "BluePiece"), 0);
    EXPECT_EQ(host.events->count("state " + a.ids() + " " + kUnits + "/BluePiece"), 1);
    // The state reached b from the host, yet the piece is marked with a's id: relaying keeps the
    // id of the peer that sent it first.
    EXPECT_EQ(b.node(kUnits + "/BluePiece")->get_meta("network_master").to_int(), a.id());
    // The host's own state reaches the clients and never comes back to it.
    host.in([&] { host.node(kUnits + "/RedPiece")->call("step"); });
    ASSERT_TRUE(mx::test::step_until(trees, [&] { return moves(a, "RedPiece") == 1 && moves(b, "RedPiece") == 1; }));
    mx::test::step_rounds(trees, 20);
    EXPECT_EQ(moves(host, "RedPiece"), 0);
    EXPECT_EQ(host.events->count("state 1 "), 0);

    // The day-turn call runs everywhere else; any other method or an argument runs nowhere.
    auto* blue_on_b = dynamic_cast<Player*>(b.node(kScene + "/World/Players/Blue"));
    auto* blue_on_host = dynamic_cast<Player*>(host.node(kScene + "/World/Players/Blue"));
    // Set by hand on both receivers, so that closeDayTurn has a flag to clear and its effect can
    // be seen.
    blue_on_b->endOfTurn = blue_on_host->endOfTurn = true;
    const String blue = kScene + "/World/Players/Blue";
    a.in([&] {
        // The two calls to be refused go ahead of the good one. A single "call " entry after the
        // extra rounds then means that they were dropped and not merely delayed.
        a.mp->exec_method_network_node(blue, "queue_free", Variant());
        a.mp->exec_method_network_node(blue, "closeDayTurn", Array{1});
        a.mp->exec_method_network_node(blue, "closeDayTurn", Variant());
    });
    ASSERT_TRUE(mx::test::step_until(trees, [&] { return b.events->count("call ") == 1; }));
    mx::test::step_rounds(trees, 20);
    EXPECT_EQ(b.events->seen.back(), "call " + a.ids() + " " + blue + " closeDayTurn");
    EXPECT_EQ(host.events->count("call "), 1);
    EXPECT_EQ(a.events->count("call "), 0);
    EXPECT_FALSE(blue_on_b->endOfTurn);
    EXPECT_FALSE(blue_on_host->endOfTurn);
    EXPECT_NE(host.node(blue), nullptr);

    // Messages that break a rule are dropped on the host and never relayed.
    const int host_states = host.events->count("state "), b_states = b.events->count("state ");
    const int b_children = int(b.node(kUnits)->get_child_count());
    // A real state of a piece, so a message that carries it can be refused only for its sender id,
    // its path or the holder of the node, not for its content.
    Dictionary piece = a.node(kUnits + "/BluePiece")->call("get_state").to_dictionary();
    // Describes a node that the receiver does not have yet: the scene file to make it from, the
    // parent to put it under, its name and its position.
    auto made = [&](const String& name, const String& filename, const String& parent) {
        Dictionary d{{"filename", filename}, {"parent", parent}, {"name", name}, {"_x", 1}, {"_y", 2}};
        return d;
    };
    testing::internal::CaptureStdout();
    a.raw(1, "RPC_set_node_info", Array{int64_t(b.id()), kUnits + "/BluePiece", piece});  // forged sender
    a.raw(1, "RPC_set_node_info", Array{int64_t(1), kUnits + "/BluePiece", piece});
    a.raw(1, "RPC_set_node_info", Array{int64_t(a.id()), "/root/global_var", piece});  // outside the scene
    // The text begins with the scene's path but resolves to /root/global_var, so comparing the
    // beginning alone would let it through.
    a.raw(1, "RPC_set_node_info", Array{int64_t(a.id()), kScene + "/../global_var", piece});
    a.raw(1, "RPC_set_node_info", Array{int64_t(a.id()), kUnits + "/BluePiece", "not a dictionary"});
    // A proper dictionary for a proper path that fails on size alone, through one value of 300000
    // characters.
    a.raw(1, "RPC_set_node_info", Array{int64_t(a.id()), kUnits + "/BluePiece", Dictionary{{"big", String(300000, 'x')}}});
    // X1 has an allowed parent but a file outside the project's scenes; X2 below has an allowed
    // file but a parent outside the world. Each breaks one rule that NewPiece, further down,
    // keeps.
    a.raw(1, "RPC_set_node_info", Array{int64_t(a.id()), kUnits + "/X1", made("X1", "user://MultiplayerDemoPiece", kUnits)});
    a.raw(1, "RPC_set_node_info",
          Array{int64_t(a.id()), kScene + "/UserInterface/X2", made("X2", "scenes/Demo/MultiplayerDemoPiece", kScene + "/UserInterface")});
    a.raw(1, "RPC_exec_method_node", Array{int64_t(b.id()), blue, "closeDayTurn", Variant()});
    a.raw(1, "RPC_get_ALL_player_info", Array{int64_t(b.id())});
    a.raw(1, "RPC_nope", Array{});
    a.raw(1, "RPC_set_node_info", Array{int64_t(a.id())});  // wrong arguments
    // The green piece is nobody's yet; green's own player is green's client's: not blue's to set.
    b.in([&] { b.node(kUnits + "/GreenPiece")->call("step"); });
    // The wait matters: b's step has to reach the host first and make b the holder of the piece.
    // If blue's state could overtake it, the piece would still be free and the refusal checked
    // below might not happen.
    ASSERT_TRUE(mx::test::step_until(trees, [&] { return moves(host, "GreenPiece") == 1; }));
    a.raw(1, "RPC_set_node_info", Array{int64_t(a.id()), kUnits + "/GreenPiece", piece});
    a.raw(1, "RPC_set_player_info", Array{int64_t(a.id()), b.info_of("Green")});
    // A new node from a project scene under the world is made on every other peer.
    a.raw(1, "RPC_set_node_info",
          Array{int64_t(a.id()), kUnits + "/NewPiece", made("NewPiece", "scenes/Demo/MultiplayerDemoPiece", kUnits)});
    ASSERT_TRUE(mx::test::step_until(trees, [&] { return b.node(kUnits + "/NewPiece") != nullptr; }));
    mx::test::step_rounds(trees, 20);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(host.node(kUnits + "/NewPiece"), nullptr);
    EXPECT_EQ(int(b.node(kUnits)->get_child_count()), b_children + 1);
    EXPECT_EQ(host.events->count("state "), host_states + 2) << out;  // the green step and the new piece
    // One less than on the host: the green step was b's own, so only the new piece counts here.
    EXPECT_EQ(b.events->count("state "), b_states + 1) << out;
    EXPECT_EQ(moves(host, "GreenPiece"), 1);
    EXPECT_EQ(host.events->count("call "), 1);
    EXPECT_EQ(host.node(kScene + "/World/Players/Green")->get_meta("network_master").to_int(), b.id());
    for (const char* line : {"peer " /* forged ids */, "outside the scene", "not a path and a state dictionary",
                             "bytes", "may not be made", "belongs to peer", "is held by peer", "not a remote method"}) {
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    }

    // On demand the host tells a client of every other player, never of itself.
    const int red_seen = a.events->count("+1 Red"), green_seen = a.events->count("+" + b.ids() + " Green");
    const int self_seen = a.events->count("+" + a.ids() + " Blue");
    a.raw(1, "RPC_get_ALL_player_info", Array{int64_t(a.id())});
    ASSERT_TRUE(mx::test::step_until(trees, [&] {
        return a.events->count("+1 Red") == red_seen + 1 && a.events->count("+" + b.ids() + " Green") == green_seen + 1;
    }));
    EXPECT_EQ(a.events->count("+" + a.ids() + " Blue"), self_seen);

    // Leaving: a client goes, then the host.
    const String green = "-" + b.ids() + " Green";
    b.in([&] { b.mp->_on_server_disconnected(); });  // closes at once, as when the host is lost
    ASSERT_TRUE(mx::test::step_until(trees, [&] { return host.events->count(green) == 1 && a.events->count(green) == 1; }));
    EXPECT_EQ(host.mp->network_players.size(), 2);
    // The host closes its transport without any call on its multiplayer node. The client has to
    // notice the loss by itself, then forget player 1 and its own id.
    host.in([&] { mx::MultiplayerAPI::of(&host.tree)->get_network_peer()->close_connection(); });
    ASSERT_TRUE(mx::test::step_until(trees, [&] { return a.events->count("-1 Red") == 1; }));
    EXPECT_TRUE(a.gv->GAME_PAUSE || !a.events->seen.empty());
    EXPECT_EQ(a.mp->own_id(), 0);
    EXPECT_FALSE(a.mp->network_players.has(Variant(int64_t(1))));
}

TEST_F(Multiplayer, SessionStatesFromEveryPeerAndTheSessionToANewcomer) {
    const int port = mx::test::free_udp_port();
    Peer host("Red", port), a("Blue", port);
    auto trees = {&host.tree, &a.tree};
    host.gv->realtimeMode = a.gv->realtimeMode = false;  // turn-based: every peer sends the session
    // The current player is set before host(), so the session state sent to the newcomer already
    // says that it is red's turn.
    host.in([&] {
        auto* s = dynamic_cast<GameSession*>(host.gv->gameSession.get());
        // Inside a lambda ASSERT_NE leaves only the lambda; the test itself would go on after it.
        ASSERT_NE(s, nullptr);
        s->setCurrentPlayer(host.node(kScene + "/World/Players/Red"));
    });
    host.host();
    // A password handed along with the player's info (the start options give the game
    // server's) never leaves the device.
    a.in([&] {
        Dictionary info = a.info_of("Blue");
        info["userPwd"] = "blue-secret";
        a.mp->setDefaultIP("127.0.0.1");
        a.mp->connect_to_server("Blue", info);
        // The password has to be taken out of a copy: the caller's dictionary still holds it,
        // while the host's entry checked below must lack it.
        EXPECT_EQ(info["userPwd"].to_string(), "blue-secret");
    });
    ASSERT_TRUE(mx::test::step_until(trees, [&] { return a.events->count("+" + a.ids() + " Blue") == 1; }));
    EXPECT_FALSE(host.mp->network_players[Variant(int64_t(a.id()))].to_dictionary().has("userPwd"));
    // The host answered the newcomer with the session's state under peer 1.
    EXPECT_GE(a.events->count("state 1 " + kScene + "/World/GameSession"), 1);
    EXPECT_FALSE(a.my_turn());  // red's turn
    EXPECT_TRUE(host.my_turn());
    // Blue's session state (blue's turn now) is taken by the host as well.
    a.in([&] {
        auto* s = dynamic_cast<GameSession*>(a.gv->gameSession.get());
        s->setCurrentPlayer(a.node(kScene + "/World/Players/Blue"));
        s->execNetworkSync();
    });
    ASSERT_TRUE(mx::test::step_until(trees, [&] { return host.events->count("state " + a.ids() + " " + kScene + "/World/GameSession") >= 1; }));
    // Compared by pointer: the received state has to resolve to the host's own Blue node, as nodes
    // of the other tree mean nothing here.
    EXPECT_EQ(host.gv->gameSession->get("currentPlayer").to_object(), host.node(kScene + "/World/Players/Blue"));
}

TEST_F(Loopback, LocalAddressesFromTheInterfaces) {
    auto iface = [](const char* friendly, Array addresses) {
        return Dictionary{{"name", friendly}, {"friendly", friendly}, {"addresses", addresses}};
    };
    struct Case {
        const char* what;
        Array interfaces;
        String os_type, address, info;
    } cases[] = {
        {"Ethernet then Wi-Fi", Array{iface("Ethernet", Array{"fe", "10.0.0.5"}), iface("Wi-Fi", Array{"fe", "192.168.1.7"})},
         "Desktop", "192.168.1.7", "Ethernet:10.0.0.5\nWi-Fi:192.168.1.7\n"},
        {"Wi-Fi then Ethernet", Array{iface("Wi-Fi", Array{"fe", "192.168.1.7"}), iface("Ethernet", Array{"fe", "10.0.0.5"})},
         "Desktop", "192.168.1.7", "Wi-Fi:192.168.1.7\nEthernet:10.0.0.5\n"},
        {"Wi-Fi on the loopback only", Array{iface("Ethernet", Array{"10.0.0.5"}), iface("Wi-Fi", Array{"127.0.0.1"})},
         "Desktop", "10.0.0.5", ""},
        {"loopback only", Array{iface("lo", Array{"127.0.0.1"})}, "Desktop", "127.0.0.1", ""},
        {"mobile takes the first", Array{iface("wlan0", Array{"192.168.1.9", "fe"})}, "Mobile", "192.168.1.9", "wlan0:192.168.1.9\n"},
        {"other names skipped", Array{iface("eth0", Array{"10.1.1.1", "10.1.1.2"})}, "Desktop", "127.0.0.1", "eth0:10.1.1.2\n"},
    };
    mx::SceneTree tree;
    global_var* gv = mx::test::add_global_var(tree);
    // A bare node without the game scene is enough here, but global_var has to be in the tree
    // first, since the result depends on its OS_TYPE.
    auto* mp = new Lib_network_Multiplayer();
    tree.get_root()->add_child(mp);
    for (const auto& c : cases) {
        gv->OS_TYPE = c.os_type;
        mx::IP::set_interfaces_override(c.interfaces);
        EXPECT_EQ(mp->getLocalMainAddress(), c.address) << c.what;
        EXPECT_EQ(mp->getLocalNetworkInfoStr(), c.info) << c.what;
    }
}

TEST_F(Loopback, PanelTextsTurnsAndABusyPort) {
    const int port = mx::test::free_udp_port();
    // Both peers get the same port on purpose, so the second host() finds it taken by the first.
    Peer first("Red", port), second("Blue", port);
    EXPECT_TRUE(first.my_turn());  // no current player
    EXPECT_EQ(first.mp->toString(), "NetworkMultiplayer:127.0.0.1:" + std::to_string(port) + " ()");
    first.host();
    // The brackets list the ids of the known players, each followed by a comma, and stay empty
    // until a player is registered.
    EXPECT_EQ(first.mp->toString(), "NetworkMultiplayer:127.0.0.1:" + std::to_string(port) + " (1,)");
    EXPECT_EQ(first.mp->get_node_as<mx::Label>("HBoxContainer/TextureRect_LocalPlayerIcon/Label_LocalPlayerName")->get_text(), "Red");
    EXPECT_EQ(first.mp->get_node_as<mx::Label>("Label_ConnectedUsers")->get_text(), "1");
    EXPECT_TRUE(first.mp->get_node("HBoxContainer/TextureRect_Status_Server")->call("is_visible").to_bool());
    // The busy port: the message, and the panel stays hidden.
    testing::internal::CaptureStdout();
    second.host();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("alertWindow:Network error."), std::string::npos) << out;
    EXPECT_FALSE(second.mp->is_visible());
    EXPECT_FALSE(second.mp->isServer());
    // Both lie outside the usable range: 0 names no fixed port, and 70000 is above 65535, the
    // largest 16-bit number. Each value gets a fresh peer, so no state is carried over from the
    // one before.
    for (int bad : {0, 70000}) {
        Peer odd("Green", bad);
        testing::internal::CaptureStdout();
        odd.host();
        EXPECT_NE(testing::internal::GetCapturedStdout().find("alertWindow:Network error."), std::string::npos) << bad;
        EXPECT_FALSE(odd.mp->is_visible()) << bad;
    }
    // The default port: the host is known at once, whether or not the port is free here.
    Peer usual("Green", 6375);
    // Captured only to be thrown away, as the output depends on whether another program holds the
    // port.
    testing::internal::CaptureStdout();
    usual.host();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(usual.mp->toString(), "NetworkMultiplayer:127.0.0.1:6375 (1,)");
    // The server image shows the interfaces on a left release, not while a modal is up.
    first.in([&] {
        auto release = std::make_shared<mx::InputEventMouseButton>();
        release->button_index = mx::BUTTON_LEFT;
        release->pressed = false;
        // The release that must be ignored comes first, while the message box has not been shown
        // yet; after the accepted one its visibility would prove nothing.
        first.gv->uxModalMode = true;
        first.mp->_on_TextureRect_Status_Server_gui_input(release);
        EXPECT_FALSE(first.gv->msgBox->call("is_visible").to_bool());
        first.gv->uxModalMode = false;
        // A different address from the one set up for the test shows that the text is put together
        // at the click, not when hosting began.
        mx::IP::set_interfaces_override(Array{Dictionary{{"friendly", "Wi-Fi"}, {"addresses", Array{"fe", "192.168.4.4"}}}});
        first.mp->_on_TextureRect_Status_Server_gui_input(release);
        EXPECT_EQ(first.gv->msgBox->get_node_as<mx::Label>("Label")->get_text(), "Wi-Fi:192.168.4.4\n");
    });
}

// ---- discovery through the web service --------------------------------------------------

struct Discovery : Loopback {
    void SetUp() override {
        // The base version has to be called by hand, because this override replaces it. It sets up
        // the loopback interface, whose address the announcement is expected to carry; its
        // TearDown() is inherited.
        Loopback::SetUp();
        ASSERT_TRUE(mx::test::web_service().reset());
    }
    // A search counts only rows of its own scenario, so host and client both have to pass through
    // here before they host or connect.
    static void to_service(Peer& p) {
        p.gv->TECH_WEBSITE = mx::test::web_service().site();
        p.gv->setApplicationTitle("Motorix");
        p.gv->gameSession_scenarioName = "Valley";
    }
    // The request under way has to end as well as the queue run empty. Returns false when the
    // limit is reached first.
    static bool settle(Peer& p) {
        return mx::test::run_until(p.tree, [&] { return p.net->queue.empty() && !p.net->downloading; }, 20);
    }
};

TEST_F(Discovery, TheHostsAnnouncementIsFoundAndJoined) {
    const int port = mx::test::free_udp_port();
    Peer host("Red", port), a("Blue", port);
    to_service(host);
    to_service(a);
    // Has to come before host(), which makes the announcement, as Peer's constructor switched it
    // off.
    host.gv->SEND_STATS = true;
    host.host();
    ASSERT_TRUE(settle(host));
    Array rows = mx::test::web_service().query(
        "SELECT IP, IP_COUNTRY, GAME_SCENARIO FROM SWD_USER_STATS WHERE IP_COUNTRY <> '' ORDER BY ID");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].to_array()[0].to_string(), "127.0.0.1");
    EXPECT_EQ(rows[0].to_array()[1].to_string(), "127.0.0.1");
    // The scenario and the host's player name are joined: "Valley" and "Red" give "Valley(Red)".
    EXPECT_EQ(rows[0].to_array()[2].to_string(), "Valley(Red)");

    a.mp->AUTODISCOVER_SERVER_IP = true;
    a.mp->setDefaultIP("10.9.9.9");  // replaced by the address found
    a.in([&] { a.mp->connect_to_server("Blue", a.info_of("Blue")); });
    ASSERT_TRUE(mx::test::step_until({&host.tree, &a.tree}, [&] { return a.events->count("+" + a.ids() + " Blue") == 1; }));
    EXPECT_EQ(a.mp->DEFAULT_IP, "127.0.0.1");
    auto reqs = mx::test::web_service().requests();
    ASSERT_FALSE(reqs.empty());
    EXPECT_NE(reqs.back()["sql"].to_string().find("MULTIPLAYER_HOST_ADDRESS"), String::npos);
}

TEST_F(Discovery, NoHostAFailedRequestAndAddressesThatAreNotAddresses) {
    const int port = mx::test::free_udp_port();
    Peer a("Blue", port);
    to_service(a);
    a.mp->AUTODISCOVER_SERVER_IP = true;
    const String long_message =
        "alertWindow:Remote server player can not be found, verify to be connected to the same LAN or Wifi. Otherwise "
        "choose from network game list the correct LocalIP\\PublicIP for of the server player and retry.";
    // A row that is not an address is skipped; another scenario's and yesterday's rows do not count.
    mx::test::web_service().query(
        "INSERT INTO SWD_USER_STATS (CRT_DATE, APPLICATION, GAME_SCENARIO, IP, IP_COUNTRY) VALUES "
        "(strftime('%Y%m%d', 'now', 'localtime'), 'Motorix', 'Valley(Red)', '127.0.0.1', '1.2.3.4; DROP'),"
        "(strftime('%Y%m%d', 'now', 'localtime'), 'Motorix', 'Hills(Red)', '127.0.0.1', '10.0.0.1'),"
        "('20000101', 'Motorix', 'Valley(Red)', '127.0.0.1', '10.0.0.2')");
    // A null `expected` means that no extra text is looked for; `reachable` decides whether the
    // long message must appear or must be absent.
    struct Case {
        const char* what;
        bool reachable;
        const char* expected;
    } cases[] = {
        {"no host", true, nullptr},
        {"failed request", false, "get or download FAILED for Network error"},
    };
    for (const auto& c : cases) {
        // Not undone afterwards, so the unreachable case has to stay last in the table.
        if (!c.reachable) a.gv->TECH_WEBSITE = "http://127.0.0.1:" + std::to_string(mx::test::closed_port());
        testing::internal::CaptureStdout();
        a.in([&] { a.mp->connect_to_server("Blue", a.info_of("Blue")); });
        settle(a);
        const std::string out = testing::internal::GetCapturedStdout();
        if (c.expected) {
            EXPECT_NE(out.find(c.expected), std::string::npos) << c.what << out;
        }
        // Compares two booleans: the long message must appear when the search found no host, and
        // must not appear when the request itself failed.
        EXPECT_EQ(out.find(long_message) != std::string::npos, c.reachable) << c.what << out;
        if (c.reachable) {
            // This row matches on date, application and scenario and drops out only because of its
            // address. The other two rows hold well-formed addresses, so if either counted, the
            // client would try to join and the long message would be missing.
            EXPECT_NE(out.find("not an IP address: 1.2.3.4; DROP"), std::string::npos) << out;
        }
        EXPECT_FALSE(a.mp->is_visible()) << c.what;
        // Without an address no peer may be opened, so a failed search leaves nothing behind to
        // close.
        EXPECT_EQ(mx::MultiplayerAPI::of(&a.tree)->get_network_peer(), nullptr) << c.what;
    }
    testing::internal::CaptureStdout();
    // Called directly, as if the answer carried nothing: the handler has to report the null
    // parameters instead of using them.
    a.mp->connect_to_server_HttpHandler(Variant());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("connect_to_server_HttpHandler:parameters null!!!"), std::string::npos);
}

}  // namespace

namespace {

// One side's turn as a battle plays it: its order (the piece moves), the end of the day
// for its player (state, then the relayed call), and the session handed to the other side.
void play_turn(Peer& p, const String& other) {
    // The order of the messages matters. The call follows the player's state, so closing the day
    // has the last word on endOfTurn at the other side. The session goes last, so by the time the
    // receiver sees its own turn, the step and the closed day should have arrived; the test checks
    // endOfTurn right after that wait.
    p.in([&] {
        p.node(kUnits + "/" + p.me + "Piece")->call("step");
        auto* own = dynamic_cast<Player*>(p.node(kScene + "/World/Players/" + p.me));
        own->endOfTurn = true;
        own->execNetworkSync();
        p.mp->exec_method_network_node(String(own->get_path()), "closeDayTurn", Variant());
        auto* s = dynamic_cast<GameSession*>(p.gv->gameSession.get());
        s->setCurrentPlayer(p.node(kScene + "/World/Players/" + other));
        s->execNetworkSync();
    });
}

TEST_F(Multiplayer, ScriptedTurnsAlternateAndOrdersWaitForTheTurn) {
    const int port = mx::test::free_udp_port();
    Peer host("Red", port), a("Blue", port);
    auto trees = {&host.tree, &a.tree};
    host.in([&] {
        dynamic_cast<GameSession*>(host.gv->gameSession.get())->setCurrentPlayer(host.node(kScene + "/World/Players/Red"));
    });
    host.host();
    a.join();
    ASSERT_TRUE(mx::test::step_until(trees, [&] { return a.events->count("+" + a.ids() + " Blue") == 1; }));
    // Until the session's state arrives, a may have no current player, and isMyNetworkTurn() is
    // then true. Both sides would count as being on turn, and the first ASSERT_NE below would
    // fail.
    ASSERT_TRUE(mx::test::step_until(trees, [&] { return !a.my_turn(); }));
    std::vector<String> turns;
    for (int round = 0; round < 6; ++round) {
        // Exactly one side may give orders; the other's script waits.
        ASSERT_NE(host.my_turn(), a.my_turn()) << round;
        // The roles come from the nodes' own answers, not from the round number, so `turns`
        // records who was really allowed to move.
        Peer& mover = host.my_turn() ? host : a;
        Peer& waiter = &mover == &host ? a : host;
        const String other = waiter.me;
        turns.push_back(mover.me);
        play_turn(mover, other);
        // Handing over takes effect at the mover at once, before any stepping, so it cannot give a
        // second order while the message is travelling.
        EXPECT_FALSE(mover.my_turn());
        ASSERT_TRUE(mx::test::step_until(trees, [&] { return waiter.my_turn(); })) << round;
        // The mover's day closed on the other side too, through the relayed call.
        EXPECT_FALSE(dynamic_cast<Player*>(waiter.node(kScene + "/World/Players/" + mover.me))->endOfTurn) << round;
    }
    EXPECT_EQ(turns, (std::vector<String>{"Red", "Blue", "Red", "Blue", "Red", "Blue"}));
    mx::test::step_rounds(trees, 20);
    for (Peer* p : {&host, &a}) {
        // Six rounds are three turns for each side, with one step of 64 per turn: 96 + 3 * 64 =
        // 288 in x, while y stays on the piece's row. Checking both peers shows that no step was
        // lost or applied twice.
        EXPECT_EQ(p->node(kUnits + "/RedPiece")->get("position").to_vector2(), mx::Vector2(96 + 3 * 64, 176)) << p->me;
        EXPECT_EQ(p->node(kUnits + "/BluePiece")->get("position").to_vector2(), mx::Vector2(96 + 3 * 64, 288)) << p->me;
    }
}

}  // namespace

namespace {

// What the session and player tests check with the recording stand-in, over the real relay.
TEST_F(Multiplayer, SessionAndPlayersPushTheirStatesOverTheRelay) {
    const int port = mx::test::free_udp_port();
    Peer host("Red", port), a("Blue", port);
    auto trees = {&host.tree, &a.tree};
    host.host();
    a.join();
    ASSERT_TRUE(mx::test::step_until(trees, [&] { return a.events->count("+" + a.ids() + " Blue") == 1; }));
    const String session = kScene + "/World/GameSession";
    auto session_of = [](Peer& p) { return dynamic_cast<GameSession*>(p.gv->gameSession.get()); };
    // In real time only the host speaks for the session.
    host.gv->realtimeMode = a.gv->realtimeMode = true;
    // Lets the traffic of the join settle, so that the two counts taken next do not grow from late
    // messages.
    mx::test::step_rounds(trees, 10);
    const int from_a = host.events->count("state " + a.ids() + " " + session);
    const int from_host = a.events->count("state 1 " + session);
    // The client tries first, with 41. The host's count of its session states must not move, and
    // the client itself must end up with the host's 42.
    a.in([&] {
        session_of(a)->turnNumber = 41;
        session_of(a)->execNetworkSync();
    });
    host.in([&] {
        session_of(host)->turnNumber = 42;
        session_of(host)->execNetworkSync();
    });
    ASSERT_TRUE(mx::test::step_until(trees, [&] { return a.events->count("state 1 " + session) > from_host; }));
    mx::test::step_rounds(trees, 20);
    EXPECT_EQ(host.events->count("state " + a.ids() + " " + session), from_a);
    EXPECT_EQ(session_of(a)->turnNumber, 42);
    // In turns every peer does.
    host.gv->realtimeMode = a.gv->realtimeMode = false;
    a.in([&] {
        session_of(a)->turnNumber = 43;
        session_of(a)->execNetworkSync();
    });
    ASSERT_TRUE(mx::test::step_until(trees, [&] { return session_of(host)->turnNumber == 43; }));
    // A player's state goes out only from the peer whose side it is.
    const String red = kScene + "/World/Players/Red", blue = kScene + "/World/Players/Blue";
    session_of(host)->gameInited = session_of(a)->gameInited = true;  // as the start options leave it
    const int blue_before = host.events->count("state " + a.ids() + " " + blue);
    // Written straight into the fields with no sync call, so stepping the trees has to notice the
    // change and send it. Both players are changed on a, but only Blue is its side.
    dynamic_cast<Player*>(a.node(blue))->money = 777;
    dynamic_cast<Player*>(a.node(red))->money = 555;
    ASSERT_TRUE(mx::test::step_until(trees, [&] { return dynamic_cast<Player*>(host.node(blue))->money == 777; }));
    // If Red's 555 were sent it would need time to arrive; only after these rounds does the zero
    // count mean that it was held back.
    mx::test::step_rounds(trees, 60);
    EXPECT_GT(host.events->count("state " + a.ids() + " " + blue), blue_before);
    EXPECT_EQ(host.events->count("state " + a.ids() + " " + red), 0);
    EXPECT_NE(dynamic_cast<Player*>(host.node(red))->money, 555);
    // The scene leaving the tree closes the device's peer: the host sees blue go.
    const String gone = "-" + a.ids() + " Blue";
    // Taking the scene out does not destroy it, so the same pointer can go back under the root
    // below and is not left without a parent.
    a.in([&] { a.tree.get_root()->remove_child(a.scene); });
    ASSERT_TRUE(mx::test::step_until(trees, [&] { return host.events->count(gone) == 1; }));
    a.in([&] { a.tree.get_root()->add_child(a.scene); });
}

}  // namespace
