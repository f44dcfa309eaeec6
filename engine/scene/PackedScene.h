// A scene file (".scene") read into a template that instances new node trees.
// The file format is described in engine/README.md.
#pragma once

#include <vector>

#include "engine/io/Resource.h"
#include "engine/scene/Node.h"

namespace mx {

class PackedScene : public Resource {
    MX_CLASS(PackedScene, Resource)
public:
    // Reads scene text. `path` names the file in messages and is the scene's own path; the
    // base scene, sub-scenes and resources it names are loaded now. nullptr and one line
    // "<file>:<line>: <reason>" for a malformed file.
    static Ref<PackedScene> parse(const String& text, const String& path);

    // A new tree; the caller owns it. nullptr (and one line) when it cannot be built.
    Node* instance() const;
    bool can_instance() const { return !entries_.empty() || base_ != nullptr; }
    // The scene's path as nodes record it in `filename`: "scenes/UI/Bar" (no extension).
    const String& get_scene_path() const { return scene_path_; }
    const Ref<PackedScene>& get_base() const { return base_; }
    // The sub-scene the root is instanced from (`instance=` on the root), nullptr for none.
    Ref<PackedScene> get_root_instance() const;
    // The class a new tree's root would have, read without making it; nullptr for none.
    const ClassInfo* get_root_class() const;

private:
    struct Property {
        String name;
        Variant value;
        int line = 0;
        mutable bool skip = false;  // unknown on the node: reported once, then skipped
        // The property as found on the class of the node last set, looked up once per class.
        mutable const ClassInfo* found_on = nullptr;
        mutable const PropertyInfo* found = nullptr;
    };
    struct Entry {
        String name, parent, class_name;
        bool is_root = false;
        bool replace = false;  // takes the place of the base's node of that path
        const ClassInfo* cls = nullptr;
        Ref<PackedScene> instance;
        std::vector<String> groups;
        std::vector<Property> properties;
        int parent_entry = -1;  // index of the entry that made the parent, -1: look it up
        int slot = -1;          // where build() keeps this entry's node for its children, -1: none
        int line = 0;
    };
    struct Connection {
        String from, signal, to, method;
        Array binds;
        uint32_t flags = 0;
        int line = 0;
    };

    Node* build() const;
    void apply(Node* node, const Entry& e) const;
    String where(int line) const;

    int nesting_ = 0;    // levels of scenes below this one (sub-scenes, base scenes)
    String file_;        // for messages
    String scene_path_;  // for `filename`
    Ref<PackedScene> base_;
    std::vector<Entry> entries_;
    int slots_ = 0;  // entries that later entries name as their parent
    std::vector<Connection> connections_;

    friend struct SceneParser;
};

}  // namespace mx
