// The multiplayer demo's director; see MultiplayerDemo.h.
#include "scenes/Demo/MultiplayerDemo.h"

#include <cstdlib>
#include <thread>

#include "engine/core/Clock.h"
#include "engine/core/Print.h"
#include "engine/net/MultiplayerAPI.h"
#include "engine/scene/SceneTree.h"
#include "engine/ui/Label.h"
#include "src/AuthenticatedUser.h"
#include "src/global_var.h"

using mx::String;
using mx::Variant;

// Two runs of this scene, one hosting and one joining, meet over the loopback, and each moves its
// own piece once. The network node's notifications drive the exchange: a connection triggers the
// move, and a change to the other piece or a departure leads towards the end. Under a virtual
// clock, `_process` also bounds the waiting and quits the run; in a window the demo stays open.
// Ending takes two stages, a wish recorded by `finish_in` and then a frame countdown in
// `quit_in_`.
MX_REGISTER_CLASS(MultiplayerDemo)

void MultiplayerDemo::_bind(mx::ClassBinder<MultiplayerDemo>& b) {
    b.property("role", &MultiplayerDemo::role);
    b.property("side", &MultiplayerDemo::side);
    b.property("otherPiece", &MultiplayerDemo::otherPiece);
    b.property("waitLimitMs", &MultiplayerDemo::waitLimitMs);
    b.method("_on_Scene_Loaded", &MultiplayerDemo::_on_Scene_Loaded);
    b.method("_on_NetworkMultiplayer_notify_player_connected", &MultiplayerDemo::_on_NetworkMultiplayer_notify_player_connected);
    b.method("_on_NetworkMultiplayer_notify_player_disconnected",
             &MultiplayerDemo::_on_NetworkMultiplayer_notify_player_disconnected);
    b.method("_on_NetworkMultiplayer_notify_node_changes", &MultiplayerDemo::_on_NetworkMultiplayer_notify_node_changes);
    b.process(&MultiplayerDemo::_process);
}

// Looked up afresh on every call, so no pointer to a piece is kept that could outlive it.
mx::Node* MultiplayerDemo::piece(const String& name) const {
    global_var* g = get_global_var();
    mx::Node* units = g ? g->unitArmyNodeContainer.get() : nullptr;
    return units ? units->get_node(name) : nullptr;
}

mx::Node* MultiplayerDemo::multiplayer() const {
    global_var* g = get_global_var();
    return g ? g->networkMultiplayer.get() : nullptr;
}

void MultiplayerDemo::log(const String& line) {
    mx::print_line("MultiplayerDemo: " + line);
    // The label is optional; the printed line still appears without it.
    if (auto* l = dynamic_cast<mx::Label*>(get_node("../UserInterface/UserInterfaceCanvasLayer/Log")))
        l->set_text(l->get_text() + line + "\n");
}

void MultiplayerDemo::_on_Scene_Loaded() {
    global_var* g = get_global_var();
    mx::Node* mp = multiplayer();
    mx::Node* players = g ? g->playersNodeContainer.get() : nullptr;
    mx::Node* own = players ? players->get_node(side) : nullptr;
    if (!mp || !own) {
        log("the scene has no multiplayer node or no player " + side);
        return;
    }
    // Has to come before hosting or joining below, which are what put the port to use. Both runs
    // need the same value to meet.
    if (const char* port = std::getenv("MOTORIX_MULTIPLAYER_PORT"); port && *port) mp->set("DEFAULT_PORT", std::atoi(port));
    g->authenticatedUser->userGamePlayerName = side;
    // Zero point for the wait limit and for `finish_at_`, both counted in milliseconds from here.
    started_ = std::chrono::steady_clock::now();
    if (role == "join") {
        log("joining 127.0.0.1 as " + side);
        mp->call("setDefaultIP", "127.0.0.1");
        // The side's name and its player's state go along with the request, as they do when
        // hosting.
        mp->call("connect_to_server", side, own->call("get_state"));
    } else {
        log("hosting as " + side);
        mp->call("create_server", side, own->call("get_state"));
    }
}

void MultiplayerDemo::_on_NetworkMultiplayer_notify_player_connected(const Variant& id, const String& name) {
    log(name + " is here (peer " + mx::str(id) + ")");
    mx::Node* own = piece(side + "Piece");
    // `moved_` limits the run to a single move, however many players are announced afterwards.
    if (!own || moved_) return;
    // The host moves when the other side has come; a client when its own side is confirmed.
    if ((role == "join" && name == side) || (role != "join" && name != side)) {
        own->call("step");
        moved_ = true;
        log(side + " moves");
        // The joining side refreshes its list later, once it has seen the host's piece move.
        if (role != "join") refresh_host_list();
    }
}

void MultiplayerDemo::_on_NetworkMultiplayer_notify_player_disconnected(const Variant& id, const String& name) {
    log(name + " has left");
    // Only the host ends on a departure, and only on that of another side; the joining run ends
    // after seeing the host's move.
    if (role != "join" && name != side) finish_in(10);
}

void MultiplayerDemo::_on_NetworkMultiplayer_notify_node_changes(const Variant& id, const String& path, const mx::Dictionary&) {
    // Compares the end of the path, so a path ending in /BluePiece matches the name BluePiece
    // wherever the units hang. The path must be longer than the name: the bare name does not
    // match.
    if (path.size() > otherPiece.size() && path.compare(path.size() - otherPiece.size(), otherPiece.size(), otherPiece) == 0) {
        log(otherPiece + " moved by peer " + mx::str(id));
        // Later moves of the same piece are still logged, but the refresh and the ending are set
        // off once.
        if (role == "join" && !joined_) {
            joined_ = true;
            refresh_host_list();
            finish_in(90);
        }
    }
}

// The host list again, now that the host has announced itself.
void MultiplayerDemo::refresh_host_list() {
    if (mx::Node* list = get_node("../UserInterface/UserInterfaceCanvasLayer/NetworkGameList"))
        list->call("_on_RefreshButton_button_up");
}

void MultiplayerDemo::finish_in(int frames) {
    // The first request wins: a later one changes neither the frame count nor the time, and none
    // is taken once the countdown runs.
    if (quit_in_ < 0 && finish_at_ < 0 && mx::Clock::is_virtual()) {
        finish_frames_ = frames;
        finish_at_ = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_).count();
    }
}

// Rows of the host list beyond the local game.
int MultiplayerDemo::hosts_listed() const {
    mx::Node* list = get_node("../UserInterface/UserInterfaceCanvasLayer/NetworkGameList/UserInterface/ListContainer_Panel");
    // The first row is the local game, so three labels mean two hosts; an empty list gives 0
    // instead of -1.
    return list ? std::max(0, list->get("ItemListLabels").to_array().size() - 1) : 0;
}

void MultiplayerDemo::_process(double) {
    // Everything below, the pause, the limit and the quitting, applies to runs on a virtual clock
    // only.
    if (!mx::Clock::is_virtual()) return;
    // Headless frames are not paced: while the peer is awaited, give the loopback a moment.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_);
    // Measured in real time, since virtual time says nothing about how long the peer has had to
    // answer. It also cuts short an ending still waiting for the host list.
    if (quit_in_ < 0 && waited.count() > waitLimitMs) {
        log("no peer within " + std::to_string(waitLimitMs) + " ms");
        // The countdown below takes this 1 to 0 in the same call, so the run quits at once.
        quit_in_ = 1;
    }
    // The end waits for the host list's answer, a few seconds at most.
    if (quit_in_ < 0 && finish_at_ >= 0 && (hosts_listed() > 0 || waited.count() - finish_at_ > 5000))
        quit_in_ = finish_frames_;
    // Negative means no end is set, a positive value counts frames, and 0 is reached once. A value
    // of 10 set just above quits on the tenth call, this one included.
    if (quit_in_ > 0 && --quit_in_ == 0) {
        // The client closes its connection before quitting, as the host's own ending hangs on the
        // notice that the other side has left.
        if (role == "join")
            if (auto peer = mx::MultiplayerAPI::of(get_tree())->get_network_peer()) peer->close_connection();
        get_tree()->quit(0);
    }
}
