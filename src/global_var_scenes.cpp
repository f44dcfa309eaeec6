// `global_var`, scene stack: scene changes, the stack of suspended scenes, freeing a scene
// and renaming groups of child nodes.
#include "src/global_var.h"

#include "engine/core/Print.h"
#include "engine/scene/PackedScene.h"
#include "engine/io/ResourceLoader.h"
#include "engine/scene/SceneTree.h"
#include "src/global_var_util.h"

using mx::Array;
using mx::Dictionary;
using mx::String;
using mx::Variant;
using mx::print_line;
using namespace global_var_detail;

namespace {

// The scene being left: the one kept as current while it is still under the root, else
// the tree's; never global_var itself.
mx::Node* scene_to_leave(global_var* g, mx::SceneTree* tree) {
    mx::Node* cur = g->current_scene.get();
    if (!cur || cur->get_parent() != tree->get_root()) cur = tree->get_current_scene();
    return cur == g ? nullptr : cur;
}
// Frees a scene taken off the tree at the end of the frame, unless it is gone by then.
void free_scene_later(global_var* g, mx::SceneTree* tree, mx::Node* scene) {
    mx::WeakRef<mx::Node> gone(scene);
    // Freeing goes through free_scene_mem rather than a plain free, so that the nodes parked for
    // this scene go with it.
    tree->push_deferred_fn(0, [g, gone] {
        if (mx::Node* n = gone.get()) g->free_scene_mem(n);
    });
}

}  // namespace

// Suspended scenes and parked nodes hang under no parent, so no tree frees them; this destructor
// does. The lists are emptied afterwards so that nothing reaches a freed node through them.
global_var::SceneStackKeeper::~SceneStackKeeper() {
    for (int i = 0; i < owner->sceneStack.size(); ++i)
        if (auto* n = dynamic_cast<mx::Node*>(owner->sceneStack[i].to_object())) n->free();
    owner->sceneStack = Array();
    for (auto& [scene, node] : owner->parkedNodes_)
        if (mx::is_instance_valid(node) && !node->get_parent()) node->free();
    owner->parkedNodes_.clear();
}

void global_var::goto_scene_fadeIn(const String& path) {
    GAME_PAUSE = true;
    // With a fade node this method loads nothing: it stores the path, which must be set before
    // fade_in runs, and leaves the change to what follows the fade. Without one the change happens
    // at once and the scene left goes onto the stack.
    if (mx::Node* fade = effectFadeIn.get()) {
        scene_path_to_load = path;
        set_node_visible(fade, true);
        fade->call("fade_in");
        return;
    }
    goto_scene_deferred(path, false);
}

// Takes either a path or an already loaded PackedScene. With freeActual the scene left is freed
// later; without it, it is detached alive and pushed with its state, for goback_scene_deferred to
// bring back.
void global_var::goto_scene_deferred(const Variant& path, bool freeActual) {
    GAME_PAUSE = true;
    mx::SceneTree* tree = get_tree();
    if (!tree) {
        print_line("global_var:goto_scene_deferred() global_var is not in the tree");
        return;
    }
    // The target is made before the current scene is left, so a path that does not load
    // keeps the current scene.
    mx::Ref<mx::PackedScene> packed;
    String label = path.is_string() ? path.to_string() : String("<loaded scene>");
    if (path.is_string()) {
        if (mx::ResourceLoader::exists(label)) packed = mx::ResourceLoader::load_as<mx::PackedScene>(label);
    } else {
        packed = std::dynamic_pointer_cast<mx::PackedScene>(path.to_shared_object());
    }
    mx::Node* next = packed ? packed->instance() : nullptr;
    if (!next) {
        print_line("global_var:goto_scene_deferred() can not load scene " + label);
        return;
    }
    mx::Node* root = tree->get_root();
    if (mx::Node* cur = scene_to_leave(this, tree)) {
        if (freeActual) {
            root->remove_child(cur);
            free_scene_later(this, tree, cur);
        } else {
            // Each suspended scene pushes one entry on both stacks, an empty Dictionary when it
            // has no get_state. Without that entry goback_scene_deferred would pop the state of
            // another scene.
            sceneStack.push_back(Variant(static_cast<const mx::Object*>(cur)));
            Variant state = cur->has_method("get_state") ? cur->call("get_state") : Variant(Dictionary());
            parameterStack.push_back(state);
            root->remove_child(cur);
        }
    }
    current_scene = next;
    root->add_child(next);
    tree->set_current_scene(next);
}

void global_var::goback_scene_deferred(bool freeActual) {
    GAME_PAUSE = true;
    mx::SceneTree* tree = get_tree();
    // With an empty stack there is no scene to return to, so going back saves the settings and
    // quits.
    if (sceneStack.size() == 0 || !tree) {
        exit();
        return;
    }
    // Both stacks are popped before prev is tested, so an entry whose scene is gone does not stay
    // on top.
    auto* prev = dynamic_cast<mx::Node*>(sceneStack[sceneStack.size() - 1].to_object());
    sceneStack.remove(sceneStack.size() - 1);
    Variant params;
    if (parameterStack.size() > 0) {
        params = parameterStack[parameterStack.size() - 1];
        parameterStack.remove(parameterStack.size() - 1);
    }
    mx::Node* root = tree->get_root();
    if (mx::Node* cur = scene_to_leave(this, tree)) {
        root->remove_child(cur);
        // The scene left is freed at the end of the frame also without `freeActual`:
        // nothing holds it once it is off the tree and off the stack.
        (void)freeActual;
        free_scene_later(this, tree, cur);
    }
    if (!prev) {
        print_line("global_var:goback_scene_deferred() the scene on the stack is gone");
        exit();
        return;
    }
    current_scene = prev;
    root->add_child(prev);
    tree->set_current_scene(prev);
    // setTreeNodes looks everything up from the root, so it must follow add_child; it comes before
    // set_state so that the references point into prev by the time the scene restores itself.
    setTreeNodes();
    // set_state gets a Dictionary in either case: an empty one replaces a missing or differently
    // typed state.
    if (prev->has_method("set_state")) prev->call("set_state", params.is_dictionary() ? params : Variant(Dictionary()));
    if (prev->has_method("setScreenResolution")) prev->call("setScreenResolution");
    if (prev->has_signal("_on_Scene_Show")) prev->emit_signal("_on_Scene_Show");
}

void global_var::exit() {
    print_line("global_var:exit()");
    save_settings();
    if (mx::SceneTree* tree = get_tree()) tree->quit(0);
}

void global_var::free_scene_mem(mx::Node* scene) {
    if (!scene || !mx::is_instance_valid(scene)) return;
    for (auto it = parkedNodes_.begin(); it != parkedNodes_.end();) {
        // Besides this scene's own nodes, entries whose scene is already gone are cleared too, so
        // detached nodes of a vanished scene do not pile up.
        if (it->first.get() == scene || !it->first.get()) {
            if (mx::is_instance_valid(it->second) && !it->second->get_parent()) it->second->free();
            it = parkedNodes_.erase(it);
        } else {
            ++it;
        }
    }
    if (mx::Node* p = scene->get_parent()) p->remove_child(scene);
    scene->free();
}

mx::Node* global_var::find_scene_node(const String& nodeName) const {
    mx::Node* root = tree_root_of(this);
    mx::Node* scene = root ? root->get_node("Scene") : nullptr;
    if (!scene) return nullptr;
    // Owned or not: nodes added at run time count too.
    return scene->find_node(nodeName, true, false);
}

void global_var::remove_all_children(mx::Node* node) {
    if (!node) return;
    // remove_child changes the node's own child list, so the loop walks a copy. The children are
    // detached at once but deleted later by queue_free.
    std::vector<mx::Node*> kids = node->get_children();
    for (mx::Node* c : kids) {
        node->remove_child(c);
        c->queue_free();
    }
}

void global_var::renameChildrenNodesAsAlliedEnemy(mx::Node* parentNode, const String& prefixName, bool isVisible) {
    if (!parentNode) return;
    const char* names[] = {"ALLIED", "ENEMY"};
    // With the prefix "Info", "Info0" becomes "ALLIED" and "Info1" becomes "ENEMY"; a missing
    // child is skipped. renameChildrenNodesAsPlayerNames undoes this when given the same prefix.
    for (int i = 0; i < 2; ++i) {
        mx::Node* c = parentNode->get_node(prefixName + std::to_string(i));
        if (!c) continue;
        c->set_name(names[i]);
        set_node_visible(c, isVisible);
    }
}

void global_var::renameChildrenNodesAsPlayerNames(mx::Node* parentNode, const String& prefixName, bool isVisible) {
    if (!parentNode) return;
    const char* names[] = {"ALLIED", "ENEMY"};
    // First the names go back to prefix and number, and the nodes are hidden, so a slot that gets
    // no player stays out of sight.
    for (int i = 0; i < 2; ++i) {
        mx::Node* c = parentNode->get_node(names[i]);
        if (!c) continue;
        c->set_name(prefixName + std::to_string(i));
        set_node_visible(c, false);
    }
    mx::Node* session = gameSession.get();
    Variant players = session && (session->has_property("players") || session->has_meta("players"))
                          ? session->get("players")
                          : Variant();
    if (!players.is_array()) return;
    Array list = players.to_array();
    for (int p = 0; p < list.size(); ++p) {
        mx::Node* player = dynamic_cast<mx::Node*>(list[p].to_object());
        if (!player) continue;
        String playerName = player->has_method("getName") ? player->call("getName").to_string() : player->get_name();
        for (int i = 0; i < parentNode->get_child_count(); ++i) {
            mx::Node* c = parentNode->get_child(i);
            // A child matches only while its number equals its position. With prefix "P" and
            // children P0 and P1, the first player renames P0; for the second, index 0 no longer
            // matches and P1 is taken. The break gives a player at most one child.
            if (c->get_name() != prefixName + std::to_string(i)) continue;
            c->set_name(playerName);
            set_node_visible(c, isVisible);
            break;
        }
    }
}
