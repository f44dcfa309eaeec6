// Scene text from a node tree: each node compared with what would stand in its place
// without it (a default node of its class, a fresh instance of its sub-scene, or the node
// of the base scene or sub-scene it comes from), writing only what differs.
#include "engine/scene/SceneWriter.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

#include "engine/io/FileAccess.h"
#include "engine/io/Paths.h"
#include "engine/io/ResourceLoader.h"
#include "engine/render/Texture.h"

namespace mx {

namespace {

String resource_path_text(const String& path) { return Paths::is_res_path(path) ? Paths::res_relative(path) : path; }

bool scene_value(const Variant& v, Variant& out, bool& lossy, bool inline_objects = false);

// An object made in code as the inline description setters of untyped properties take:
// { "type": class, property: value, ... } with the values that differ from a new one's.
bool inline_object(Object* o, Variant& out, bool& lossy) {
    const ClassInfo& cls = o->get_class_info();
    if (!cls.factory || dynamic_cast<Node*>(o)) return false;
    static std::unordered_map<const ClassInfo*, std::shared_ptr<Object>> fresh;
    auto& def = fresh[&cls];
    if (!def) def.reset(cls.factory());
    Dictionary d{{"type", cls.name}};
    for (const Variant& nv : o->get_property_list()) {
        const String& name = nv.as_string_ref();
        const PropertyInfo* p = cls.find_property(name);
        if (!p || !p->get || !p->set || d.has(name)) continue;
        Variant value, dv;
        bool l = false;
        if (!scene_value(p->get(o), value, lossy)) continue;
        if (scene_value(p->get(def.get()), dv, l) && dv == value && dv.get_type() == value.get_type()) continue;
        d.set(name, value);
    }
    out = d;
    return true;
}

// The value as a scene file can hold it: resources by path, regions of textures by their
// texture and rectangle, other objects (for untyped properties) inline. False for what has
// no such form (links to nodes); inside a list or table such a value becomes null and
// `lossy` is set.
bool scene_value(const Variant& v, Variant& out, bool& lossy, bool inline_objects) {
    switch (v.get_type()) {
        case Variant::OBJECT: {
            Object* o = v.to_object();
            if (!o) {
                out = Variant();
                return true;
            }
            if (auto* res = dynamic_cast<Resource*>(o); res && !res->get_path().empty()) {
                out = Dictionary{{"__res__", resource_path_text(res->get_path())}};
                return true;
            }
            if (auto* region = dynamic_cast<AtlasTexture*>(o)) {
                Ref<Texture> atlas = region->get_atlas();
                if (atlas && !atlas->get_path().empty()) {
                    out = Dictionary{{"__atlas__", Dictionary{{"__res__", resource_path_text(atlas->get_path())}}},
                                     {"region", region->get_region()}};
                    return true;
                }
            }
            return inline_objects && inline_object(o, out, lossy);
        }
        case Variant::ARRAY: {
            Array a;
            for (const Variant& e : v.as_array_ref()) {
                Variant x;
                if (!scene_value(e, x, lossy)) {
                    x = Variant();
                    lossy = true;
                }
                a.push_back(x);
            }
            out = a;
            return true;
        }
        case Variant::DICTIONARY: {
            Dictionary d;
            for (const auto& [k, e] : v.as_dictionary_ref()) {
                Variant x;
                if (!scene_value(e, x, lossy)) {
                    x = Variant();
                    lossy = true;
                }
                d.set(k, x);
            }
            out = d;
            return true;
        }
        default: out = v; return true;
    }
}

// Properties that the header gives or that depend on where the node stands in the tree.
bool skipped_property(const String& name) {
    return name == "name" || name == "filename" || name.find("global_") != String::npos;
}

String quoted(const String& s) { return var_to_str(Variant(s)); }

struct Writer {
    Node* root = nullptr;
    String out;
    std::vector<Node*> made;                                  // reference trees, freed at the end
    std::unordered_map<const ClassInfo*, Node*> defaults;    // a default node per class
    std::unordered_map<String, Node*> scene_refs;            // a fresh instance per sub-scene

    ~Writer() {
        for (Node* n : made) n->free();
    }

    Node* keep(Node* n) {
        if (n) made.push_back(n);
        return n;
    }
    Node* default_of(const ClassInfo& cls) {
        auto it = defaults.find(&cls);
        if (it != defaults.end()) return it->second;
        Node* n = cls.factory ? dynamic_cast<Node*>(cls.factory()) : nullptr;
        defaults[&cls] = keep(n);
        return n;
    }
    Node* scene_ref(const String& path) {
        auto it = scene_refs.find(path);
        if (it != scene_refs.end()) return it->second;
        Ref<PackedScene> packed = ResourceLoader::load_as<PackedScene>(path);
        Node* n = packed ? keep(packed->instance()) : nullptr;
        scene_refs[path] = n;
        return n;
    }

    String path_of(const Node* n) const {
        if (n == root) return ".";
        String p;
        for (const Node* at = n; at && at != root; at = at->get_parent()) p = p.empty() ? at->get_name() : at->get_name() + "/" + p;
        return p;
    }
    bool inside(const Node* n) const { return n == root || (n && root->is_a_parent_of(n)); }

    // What a class writes: its properties with a getter and a setter, once each, and the
    // values a default node of it has (in scene form; nil where it has none).
    struct Plan {
        std::vector<std::pair<String, const PropertyInfo*>> props;
        std::vector<std::pair<bool, Variant>> defaults;  // filled on first use
        bool has_defaults = false;
        std::vector<String> signals;  // sorted
    };
    std::unordered_map<const ClassInfo*, Plan> plans;

    Plan& plan_of(Node* n) {
        const ClassInfo& cls = n->get_class_info();
        auto [it, made] = plans.try_emplace(&cls);
        Plan& plan = it->second;
        if (!made) return plan;
        std::set<String> seen;
        const bool control = cls.find_property("margin_left") != nullptr;
        for (const Variant& nv : n->get_property_list()) {
            const String& name = nv.as_string_ref();
            if (skipped_property(name) || !seen.insert(name).second) continue;
            // A control's rectangle follows from its anchors and margins, which are written.
            if (control && (name == "rect_position" || name == "rect_size")) continue;
            const PropertyInfo* p = cls.find_property(name);
            if (p && p->get && p->set) plan.props.push_back({name, p});
        }
        for (const ClassInfo* level : cls.chain())
            for (const auto& [sig, info] : level->signals) plan.signals.push_back(sig);
        std::sort(plan.signals.begin(), plan.signals.end());
        plan.signals.erase(std::unique(plan.signals.begin(), plan.signals.end()), plan.signals.end());
        return plan;
    }

    static bool ref_value(Node* ref, const String& name, const PropertyInfo* p, Variant& out) {
        const PropertyInfo* rp = ref->get_class_info().find_property(name);
        bool l = false;
        return rp && rp->get && scene_value(rp->get(ref), out, l, p->type == Variant::NIL);
    }

    void properties(Node* n, Node* ref) {
        Plan& plan = plan_of(n);
        // A default node of the class is compared through the values kept for it.
        const bool by_default = ref && ref == defaults[&n->get_class_info()];
        if (by_default && !plan.has_defaults) {
            for (const auto& [name, p] : plan.props) {
                Variant v;
                bool ok = ref_value(ref, name, p, v);
                plan.defaults.push_back({ok, v});
            }
            plan.has_defaults = true;
        }
        for (size_t i = 0; i < plan.props.size(); ++i) {
            const auto& [name, p] = plan.props[i];
            Variant value;
            bool lossy = false;
            if (!scene_value(p->get(n), value, lossy, p->type == Variant::NIL)) continue;
            if (ref) {
                Variant rv;
                bool ok = by_default ? plan.defaults[i].first : ref_value(ref, name, p, rv);
                const Variant& r = by_default ? plan.defaults[i].second : rv;
                if (ok && r.get_type() == value.get_type() && r == value) continue;
            }
            if (lossy) print_line("SceneWriter: " + path_of(n) + "." + name + " holds objects made in code; saved as null");
            out += name;
            out += " = ";
            out += var_to_str(value);
            out += '\n';
        }
    }

    String groups_attr(Node* n, Node* ref) const {
        Array groups;
        for (const Variant& g : n->get_persistent_groups())
            if (!ref || !ref->is_in_group(g.as_string_ref())) groups.push_back(g);
        return groups.empty() ? String() : " groups=" + var_to_str(groups);
    }

    // The property lines of `n` against `ref`.
    String body_of(Node* n, Node* ref) {
        String saved = std::move(out);
        out.clear();
        properties(n, ref);
        String body = std::move(out);
        out = std::move(saved);
        return body;
    }

    void section(Node* n, const String& kind, Node* diff_ref) {
        String head = "[node name=" + quoted(n->get_name());
        if (n != root) head += " parent=" + quoted(path_of(n->get_parent()));
        head += kind + groups_attr(n, diff_ref) + "]\n";
        out += "\n" + head;
        properties(n, diff_ref);
    }

    using Key = std::tuple<String, String, String>;

    // The reference node each saved node was compared with (its children's too).
    std::unordered_map<const Node*, Node*> refs;

    // Whether `n` can stand as an override of `ref`: same class and sub-scene, and nothing
    // of `ref` (a child, an outgoing connection) gone, which only a replacement explains.
    bool overrides(Node* n, Node* ref) const {
        if (ref->get_class() != n->get_class() || ref->get_filename() != n->get_filename()) return false;
        for (int i = 0; i < ref->get_child_count(); ++i)
            if (!n->get_node(ref->get_child(i)->get_name())) return false;
        std::set<Key> mine = connection_keys(n);
        for (const Key& k : connection_keys(ref))
            if (!mine.count(k)) return false;
        return true;
    }

    // Children of `n`, whose counterpart in a reference tree is `ref` (nullptr: none);
    // `in_base`: that tree is the base scene's, where nodes can be replaced.
    void children(Node* n, Node* ref, bool in_base) {
        for (int i = 0; i < n->get_child_count(); ++i) {
            Node* c = n->get_child(i);
            Node* counterpart = ref ? ref->get_node(c->get_name()) : nullptr;
            if (counterpart && (overrides(c, counterpart) || !in_base)) {
                refs[c] = counterpart;
                // An override is written only when it changes something.
                const String body = body_of(c, counterpart), groups = groups_attr(c, counterpart);
                if (!body.empty() || !groups.empty())
                    out += "\n[node name=" + quoted(c->get_name()) + " parent=" + quoted(path_of(n)) + groups + "]\n" + body;
                children(c, counterpart, in_base);
                continue;
            }
            if (c->get_owner() != root) continue;  // made at run time inside a sub-scene: not saved
            String replace = counterpart ? " replace=true" : "";
            Node* fresh = c->get_filename().empty() ? default_of(c->get_class_info()) : scene_ref(c->get_filename());
            refs[c] = fresh;
            if (!c->get_filename().empty()) section(c, replace + " instance=" + quoted(c->get_filename()), fresh);
            else section(c, replace + " class=" + quoted(c->get_class()), fresh);
            children(c, fresh, false);
        }
    }

    // The connection keys (signal, method, target path from the source) a reference node has.
    static std::set<Key> connection_keys(Node* n) {
        std::set<Key> keys;
        if (!n) return keys;
        for (const ClassInfo* level : n->get_class_info().chain())
            for (const auto& [sig, info] : level->signals)
                for (const Variant& cv : n->get_signal_connection_list(sig)) {
                    Dictionary c = cv.to_dictionary();
                    auto* target = dynamic_cast<Node*>(c["target"].to_object());
                    if (target) keys.insert({sig, c["method"].to_string(), n->get_path_to(target)});
                }
        return keys;
    }

    void connections(Node* n, Node* ref) {
        const std::vector<String>& signals = plan_of(n).signals;
        std::set<Key> known;
        bool known_made = false;
        for (const String& sig : signals)
            for (const Variant& cv : n->get_signal_connection_list(sig)) {
                Dictionary c = cv.to_dictionary();
                auto* target = dynamic_cast<Node*>(c["target"].to_object());
                if (!target || !inside(target)) continue;
                const String method = c["method"].to_string();
                if (!known_made) {
                    known = connection_keys(ref);
                    known_made = true;
                }
                if (known.count({sig, method, n->get_path_to(target)})) continue;
                String line = "[connection from=" + quoted(path_of(n)) + " signal=" + quoted(sig) +
                              " to=" + quoted(path_of(target)) + " method=" + quoted(method);
                Variant binds;
                bool lossy = false;
                if (c.has("binds") && !c["binds"].to_array().empty() && scene_value(c["binds"], binds, lossy))
                    line += " binds=" + var_to_str(binds);
                if (int64_t flags = c.get("flags", int64_t(0)).to_int() & (CONNECT_DEFERRED | CONNECT_ONESHOT))
                    line += " flags=" + std::to_string(flags);
                out += line + "]\n";
            }
    }

    // Connections of every saved node, against its reference node.
    void all_connections(Node* n, Node* ref) {
        connections(n, ref);
        for (int i = 0; i < n->get_child_count(); ++i) {
            Node* c = n->get_child(i);
            auto it = refs.find(c);
            if (it != refs.end()) all_connections(c, it->second);
        }
    }
};

}  // namespace

String SceneWriter::write(Node* root, const PackedScene* source) {
    Writer w;
    w.root = root;
    Ref<PackedScene> base = source ? source->get_base() : nullptr;
    Ref<PackedScene> root_instance = source ? source->get_root_instance() : nullptr;
    Node* ref = nullptr;
    if (base) {
        ref = w.keep(base->instance());
        w.out += "[scene base=" + quoted(base->get_scene_path()) + "]\n";
        w.section(root, "", ref);
    } else if (root_instance) {
        ref = w.keep(root_instance->instance());
        w.section(root, " instance=" + quoted(root_instance->get_scene_path()), ref);
    } else {
        ref = w.default_of(root->get_class_info());
        w.section(root, " class=" + quoted(root->get_class()), ref);
    }
    w.children(root, ref, base != nullptr);
    String nodes = std::move(w.out);
    w.out.clear();
    w.all_connections(root, ref);
    if (!w.out.empty()) nodes += "\n" + w.out;
    // No blank line before the first section.
    if (!nodes.empty() && nodes[0] == '\n') nodes.erase(0, 1);
    return nodes;
}

Error SceneWriter::save(Node* root, const String& path, const PackedScene* source) {
    String text = write(root, source);
    Error err = FileAccess::write_file_atomic(path, text);
    if (err != OK) print_error("SceneWriter: cannot write " + path);
    return err;
}

}  // namespace mx
