// The load-and-save service: save files of the persistent nodes and the scenario reader.
#include "src/lib/Lib_io_load_save.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Print.h"
#include "engine/io/FileAccess.h"
#include "engine/io/ResourceLoader.h"
#include "engine/render/Texture.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "src/Singletons.h"
#include "src/lib/Lib_io_xmlParser.h"
#include "src/lib/Lib_java.h"

using mx::Array;
using mx::Dictionary;
using mx::Node;
using mx::String;
using mx::Variant;

// Saves the state of the nodes in the "persistent" group to one JSON file, restores it, and reads
// scenario files into a dictionary shared with the rest of the program. Saving maps node paths to
// states; loading walks these entries, finds or creates the node for each path and hands it its
// state, making parents before their children. Scenario loading goes through the XML parser and
// leaves its result under GAME_METADATA. Settings such as the save path come from the global_var
// node, and the helpers here fall back to defaults when it or a property is absent.
MX_REGISTER_CLASS(Lib_io_load_save)
void Lib_io_load_save::_bind(mx::ClassBinder<Lib_io_load_save>& b) {
    b.method("save_game", &Lib_io_load_save::save_game);
    b.method("load_game", &Lib_io_load_save::load_game);
    b.method("load_game_xmlGame", &Lib_io_load_save::load_game_xmlGame);
    b.method("load_game_xmlWargame", &Lib_io_load_save::load_game_xmlWargame);
    bind_writers(b);
    b.ready(&Lib_io_load_save::_ready);
}

namespace {

using mx::print_line;

Node* global_var() { return get_singleton("global_var"); }

// Gives null both when the node is absent and when it lacks the property, so callers supply their
// own default.
Variant global_get(const char* member) {
    Node* gv = global_var();
    return gv && gv->has_property(member) ? gv->get(member) : Variant();
}

void global_set_text(const char* member, const String& value) {
    if (Node* gv = global_var(); gv && gv->has_property(member)) gv->set(member, value);
}

// Searching backwards from position 0 can match at the start alone, so the rest of the string is
// not scanned.
bool starts_with(const String& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// A node path as the node's own get_path() gives it: absolute, without "." and "..".
String absolute_path(Node* root, const String& path) {
    std::vector<std::string_view> parts;
    // The segments collected below are views into `full`, so it must outlive them. With a root at
    // "/root", the path "Map/./Units/../Cities" comes out as "/root/Map/Cities".
    String full = !path.empty() && path[0] == '/' ? path : root->get_path() + "/" + path;
    std::string_view rest(full);
    while (!rest.empty()) {
        size_t slash = rest.find('/');
        std::string_view seg = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (seg.empty() || seg == ".") continue;
        if (seg == "..") {
            // A ".." with nothing left to go up from is dropped.
            if (!parts.empty()) parts.pop_back();
        } else {
            parts.push_back(seg);
        }
    }
    String out;
    for (std::string_view seg : parts) (out += '/') += seg;
    return out;
}

// Relative, no "..", no backslash, no root or scheme ("/x", "user://x", "C:x").
bool is_relative_inside(const String& p) {
    if (p.empty() || p[0] == '/' || p.find('\\') != String::npos || p.find(':') != String::npos) return false;
    size_t start = 0;
    // The bound includes p.size() so that the empty segment after a trailing slash is a valid last
    // step. Whole segments are compared: "a/../b" is refused, while "a..b/c" passes.
    while (start <= p.size()) {
        size_t end = p.find('/', start);
        if (end == String::npos) end = p.size();
        if (p.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

// The scene at a resource path, through global_var's cache when it has one.
mx::Ref<mx::PackedScene> load_scene(const String& path) {
    Node* gv = global_var();
    // When the cache method exists its answer is final: an object that is not a PackedScene gives
    // null, with no second try through the loader.
    if (gv && gv->has_method("getClassFromShareMem"))
        return std::dynamic_pointer_cast<mx::PackedScene>(gv->call("getClassFromShareMem", path).to_shared_object());
    return mx::ResourceLoader::load_as<mx::PackedScene>(path);
}

}  // namespace

void Lib_io_load_save::_ready() { print_line(get_name() + " ready."); }

// A missing node, a null setting and an empty text all lead to the default path.
String Lib_io_load_save::game_save_path() {
    Variant p = global_get("GAME_SAVE_PATH");
    String s = p.is_nil() ? String() : mx::str(p);
    return s.empty() ? String("user://save.json") : s;
}

Dictionary Lib_io_load_save::shared_memory() {
    Variant d = global_get("sharedMemoryDictionary");
    if (d.is_dictionary()) return d.to_dictionary();
    // One dictionary for the whole run, so what a scenario load stores is still there on the next
    // call even without global_var. Callers write through the returned copy and count on it
    // sharing its contents.
    static Dictionary standin;
    return standin;
}

bool Lib_io_load_save::is_resource_scene_path(const String& path) {
    String p = starts_with(path, "res://") ? path.substr(6) : path;
    if (!is_relative_inside(p)) return false;
    return !mx::ResourceLoader::resolve(p).empty();
}

// Subfolders are accepted: "a/b.png" passes.
bool Lib_io_load_save::is_plain_image_name(const String& name) { return is_relative_inside(name); }

// Stricter than the relative path check: no folders at all, and ".." is refused even inside a name
// such as "a..b".
bool Lib_io_load_save::is_scenario_file_name(const String& name) {
    if (name.empty() || name.find("..") != String::npos) return false;
    // Read as unsigned so that the bytes of non-ASCII UTF-8 letters, which may be negative as
    // plain char, are not taken for control characters.
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
    return true;
}

// ---- save files ---------------------------------------------------------------------------

void Lib_io_load_save::save_game() {
    if (!is_inside_tree()) return;
    Dictionary saved;
    for (Node* n : get_tree()->get_nodes_in_group("persistent")) {
        if (!n->has_method("get_state")) continue;
        // The path serves as the key by which restore_game finds or remakes the node, so the
        // get_state result does not have to identify it.
        saved[n->get_path()] = n->call("get_state");
    }
    String path = game_save_path();
    // Written beside and renamed into place, so a failed write never leaves half a save.
    if (mx::FileAccess::write_file_atomic(path, mx::JSON::print(saved) + "\n") != mx::OK)
        print_line("Lib_io_load_save: Cannot write the save file " + path);
}

void Lib_io_load_save::load_game() {
    String path = game_save_path();
    if (!mx::FileAccess::file_exists(path)) {
        print_line("The save file does not exist.");
        return;
    }
    mx::JSONParseResult parsed = mx::JSON::parse(mx::FileAccess::get_file_as_string(path));
    // Also catches text that does not parse; the running nodes are left untouched in that case.
    if (!parsed.result.is_dictionary()) {
        print_line("Lib_io_load_save: The save file " + path + " does not hold a JSON object, nothing restored.");
        return;
    }
    Dictionary entries = parsed.result.to_dictionary();
    print_line("Lib_io_load_save: Loading " + std::to_string(entries.size()) + " elements from " + path);
    restore_game(entries);
}

// Each entry takes one of three ways: its node exists and gets the state, its parent exists and
// the node is made first, or it waits. If ".../Units/A/Gun" is listed before ".../Units/A", Gun is
// filed under A's path and handled as soon as A has been made.
void Lib_io_load_save::restore_game(const Dictionary& entries) {
    // Falls back to the global tree so that loading also works while this service is not itself in
    // the tree.
    mx::SceneTree* tree = get_tree() ? get_tree() : mx::SceneTree::get_singleton();
    Node* root = tree ? tree->get_root() : nullptr;
    if (!root) return;
    // Entries whose parent is itself made from a later entry wait for it, filed under the
    // parent's path: the order of the entries in the file carries no meaning, and each
    // entry is looked at once however deep its nodes nest.
    std::vector<std::pair<String, Dictionary>> items;
    items.reserve(entries.size());
    // Holds indexes rather than pointers, because `items` is still being filled while entries
    // wait.
    std::unordered_map<String, std::vector<size_t>> waiting;
    // Entries whose parent has just been made, with it and its path.
    struct Released {
        size_t entry;
        Node* parent;
        String parent_key;
    };
    std::vector<Released> released;
    // `parent_key`: the parent's path when it is known, so the made node's path needs no
    // walk up the tree.
    auto restore = [&](size_t i, Node* node, Node* parent, const String& parent_key) {
        const auto& [node_path, state] = items[i];
        const bool made = !node;
        if (!node) node = create_loaded_node(node_path, state, parent);
        // When a node cannot be made, the entries waiting for it stay filed and are tried in the
        // last pass.
        if (!node) return;
        // A new node is already in the tree at this point, and it gets its state before the
        // entries waiting for it are released.
        if (node->has_method("set_state")) node->call("set_state", state);
        if (waiting.empty()) return;
        // Must be spelled the way absolute_path spells it, or the waiting entries are not found.
        String key = made && !parent_key.empty() ? parent_key + "/" + node->get_name() : node->get_path();
        auto it = waiting.find(key);
        if (it == waiting.end()) return;
        for (size_t j : it->second) released.push_back({j, node, key});
        waiting.erase(it);
    };
    for (const auto& [key, value] : entries) {
        String node_path = mx::str(key);
        // Units saved as dead go back to the living branch: "/root/Map/UnitsDead/A" becomes
        // "/root/Map/Units/A". parent_path_of makes the same change, so that node path and parent
        // path keep agreeing.
        node_path = Lib_java::replace_all(node_path, "/UnitsDead/", "/Units/");
        if (!value.is_dictionary()) {
            print_line("Lib_io_load_save: Skipping " + node_path + ": its state is not a dictionary");
            continue;
        }
        items.emplace_back(std::move(node_path), value.to_dictionary());
        const size_t i = items.size() - 1;
        Node* node = root->get_node(items[i].first);
        Node* parent = nullptr;
        String parent_key;
        if (!node) {
            String parent_path = parent_path_of(items[i].second);
            parent_key = absolute_path(root, parent_path);
            if (!(parent = root->get_node(parent_path))) {
                waiting[parent_key].push_back(i);
                continue;
            }
        }
        restore(i, node, parent, parent_key);
        while (!released.empty()) {
            // Moved out before restore runs, since restore can append to `released` and so move
            // its elements. Using a list instead of recursion keeps deep nesting off the call
            // stack.
            Released r = std::move(released.back());
            released.pop_back();
            const String& path = items[r.entry].first;
            // The child is looked up under its new parent by the last name in its path, because it
            // may already exist there, for example as part of the parent's scene.
            restore(r.entry, r.parent->get_node(path.substr(path.rfind('/') + 1)), r.parent, r.parent_key);
        }
    }
    // What is still waiting has no parent: each reports it (or is made where an unusual
    // path reaches one after all).
    std::vector<size_t> rest;
    for (auto& [parent, list] : waiting) rest.insert(rest.end(), list.begin(), list.end());
    // An unordered_map has no fixed order; sorting the indexes restores the order of the file.
    std::sort(rest.begin(), rest.end());
    // Emptied first, so restore returns early in the last pass and releases nothing more. The null
    // parent passed there makes create_loaded_node look the parent up itself.
    waiting.clear();
    for (size_t i : rest) restore(i, root->get_node(items[i].first), nullptr, String());
}

String Lib_io_load_save::parent_path_of(const Dictionary& state) {
    String parent_path = state.has("parent") ? mx::str(state["parent"]) : String();
    if (parent_path.empty()) return parent_path;
    // A dead unit comes back among the living ones, the same as its own path.
    parent_path += "/";
    parent_path = Lib_java::replace_all(parent_path, "/UnitsDead/", "/Units/");
    parent_path.pop_back();
    return parent_path;
}

// Makes the node for an entry that has none, or returns null after printing the reason. The name,
// scene path and parent come from the save file, so they are checked before anything is instanced,
// and a refused entry leaves no half-made node behind.
Node* Lib_io_load_save::create_loaded_node(const String& path, const Dictionary& state, Node* parent) const {
    String name = state.has("name") ? mx::str(state["name"]) : String();
    // Without any slash, rfind gives npos and adding 1 wraps to 0, so the whole path becomes the
    // name.
    if (name.empty()) name = path.substr(path.rfind('/') + 1);
    String parent_path = parent_path_of(state);
    String filename = state.has("filename") ? mx::str(state["filename"]) : String();

    // A slash, "." or ".." in a name would be read as steps in a node path, and the node could not
    // be found again under it.
    if (name.find_first_of("/:@%\"") != String::npos || name == "." || name == "..") {
        print_line("Lib_io_load_save: Skipping " + path + ": \"" + name + "\" is not a node name");
        return nullptr;
    }
    if (!is_resource_scene_path(filename)) {
        print_line("Lib_io_load_save: Skipping " + path + ": \"" + filename +
                   "\" is not a scene path in the project's resources");
        return nullptr;
    }
    Node* root = get_tree() ? get_tree()->get_root() : mx::SceneTree::get_singleton()->get_root();
    // restore_game passes the parent when it has found one; otherwise it is looked up here, and an
    // empty parent path counts as no parent.
    if (!parent) parent = parent_path.empty() ? nullptr : root->get_node(parent_path);
    if (!parent) {
        print_line("Lib_io_load_save: Skipping " + path + ": no parent node " + parent_path);
        return nullptr;
    }
    // Made nodes go only into the running scene, never beside it or into the services.
    Node* current = root->get_tree() ? root->get_tree()->get_current_scene() : nullptr;
    if (!current || (parent != current && !current->is_a_parent_of(parent))) {
        print_line("Lib_io_load_save: Skipping " + path + ": the parent " + parent_path +
                   " is not inside the current scene");
        return nullptr;
    }
    mx::Ref<mx::PackedScene> scene = load_scene(filename);
    Node* node = scene ? scene->instance() : nullptr;
    if (!node) {
        print_line("Lib_io_load_save: Skipping " + path + ": the scene " + filename + " cannot be made");
        return nullptr;
    }
    print_line("Lib_io_load_save: Creating loaded node " + path + " named " + name + " of Type " +
               mx::str(state.get("type", "")) + " in " + parent_path);
    // Named before it is added, so the node enters the tree under its saved name.
    node->set_name(name);
    parent->add_child(node);
    return node;
}

// ---- scenario files -----------------------------------------------------------------------

void Lib_io_load_save::load_game_xmlGame(const String& filename, const String& scenarioTitle) {
    // A missing file is reported but does not end the call: the titles are still set and the old
    // metadata is still cleared.
    if (!mx::FileAccess::file_exists(filename))
        print_line("************* load_game_xmlGame FILE DO NOT EXIST !!!!:" + filename);
    global_set_text("gameSession_scenarioName", scenarioTitle);
    global_set_text("gameSession_scenarioFullNameDescr", scenarioTitle);
    Dictionary memory = shared_memory();
    // Cleared before reading, so a failed read leaves null here and not the previous scenario's
    // data.
    memory["GAME_METADATA"] = Variant();

    Variant read = xmlParser()->xml_2_dictionary(filename);
    if (read.is_dictionary() && read.as_dictionary_ref().has("Content") &&
        read.as_dictionary_ref()["Content"].is_dictionary())
        memory["GAME_METADATA"] = read;

    String scenarioName = scenarioTitle;
    // Not null exactly when `read` passed the test above, so "Content" is known to be a
    // dictionary. The additions to `content` below count on it sharing its contents with the
    // stored metadata.
    if (!memory["GAME_METADATA"].is_nil()) {
        Dictionary content = read.as_dictionary_ref()["Content"].to_dictionary();
        // A file without a name keeps the title the caller gave.
        if (content.has("name")) scenarioName = mx::str(content["name"]);
        // Only the short name follows the file; gameSession_scenarioFullNameDescr keeps the
        // caller's title.
        global_set_text("gameSession_scenarioName", scenarioName);
        Variant description = content.get("MapDescription");
        content["mapDescription_obj"] = description.is_dictionary() && description.as_dictionary_ref().has("txtContent")
                                            ? description.as_dictionary_ref()["txtContent"]
                                            : Variant(String());

        if (content.has("backGroundImage")) {
            String image = mx::str(content["backGroundImage"]);
            // The file may give the image with its folder: "images/MAPS/x.png" is cut to "x.png"
            // before the folder for this application is put in front.
            image = Lib_java::replace_all(image, "images/MAPS/", "");
            Variant key = global_get("APPLICATION_TITLE_KEYNAME");
            String keyname = key.is_nil() ? String() : mx::str(key);
            String image_path = "assets/images/MAPS/" + keyname + "/" + image;
            mx::Ref<mx::Texture> texture;
            // Tested after the removal above, because cutting text out can join up a new "..":
            // ".images/MAPS/./x" turns into "../x".
            if (!image.empty() && !is_plain_image_name(image)) {
                print_line("The following resource is not available:" + image_path +
                           " (the background image must be a file name without \"..\", a root or backslashes)");
            } else if (!image.empty() && mx::FileAccess::file_exists(image_path) &&
                       (texture = mx::ResourceLoader::load_as<mx::Texture>(image_path))) {
                content["backGroundImage_obj"] = Variant(std::static_pointer_cast<mx::Object>(texture));
            } else {
                print_line("The following resource is not available:" + image_path);
            }
            // `texture` is still null on each failed branch. Erasing then also drops a value the
            // file itself may have carried under this key, so a reader finds either a loaded
            // texture or nothing.
            if (!texture) content.erase("backGroundImage_obj");
        }
    }
    print_line("load_game_xmlGame gameSession_scenarioName=" + scenarioName +
               " gameSession_scenarioFullNameDescr=" + scenarioTitle);
}

// Wargame scenarios take the same path as the others, with no extra step.
void Lib_io_load_save::load_game_xmlWargame(const String& filename, const String& scenarioTitle) {
    load_game_xmlGame(filename, scenarioTitle);
}
