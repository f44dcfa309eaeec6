// The UDP multiplayer peer and the remote calls of a tree: a host and two clients on
// 127.0.0.1, each its own tree in this process, stepped in turn.
#include <gtest/gtest.h>

#include "engine/net/IP.h"
#include "engine/net/Marshal.h"
#include "engine/net/MultiplayerAPI.h"
#include "engine/scene/SceneTree.h"
#include "tests/support/NetPeers.h"

using mx::Array;
using mx::Dictionary;
using mx::MultiplayerAPI;
using mx::NetworkedMultiplayerENet;
using mx::String;
using mx::Variant;

// The node every peer holds at the same path: records the calls that reach it.
class RemoteProbe : public mx::Node {
    MX_CLASS(RemoteProbe, mx::Node)
public:
    // One received call with its context. The tree is whichever one was active during the call, so
    // a test can tell whether the call ran inside its own tree.
    struct Heard {
        String text;
        int64_t number;
        int sender;
        mx::SceneTree* tree;
    };
    std::vector<Heard> heard;
    // Counts runs of a method that is bound but not marked as remote. It must stay at zero however
    // often a peer asks for it.
    int secrets = 0;
    // Connection events in order of arrival: "+id" and "-id" for peers, "server" and "lost" for
    // the link to the host. Tests compare the whole list, so order and duplicates count.
    std::vector<String> notices;
    void hear(const String& text, int64_t number) {
        // The sender and the active tree are read here because they hold just for the duration of
        // the call.
        heard.push_back({text, number, MultiplayerAPI::of(get_tree())->get_rpc_sender_id(), mx::SceneTree::get_singleton()});
    }
    void secret() { ++secrets; }
    void on_connected(int id) { notices.push_back("+" + std::to_string(id)); }
    void on_disconnected(int id) { notices.push_back("-" + std::to_string(id)); }
    void on_server() { notices.push_back("server"); }
    void on_lost() { notices.push_back("lost"); }
};
MX_REGISTER_CLASS(RemoteProbe)
void RemoteProbe::_bind(mx::ClassBinder<RemoteProbe>& b) {
    // The remote mark is what lets other peers call hear. The methods below are bound by name for
    // local use, such as the signal connections in Peer, and a remote call to them is dropped.
    b.method("hear", &RemoteProbe::hear).remote("hear");
    b.method("secret", &RemoteProbe::secret);
    b.method("on_connected", &RemoteProbe::on_connected);
    b.method("on_disconnected", &RemoteProbe::on_disconnected);
    b.method("on_server", &RemoteProbe::on_server);
    b.method("on_lost", &RemoteProbe::on_lost);
}

namespace {

// One participant: its own tree with a probe in it, the network peer, and the tree's multiplayer
// interface joining the two. Nothing is opened here, so a test decides which one hosts and which
// ones join.
struct Peer {
    mx::SceneTree tree;
    RemoteProbe* probe = nullptr;
    mx::Ref<NetworkedMultiplayerENet> enet = std::make_shared<NetworkedMultiplayerENet>();
    MultiplayerAPI* api = nullptr;
    Peer() {
        probe = new RemoteProbe();
        // Remote calls find their node by path, so each tree must hold the probe under the same
        // name, as /root/Probe.
        probe->set_name("Probe");
        tree.get_root()->add_child(probe);
        enet->set_bind_ip("127.0.0.1");
        api = MultiplayerAPI::of(&tree);
        // The peer is attached while still closed, and the signals are connected before it is
        // opened, so the first notices cannot be missed.
        api->set_network_peer(enet);
        api->connect("network_peer_connected", probe, "on_connected");
        api->connect("network_peer_disconnected", probe, "on_disconnected");
        api->connect("connected_to_server", probe, "on_server");
        api->connect("server_disconnected", probe, "on_lost");
    }
    int id() const { return enet->get_unique_id(); }
    // Turns the number passed in into text for comparing with notices. It does not use the peer it
    // is called on.
    String n(int id) const { return std::to_string(id); }
};

// Runs a whole session in order: joining, calls in both directions, refused calls, leaving, the
// host closing, and a second session with the roles changed. Each stage relies on the counts the
// earlier ones left.
TEST(NetworkedMultiplayerENet, HostAndTwoClientsJoinCallByNameAndLeave) {
    const int port = mx::test::free_udp_port();
    // The tree built last is the active one by default, here that of b. A call that runs in the
    // host's or a's tree therefore shows that the tree was switched for it.
    Peer host, a, b;
    ASSERT_EQ(host.enet->create_server(port, 5), mx::OK);
    EXPECT_EQ(host.id(), 1);
    EXPECT_TRUE(host.enet->is_server());
    ASSERT_EQ(a.enet->create_client("127.0.0.1", port), mx::OK);
    // Joining only starts here. The connection is completed while the trees are stepped.
    EXPECT_EQ(a.enet->get_connection_status(), NetworkedMultiplayerENet::CONNECTION_CONNECTING);
    // All three trees are stepped together, because a packet moves on only when both its sender
    // and its receiver get their turn.
    auto trees = {&host.tree, &a.tree, &b.tree};
    // a finishes joining before b starts, which fixes the order of the host's notices and the ones
    // each client expects.
    ASSERT_TRUE(mx::test::step_until(trees, [&] { return a.probe->notices.size() == 2; }));
    EXPECT_GT(a.id(), 1);
    // The host comes first, then the notice of the connection.
    EXPECT_EQ(a.probe->notices, (std::vector<String>{"+1", "server"}));
    ASSERT_EQ(b.enet->create_client("127.0.0.1", port), mx::OK);
    // The third notice is each client hearing of the other: b learns of a, which was there
    // already, and a learns of b.
    ASSERT_TRUE(mx::test::step_until(trees, [&] { return b.probe->notices.size() == 3 && a.probe->notices.size() == 3; }));
    EXPECT_NE(a.id(), b.id());
    EXPECT_EQ(b.probe->notices, (std::vector<String>{"+1", "server", "+" + a.n(a.id())}));
    EXPECT_EQ(a.probe->notices.back(), "+" + b.n(b.id()));
    EXPECT_EQ(host.probe->notices, (std::vector<String>{"+" + a.n(a.id()), "+" + b.n(b.id())}));

    // A client's call runs on the host only, with the client as its sender, in its own tree.
    ASSERT_TRUE(a.api->rpc_id(1, a.probe, "hear", Array{"from a", 7}));
    // The target 1 is the host's id, so a single entry is expected there and none in the caller's
    // own probe.
    ASSERT_TRUE(mx::test::step_until(trees, [&] { return host.probe->heard.size() == 1; }));
    EXPECT_EQ(host.probe->heard[0].text, "from a");
    EXPECT_EQ(host.probe->heard[0].number, 7);
    EXPECT_EQ(host.probe->heard[0].sender, a.id());
    EXPECT_EQ(host.probe->heard[0].tree, &host.tree);
    EXPECT_TRUE(a.probe->heard.empty());
    EXPECT_EQ(host.api->get_rpc_sender_id(), 0);  // only while the call runs
    // The host's call to all reaches both clients in order, from peer 1.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(host.api->rpc_id(0, host.probe, "hear", Array{"all", i}));
    ASSERT_TRUE(mx::test::step_until(trees, [&] { return a.probe->heard.size() == 3 && b.probe->heard.size() == 3; }));
    for (int i = 0; i < 3; ++i) {
        // The numbers 0, 1, 2 must arrive as sent, so a swapped or lost call would show at its
        // position.
        EXPECT_EQ(a.probe->heard[size_t(i)].number, i);
        EXPECT_EQ(b.probe->heard[size_t(i)].sender, 1);
        EXPECT_EQ(b.probe->heard[size_t(i)].tree, &b.tree);
    }
    // A call to everybody leaves out the caller: the host's record still holds just the one call
    // from a.
    EXPECT_EQ(host.probe->heard.size(), 1u);
    // A client reaches only the host.
    EXPECT_FALSE(a.enet->put_packet(b.id(), {1, 2}));

    // Methods not registered as remote, other paths, wrong arguments and garbage run nothing.
    testing::internal::CaptureStdout();
    // Sending succeeds for each of the bad calls, because it is the receiver that decides. The
    // sender is not told of the refusal.
    ASSERT_TRUE(a.api->rpc_id(1, a.probe, "secret", Array()));
    // This method is inherited from the node class. Were it allowed, a client could remove the
    // host's probe, which is why the probe is looked up again at the end.
    ASSERT_TRUE(a.api->rpc_id(1, a.probe, "queue_free", Array()));
    ASSERT_TRUE(a.api->rpc_id(1, a.probe, "hear", Array{"one argument"}));
    // These bytes go straight to the network peer without passing through rpc_id(), so the host
    // receives a packet that is no remote call.
    ASSERT_TRUE(a.enet->put_packet(1, {200, 1, 2}));
    // This node exists in a's tree alone, so its path leads nowhere on the host even though the
    // method is remote.
    auto* lone = new RemoteProbe();
    lone->set_name("Lone");
    a.tree.get_root()->add_child(lone);
    ASSERT_TRUE(a.api->rpc_id(1, lone, "hear", Array{"x", 1}));
    // A good call goes last. Calls arrive in order, so once the host has heard it, the five bad
    // packets before it have been handled too, and there is no need to wait for something not to
    // happen.
    ASSERT_TRUE(a.api->rpc_id(1, a.probe, "hear", Array{"after", 2}));
    ASSERT_TRUE(mx::test::step_until(trees, [&] { return host.probe->heard.size() == 2; }));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(host.probe->secrets, 0);
    // This being the second entry also shows that the call with one argument missing did not run.
    EXPECT_EQ(host.probe->heard[1].text, "after");
    EXPECT_NE(out.find("dropped secret from " + a.n(a.id()) + ": not a remote method of RemoteProbe"), std::string::npos) << out;
    EXPECT_NE(out.find("dropped queue_free"), std::string::npos) << out;
    EXPECT_NE(out.find("no node /root/Lone"), std::string::npos) << out;
    EXPECT_NE(out.find("not a remote call"), std::string::npos) << out;
    EXPECT_NE(host.tree.get_root()->get_node("Probe"), nullptr);

    // A client leaving: the host and the other client hear of it at once.
    a.enet->close_connection();
    EXPECT_EQ(a.enet->get_connection_status(), NetworkedMultiplayerENet::CONNECTION_DISCONNECTED);
    // The id is taken from what the host was told when a joined, because a's own connection is
    // closed by now. "+25" would give 25.
    const int a_id = int(std::stoi(host.probe->notices[0].substr(1)));
    // The host has then seen two joins and one leave, and b its three joining notices and the
    // leave.
    ASSERT_TRUE(mx::test::step_until(trees, [&] { return host.probe->notices.size() == 3 && b.probe->notices.size() == 4; }));
    EXPECT_EQ(host.probe->notices.back(), "-" + a.n(a_id));
    EXPECT_EQ(b.probe->notices.back(), "-" + a.n(a_id));
    // The host closing: the client has lost it.
    host.enet->close_connection();
    ASSERT_TRUE(mx::test::step_until(trees, [&] { return b.probe->notices.back() == "lost"; }));
    EXPECT_EQ(b.enet->get_connection_status(), NetworkedMultiplayerENet::CONNECTION_DISCONNECTED);

    // The same peer objects host and join again.
    ASSERT_EQ(a.enet->create_server(port, 5), mx::OK);
    // The host and client roles are swapped on the same port, so closing must have released the
    // port and cleared the old role.
    ASSERT_EQ(host.enet->create_client("127.0.0.1", port), mx::OK);
    ASSERT_TRUE(mx::test::step_until(trees, [&] { return host.probe->notices.back() == "server"; }));
    EXPECT_TRUE(a.enet->is_server());
    EXPECT_FALSE(host.enet->is_server());
}

// Uses peers without a tree, since these failures come back from the calls themselves and no
// frames are needed.
TEST(NetworkedMultiplayerENet, BusyAndBadPortsAndAddressesFail) {
    const int port = mx::test::free_udp_port();
    NetworkedMultiplayerENet first, second;
    first.set_bind_ip("127.0.0.1");
    second.set_bind_ip("127.0.0.1");
    ASSERT_EQ(first.create_server(port, 5), mx::OK);
    EXPECT_EQ(second.create_server(port, 5), mx::ERR_CANT_CONNECT);
    // A failed start must leave the peer closed, so that it can be tried again with other
    // arguments, as the lines below do.
    EXPECT_EQ(second.get_connection_status(), NetworkedMultiplayerENet::CONNECTION_DISCONNECTED);
    // Ports run from 1 to 65535. Zero is refused here, unlike in the TCP listener, where it asks
    // the system to choose one.
    for (int bad : {0, -1, 65536}) {
        EXPECT_EQ(second.create_server(bad, 5), mx::ERR_INVALID_PARAMETER) << bad;
        EXPECT_EQ(second.create_client("127.0.0.1", bad), mx::ERR_INVALID_PARAMETER) << bad;
    }
    EXPECT_EQ(second.create_client("", port), mx::ERR_INVALID_PARAMETER);
    second.set_bind_ip("not an address");
    // The next port is used so that the failure comes from the address and not from the port that
    // first still holds.
    EXPECT_EQ(second.create_server(port + 1, 5), mx::ERR_INVALID_PARAMETER);
    EXPECT_FALSE(second.put_packet(1, {1}));  // nothing open
}

TEST(Marshal, ValuesRoundTripAndBrokenBytesAreRefused) {
    Dictionary d;
    d["name"] = "Unit1";
    // The number 1 and the text "1" must stay two separate keys. Encoding keys as plain text would
    // merge them and lose one value.
    d[Variant(int64_t(1))] = "one as a number";
    d["1"] = "one as a text";
    d["pos"] = mx::Vector2(1.5, -2);
    // The list mixes types, with an empty value among them. The large negative number does not fit
    // in 32 bits, so a narrower encoding would change it.
    d["list"] = Array{true, Variant(), 3.25, int64_t(-9000000000), mx::Color(1, 0, 0, 1)};
    d["bytes"] = mx::PackedByteArray{0, 255, 7};
    d["nested"] = Dictionary{{"a", Array{Dictionary{{"b", mx::Vector3(1, 2, 3)}}}}};
    mx::PackedByteArray bytes;
    mx::marshal::encode(d, bytes);
    Variant back;
    size_t pos = 0;
    ASSERT_TRUE(mx::marshal::decode(bytes.data(), bytes.size(), pos, back));
    // Decoding moves the position past what it has read. Ending at the full size shows that no
    // bytes were left over.
    EXPECT_EQ(pos, bytes.size());
    EXPECT_EQ(back.to_dictionary().hash(), d.hash());
    EXPECT_EQ(back.to_dictionary()[Variant(int64_t(1))].to_string(), "one as a number");
    // A whole number has to come back as an integer, not as a real number that merely compares
    // equal.
    EXPECT_EQ(back.to_dictionary()["list"].to_array()[3].get_type(), Variant::INT);
    // Every cut of the bytes is refused, and so are absurd counts and deep nesting.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        // Each try starts again at the beginning with a shorter length. The decoder must honour
        // that length, although the rest of the bytes still lie behind it in memory.
        size_t p = 0;
        EXPECT_FALSE(mx::marshal::decode(bytes.data(), cut, p, back)) << cut;
    }
    // The array claims far more elements than the single byte after it could hold. The count has
    // to be checked against what is left before space is set aside for it.
    mx::PackedByteArray huge{uint8_t(Variant::ARRAY), 0xff, 0xff, 0xff, 0x7f, 0};
    size_t p = 0;
    EXPECT_FALSE(mx::marshal::decode(huge.data(), huge.size(), p, back));
    mx::PackedByteArray deep;
    // Builds a hundred arrays, each holding the next. A decoder that calls itself for each level
    // needs a depth limit, or such input could use up the stack.
    for (int i = 0; i < 100; ++i) deep.insert(deep.end(), {uint8_t(Variant::ARRAY), 1, 0, 0, 0});
    deep.push_back(0);
    p = 0;
    EXPECT_FALSE(mx::marshal::decode(deep.data(), deep.size(), p, back));
}

TEST(IP, LocalInterfacesAreTheSystemsUnlessATestGivesItsOwn) {
    bool loopback = false;
    // Interfaces and their addresses vary from machine to machine, so the test looks just for the
    // loopback address, on whichever interface it is.
    for (const Variant& i : mx::IP::get_local_interfaces())
        for (const Variant& a : i.to_dictionary()["addresses"].to_array()) loopback |= a.to_string() == "127.0.0.1";
    EXPECT_TRUE(loopback);
    Array own{Dictionary{{"name", "eth9"}, {"friendly", "Ethernet"}, {"addresses", Array{"10.0.0.2"}}}};
    mx::IP::set_interfaces_override(own);
    Array got = mx::IP::get_local_interfaces();
    // The override holds for the whole process, so it is withdrawn before the first check that
    // could leave the test early.
    mx::IP::set_interfaces_override(Variant());
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].to_dictionary()["friendly"].to_string(), "Ethernet");
}

TEST(SceneTreeActive, EachTreeSeesItselfWhileItRuns) {
    mx::SceneTree older;
    mx::SceneTree newer;
    // A new tree becomes the active one when it is built, and the older one has to be switched in
    // whenever it runs.
    EXPECT_EQ(mx::SceneTree::get_singleton(), &newer);
    mx::SceneTree* seen = nullptr;
    // The function runs inside the step below, so it sees the tree that is active during a frame.
    // Afterwards the newer tree must be back.
    older.push_deferred_fn(0, [&] { seen = mx::SceneTree::get_singleton(); });
    older.step_frames(1);
    EXPECT_EQ(seen, &older);
    EXPECT_EQ(mx::SceneTree::get_singleton(), &newer);
    {
        // The guard switches the active tree for this block and puts the previous one back when it
        // goes out of scope, also on an early return.
        mx::SceneTree::Active scope(older);
        EXPECT_EQ(mx::SceneTree::get_singleton(), &older);
    }
    EXPECT_EQ(mx::SceneTree::get_singleton(), &newer);
}

}  // namespace
