// Scene files: parsing into a template, and instancing node trees from it.
#include "engine/scene/PackedScene.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "engine/io/FileAccess.h"
#include "engine/io/Paths.h"
#include "engine/io/ResourceLoader.h"
#include "engine/io/SectionText.h"
#include "engine/render/Texture.h"

namespace mx {

// Turns scene text into a reusable template and builds a fresh node tree from it on each request.
// The loader registered at the end reads the file and hands it to parse(), where SceneParser fills
// the PackedScene's lists of entries and connections, loading base scenes, sub-scenes and
// resources on the way. Text that breaks the format yields no template. instance() then runs
// build(), which starts from the base's tree if there is one, replays the entries in file order
// and makes the connections last. Parsing leaves parent links and slot numbers in the entries, and
// build() relies on them instead of searching by path.
MX_REGISTER_CLASS(PackedScene)
void PackedScene::_bind(ClassBinder<PackedScene>& b) {
    b.method("instance", &PackedScene::instance);
    b.method("can_instance", &PackedScene::can_instance);
    b.method("get_scene_path", &PackedScene::get_scene_path);
}

namespace {

// Control bytes of a bad file are shown as escapes, never sent to the terminal as they are.
String printable(const String& line) {
    static const char* hex = "0123456789abcdef";
    String out;
    out.reserve(line.size());
    // The unsigned type matters: with a signed char, bytes from 0x80 up would be negative, take
    // the escape branch and index hex out of range. As it is they pass unchanged, so UTF-8 names
    // stay readable. Byte 0x1b becomes \x1b: hex[1] is '1' and hex[11] is 'b'.
    for (unsigned char c : line) {
        if (c >= 0x20 && c != 0x7f) out += char(c);
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Messages here quote names, paths and values out of scene files, so they are printed through this
// function and not with print_error directly.
void report(const String& line) { print_error(printable(line)); }

// Scenes nest (sub-scenes and base scenes) at most this deep: a deeper chain is refused
// with one line instead of exhausting the stack while it loads or instances.
constexpr int MAX_SCENE_NESTING = 256;
int loading_depth = 0;       // scene files being parsed, one inside the other
bool nesting_refused = false;  // the enclosing loads of a refused chain fail quietly

String display_path(const String& normalized) {
    return Paths::is_res_path(normalized) ? Paths::res_relative(normalized) : normalized;
}

// A value read from a scene file, with every Res( "path" ) replaced by the loaded resource.
bool resolve_resources(Variant& v, String& error) {
    if (v.is_dictionary()) {
        Dictionary d = v.as_dictionary_ref();
        // Only a dictionary with this single key counts as a reference; with a second key beside
        // it, it is treated as ordinary data and walked below.
        if (d.size() == 1 && d.has("__res__")) {
            Variant p = d["__res__"];
            if (!p.is_string()) {
                error = "Res() needs a path";
                return false;
            }
            String path = p.as_string_ref();
            if (!ResourceLoader::exists(path)) {
                error = "missing resource '" + path + "'";
                return false;
            }
            Ref<Resource> res = ResourceLoader::load(path);
            if (!res) {
                error = "resource '" + path + "' failed to load";
                return false;
            }
            v = Variant(std::static_pointer_cast<Object>(res));
            return true;
        }
        // A region of a texture: { "__atlas__": Res( "path" ), "region": Rect2( ... ) }.
        if (d.size() == 2 && d.has("__atlas__") && d.has("region")) {
            // The atlas value is itself still an unresolved Res() dictionary, so it goes through
            // this function first and only then can be tested for being a texture.
            Variant atlas = d["__atlas__"];
            if (!resolve_resources(atlas, error)) return false;
            auto tex = std::dynamic_pointer_cast<Texture>(atlas.to_shared_object());
            if (!tex || d["region"].get_type() != Variant::RECT2) {
                error = "__atlas__ needs a texture and a Rect2 region";
                return false;
            }
            v = Variant(std::static_pointer_cast<Object>(AtlasTexture::make(tex, d["region"].to_rect2())));
            return true;
        }
        // Values are resolved, keys are left as they are. v is not assigned again in this branch,
        // so the result relies on d sharing its storage with v.
        Array keys = d.keys();
        for (int i = 0; i < keys.size(); ++i) {
            Variant value = d[keys[i]];
            if (!resolve_resources(value, error)) return false;
            d.set(keys[i], value);
        }
        return true;
    }
    if (v.is_array()) {
        Array a = v.as_array_ref();
        for (int i = 0; i < a.size(); ++i)
            if (!resolve_resources(a[i], error)) return false;
    }
    return true;
}

// Containers from the template are copied for each instance, so one node's array is never
// another's.
Variant instance_value(const Variant& v) {
    if (v.is_array() || v.is_dictionary()) return v.duplicate(true);
    return v;
}

}  // namespace

// Fills one PackedScene in a single pass, in file order. Each step returns false on the first
// error, after fail() has stored the message and line, and run() stops there; parse() does the
// printing and drops the half-filled scene.
struct SceneParser {
    explicit SceneParser(PackedScene& s) : scene(s) {}
    PackedScene& scene;
    String error;
    int error_line = 0;
    // Node paths relative to the root ("" for the root) of the entries read so far.
    std::unordered_map<String, int> paths;
    bool has_sub_scenes = false;

    // Returns false so that a caller can record the error and leave in one statement.
    bool fail(int line, const String& message) {
        error_line = line;
        error = message;
        return false;
    }

    // Builds the keys used in paths: parent "." and name "Map" give "Map", parent "World" and name
    // "Map" give "World/Map". The root itself is kept under "".
    static String entry_path(const String& parent, const String& name) {
        if (parent == ".") return name;
        return parent + "/" + name;
    }

    // Whether a node at `path` may exist: made by this file, or below a node that comes from
    // another scene (the base, a sub-scene, a node an override names).
    bool may_exist(const String& path) const {
        if (path == "." || path.empty()) return true;
        if (paths.count(path)) return true;
        // Walks up to the nearest ancestor this file lists, and that one decides. For "A/B/C" it
        // tries "A/B", then "A". If the ancestor was made from a class, its children could only
        // come from this file, so the path cannot exist; if it is a sub-scene or an override, it
        // may hold nodes unknown here, and build() finds out.
        String prefix = path;
        for (;;) {
            size_t slash = prefix.rfind('/');
            if (slash == String::npos) break;
            prefix = prefix.substr(0, slash);
            auto it = paths.find(prefix);
            if (it != paths.end()) {
                const auto& e = scene.entries_[size_t(it->second)];
                return e.instance != nullptr || e.cls == nullptr;
            }
        }
        // The first component: from the base or under the root of a sub-scene root.
        if (scene.base_) return true;
        // With no base and no listed ancestor, the node can only be one that the root brings
        // along, which needs a root that is itself an instance of another scene.
        auto root = paths.find("");
        return root != paths.end() && scene.entries_[size_t(root->second)].instance != nullptr;
    }

    bool load_scene(int line, const String& path, const char* what, Ref<PackedScene>& out) {
        String key = ResourceLoader::resolve(path);
        if (key.empty()) return fail(line, String("missing ") + what + " '" + path + "'");
        // Asked before loading, so a scene that reaches itself, directly or through others, is
        // refused here and not parsed again without end.
        if (ResourceLoader::is_loading(key))
            return fail(line, String(what) + " '" + path + "' leads back to this scene (a cycle)");
        // loading_depth already counts the file being parsed now, so 256 files may be open one
        // inside the other and the next is refused.
        if (loading_depth >= MAX_SCENE_NESTING) return refuse_nesting(line, what, path);
        out = ResourceLoader::load_as<PackedScene>(key);
        // The parser at the bottom of the chain has already printed the reason; reporting again at
        // each level above would give up to 256 lines for one fault.
        if (!out && nesting_refused) return quiet_fail();
        if (!out) return fail(line, String(what) + " '" + path + "' failed to load");
        // A scene loaded before (cached) brings its own nesting along.
        if (out->nesting_ + 1 > MAX_SCENE_NESTING) return refuse_nesting(line, what, path);
        // Keeps the depth of the deepest scene used so far, plus one: a sub-scene with nesting_ 3
        // raises this scene to at least 4. By the check above, 255 is still accepted (256) and 256
        // is not (257).
        scene.nesting_ = std::max(scene.nesting_, out->nesting_ + 1);
        return true;
    }

    // Sets the flag for the enclosing loads but fails in the normal way itself, so this parser is
    // the one that prints.
    bool refuse_nesting(int line, const char* what, const String& path) {
        nesting_refused = true;
        return fail(line, String(what) + " '" + path + "' nests scenes more than " +
                              std::to_string(MAX_SCENE_NESTING) + " levels deep");
    }
    // Set when the cause was reported further down; parse() then returns nullptr without a
    // message.
    bool quiet = false;
    bool quiet_fail() {
        quiet = true;
        return false;
    }

    // A section with a class or an instance makes a node; one with neither overrides a node that
    // already exists. The attributes may come in any order, so rules that involve several of them
    // are checked after the loop.
    bool node_section(int line, const std::vector<std::pair<String, Variant>>& attrs) {
        PackedScene::Entry e;
        e.line = line;
        bool has_parent = false, has_name = false;
        String instance_path;
        for (const auto& [k, v] : attrs) {
            if (k == "groups") {
                if (!v.is_array()) return fail(line, "groups must be a list of texts");
                for (const Variant& g : v.as_array_ref()) {
                    if (!g.is_string()) return fail(line, "groups must be a list of texts");
                    e.groups.push_back(g.as_string_ref());
                }
                continue;
            }
            if (k == "replace") {
                if (v.get_type() != Variant::BOOL) return fail(line, "replace must be true or false");
                e.replace = v.to_bool();
                continue;
            }
            String* target = k == "name" ? &e.name
                             : k == "parent" ? &e.parent
                             : k == "class" ? &e.class_name
                             : k == "instance" ? &instance_path
                                               : nullptr;
            if (!target) return fail(line, "unknown attribute '" + k + "' of [node]");
            if (!v.is_string()) return fail(line, "'" + k + "' must be a text");
            *target = v.as_string_ref();
            // Presence is tracked apart from the value: a missing parent marks the root, while
            // parent="" is an error further down.
            has_name |= k == "name";
            has_parent |= k == "parent";
        }
        // Names are joined with '/' into paths, so a slash inside a name would make it look like
        // two levels.
        if (!has_name || e.name.empty() || e.name.find('/') != String::npos)
            return fail(line, "[node] needs a name without '/'");
        if (!e.class_name.empty() && !instance_path.empty())
            return fail(line, "[node] has both class and instance");
        if (!e.class_name.empty()) {
            // build() calls the factory and casts its result to Node without testing again, so it
            // depends on all three of these checks.
            e.cls = ClassDB::get(e.class_name);
            if (!e.cls) return fail(line, "unknown class '" + e.class_name + "'");
            if (!e.cls->is_a("Node")) return fail(line, "class '" + e.class_name + "' is not a node");
            if (!e.cls->factory) return fail(line, "class '" + e.class_name + "' cannot be instanced");
        }
        if (!instance_path.empty()) {
            // The sub-scene is loaded while this file is parsed, so a broken one fails the whole
            // template now and not at the first instance.
            if (!load_scene(line, instance_path, "sub-scene", e.instance)) return false;
            has_sub_scenes = true;
        }
        // False for an override, which only carries properties and groups for an existing node.
        bool makes = e.cls || e.instance;
        String path;
        if (!has_parent) {
            // A base already supplies the root, so the root section of an inherited scene may only
            // override it, and may be left out altogether.
            if (paths.count("")) return fail(line, "a second root node '" + e.name + "' (give it a parent)");
            if (!makes && !scene.base_) return fail(line, "the root node needs a class or an instance");
            if (makes && scene.base_) return fail(line, "the root of an inherited scene comes from its base");
            e.is_root = true;
        } else {
            if (!paths.count("") && !scene.base_) return fail(line, "node '" + e.name + "' comes before the root");
            if (e.parent.empty()) return fail(line, "empty parent path");
            if (!may_exist(e.parent)) return fail(line, "missing parent '" + e.parent + "'");
            // The parent path "." stands for the root, whose key in paths is "".
            auto p = paths.find(e.parent == "." ? String() : e.parent);
            if (p != paths.end()) {
                // Stays unset when the parent comes from the base or from inside a sub-scene;
                // build() then looks it up by path.
                e.parent_entry = p->second;
                PackedScene::Entry& parent = scene.entries_[size_t(p->second)];
                // A slot is handed out when the first child names this entry as parent, so slots_
                // counts parents and not nodes, and leaf entries keep a negative slot.
                if (parent.slot < 0) parent.slot = scene.slots_++;
            }
            path = entry_path(e.parent, e.name);
            // The node to replace must come from the base, so a path this file has already listed
            // is refused. For paths that only may exist, build() makes the final check.
            if (e.replace && (!makes || !scene.base_ || paths.count(path) || !may_exist(path)))
                return fail(line, "replace needs a class or an instance and a node '" + path + "' of the base");
            // Catches duplicates within this file only. A clash with a node of the base or of a
            // sub-scene shows up in build().
            if (makes && paths.count(path)) return fail(line, "duplicate node '" + path + "'");
            if (!makes && !may_exist(path)) return fail(line, "no node '" + path + "' to override");
        }
        // Taken before push_back, so the size is the index of the new entry. An override of a path
        // already listed takes over its key, and children read afterwards link to the override's
        // entry.
        paths[path] = int(scene.entries_.size());
        scene.entries_.push_back(std::move(e));
        return true;
    }

    bool connection_section(int line, const std::vector<std::pair<String, Variant>>& attrs) {
        PackedScene::Connection c;
        c.line = line;
        for (const auto& [k, v] : attrs) {
            if (k == "binds") {
                if (!v.is_array()) return fail(line, "binds must be a list");
                Variant b = v;
                String err;
                if (!resolve_resources(b, err)) return fail(line, err);
                c.binds = b.to_array();
            } else if (k == "flags") {
                if (v.get_type() != Variant::INT) return fail(line, "flags must be a whole number");
                c.flags = uint32_t(v.to_int());
            } else {
                String* target = k == "from" ? &c.from
                                 : k == "signal" ? &c.signal
                                 : k == "to" ? &c.to
                                 : k == "method" ? &c.method
                                                 : nullptr;
                if (!target) return fail(line, "unknown attribute '" + k + "' of [connection]");
                if (!v.is_string()) return fail(line, "'" + k + "' must be a text");
                *target = v.as_string_ref();
            }
        }
        if (c.from.empty() || c.signal.empty() || c.to.empty() || c.method.empty())
            return fail(line, "[connection] needs from, signal, to and method");
        // Without a base or sub-scene to supply the node, only entries read so far are known, so a
        // connection has to come after the nodes it names.
        if (!may_exist(c.from)) return fail(line, "no node '" + c.from + "' to connect from");
        if (!may_exist(c.to)) return fail(line, "no node '" + c.to + "' to connect to");
        scene.connections_.push_back(std::move(c));
        return true;
    }

    bool property(int line, const String& key, const String& text) {
        if (scene.entries_.empty()) return fail(line, "property '" + key + "' outside a [node]");
        Variant v;
        String err;
        // The value is parsed and its resources loaded before the name is checked, so a bad value
        // fails the file even when the property is unknown.
        if (!str_to_var(text, v, &err)) return fail(line, "bad value of '" + key + "': " + err);
        if (!resolve_resources(v, err)) return fail(line, err);
        PackedScene::Entry& e = scene.entries_.back();
        PackedScene::Property p;
        p.name = key;
        p.value = std::move(v);
        p.line = line;
        // A node made from a class can be checked now; others when first instanced.
        if (e.cls && !e.cls->find_property(key)) {
            report(scene.where(line) + ": unknown property '" + key + "' of " + e.class_name + " skipped");
            return true;
        }
        e.properties.push_back(std::move(p));
        return true;
    }

    bool run(const String& text) {
        SectionReader reader(text);
        enum { NONE, NODE, CONNECTION, SCENE } current = NONE;
        bool first = true;
        for (;;) {
            SectionReader::Kind kind = reader.next();
            if (kind == SectionReader::END) break;
            if (kind == SectionReader::FAILED) return fail(reader.line(), reader.error());
            if (kind == SectionReader::KEY) {
                // Keys belong to the latest [node]. After [scene] or [connection] they are
                // refused, although entries_ may not be empty.
                if (current == NODE) {
                    if (!property(reader.line(), reader.key(), reader.value_text())) return false;
                    continue;
                }
                return fail(reader.line(), "property '" + reader.key() + "' outside a [node]");
            }
            String tag, err;
            std::vector<std::pair<String, Variant>> attrs;
            if (!parse_header(reader.header(), tag, attrs, err)) return fail(reader.line(), err);
            if (tag == "scene") {
                // The checks in node_section() and may_exist() depend on whether there is a base,
                // so it must be known before the first node is read.
                if (!first) return fail(reader.line(), "[scene] must be the first section");
                for (const auto& [k, v] : attrs) {
                    if (k != "base") return fail(reader.line(), "unknown attribute '" + k + "' of [scene]");
                    if (!v.is_string() || v.as_string_ref().empty()) return fail(reader.line(), "base must be a scene path");
                    if (!load_scene(reader.line(), v.as_string_ref(), "base scene", scene.base_)) return false;
                }
                current = SCENE;
            } else if (tag == "node") {
                if (!node_section(reader.line(), attrs)) return false;
                current = NODE;
            } else if (tag == "connection") {
                if (!connection_section(reader.line(), attrs)) return false;
                current = CONNECTION;
            } else {
                return fail(reader.line(), "unknown section [" + tag + "]");
            }
            first = false;
        }
        if (!scene.base_ && !paths.count("")) return fail(0, "no root node");
        return true;
    }
};

String PackedScene::where(int line) const {
    return line > 0 ? file_ + ":" + std::to_string(line) : file_;
}

Ref<PackedScene> PackedScene::parse(const String& text, const String& path) {
    auto scene = std::make_shared<PackedScene>();
    String n = Paths::normalize(path);
    scene->set_path(n);
    scene->file_ = display_path(n.empty() ? path : n);
    scene->scene_path_ = Paths::get_extension(scene->file_) == "scene" ? Paths::get_basename(scene->file_) : scene->file_;
    SceneParser parser(*scene);
    // Must stay paired around run(): loading nested scenes comes back into parse(), and the count
    // has to be back at its old value before the test for 0 below.
    ++loading_depth;
    const bool ok = parser.run(text);
    --loading_depth;
    if (!ok) {
        if (!parser.quiet) report(scene->where(parser.error_line) + ": " + parser.error);
        // Cleared only once the outermost load has failed. Clearing it earlier would make the
        // enclosing parsers report the refused chain again; never clearing it would silence later,
        // unrelated failures.
        if (loading_depth == 0) nesting_refused = false;
        return nullptr;
    }
    return scene;
}

void PackedScene::apply(Node* node, const Entry& e) const {
    const ClassInfo& cls = node->get_class_info();
    for (const Property& p : e.properties) {
        if (p.skip) continue;
        // The lookup is remembered in the template together with the class it was made for, so
        // further instances of the same class skip it and a node of another class triggers a new
        // one.
        if (p.found_on != &cls) {
            p.found = cls.find_property(p.name);
            p.found_on = &cls;
        }
        if (!p.found) {
            report(where(p.line) + ": unknown property '" + p.name + "' of " + node->get_class() + " skipped");
            // Stays set in the template, so the line is printed once and not for every instance.
            p.skip = true;
            continue;
        }
        if (p.found->set) p.found->set(node, instance_value(p.value));
        else node->set(p.name, p.value);  // read-only: says so
    }
    // Added as persistent, so that a scene saved from this tree keeps the groups.
    for (const String& g : e.groups) node->add_to_group(g, true);
}

// Returns a detached tree that the caller owns, or nullptr after reporting why.
Node* PackedScene::build() const {
    Node* root = nullptr;
    if (base_) {
        // Uses build() and not instance(), so the base leaves no filename on the root; instance()
        // of the outermost scene sets it. Sub-scenes do go through instance() and keep their own.
        root = base_->build();
        if (!root) return nullptr;
    }
    auto fail = [&](int line, const String& message) -> Node* {
        report(where(line) + ": " + message);
        // Nodes made so far hang below root, so freeing it releases them all.
        if (root) root->free();
        return nullptr;
    };
    auto make = [](const Entry& e) -> Node* {
        if (e.instance) return e.instance->instance();
        return static_cast<Node*>(e.cls->factory());  // the class is a node: checked when read
    };
    // The nodes that later entries name as parent, with the children this build gave them:
    // while a node has no others, the names of its children are those of their entries,
    // which are distinct, so adding one needs no check for a clash.
    struct Made {
        Node* node = nullptr;
        int added = 0;
    };
    constexpr int INLINE_SLOTS = 64;
    Made inline_slots[INLINE_SLOTS];
    std::vector<Made> more_slots(slots_ > INLINE_SLOTS ? size_t(slots_) : 0);
    // Up to 64 parents fit in the array on the stack; from 65 on the vector is used, so an
    // ordinary scene needs no allocation for this table.
    Made* slots = slots_ > INLINE_SLOTS ? more_slots.data() : inline_slots;
    for (const Entry& e : entries_) {
        if (e.is_root) {
            // The root already exists when there is a base; the entry then only renames it and
            // applies its properties.
            if (!root) {
                root = make(e);
                if (!root) return fail(e.line, "cannot make the root node");
            }
            root->set_name(e.name);
            apply(root, e);
            if (e.slot >= 0) slots[e.slot].node = root;
            continue;
        }
        // Entries are replayed in file order and a parent is always read before its children, so
        // its slot is filled by the time a child needs it.
        Made* in = e.parent_entry >= 0 ? &slots[entries_[size_t(e.parent_entry)].slot] : nullptr;
        Node* parent = in ? in->node : e.parent == "." ? root : root->get_node(e.parent);
        if (!parent) return fail(e.line, "missing parent '" + e.parent + "'");
        if (!e.cls && !e.instance) {
            Node* existing = parent->get_node(e.name);
            if (!existing) return fail(e.line, "no node '" + e.name + "' under '" + e.parent + "' to override");
            apply(existing, e);
            if (e.slot >= 0) slots[e.slot].node = existing;
            continue;
        }
        // Equal counts mean that all children came from this file. A class node given two entries
        // so far has 2 and 2, and the lookup is skipped; a sub-scene bringing 3 nodes of its own
        // has 3 against 0, so the name is looked up. An override's slot also starts at 0, so
        // earlier children force the lookup too.
        const bool only_ours = in && parent->get_child_count() == in->added;
        Node* old = only_ours && !e.replace ? nullptr : parent->get_node(e.name);
        if (old && !e.replace) return fail(e.line, "duplicate node '" + e.name + "' under '" + e.parent + "'");
        if (!old && e.replace) return fail(e.line, "no node '" + e.name + "' under '" + e.parent + "' to replace");
        Node* node = make(e);
        if (!node) return fail(e.line, "cannot make node '" + e.name + "'");
        // Named before add_child(), which renames on a clash; the checks above have ruled a clash
        // out, so the name from the file is kept and later paths find the node.
        node->set_name(e.name);
        apply(node, e);
        int index = -1;
        if (old) {
            // The base's node goes with its subtree; the new one takes its place.
            index = old->get_index();
            // The index is read first, because a node without a parent has none. remove_child()
            // hands over ownership, so the old subtree must be freed here.
            parent->remove_child(old);
            old->free();
        }
        parent->add_child(node);
        // add_child() appends. If the old node was at index 1 of 4, three remain, the new one
        // lands at index 3 and is moved back to 1.
        if (index >= 0) parent->move_child(node, index);
        // Nodes from the base already have this same root as owner, since base_->build() created
        // it. Nodes inside a sub-scene belong to that sub-scene's root.
        node->set_owner(root);
        // Counted only if the node was really attached, so that added never runs ahead of the true
        // child count.
        if (in && node->get_parent() == parent) ++in->added;
        if (e.slot >= 0) slots[e.slot].node = node;
    }
    // Done last, when every node exists and replacements are in place. A missing end fails the
    // whole build, while a refused connect() is reported and the tree is kept.
    for (const Connection& c : connections_) {
        Node* from = root->get_node(c.from);
        Node* to = root->get_node(c.to);
        if (!from) return fail(c.line, "no node '" + c.from + "' to connect from");
        if (!to) return fail(c.line, "no node '" + c.to + "' to connect to");
        if (from->connect(c.signal, to, c.method, c.binds.duplicate(true), c.flags) != OK)
            report(where(c.line) + ": cannot connect " + c.from + "." + c.signal + " to " + c.to + "." + c.method);
    }
    return root;
}

// Finds the class without building anything, by following bases and instanced roots down to an
// entry that names a class.
const ClassInfo* PackedScene::get_root_class() const {
    if (base_) return base_->get_root_class();
    for (const Entry& e : entries_)
        if (e.is_root) return e.instance ? e.instance->get_root_class() : e.cls;
    return nullptr;
}

// Looks at this file's own root entry only. For an inherited scene the result is null, because its
// root may not name an instance.
Ref<PackedScene> PackedScene::get_root_instance() const {
    for (const Entry& e : entries_)
        if (e.is_root) return e.instance;
    return nullptr;
}

Node* PackedScene::instance() const {
    Node* root = build();
    if (root) root->set_filename(scene_path_);
    return root;
}

namespace {
// The constant exists for its initializer, which registers the loader during static
// initialization, before any scene is asked for by path.
const bool scene_loader_added = [] {
    ResourceLoader::add_loader("scene", [](const String& path) -> Ref<Resource> {
        Error err = OK;
        String text = FileAccess::get_file_as_string(path, &err);
        // The error code decides, not the text, so a file that is readable but empty still goes to
        // parse() and is reported there.
        if (err != OK) {
            report("Cannot read " + path);
            return nullptr;
        }
        return PackedScene::parse(text, path);
    });
    return true;
}();
}  // namespace

}  // namespace mx
