// Node states relayed on loopback: a client sends N states of 2 KB (one per node) through
// the host to another client, each peer a tree of the multiplayer game scene in this
// process (the multiplayer node, its checks, the root scene applying every state), against
// raw ENet carrying the same packets between three hosts in the same run (the middle one
// passing each packet on to both clients, as the relay does: the sender gets its own back
// and drops it). Each round ends when the last client has every state.
// Goals: the relay's messages a second at least half of raw ENet's (1,000 states), and
// 1,000 nodes sending taking at most 12 times as long as 100.
// The run ends with one goal line per goal (bench/BenchGoals.h).
#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <memory>

#include "bench/BenchGoals.h"
#include "engine/net/Marshal.h"
#include "engine/net/MultiplayerAPI.h"
#include "engine/scene/PackedScene.h"
#include "engine/io/ResourceLoader.h"
#include "src/AuthenticatedUser.h"
#include "src/global_var.h"
#include "src/lib/Lib_network_Multiplayer.h"
#include "tests/support/NetPeers.h"
#include "tests/support/TestEnv.h"

namespace {

// The same path serves twice: a state names it as "parent", and round() appends "/Piece" and a
// number to address a node. Peer puts its pieces under World/Units of the instanced scene, so the
// path only fits while that scene's root node is called Scene.
const mx::String kUnits = "/root/Scene/World/Units";

// Counts the states a multiplayer node hands on.
class StateCount : public mx::Node {
    MX_CLASS(StateCount, mx::Node)
public:
    // Never set back to 0; Game::round() works out its target from the value it finds.
    int64_t n = 0;
    void seen(const mx::Variant&, const mx::String&, const mx::Dictionary&) { ++n; }
};

// The name must match the one Peer gives its pieces, so that state i belongs to node i. The 1,850
// characters of "blob" make up most of the 2 KB; the other fields are small.
mx::Dictionary state_of(int i) {
    const mx::String name = "Piece" + std::to_string(i);
    return mx::Dictionary{{"filename", "scenes/Demo/MultiplayerDemoPiece"}, {"name", name}, {"type", "Object"},
                          {"parent", kUnits}, {"_x", double(i)}, {"_y", 1.0}, {"blob", mx::String(1850, 'x')}};
}

struct Peer {
    mx::SceneTree tree;
    // Both pointers stay null when the scene cannot be instanced, as the constructor then returns
    // early.
    Lib_network_Multiplayer* mp = nullptr;
    StateCount* count = nullptr;
    Peer(const mx::String& side, int port, int nodes) {
        // Several trees live in this process. The guard lasts until the constructor returns, so
        // this tree is the active one for the whole setup, including the server or client start at
        // the end.
        mx::SceneTree::Active active(tree);
        auto* gv = new global_var();
        gv->set_name("global_var");
        gv->SEND_STATS = false;
        tree.get_root()->add_child(gv);
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>("scenes/Demo/MultiplayerGame");
        mx::Node* scene = packed ? packed->instance() : nullptr;
        if (!scene) return;
        tree.get_root()->add_child(scene);
        // The pieces are in place before any networking starts, so a state arriving later finds a
        // node of its name here.
        auto piece = mx::ResourceLoader::load_as<mx::PackedScene>("scenes/Demo/MultiplayerDemoPiece");
        for (int i = 0; i < nodes; ++i) {
            mx::Node* p = piece->instance();
            p->set_name("Piece" + std::to_string(i));
            scene->get_node("World/Units")->add_child(p);
        }
        count = new StateCount();
        tree.get_root()->add_child(count);
        tree.set_current_scene(scene);
        mp = scene->get_node_as<Lib_network_Multiplayer>("UserInterface/UserInterfaceCanvasLayer/NetworkMultiplayer");
        // Set before create_server or connect_to_server below; the three peers of a Game are given
        // the same port.
        mp->DEFAULT_PORT = port;
        mp->AUTODISCOVER_SERVER_IP = false;
        // Connected before the peer joins, so the count misses nothing that is handed on
        // afterwards.
        mp->connect("notify_node_changes", count, "seen");
        gv->authenticatedUser->userGamePlayerName = side;
        // The side is also the name of a node under World/Players, so only sides that exist there
        // can be used.
        mx::Dictionary info = scene->get_node("World/Players/" + side)->call("get_state").to_dictionary();
        // "Red" is the one side that hosts; any other name joins as a client.
        if (side == "Red") mp->create_server(side, info);
        else mp->connect_to_server(side, info);
    }
};

struct Game {
    // Members are destroyed in reverse order, so both clients go before the host. The constructor
    // builds the host first, so the clients have a server to connect to.
    std::unique_ptr<Peer> host, a, b;
    bool ok = false;
    explicit Game(int nodes) {
        const int port = mx::test::free_udp_port();
        mx::bench::QuietStdout quiet;
        host = std::make_unique<Peer>("Red", port, nodes);
        a = std::make_unique<Peer>("Blue", port, nodes);
        b = std::make_unique<Peer>("Green", port, nodes);
        // A peer is ready when it knows three players: itself and the other two. Waiting for that
        // on each of them keeps a round from starting while b is still unknown to someone. The
        // three trees are stepped together because a peer makes no progress by itself.
        ok = host->mp && mx::test::step_until({&host->tree, &a->tree, &b->tree}, [&] {
            return host->mp->network_players.size() == 3 && a->mp->network_players.size() == 3 &&
                   b->mp->network_players.size() == 3;
        });
    }
    bool round(int nodes) {
        // Relative to what b has already counted: with 1,000 nodes the second round starts at
        // 1,000 and waits for 2,000.
        const int64_t want = b->count->n + nodes;
        {
            // Only the sending needs a's tree to be active, so the guard ends with this block,
            // before the other trees are stepped.
            mx::SceneTree::Active active(a->tree);
            for (int i = 0; i < nodes; ++i) a->mp->update_network_node_info(kUnits + "/Piece" + std::to_string(i), state_of(i));
        }
        // The limit on frames turns a lost state into a false result instead of an endless loop.
        for (int i = 0; i < 200000 && b->count->n < want; ++i) {
            host->tree.step_frames(1);
            a->tree.step_frames(1);
            b->tree.step_frames(1);
        }
        return b->count->n >= want;
    }
};

void BM_RelayThroughHost(benchmark::State& state) {
    const int nodes = int(state.range(0));
    // Built outside the timed loop, so loading the scenes and joining are not measured.
    Game game(nodes);
    if (!game.ok) {
        state.SkipWithError("the peers did not join");
        return;
    }
    mx::bench::QuietStdout quiet;
    for (auto _ : state)
        if (!game.round(nodes)) {
            state.SkipWithError("states were lost");
            return;
        }
    state.SetItemsProcessed(state.iterations() * nodes);
}
// The arguments and the fixed iteration count become part of the run's name, such as
// "BM_RelayThroughHost/1000/iterations:5". The goals in main look runs up by these names, so
// change both together.
BENCHMARK(BM_RelayThroughHost)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(5);

// Raw ENet: the same packets from a client through a relaying host to a second client.
struct RawHosts {
    ENetHost *host = nullptr, *a = nullptr, *b = nullptr;
    ENetPeer *a_to_host = nullptr, *b_to_host = nullptr;
    bool ok = false;
    RawHosts() {
        enet_initialize();
        ENetAddress addr{};
        enet_address_set_host_ip(&addr, "127.0.0.1");
        addr.port = uint16_t(mx::test::free_udp_port());
        // Room for 4 peers on one channel, with 0 meaning no bandwidth limit. The clients below
        // have no listening address and one outgoing connection each.
        host = enet_host_create(&addr, 4, 1, 0, 0);
        a = enet_host_create(nullptr, 1, 1, 0, 0);
        b = enet_host_create(nullptr, 1, 1, 0, 0);
        if (!host || !a || !b) return;
        a_to_host = enet_host_connect(a, &addr, 1, 0);
        b_to_host = enet_host_connect(b, &addr, 1, 1);
        // Each connection raises a connect event at both of its ends, so two connections give four
        // events.
        int connected = 0;
        // With a sleep of at least 100 us a pass, this gives up after 2 seconds or a little more.
        // The service calls use a timeout of 0, since one thread has to serve all three hosts.
        for (int i = 0; i < 20000 && connected < 4; ++i) {
            ENetEvent ev;
            for (ENetHost* h : {host, a, b})
                while (enet_host_service(h, &ev, 0) > 0)
                    if (ev.type == ENET_EVENT_TYPE_CONNECT) ++connected;
            usleep(100);
        }
        ok = connected == 4;
    }
    ~RawHosts() {
        for (ENetHost* h : {host, a, b})
            if (h) enet_host_destroy(h);
    }
    bool round(const std::vector<mx::PackedByteArray>& packets) {
        for (const auto& p : packets)
            enet_peer_send(a_to_host, 0, enet_packet_create(p.data(), p.size(), ENET_PACKET_FLAG_RELIABLE));
        // Sends what is queued now rather than at a's next service call further down.
        enet_host_flush(a);
        size_t got = 0;
        for (int i = 0; i < 2000000 && got < packets.size(); ++i) {
            ENetEvent ev;
            while (enet_host_service(host, &ev, 0) > 0)
                if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                    // The broadcast reaches both clients and takes over the new packet, which
                    // holds its own copy of the data. The received packet still belongs to this
                    // loop and has to be destroyed here.
                    enet_host_broadcast(host, 0,
                                        enet_packet_create(ev.packet->data, ev.packet->dataLength, ENET_PACKET_FLAG_RELIABLE));
                    enet_packet_destroy(ev.packet);
                }
            enet_host_flush(host);
            while (enet_host_service(b, &ev, 0) > 0)
                if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                    ++got;
                    enet_packet_destroy(ev.packet);
                }
            // Servicing a does more than drop its own copies: it also handles acknowledgements and
            // sends reliable packets still waiting in its queue, without which a large round could
            // stall.
            while (enet_host_service(a, &ev, 0) > 0)
                if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
        }
        return got == packets.size();
    }
};

void BM_RawENet(benchmark::State& state) {
    const int nodes = int(state.range(0));
    RawHosts raw;
    if (!raw.ok) {
        state.SkipWithError("raw ENet did not connect");
        return;
    }
    // Encoded once, before the timed loop, so this side measures transport alone, while the
    // relay's time includes building and applying the states. ENet copies the data on sending, so
    // the same packets serve for each round.
    std::vector<mx::PackedByteArray> packets;
    for (int i = 0; i < nodes; ++i) {
        mx::PackedByteArray bytes{1};
        mx::marshal::encode(mx::Array{"/root/Scene/UserInterface/UserInterfaceCanvasLayer/NetworkMultiplayer",
                                      "RPC_set_node_info", mx::Array{int64_t(7), kUnits + "/Piece" + std::to_string(i), state_of(i)}},
                            bytes);
        packets.push_back(bytes);
    }
    for (auto _ : state)
        if (!raw.round(packets)) {
            state.SkipWithError("packets were lost");
            return;
        }
    state.SetItemsProcessed(state.iterations() * nodes);
}
BENCHMARK(BM_RawENet)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

// Binding the method under the name "seen" is what lets Peer connect the signal to it by string.
MX_REGISTER_CLASS(StateCount)
void StateCount::_bind(mx::ClassBinder<StateCount>& b) { b.method("seen", &StateCount::seen); }

int main(int argc, char** argv) {
    mx::test::init_test_environment();
    return mx::bench::run_benchmarks_with_goals(argc, argv, [](const mx::bench::TimeReporter& r, mx::bench::Goals& goals) {
        const double relay = r.time_of_run("BM_RelayThroughHost/1000/iterations:5");
        const double relay100 = r.time_of_run("BM_RelayThroughHost/100/iterations:5");
        const double raw = r.time_of_run("BM_RawENet/1000/iterations:5");
        // Both runs carry 1,000 messages, so the ratio of rates is the inverse ratio of times: raw
        // at 10 ms and the relay at 20 ms give 0.5, which just meets the goal.
        goals.add("relay_vs_raw_enet_messages_per_second", mx::bench::ratio(raw, relay), ">=", 0.5);
        // Purely linear growth would give 10, so 12 leaves a fifth on top: 5 ms for 100 nodes
        // allows 60 ms for 1,000.
        goals.add("relay_growth_100_to_1000_nodes", mx::bench::ratio(relay, relay100), "<=", 12.0);
    });
}
