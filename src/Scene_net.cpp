// The root scene's network side: the title's asset pack (look-up, the question to the
// user, the https download and loading it once complete) and the four handlers of the
// multiplayer relay (players joining and leaving, node states, the relayed day-turn call).

#include "engine/io/DirAccess.h"
#include "engine/core/Print.h"
#include "engine/io/FileAccess.h"
#include "engine/io/Paths.h"
#include "engine/io/ResourcePack.h"
#include "engine/scene/PackedScene.h"
#include "src/AuthenticatedUser.h"
#include "src/Scene.h"
#include "src/NodeVisibility.h"
#include "src/global_var.h"
#include "src/lib/Date.h"
#include "src/lib/Lib_network_DataLayer.h"

using mx::Array;
using mx::Dictionary;
using mx::Node;
using mx::String;
using mx::Variant;

// Gets the asset pack mounted and applies what other players send. loadAssetFile tries the pack in
// the resources, then the one in the user folder, and otherwise asks the user; a yes leads to
// downloadPckAssetsFile_Http, whose handler mounts the file and restores the toolbar. The
// node-state handler checks the sender, the node's place in the world and its owner before it
// applies a state; the method handler checks the sender, the method name and the node's parent.
// Pack flags, versions and containers are shared through global_var, while ownership lives in each
// node's network_master meta.
void Scene::_bind_net(mx::ClassBinder<Scene>& b) {
    b.method("_on_InputMsgBox_YesNo__on_InputSelected", &Scene::_on_InputMsgBox_YesNo__on_InputSelected);
    b.method("downloadPckAssetsFile_Http", &Scene::downloadPckAssetsFile_Http);
    b.method("downloadPckAssetsFile_HttpHandler", &Scene::downloadPckAssetsFile_HttpHandler);
    b.method("_on_NetworkMultiplayer_notify_player_connected", &Scene::_on_NetworkMultiplayer_notify_player_connected);
    b.method("_on_NetworkMultiplayer_notify_player_disconnected", &Scene::_on_NetworkMultiplayer_notify_player_disconnected);
    b.method("_on_NetworkMultiplayer_notify_node_changes", &Scene::_on_NetworkMultiplayer_notify_node_changes);
    b.method("_on_NetworkMultiplayer_notify_node_exec_method", &Scene::_on_NetworkMultiplayer_notify_node_exec_method);
}

namespace {

constexpr int INPUT_YES = 1;
constexpr int64_t ONE_MB = 1000000;
const char* const NETWORK_MASTER_META = "network_master";

using mx::print_line;

int64_t bytes_of(const String& path) { return mx::FileAccess::get_file_size(path); }

// The toolbar's new-game button back in use, with its picture.
void enable_new_game(global_var* g) {
    Node* bar = g->toolbar.get();
    if (!bar) return;
    if (Node* button = bar->get_node("Buttons/NewGame_Button")) {
        if (button->has_property("disabled")) button->set("disabled", false);
        set_node_visible(button->get_node("TextureRect"), true);
    }
}

bool mount(const String& path) {
    if (mx::ResourcePack::mount(path)) return true;
    print_line("Scene:asset pack " + path + " could not be mounted");
    return false;
}

}  // namespace

// ---- asset packs --------------------------------------------------------------------------

bool Scene::is_decimal_version(const String& v) {
    // Accepts "1" and "1.20"; refuses ".5", "1.", "1.2.3", signs and letters. With nothing but
    // digits and an inner dot, the text can be put in a file name without adding a path.
    if (v.empty() || v.size() > 16) return false;
    bool dot = false, digit = false;
    for (size_t i = 0; i < v.size(); ++i) {
        char c = v[i];
        if (c >= '0' && c <= '9') digit = true;
        else if (c == '.' && !dot && i > 0 && i + 1 < v.size()) dot = true;
        else return false;
    }
    return digit;
}

// Compared as decimals, not part by part: "1.20" equals "1.2", and "1.10" (1.1) ranks below "1.9".
double Scene::version_number(const String& v) { return is_decimal_version(v) ? std::strtod(v.c_str(), nullptr) : 0.0; }

String Scene::pack_file_name(const String& title, const String& version) {
    String name;
    for (char c : title)
        if (c != ' ') name += c;
    // For example "Bellatrox - Ferrox" with "1.20" gives "Bellatrox-Ferrox_1.20.pck"; the version
    // is used as it comes.
    return name + "_" + version + ".pck";
}

void Scene::loadAssetFile() {
    print_line("Scene:loadAssetFile() init");
    if (!PCK_ASSETFILE_REQUIRED) return;
    global_var* g = get_global_var();
    if (!g) return;
    const String name = g->PCK_ASSETS_FILE;
    const String res_path = "res://" + name;
    // A mount that fails here leaves the loaded flag as it was, and the search goes on to the user
    // folder.
    if (!name.empty() && mx::FileAccess::file_exists(res_path) && !mx::ResourcePack::is_mounted(res_path)) {
        print_line("Loading Local Prj Assets File: " + res_path);
        if (mount(res_path)) {
            g->PCK_ASSETS_FILE_LOADED = true;
            g->VERSION_DATAFILE_ONSITE = g->VERSION;
        }
    } else if (!name.empty() && mx::ResourcePack::is_mounted(res_path)) {
        print_line("Loading Local Prj Assets File: " + res_path);
        g->PCK_ASSETS_FILE_LOADED = true;
        g->VERSION_DATAFILE_ONSITE = g->VERSION;
    }
    // The flag lives in global_var, so once a pack is in, later scene entries stop here.
    if (g->PCK_ASSETS_FILE_LOADED) return;

    print_line("loadAssetFile:Check Data File v." + g->VERSION_DATAFILE_ONSITE + " Code v." + g->VERSION);
    const String held = g->VERSION_DATAFILE_ONSITE;
    // The version becomes part of the name of a file to delete, so text that is not digits with an
    // inner dot must not get that far.
    if (!held.empty() && !is_decimal_version(held)) {
        print_line("loadAssetFile:ignoring data file version '" + held + "': not a decimal number");
    } else if (!held.empty()) {
        const String stale = "user://" + pack_file_name(g->APPLICATION_TITLE, held);
        // Data 1.0 under code 1.20 is removed, as 1.2 > 1.0; an equal or newer data file stays.
        if (mx::FileAccess::file_exists(stale) && version_number(g->VERSION) > version_number(held)) {
            print_line("loadAssetFile:Data File v." + held + " already exists but code version has been updated v." +
                g->VERSION + ". Deleting data file " + stale);
            mx::DirAccess::remove(stale);
        }
    }
    const String user_path = "user://" + name;
    const int64_t mb = std::max<int64_t>(0, bytes_of(user_path)) / ONE_MB;
    print_line("loadAssetFile:" + user_path + " size " + std::to_string(mb) + " MB");
    // mb is rounded down, so this asks for at least 2,000,000 bytes: a file of 1,999,999 gives mb
    // = 1 and leads on to the download question.
    if (mx::FileAccess::file_exists(user_path) && mb > 1) {
        set_node_visible(g->progress_bar.get(), false);
        enable_new_game(g);
        print_line("loadAssetFile:Loading Assets File: " + user_path);
        if (mount(user_path)) g->PCK_ASSETS_FILE_LOADED = true;
    } else if (g->NETWORK_ACTIVE) {
        // Toolbar and user node stay hidden during the question and the transfer; the download
        // handler shows them again after a successful mount.
        set_node_visible(g->toolbar.get(), false);
        set_node_visible(g->authenticatedUserNode.get(), false);
        g->alertInputWindow_YesNo("The app needs to download the asset file (50MB), please confirm to start downloading.");
    }
}

void Scene::_on_InputMsgBox_YesNo__on_InputSelected(int index) {
    if (index != INPUT_YES) return;
    global_var* g = get_global_var();
    if (!g) return;
    downloadPckAssetsFile_Http(g->TECH_WEBSITE_PCK_ASSETS_SITE + "/" + g->PCK_ASSETS_FILE);
}

void Scene::downloadPckAssetsFile_Http(const String& url) {
    global_var* g = get_global_var();
    Lib_network_DataLayer* net = get_network_DataLayer();
    if (!g || !net) return;
    // The pack is data the program mounts: it comes only from a verified https site.
    if (url.rfind("https://", 0) != 0) {
        print_line("downloadPckAssetsFile_Http: not an https address, no download: " + url);
        return;
    }
    const String target = "user://" + g->PCK_ASSETS_FILE;
    // Turns on the once-a-second progress poll in Scene::_process; the handler turns it off
    // whatever the outcome.
    g->PCK_ASSETS_FILE_NETWORK_DOWNLOADING = true;
    set_node_visible(g->progress_bar.get(), true);
    print_line("downloadPckAssetsFile_Http:" + url + " to " + target);
    net->download(url, target, this, "downloadPckAssetsFile_HttpHandler", Array{target});
}

void Scene::downloadPckAssetsFile_HttpHandler(const Variant& parameters) {
    global_var* g = get_global_var();
    if (!g || parameters.get_type() != Variant::ARRAY) return;
    Array params = parameters.to_array();
    // The result dictionary is the last element, so once it is taken off, params holds just the
    // arguments given to download(), here the target path.
    Dictionary request = params.pop_back().to_dictionary();
    // Cleared before the result is looked at, so a failed transfer does not leave the progress
    // poll running.
    g->PCK_ASSETS_FILE_NETWORK_DOWNLOADING = false;
    const bool success = request["result_code"].is_num() && request["result_code"].to_int() == Lib_network_http::RESULT_SUCCESS;
    bool loaded = false;
    if (success) {
        const String path = params.size() > 0 ? mx::str(params[0]) : "user://" + g->PCK_ASSETS_FILE;
        const int64_t bytes = std::max<int64_t>(0, bytes_of(path));
        print_line("downloadPckAssetsFile_HttpHandler:" + path + " downloaded!");
        print_line("downloadPckAssetsFile_HttpHandler:size " + std::to_string(bytes / ONE_MB) + " MB");
        // A transfer reported as successful can still have saved something too small to be a pack;
        // it is not mounted, and loaded stays false.
        if (bytes >= ONE_MB) {
            print_line("Loading Assets File: " + path);
            if (mount(path)) {
                loaded = true;
                g->PCK_ASSETS_FILE_LOADED = true;
                set_node_visible(g->progress_bar.get(), false);
                set_node_visible(g->toolbar.get(), true);
                enable_new_game(g);
                set_node_visible(g->authenticatedUserNode.get(), true);
                const String announced = g->VERSION_NEW_ONSITE;
                // loadAssetFile later builds a file name from this version, so an announced text
                // is stored just when it passes the decimal check; otherwise the code's own
                // version stands in.
                if (!announced.empty() && is_decimal_version(announced)) {
                    g->VERSION_DATAFILE_ONSITE = announced;
                } else {
                    if (!announced.empty())
                        print_line("downloadPckAssetsFile_HttpHandler:ignoring announced version '" + announced +
                            "': not a decimal number");
                    g->VERSION_DATAFILE_ONSITE = g->VERSION;
                }
                g->USERLASTDATEACCESS = Date().getDateYYYYMMDD();
                g->save_settings();
            }
        }
    }
    // Every way a download can fail (transfer, error status, refused redirect, a file too
    // small or not a pack) ends the same for the user: the message, and the bar put away.
    if (!loaded) {
        set_node_visible(g->progress_bar.get(), false);
        g->alertWindow("Network problems downloading asset file, please close the app and retry.");
    }
    // Runs after success as well as failure, so it can hide the toolbar that a mount has just
    // shown.
    if (g->NETWORK_REQUIRED && !g->NETWORK_ACTIVE) {
        set_node_visible(g->progress_bar.get(), false);
        set_node_visible(g->toolbar.get(), false);
        g->alertWindow("The game requires an internet connection");
    }
}

// ---- the multiplayer relay ----------------------------------------------------------------

namespace {

String id_text(const Variant& id) { return id.get_type() == Variant::STRING ? id.to_string() : mx::str(id); }

// The name of the player the local user plays; "" while none is set.
String own_player_name(global_var* g) {
    // Also "" for a name that is not text. Callers test for it, so a player who joins with an
    // empty name is not taken for the local one.
    AuthenticatedUser* user = g ? g->authenticatedUser : nullptr;
    return user && user->userGamePlayerName.get_type() == Variant::STRING ? user->userGamePlayerName.to_string() : "";
}

// The players the multiplayer node knows as connected (the keys of its `network_players`).
bool is_connected_peer(global_var* g, const Variant& peer) {
    Node* mp = g ? g->networkMultiplayer.get() : nullptr;
    if (!mp || peer.is_nil()) return false;
    Variant players = mp->get("network_players");
    if (players.get_type() != Variant::DICTIONARY) return false;
    Dictionary d = players.to_dictionary();
    if (d.has(peer)) return true;
    // Whole-number ids may arrive as reals (JSON) or as ints: the same peer either way.
    if (peer.is_num()) return d.has(Variant(int64_t(peer.to_int()))) || d.has(Variant(double(peer.to_int())));
    return false;
}

// The containers of the world whose nodes the relay may touch.
std::vector<Node*> relay_containers(global_var* g) {
    std::vector<Node*> out;
    for (auto* ref : {&g->unitArmyNodeContainer, &g->unitCivilsNodeContainer, &g->unitAnimalsNodeContainer,
                      &g->bulletsNodeContainer, &g->objectsNodeContainer, &g->unitsDeadNode, &g->playersNodeContainer})
        if (Node* n = ref->get()) out.push_back(n);
    return out;
}

bool inside_containers(global_var* g, const Node* n, bool include_container_itself) {
    if (!n) return false;
    // A container itself passes only on request: it may be the parent of a new node but not the
    // target of a state.
    for (Node* c : relay_containers(g))
        if ((include_container_itself && c == n) || c->is_a_parent_of(n)) return true;
    return false;
}

}  // namespace

bool Scene::is_project_scene(const String& path) {
    if (path.empty() || (path.find("://") != String::npos && path.rfind("res://", 0) != 0)) return false;
    if (mx::Paths::is_os_path(path)) return false;
    String n = mx::Paths::normalize(path.rfind("res://", 0) == 0 ? path : "res://" + path);
    // Tested after normalising, because ".." parts can turn a path that began inside the resources
    // into one outside.
    if (n.empty() || !mx::Paths::is_res_path(n)) return false;
    String file = mx::Paths::get_extension(n) == "scene" ? n : n + ".scene";
    return mx::FileAccess::file_exists(file);
}

namespace {

Variant owner_of(const Node* n) { return n->get_meta(NETWORK_MASTER_META); }

bool same_peer(const Variant& a, const Variant& b) {
    // An id of 3 and one of 3.0 are the same peer; the text "3" and the number 3 are not.
    if (a.is_num() && b.is_num()) return a.to_int() == b.to_int();
    return a.get_type() == b.get_type() && a == b;
}

}  // namespace

void Scene::_on_NetworkMultiplayer_notify_player_connected(const Variant& playerId, const String& playerName) {
    print_line("_on_NetworkMultiplayer_notify_player_connected: " + id_text(playerId) + " " + playerName);
    global_var* g = get_global_var();
    const String own = own_player_name(g);
    // A non-empty own name also proves g is not null, since own_player_name gives "" without it.
    // Other players' arrivals are just logged.
    if (!own.empty() && playerName == own) g->prepareUIfor_GameStart();
}

void Scene::_on_NetworkMultiplayer_notify_player_disconnected(const Variant& playerId, const String& playerName) {
    print_line("_on_NetworkMultiplayer_notify_player_disconnected: " + id_text(playerId) + " " + playerName);
    global_var* g = get_global_var();
    const String own = own_player_name(g);
    if (own.empty() || playerName != own) return;
    g->prepareUIfor_GamePause();
    set_node_visible(g->gameStartOption.get(), true);
}

void Scene::_on_NetworkMultiplayer_notify_node_changes(const Variant& networkMasterId, const String& node_path_name,
                                                       const Dictionary& info) {
    // A state that arrives while another is being applied, for example out of a set_state call, is
    // dropped, not queued.
    if (node_tree_locked) return;
    global_var* g = get_global_var();
    if (!g) return;
    const bool debug = g->debugNetworkMultiplayer;
    // Only a connected peer's states are applied.
    if (!is_connected_peer(g, networkMasterId)) {
        print_line("Scene.g:notify_node_changes: refused, " + id_text(networkMasterId) + " is not a connected player");
        return;
    }
    // Set after the early returns and cleared at the single end; a return added in between would
    // leave the lock on and block later states.
    node_tree_locked = true;
    Node* node = get_node(node_path_name);
    if (!node) {
        if (debug) print_line("Network received node is not in tree: " + node_path_name);
        const String filename = info.get("filename", "").to_string();
        const String parent_path = info.get("parent", "").to_string();
        const String name = info.get("name", "").to_string();
        Node* parent = parent_path.empty() ? nullptr : get_node(parent_path);
        // All must hold before a peer can make a node: a parent in the world's containers, a plain
        // name (a '/' would make it a path) and a scene of the project.
        if (parent && inside_containers(g, parent, true) && !name.empty() && name.find('/') == String::npos &&
            is_project_scene(filename)) {
            auto scene = std::dynamic_pointer_cast<mx::PackedScene>(g->getClassFromShareMem(filename).to_shared_object());
            if (Node* made = scene ? scene->instance() : nullptr) {
                // Named before it is added, so that the second look-up by path can find it.
                made->set_name(name);
                parent->add_child(made);
                if (debug) print_line("node added to parent " + parent_path);
            }
        }
        // The path sent must lead to the new node: with a parent or name that does not match it,
        // the search fails and no state is applied.
        node = get_node(node_path_name);
    }
    // The session is every peer's in turn-based games: it takes the state of whoever sends
    // it and belongs to nobody.
    const bool session = node && node == g->gameSession.get();
    if (!node) {
        print_line("Scene.g:notify_node_changes: node_path_name NOT FOUND! =" + node_path_name);
    } else if (!session && !inside_containers(g, node, false)) {
        print_line("Scene.g:notify_node_changes: refused, not a node of the world's containers: " + node_path_name);
    } else if (Variant owner = owner_of(node); !session && !owner.is_nil() && !same_peer(owner, networkMasterId)) {
        print_line("Scene.g:notify_node_changes: refused, " + node_path_name + " belongs to peer " + id_text(owner));
    } else {
        // The first connected peer with a whole-number id to send a state for an unowned node
        // becomes its owner: 3.0 is stored as 3, while 2.5 or a text id stores nothing.
        if (!session && networkMasterId.is_num() && networkMasterId.to_real() == double(networkMasterId.to_int()))
            node->set_meta(NETWORK_MASTER_META, int64_t(networkMasterId.to_int()));
        if (node->has_method("set_state")) {
            node->call("set_state", info);
            String text = node->has_method("toString") ? mx::str(node->call("toString")) : node->get_name();
            if (debug) print_line("Scene.g:notify_node_changes:: received node data " + text);
        }
    }
    node_tree_locked = false;
}

void Scene::_on_NetworkMultiplayer_notify_node_exec_method(const Variant& networkMasterId, const String& node_path_name,
                                                           const String& methodName, const Variant& methodArgs) {
    print_line("Scene:notify_node_exec_method: " + methodName + " node_path_name=" + node_path_name + " from " +
        id_text(networkMasterId));
    global_var* g = get_global_var();
    if (!g || !is_connected_peer(g, networkMasterId)) return;
    Node* node = get_node(node_path_name);
    Node* units = g->unitArmyNodeContainer.get();
    Node* players = g->playersNodeContainer.get();
    if (!node) {
        print_line("Scene.g:notify_node_exec_method: node_path_name NOT FOUND! =" + node_path_name);
        return;
    }
    // A node names the methods a peer may run on it ("peerMethods"); else only the day turn.
    const Variant allowed = node->has_property("peerMethods") ? node->get("peerMethods") : Variant();
    // With a peerMethods array just the names in it pass, so an empty one permits nothing, not
    // even closeDayTurn.
    if (allowed.is_array() ? !allowed.to_array().has(Variant(methodName)) : methodName != "closeDayTurn") {
        print_line("Scene.g:notify_node_exec_method: refused, a peer may not run " + methodName + " on " +
                   node_path_name);
        return;
    }
    Node* parent = node->get_parent();
    // Narrower than for states: just direct children of the army or player container. The null
    // test comes first because an unbound container is null too and would match a node without a
    // parent.
    if (!parent || (parent != units && parent != players)) return;
    // The call runs; it does not take the node from a peer that already owns it.
    Variant owner = owner_of(node);
    if (networkMasterId.is_num() && (owner.is_nil() || same_peer(owner, networkMasterId)))
        node->set_meta(NETWORK_MASTER_META, int64_t(networkMasterId.to_int()));
    if (!node->has_method(methodName)) return;
    // Nil arguments mean a call without any; otherwise methodArgs is passed as one argument, even
    // when it is an array.
    if (methodArgs.is_nil()) node->call(methodName);
    else node->call(methodName, methodArgs);
}
