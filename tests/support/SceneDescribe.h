// A tree as comparable text: per node its path, class, sub-scene, owner, persistent groups,
// property values (resources by path, other objects by class) and outgoing connections.
// Two trees that read alike are the same tree as far as a scene file can tell.
#pragma once

#include <algorithm>
#include <set>
#include <vector>

#include "engine/io/Resource.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace mx::test {

inline Variant describe_value(const Variant& v) {
    if (v.get_type() == Variant::OBJECT) {
        Object* o = v.to_object();
        if (!o) return Variant();
        if (auto* r = dynamic_cast<Resource*>(o); r && !r->get_path().empty()) return "Res:" + r->get_path();
        if (auto* a = dynamic_cast<AtlasTexture*>(o); a && a->get_atlas())
            return "Atlas:" + a->get_atlas()->get_path() + str(Variant(a->get_region()));
        if (auto* n = dynamic_cast<Node*>(o)) return "Node:" + n->get_name();
        // Other objects by class and content.
        Dictionary d{{"class", o->get_class()}};
        for (const Variant& p : o->get_property_list()) d.set(p, describe_value(o->get(p.as_string_ref())));
        return d;
    }
    if (v.is_array()) {
        Array a;
        for (const Variant& e : v.as_array_ref()) a.push_back(describe_value(e));
        return a;
    }
    if (v.is_dictionary()) {
        Dictionary d;
        for (const auto& [k, e] : v.as_dictionary_ref()) d.set(k, describe_value(e));
        return d;
    }
    return v;
}

inline void describe_node(const Node* root, const Node* n, std::vector<String>& lines) {
    String path = root->get_path_to(n);
    const Node* owner = n->get_owner();
    Array groups = n->get_persistent_groups();
    std::vector<String> g;
    for (const Variant& x : groups) g.push_back(x.as_string_ref());
    std::sort(g.begin(), g.end());
    String head = path + " class=" + n->get_class() + " file=" + n->get_filename() +
                  " owner=" + (owner ? root->get_path_to(owner) : String("-")) + " groups=";
    for (const String& x : g) head += x + ",";
    lines.push_back(head);
    for (const Variant& nv : n->get_property_list()) {
        const String& name = nv.as_string_ref();
        // Margins follow the rectangle and the anchors once the control is laid out.
        if (name.find("global_") != String::npos || name.rfind("margin_", 0) == 0) continue;
        lines.push_back(path + " ." + name + "=" + var_to_str(describe_value(n->get(name))));
    }
    std::set<String> conns;
    for (const ClassInfo* level : n->get_class_info().chain())
        for (const auto& [sig, info] : level->signals)
            for (const Variant& cv : const_cast<Node*>(n)->get_signal_connection_list(sig)) {
                Dictionary c = cv.to_dictionary();
                auto* t = dynamic_cast<Node*>(c["target"].to_object());
                conns.insert(path + " >" + sig + "->" + (t ? root->get_path_to(t) : String("?")) + "." +
                             c["method"].to_string() + var_to_str(describe_value(c["binds"])) +
                             std::to_string(c.get("flags", int64_t(0)).to_int()));
            }
    lines.insert(lines.end(), conns.begin(), conns.end());
    for (int i = 0; i < n->get_child_count(); ++i) describe_node(root, n->get_child(i), lines);
}

inline String describe_tree(const Node* root) {
    std::vector<String> lines;
    describe_node(root, root, lines);
    String out;
    for (const String& l : lines) out += l + "\n";
    return out;
}

}  // namespace mx::test
