// The root scene's network side: the asset pack from the local HTTPS server, and the
// multiplayer relay handlers driven by a stand-in of the multiplayer node.
#include <gtest/gtest.h>
#include <zip.h>

#include <random>

#include "engine/canvas/Node2D.h"
#include "engine/io/DirAccess.h"
#include "engine/io/FileAccess.h"
#include "engine/io/ResourcePack.h"
#include "engine/net/HTTPRequest.h"
#include "engine/scene/SceneTree.h"
#include "src/AuthenticatedUser.h"
#include "src/Scene.h"
#include "src/global_var.h"
#include "src/lib/Lib_network_DataLayer.h"
#include "tests/support/TestEnv.h"
#include "tests/support/NetQueueTree.h"

using mx::Array;
using mx::Dictionary;
using mx::Node;
using mx::String;
using mx::Variant;

// Stand-in for the scene's units, players, session, bars and buttons: counts its calls.
class NetFixtureNode : public mx::Node2D {
    MX_CLASS(NetFixtureNode, mx::Node2D)
public:
    int states = 0, day_turns = 0, game_starts = 0;
    Dictionary last_state;
    // Starts at a value no call delivers, so a test can tell a node that was never called from one
    // called without an argument, which gets "no argument" from the binding below.
    Variant last_turn_arg = "unset";
    bool disabled = true;
    double value = 0;
    double max_value_seen = 0;
    // Runs inside set_state, after the counter and last_state are stored. A test can use it to
    // send a second state while the first is still being applied.
    std::function<void()> on_state;
    void set_state(const Dictionary& d) {
        ++states;
        last_state = d;
        if (on_state) on_state();
    }
    void closeDayTurn(const Variant& arg) {
        ++day_turns;
        last_turn_arg = arg;
    }
    void execGameStart() { ++game_starts; }
    void set_value(double v) {
        value = v;
        // Keeps the highest value ever set, because the bar may move on or be set back before a
        // test looks at it.
        max_value_seen = std::max(max_value_seen, v);
    }
    double get_value() const { return value; }
};
MX_REGISTER_CLASS(NetFixtureNode)
void NetFixtureNode::_bind(mx::ClassBinder<NetFixtureNode>& b) {
    b.method("set_state", &NetFixtureNode::set_state);
    // The default fills in when the method is called by name with no arguments. A call that passes
    // null would store null instead, so the two ways of calling stay distinguishable.
    b.method("closeDayTurn", &NetFixtureNode::closeDayTurn, {Variant("no argument")});
    b.method("execGameStart", &NetFixtureNode::execGameStart);
    b.property("disabled", &NetFixtureNode::disabled);
    // Bound through the setter, not the field, so that writes to the property also update
    // max_value_seen.
    b.property("value", &NetFixtureNode::get_value, &NetFixtureNode::set_value);
}

// Stand-in for the multiplayer node: the connected players and the four events.
class MultiplayerDouble : public mx::Node {
    MX_CLASS(MultiplayerDouble, mx::Node)
public:
    // Maps a peer id to a player name. The tests use int64_t keys, the same type they send as the
    // peer in the events.
    Dictionary network_players;
};
MX_REGISTER_CLASS(MultiplayerDouble)
void MultiplayerDouble::_bind(mx::ClassBinder<MultiplayerDouble>& b) {
    b.property("network_players", &MultiplayerDouble::network_players);
    b.signal("notify_player_connected", {"playerId", "playerName"});
    b.signal("notify_player_disconnected", {"playerId", "playerName"});
    b.signal("notify_node_changes", {"networkMasterId", "node_path_name", "info"});
    b.signal("notify_node_exec_method", {"networkMasterId", "node_path_name", "methodName", "methodArgs"});
}

namespace {

// Shared by the tests of AssetPackTest and null outside that suite. The relay tests must not touch
// it.
mx::test::TestWebServer* server = nullptr;

const String kTitle = "Motorix - Test";
// The file name follows from title and version: "Motorix - Test" loses its spaces, then "_", "1.5"
// and ".pck" are added. Change this together with kTitle and the version in pack_scene, or the
// scene asks the server for a file that is not there.
const String kPack = "Motorix-Test_1.5.pck";

NetFixtureNode* fixture(Node* parent, const String& name, bool visible = true) {
    auto* n = new NetFixtureNode();
    n->set_name(name);
    n->set_visible(visible);
    parent->add_child(n);
    return n;
}

// A node that only gives the tree its shape. It has none of the counting methods, so use fixture()
// where a test needs to see calls.
Node* plain(Node* parent, const String& name) {
    auto* n = new mx::Node2D();
    n->set_name(name);
    parent->add_child(n);
    return n;
}

// A zip pack with a text resource and enough stored bytes to pass the size checks.
void write_pack(const String& os_path, size_t filler_bytes) {
    // The function returns void because the ASSERT macros leave it with a plain return.
    // ZIP_TRUNCATE drops the content of an archive already at that path.
    int err = 0;
    zip_t* z = zip_open(os_path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    // zip_source_buffer keeps a pointer and copies nothing, and its last argument 0 leaves the
    // memory with this function. Both strings must therefore stay alive and unchanged until
    // zip_close has written the archive.
    static std::string text = "from the pack";
    static std::string filler;
    filler.resize(filler_bytes);
    // The fixed seed gives the same bytes on each run.
    std::mt19937 rng(7);
    for (auto& c : filler) c = char(rng());
    zip_source_t* s1 = zip_source_buffer(z, text.data(), text.size(), 0);
    ASSERT_GE(zip_file_add(z, "assets/packtest/hello.txt", s1, ZIP_FL_OVERWRITE), 0);
    zip_source_t* s2 = zip_source_buffer(z, filler.data(), filler.size(), 0);
    zip_int64_t idx = zip_file_add(z, "assets/packtest/filler.bin", s2, ZIP_FL_OVERWRITE);
    ASSERT_GE(idx, 0);
    // Stored without compression, the entry takes its full length in the file. With 2100000 filler
    // bytes the pack is sure to be larger than that, clear of the 1999999 bytes that
    // HeldPacksBySizeAndVersion expects to be turned down.
    zip_set_file_compression(z, zip_uint64_t(idx), ZIP_CM_STORE, 0);
    ASSERT_EQ(zip_close(z), 0);
}

// One run of the program: global_var, the queue and a root scene with the bound nodes.
struct NetRun : mx::test::NetQueueTree {
    Scene* scene = nullptr;
    Node* ui = nullptr;
    // Borrowed pointers into the scene's tree, valid only as long as this run. The visibility each
    // node starts with is the opposite of what a test wants to see change: the question and the
    // bar start hidden, the toolbar and the badge visible.
    NetFixtureNode *yesno = nullptr, *bar = nullptr, *progress = nullptr, *toolbar = nullptr, *newgame = nullptr,
                   *badge = nullptr, *options = nullptr, *session = nullptr;

    explicit NetRun(const std::function<void(Scene&)>& configure) {
        // The queue is in place before the scene enters the tree at the end of this constructor,
        // so the scene's start already finds it.
        add_network_queue();
        scene = new Scene();
        scene->set_name("Scene");
        // Keeps the scene from changing the size of the viewport, which other tests in the same
        // process share.
        scene->resolutionSet = false;
        Node* world = plain(scene, "World");
        session = fixture(world, "GameSession");
        ui = plain(plain(scene, "UserInterface"), "UserInterfaceCanvasLayer");
        yesno = fixture(ui, "InputMsgBox_YesNo", false);
        plain(yesno, "Label");
        bar = fixture(ui, "Bar", false);
        progress = fixture(bar, "TextureProgress");
        toolbar = fixture(ui, "ToolbarDesktop");
        newgame = fixture(plain(toolbar, "Buttons"), "NewGame_Button");
        fixture(newgame, "TextureRect", false);
        badge = fixture(ui, "AuthenticatedUser");
        options = fixture(ui, "GameStartOptions", false);
        // Runs when the bound nodes exist but the scene is still outside the tree. Settings made
        // here count for the scene's start, and nodes added here are present when it happens.
        // global_var can already be reached through get_global_var().
        configure(*scene);
        // Entering the tree triggers the start logic. Tests look at the question, the flags and
        // the hidden nodes right after construction, without stepping a frame.
        tree.get_root()->add_child(scene);
    }
};

void pack_scene(Scene& s, const String& site) {
    s.APPLICATION_TITLE = kTitle;
    s.VERSION = "1.5";
    s.PCK_ASSETFILE_REQUIRED = true;
    s.APPLICATION_WEBDEFINITION_ID = "99";
    s.TECH_WEBSITE_PCK_ASSETS_SITE = site;
}

class AssetPackTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // One server and one pack serve the whole suite, as building the pack and starting the
        // server for each test would be slow. If the start fails, the assertion leaves before the
        // pack is written, and SetUp then fails each test at its first line.
        server = new mx::test::TestWebServer();
        ASSERT_TRUE(server->start());
        // Makes downloads accept certificates signed by the test server's own authority. The
        // "unknown authority" case depends on its server using a different one.
        mx::HTTPRequest::set_default_ca_file(server->ca_file);
        write_pack(server->files_dir + "/" + kPack, 2100000);
    }
    static void TearDownTestSuite() {
        mx::HTTPRequest::set_default_ca_file("");
        delete server;
        // Lets the check in SetUp see that there is no server instead of reading a deleted object.
        server = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(server && server->running());
        server->clear_requests();
        // A pack left mounted or on disk by an earlier test would be found at the scene's start,
        // and the question these tests wait for would not come up.
        mx::ResourcePack::unmount_all();
        mx::DirAccess::remove("user://" + kPack);
        mx::DirAccess::remove("user://config.cfg");
    }
    void TearDown() override { mx::ResourcePack::unmount_all(); }
};

TEST_F(AssetPackTest, AskedFirstDownloadedOverHttpsLoadedWhenCompleteAndFoundOnTheNextStart) {
    {
        // The pack name is appended to this site, so the request path becomes "/files/" followed
        // by kPack, as checked further down.
        NetRun run([](Scene& s) { pack_scene(s, server->https("/files")); });
        // Asked first: the question is up, nothing is fetched yet.
        EXPECT_TRUE(run.yesno->is_visible());
        EXPECT_FALSE(run.toolbar->is_visible());
        EXPECT_FALSE(run.badge->is_visible());
        EXPECT_TRUE(run.net->queue.empty());
        EXPECT_FALSE(run.gv->PCK_ASSETS_FILE_LOADED);
        run.scene->_on_InputMsgBox_YesNo__on_InputSelected(0);  // no: nothing happens
        EXPECT_TRUE(run.net->queue.empty());

        run.scene->_on_InputMsgBox_YesNo__on_InputSelected(1);
        // The answer only starts the download. No frame has run yet, so the downloading flag is up
        // while the loaded flag must still be down.
        EXPECT_TRUE(run.gv->PCK_ASSETS_FILE_NETWORK_DOWNLOADING);
        EXPECT_TRUE(run.bar->is_visible());
        EXPECT_FALSE(run.gv->PCK_ASSETS_FILE_LOADED);  // not before the download is whole
        ASSERT_TRUE(run.idle());
        EXPECT_FALSE(run.gv->PCK_ASSETS_FILE_NETWORK_DOWNLOADING);
        EXPECT_TRUE(run.gv->PCK_ASSETS_FILE_LOADED);
        EXPECT_TRUE(mx::ResourcePack::is_mounted("user://" + kPack));
        EXPECT_EQ(mx::FileAccess::get_file_as_string("res://assets/packtest/hello.txt"), "from the pack");
        EXPECT_FALSE(run.bar->is_visible());
        EXPECT_TRUE(run.toolbar->is_visible());
        EXPECT_TRUE(run.badge->is_visible());
        EXPECT_FALSE(run.newgame->disabled);
        EXPECT_EQ(run.gv->VERSION_DATAFILE_ONSITE, "1.5");
        auto reqs = server->requests();
        // Exactly one request: neither the refused question nor the end of the download may cause
        // another.
        ASSERT_EQ(reqs.size(), 1u);
        EXPECT_EQ(reqs[0]["path"].to_string(), "/files/" + kPack);
        EXPECT_EQ(int(reqs[0]["port"].to_int()), server->https_port);
    }
    // Takes the pack out of the resource system but leaves the file in the user directory. If it
    // is mounted again in the next block, the second run must have done that from the file.
    mx::ResourcePack::unmount_all();
    server->clear_requests();
    {
        // The next start finds the pack in the user directory: no question, no request.
        NetRun run([](Scene& s) { pack_scene(s, server->https("/files")); });
        EXPECT_EQ(run.gv->VERSION_DATAFILE_ONSITE, "1.5");
        EXPECT_TRUE(run.gv->PCK_ASSETS_FILE_LOADED);
        EXPECT_FALSE(run.yesno->is_visible());
        EXPECT_TRUE(mx::ResourcePack::is_mounted("user://" + kPack));
        EXPECT_TRUE(run.net->queue.empty());
        EXPECT_TRUE(server->requests().empty());
    }
}

TEST_F(AssetPackTest, ProgressFollowsTheTemporaryFileWhileTheDownloadRuns) {
    NetRun run([](Scene& s) { pack_scene(s, server->https("/files")); });
    // The server holds the reply after 1.2 MB until the bar has shown it, however slow the frames.
    run.net->stall_timeout_sec = 60;
    // Starts the download directly, without going through the question. The pack is larger than
    // the 1200000 bytes sent before the hold, so the reply is really incomplete while the bar is
    // watched.
    run.scene->downloadPckAssetsFile_Http(server->https("/files/" + kPack + "?hold=1200000"));
    // 1200000 bytes make one whole megabyte, counted by 1000000 or by 1048576, hence the limit of
    // 1.0. The wait ends after 30 at the latest, below the stall timeout of 60, so the held reply
    // is not given up in the meantime.
    bool shown = mx::test::run_until(run.tree, [&] { return run.progress->max_value_seen >= 1.0; }, 30);
    // Must come before idle(), since the download cannot finish while the reply is held. For the
    // same reason the result of the wait is only checked afterwards: a failed check must not leave
    // the server holding.
    server->release();
    ASSERT_TRUE(run.idle(30));
    EXPECT_TRUE(shown);
    EXPECT_GE(run.progress->max_value_seen, 1.0);  // whole megabytes of the running download
    EXPECT_TRUE(run.gv->PCK_ASSETS_FILE_LOADED);
}

TEST_F(AssetPackTest, PacksFromServersThatDoNotVerifyOrWithoutHttpsAreRefused) {
    struct Case {
        const char* what;
        String site;
        bool any_request;
    } cases[] = {
        {"unknown authority", server->https_untrusted("/files"), true},
        {"other host name", server->https_wronghost("/files"), true},
        {"plain http", server->http("/files"), false},
    };
    for (const auto& c : cases) {
        server->clear_requests();
        NetRun run([&](Scene& s) { pack_scene(s, c.site); });
        // The question comes up for each site, the plain http one included. The refusal happens
        // only after the user has agreed.
        ASSERT_TRUE(run.yesno->is_visible()) << c.what;
        run.scene->_on_InputMsgBox_YesNo__on_InputSelected(1);
        ASSERT_TRUE(run.idle()) << c.what;
        EXPECT_FALSE(run.gv->PCK_ASSETS_FILE_LOADED) << c.what;
        EXPECT_FALSE(mx::FileAccess::file_exists("user://" + kPack)) << c.what;
        EXPECT_FALSE(mx::ResourcePack::is_mounted("user://" + kPack)) << c.what;
        // A site without https is turned down before anything is sent. For the two certificate
        // cases the request log is left unchecked.
        if (!c.any_request) {
            EXPECT_TRUE(server->requests().empty()) << c.what;
            EXPECT_FALSE(run.gv->PCK_ASSETS_FILE_NETWORK_DOWNLOADING) << c.what;
        }
    }
}

TEST_F(AssetPackTest, EveryFailedDownloadEndsWithTheMessageAndTheBarHidden) {
    const String problem = "alertWindow:Network problems downloading asset file, please close the app and retry.";
    struct Case {
        const char* what;
        String url;
        bool loaded;
    } cases[] = {
        // A redirect may not lead an https download to plain http, even to the same pack.
        {"redirect to http", server->https("/redirect?to=" + server->http("/files/" + kPack)), false},
        {"redirect to https", server->https("/redirect?to=" + server->https("/files/" + kPack)), true},
        {"not found", server->https("/files/missing.pck"), false},
        {"server error", server->https("/reply?status=500&body=oops"), false},
        {"too small", server->https("/bytes/1000"), false},
        {"no server", "https://127.0.0.1:" + std::to_string(mx::test::closed_port()) + "/" + kPack, false},
    };
    for (const auto& c : cases) {
        server->clear_requests();
        // The case that succeeds leaves a mounted pack behind. Without this cleanup the scene of
        // the following case would load it at its start and hide the failure under test.
        mx::DirAccess::remove("user://" + kPack);
        mx::ResourcePack::unmount_all();
        NetRun run([](Scene& s) { pack_scene(s, server->https("/files")); });
        // Begins after the run is built, so the output of the scene's start is not part of the
        // text searched below.
        testing::internal::CaptureStdout();
        run.scene->downloadPckAssetsFile_Http(c.url);
        EXPECT_TRUE(run.bar->is_visible()) << c.what;
        // Kept in a variable so that the capture is closed before the assertion can leave the
        // test. googletest allows one stdout capture at a time, and an open one would abort the
        // next CaptureStdout.
        const bool idle = run.idle();
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(idle) << c.what;
        EXPECT_FALSE(run.gv->PCK_ASSETS_FILE_NETWORK_DOWNLOADING) << c.what;
        EXPECT_EQ(run.gv->PCK_ASSETS_FILE_LOADED, c.loaded) << c.what;
        EXPECT_EQ(mx::ResourcePack::is_mounted("user://" + kPack), c.loaded) << c.what;
        EXPECT_FALSE(run.bar->is_visible()) << c.what;
        // Holds both ways: the message must appear for each failed case and must be absent when
        // the redirected download succeeds.
        EXPECT_EQ(out.find(problem) != std::string::npos, !c.loaded) << c.what << "\n" << out;
        for (const auto& r : server->requests()) {
            EXPECT_NE(int(r["port"].to_int()), server->http_port) << c.what << ": fetched over http";
        }
        // The reply of 1000 bytes is a complete download that fails on size, so nothing is claimed
        // about its file. The other failures must leave none. Wrapping in String compares the
        // text; two const char pointers would compare addresses.
        if (!c.loaded && String(c.what) != "too small") {
            EXPECT_FALSE(mx::FileAccess::file_exists("user://" + kPack)) << c.what;
        }
    }
}

TEST_F(AssetPackTest, HeldPacksBySizeAndVersion) {
    // Small packs in the user directory are not loaded; the user is asked instead.
    for (int64_t size : {int64_t(1999999), int64_t(1000000)}) {
        // Replaces the file of the previous round, so each size is tested alone.
        ASSERT_EQ(mx::FileAccess::write_file_atomic("user://" + kPack, String(size_t(size), 'p')), mx::OK);
        NetRun run([](Scene& s) { pack_scene(s, server->https("/files")); });
        EXPECT_FALSE(run.gv->PCK_ASSETS_FILE_LOADED) << size;
        EXPECT_TRUE(run.yesno->is_visible()) << size;
    }
    // With the network marked down nobody is asked.
    {
        // The 1000000 byte file from the loop above is still there. It is not good enough to load,
        // so only the network flag keeps the question away.
        NetRun run([](Scene& s) {
            pack_scene(s, server->https("/files"));
            get_global_var()->NETWORK_ACTIVE = false;
        });
        EXPECT_FALSE(run.yesno->is_visible());
    }
    // A stale pack goes when the code is newer; a version that is not a decimal number names no file.
    struct Case {
        const char* held;
        const char* code;
        bool deleted;
    } cases[] = {
        {"1.20", "1.21", true},
        {"1.21", "1.21", false},
        {"1.2x", "1.21", false},
    };
    for (const auto& c : cases) {
        const String stale = "user://Motorix-Test_" + String(c.held) + ".pck";
        ASSERT_EQ(mx::FileAccess::write_file_atomic(stale, String("old")), mx::OK);
        NetRun run([&](Scene& s) {
            pack_scene(s, server->https("/files"));
            // Has to follow pack_scene, which sets the version to "1.5".
            s.VERSION = c.code;
            // The version of the held pack, compared with the version of the code: 1.20 is below
            // 1.21 and the file goes, 1.21 equals 1.21 and it stays, and "1.2x" is not a number,
            // so its file stays too.
            get_global_var()->VERSION_DATAFILE_ONSITE = c.held;
        });
        EXPECT_EQ(!mx::FileAccess::file_exists(stale), c.deleted) << c.held << " / " << c.code;
        mx::DirAccess::remove(stale);
    }
}

// ---- the multiplayer relay ------------------------------------------------------------------

class RelayTest : public testing::Test {
protected:
    void SetUp() override {
        // The lambda runs inside the NetRun constructor, before `run` is assigned. It must reach
        // the tree through its parameter, as `run` is still null there.
        run = std::make_unique<NetRun>([this](Scene& s) {
            Node* world = s.get_node("World");
            Node* units = plain(world, "Units");
            unit = fixture(units, "Unit1");
            player = fixture(plain(world, "Players"), "P1");
            outside = fixture(plain(world, "Other"), "Thing");
            mp = new MultiplayerDouble();
            mp->set_name("NetworkMultiplayer");
            mp->network_players[Variant(int64_t(2))] = "bob";
            mp->network_players[Variant(int64_t(3))] = "eve";
            ui_of(s)->add_child(mp);
            for (const char* ev : {"notify_player_connected", "notify_player_disconnected", "notify_node_changes",
                                   "notify_node_exec_method"})
                mp->connect(ev, &s, String("_on_NetworkMultiplayer_") + ev);
        });
        // Differs from the names in network_players, so neither "bob" nor "eve" is taken for the
        // local player.
        run->gv->authenticatedUser->userGamePlayerName = "me";
        // The same scene outside the project's resources must not be used.
        const String text = mx::FileAccess::get_file_as_string("res://tests/src/support/RelayUnit.scene");
        // Without real text the copies below would be empty, and the refusal of the user file and
        // the OS path would prove nothing.
        ASSERT_FALSE(text.empty());
        ASSERT_EQ(mx::FileAccess::write_file_atomic("user://RelayUnit.scene", text), mx::OK);
        os_dir = mx::test::make_temp_dir("relay");
        ASSERT_EQ(mx::FileAccess::write_file_atomic(os_dir + "/RelayUnit.scene", text), mx::OK);
    }
    String os_dir;
    static Node* ui_of(Scene& s) { return s.get_node("UserInterface/UserInterfaceCanvasLayer"); }
    void state(const Variant& peer, const String& path, const Dictionary& info) {
        // The handler runs before emit_signal returns, so the tests check results right after the
        // call without stepping a frame.
        mp->emit_signal("notify_node_changes", peer, path, info);
    }
    static Dictionary info(const String& filename, const String& parent, const String& name, int hp = 5) {
        Dictionary d;
        d["filename"] = filename;
        d["parent"] = parent;
        d["name"] = name;
        d["hp"] = hp;
        return d;
    }
    std::unique_ptr<NetRun> run;
    NetFixtureNode *unit = nullptr, *player = nullptr, *outside = nullptr;
    MultiplayerDouble* mp = nullptr;
};

TEST_F(RelayTest, NodeStatesRestoreExistingNodesAndCreateOnlyFromProjectScenes) {
    const String units = "/root/Scene/World/Units";
    state(int64_t(2), units + "/Unit1", info("", units, "Unit1", 7));
    EXPECT_EQ(unit->states, 1);
    EXPECT_EQ(unit->last_state["hp"].to_int(), 7);
    // The first accepted state ties the node to its sender. The later checks with peer 3 rely on
    // this.
    EXPECT_EQ(unit->get_meta("network_master").to_int(), 2);

    // A missing node from a project scene under an existing container: made and restored at once.
    state(int64_t(2), units + "/New1", info("tests/src/support/RelayUnit", units, "New1", 9));
    auto* made = dynamic_cast<NetFixtureNode*>(run->scene->get_node("World/Units/New1"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->states, 1);
    EXPECT_EQ(made->last_state["hp"].to_int(), 9);

    struct Case {
        const char* what;
        Variant peer;
        String name, filename, parent;
    } refused[] = {
        {"missing parent", int64_t(2), "N1", "tests/src/support/RelayUnit", units + "/NoSuchGroup"},
        {"parent outside the containers", int64_t(2), "N2", "tests/src/support/RelayUnit", "/root/Scene/World/Other"},
        {"user file", int64_t(2), "N3", "user://RelayUnit", units},
        {"OS path", int64_t(2), "N4", os_dir + "/RelayUnit", units},
        {"climbs out", int64_t(2), "N5", "../outside/RelayUnit", units},
        {"a class, not a scene", int64_t(2), "N6", "NetFixtureNode", units},
        {"no such scene", int64_t(2), "N7", "tests/src/support/NoSuchScene", units},
        {"peer not connected", int64_t(9), "N8", "tests/src/support/RelayUnit", units},
    };
    // Counted after New1 was added, so the number is 2: Unit1 and New1.
    const int children = run->scene->get_node("World/Units")->get_child_count();
    for (const auto& c : refused) {
        state(c.peer, units + "/" + c.name, info(c.filename, c.parent, c.name));
        EXPECT_EQ(run->scene->get_node("World/Units")->get_child_count(), children) << c.what;
        EXPECT_EQ(run->scene->get_node("World/Other")->get_child_count(), 1) << c.what;
    }
    // States for nodes outside the containers, from strangers, or for another peer's node change nothing.
    state(int64_t(2), "/root/Scene/World/Other/Thing", info("", "/root/Scene/World/Other", "Thing"));
    state(int64_t(9), units + "/Unit1", info("", units, "Unit1", 1));
    // Peer 3 is connected, so only the ownership by peer 2 stops this state.
    state(int64_t(3), units + "/Unit1", info("", units, "Unit1", 1));
    EXPECT_EQ(outside->states, 0);
    EXPECT_EQ(unit->states, 1);
    EXPECT_EQ(unit->get_meta("network_master").to_int(), 2);
    // A state delivered while one is being applied is dropped.
    int nested_calls = 0;
    unit->on_state = [&] {
        ++nested_calls;
        // The nested state comes from the owner and is valid in every other respect, so only the
        // lock can stop it. Were it applied, nested_calls would reach 2 and hp would end at 99
        // instead of 8. The condition keeps such a failure from recursing without end.
        if (nested_calls == 1) state(int64_t(2), units + "/Unit1", info("", units, "Unit1", 99));
    };
    state(int64_t(2), units + "/Unit1", info("", units, "Unit1", 8));
    EXPECT_EQ(nested_calls, 1);
    EXPECT_EQ(unit->last_state["hp"].to_int(), 8);
    // The lock must be released afterwards, or no further state would get through.
    EXPECT_FALSE(run->scene->node_tree_locked);
}

TEST_F(RelayTest, TheSessionTakesTheStateOfEveryConnectedPeerAndBelongsToNone) {
    const String path = "/root/Scene/World/GameSession";
    state(int64_t(2), path, info("", "/root/Scene/World", "GameSession", 1));
    // Unlike a unit, the session accepts a second sender after the first. The latest state wins,
    // so hp ends at 2, and the third message from peer 9 is not counted.
    state(int64_t(3), path, info("", "/root/Scene/World", "GameSession", 2));
    state(int64_t(9), path, info("", "/root/Scene/World", "GameSession", 3));  // not connected
    EXPECT_EQ(run->session->states, 2);
    EXPECT_EQ(run->session->last_state["hp"].to_int(), 2);
    EXPECT_FALSE(run->session->has_meta("network_master"));
}

TEST_F(RelayTest, DayTurnRunsOnlyForAConnectedPeerOnAUnitOrPlayer) {
    auto call = [&](const Variant& peer, const String& path, const String& method, const Variant& args) {
        mp->emit_signal("notify_node_exec_method", peer, path, method, args);
    };
    call(int64_t(2), "/root/Scene/World/Units/Unit1", "closeDayTurn", int64_t(4));
    EXPECT_EQ(unit->day_turns, 1);
    EXPECT_EQ(unit->last_turn_arg.to_int(), 4);
    EXPECT_EQ(unit->get_meta("network_master").to_int(), 2);
    // Null as arguments means a call with none: the bound default arrives, not null. The call also
    // ties P1 to peer 3.
    call(int64_t(3), "/root/Scene/World/Players/P1", "closeDayTurn", Variant());
    EXPECT_EQ(player->day_turns, 1);
    EXPECT_EQ(player->last_turn_arg.to_string(), "no argument");  // called without one

    call(int64_t(9), "/root/Scene/World/Players/P1", "closeDayTurn", Variant());  // not connected
    call(int64_t(2), "/root/Scene/World/Other/Thing", "closeDayTurn", Variant());  // outside the containers
    call(int64_t(2), "/root/Scene/World/Units/Unit1", "queue_free", Variant());  // any other method
    // set_state is bound and has its own event for peers, yet it is refused on this route, where
    // only closeDayTurn passes.
    call(int64_t(2), "/root/Scene/World/Units/Unit1", "set_state", Dictionary());
    EXPECT_EQ(player->day_turns, 1);
    // The attempt of peer 9 must not have taken the player over from peer 3.
    EXPECT_EQ(player->get_meta("network_master").to_int(), 3);
    EXPECT_EQ(outside->day_turns, 0);
    EXPECT_FALSE(outside->has_meta("network_master"));
    EXPECT_NE(run->scene->get_node("World/Units/Unit1"), nullptr);
    EXPECT_EQ(unit->states, 0);
}

TEST_F(RelayTest, AnotherMethodIsRefusedWithOneLine) {
    testing::internal::CaptureStdout();
    mp->emit_signal("notify_node_exec_method", int64_t(2), "/root/Scene/World/Units/Unit1", "queue_free", Variant());
    const std::string out = testing::internal::GetCapturedStdout();
    // The line names both the method and the node path, so a refused call can be traced from the
    // output.
    EXPECT_NE(out.find("Scene.g:notify_node_exec_method: refused, a peer may not run queue_free on "
                       "/root/Scene/World/Units/Unit1\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(unit->day_turns, 0);
    EXPECT_NE(run->scene->get_node("World/Units/Unit1"), nullptr);
}

TEST_F(RelayTest, OnlyTheLocalPlayersOwnConfirmationStartsOrPausesTheGame) {
    mp->emit_signal("notify_player_connected", int64_t(3), "eve");
    EXPECT_EQ(run->session->game_starts, 0);
    // Peer 2 is listed as "bob", but the event carries "me", the name set in SetUp, and the game
    // starts.
    mp->emit_signal("notify_player_connected", int64_t(2), "me");
    EXPECT_EQ(run->session->game_starts, 1);
    // Cleared first so that a pause caused by either disconnect below becomes visible.
    run->gv->GAME_PAUSE = false;
    mp->emit_signal("notify_player_disconnected", int64_t(3), "eve");
    EXPECT_FALSE(run->gv->GAME_PAUSE);
    EXPECT_FALSE(run->options->is_visible());
    mp->emit_signal("notify_player_disconnected", int64_t(2), "me");
    EXPECT_TRUE(run->gv->GAME_PAUSE);
    EXPECT_TRUE(run->options->is_visible());
}

}  // namespace
