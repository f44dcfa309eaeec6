// The scene-tree node: name, parent, ordered children, groups, paths and lifecycle.
//
// Order: entering the tree runs parent before children; ready runs children before
// parent, once per instance; leaving runs children first. A detached subtree that is
// attached again enters again but is not ready again.
// A node owns its children: freeing a node frees its subtree. remove_child() hands
// ownership of the detached subtree to the caller. Free nodes with free() or queue_free()
// (a plain `delete` skips the exit steps of the deleted node's own class levels).
#pragma once

#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"

namespace mx {

class SceneTree;

class Node : public Object {
    MX_CLASS(Node, Object)
public:
    // Engine notifications (see _notification).
    enum Notification {
        NOTIFICATION_ENTER_TREE = 10,
        NOTIFICATION_EXIT_TREE = 11,
        NOTIFICATION_READY = 13,
        NOTIFICATION_PROCESS = 17,
        NOTIFICATION_PHYSICS_PROCESS = 16,
        NOTIFICATION_PARENTED = 18,
        NOTIFICATION_UNPARENTED = 19,
        NOTIFICATION_CHILDREN_CHANGED = 20,  // to a node whose list lost a child or was reordered
        NOTIFICATION_INTERNAL_PROCESS = 25,
        NOTIFICATION_INTERNAL_PHYSICS_PROCESS = 26,
        NOTIFICATION_PREDELETE = 1,
    };

    Node();
    ~Node() override;

    const String& get_name() const { return name_; }
    // Renames; a clash with a sibling gets a unique suffix. Emits "renamed".
    void set_name(const String& name);

    Node* get_parent() const { return parent_; }
    int get_child_count() const { return int(children_.size()); }
    Node* get_child(int index) const;  // nullptr when out of range
    const std::vector<Node*>& get_children() const { return children_; }
    Array get_children_array() const;
    int get_index() const;  // position among the parent's children, -1 without parent

    // Takes ownership. A child whose name clashes with a sibling is renamed uniquely
    // ("Name2", "Name3", ...). A child that already has a parent is refused with a line.
    void add_child(Node* child, bool legible_unique_name = false);
    void add_child_below_node(Node* node, Node* child);
    // Detaches; the caller owns the subtree afterwards.
    void remove_child(Node* child);
    void move_child(Node* child, int to_index);
    void raise();  // move to the last position among siblings
    bool is_a_parent_of(const Node* node) const;

    // Relative ("World/Map", "../Sibling", ".") and absolute ("/root/Scene/World") paths.
    // A missing node gives nullptr, never a crash, and prints nothing.
    Node* get_node(const String& path) const;
    bool has_node(const String& path) const;
    template <class T>
    T* get_node_as(const String& path) const { return dynamic_cast<T*>(get_node(path)); }
    // Wildcard search ("*" and "?") by name among descendants, depth first.
    Node* find_node(const String& mask, bool recursive = true, bool owned = true) const;
    Node* find_parent(const String& mask) const;
    String get_path() const;                      // "/root/Scene/World", "" when outside a tree
    String get_path_to(const Node* node) const;   // relative path

    // Groups.
    void add_to_group(const String& group, bool persistent = false);
    void remove_from_group(const String& group);
    bool is_in_group(const String& group) const;
    Array get_groups() const;
    // The groups added as persistent (those a scene file gives), which a saved scene keeps.
    Array get_persistent_groups() const;

    Node* get_owner() const;
    void set_owner(Node* owner);
    // Scene path this node was instanced from ("scenes/UI/Bar"), "" otherwise.
    const String& get_filename() const { return filename_; }
    void set_filename(const String& f) { filename_ = f; }

    SceneTree* get_tree() const { return tree_; }
    bool is_inside_tree() const { return tree_ != nullptr; }
    bool is_ready() const { return ready_done_; }
    // Runs the ready step of every class level again (for nodes kept outside the tree).
    void run_ready();
    void request_ready() { ready_pending_ = true; }

    // Frees at the end of the frame (or at once when no tree runs).
    void queue_free();
    bool is_queued_for_deletion() const { return queued_free_; }
    void call_deferred_fn(std::function<void()> fn);

    // Per-frame steps run when any class level registered one; these switch them.
    void set_process(bool on);
    bool is_processing() const;
    void set_physics_process(bool on);
    bool is_physics_processing() const;
    void set_process_input(bool on);
    bool is_processing_input() const;
    void set_process_unhandled_input(bool on);
    bool is_processing_unhandled_input() const;
    // Engine-side per-frame work (timers, animations) that scripts' switches do not stop:
    // the node gets NOTIFICATION_INTERNAL_PROCESS / _PHYSICS_PROCESS each frame / step.
    void set_process_internal(bool on) {
        if (process_internal_ == on) return;  // the frame's lists stay valid
        process_internal_ = on;
        process_flags_changed();
    }
    bool is_processing_internal() const { return process_internal_; }
    void set_physics_process_internal(bool on) {
        if (physics_internal_ == on) return;
        physics_internal_ = on;
        process_flags_changed();
    }
    bool is_physics_processing_internal() const { return physics_internal_; }
    double get_process_delta_time() const;
    double get_physics_process_delta_time() const;

    // Pause of the engine itself is never used; kept for scripts that read it.
    void set_pause_mode(int) {}

    // Duplicates the subtree (properties copied by name, groups, filename).
    Node* duplicate() const;
    // Replace this node by `node` in the parent, keeping position.
    void replace_by(Node* node, bool keep_groups = false);
    void print_tree_pretty() const;

    String to_string() const override;  // "Name:[Class:id]"
    uint64_t stable_hash(int depth) const override;  // by its path

protected:
    // Engine-side classes (canvas items, controls) hook notifications here; scripts use
    // the per-level steps registered in _bind instead.
    virtual void _notification(int what) {}

    void _predelete() override;
    bool _defer_free() override;

private:
    friend class SceneTree;
    struct GroupEntry {
        String name;
        bool persistent = false;
    };
    void propagate_enter_tree(SceneTree* tree);
    void propagate_ready();
    void propagate_exit_tree();
    void propagate_after_exit();
    void run_ready_steps();
    void run_process(double delta);
    void run_physics_process(double delta);
    void run_input(const InputEventRef& e, bool unhandled);
    std::vector<ObjectID> child_ids() const;
    String unique_child_name(const String& wanted, const Node* except) const;
    void detach_child(Node* child);
    void free_children();  // last first, each detached before it is freed
    void clear_outside_owners(Node* top);
    void tree_changed();

    String name_;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    std::unordered_map<String, Node*> child_names_;  // children by name
    // Per base name: the suffixes first..next-1 are known to be taken (see unique_child_name).
    mutable std::unordered_map<String, std::pair<int64_t, int64_t>> suffix_hint_;
    std::vector<GroupEntry> groups_;
    ObjectID owner_ = 0;
    String filename_;
    SceneTree* tree_ = nullptr;
    int64_t tree_order_ = 0;  // position in the tree's depth-first order (kept by SceneTree)
    bool ready_done_ = false;
    bool ready_pending_ = true;
    bool queued_free_ = false;
    bool exiting_ = false;
    bool removing_ = false;
    bool process_internal_ = false, physics_internal_ = false;
    // A change of the processing switches: the tree's lists of processing nodes take in just
    // this node.
    void process_flags_changed();
    int8_t process_ = -1, physics_process_ = -1, input_ = -1, unhandled_input_ = -1;  // -1: by registration
};

}  // namespace mx
