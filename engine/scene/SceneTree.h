// The running tree: root, current scene, groups, timers, deferred calls, frees and the frame.
//
// One frame (iteration): queued input events, fixed-rate steps at 60 Hz for the elapsed
// time, "idle_frame", timers, per-frame steps in tree order, deferred calls, then the
// nodes queued for freeing.
//
// The tree never advances the clock. Whoever drives frames does: the main loop advances
// the virtual clock by each frame's delta in headless runs; tests use step_frames().
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/scene/Node.h"

namespace mx {

// A one-shot timer made by SceneTree::create_timer; emits "timeout" once.
class SceneTreeTimer : public Object {
    MX_CLASS(SceneTreeTimer, Object)
public:
    double get_time_left() const { return time_left_; }
    void set_time_left(double t) { time_left_ = t; }

private:
    friend class SceneTree;
    double time_left_ = 0;
};

class SceneTree : public Object {
    MX_CLASS(SceneTree, Object)
public:
    static constexpr double PHYSICS_FPS = 60.0;

    SceneTree();
    ~SceneTree() override;
    // The tree of the running program: the one running a frame (or made active by an
    // Active scope), else the last one constructed and not yet destroyed. Several trees in
    // one process (network peers in a test) each see their own while they run.
    static SceneTree* get_singleton();
    class Active {
    public:
        explicit Active(SceneTree& tree);
        ~Active();
        Active(const Active&) = delete;
        Active& operator=(const Active&) = delete;

    private:
        SceneTree* previous_;
    };

    Node* get_root() const { return root_; }  // named "root"
    // The current scene: by default the root's last child.
    Node* get_current_scene() const;
    void set_current_scene(Node* scene);

    std::vector<Node*> get_nodes_in_group(const String& group) const;  // tree order
    Array get_nodes_in_group_array(const String& group) const;
    bool has_group(const String& group) const;
    void call_group_v(const String& group, const String& method, const Array& args);
    template <class... A>
    void call_group(const String& group, const String& method, const A&... args) {
        call_group_v(group, method, Array{Variant(args)...});
    }

    Ref<SceneTreeTimer> create_timer(double seconds);

    // Deferred work runs after the per-frame steps; calls on freed objects are dropped.
    void push_deferred(ObjectID target, const String& method, const Array& args);
    void push_deferred_fn(ObjectID owner, std::function<void()> fn);  // owner 0: always runs
    void queue_delete(Node* node);

    void quit(int exit_code = 0);
    bool is_quit_requested() const { return quit_requested_; }
    int get_exit_code() const { return exit_code_; }

    // Input events are delivered at the start of the next frame.
    void push_input(const InputEventRef& event);
    // A node's handler marks an event handled so later nodes do not get it.
    void set_input_as_handled();
    bool is_input_handled() const { return input_handled_; }

    // One frame of `delta` seconds; false once quit was requested.
    bool iteration(double delta);
    // Runs n frames, advancing the virtual clock by delta before each (headless runs and
    // tests); false as soon as quit was requested.
    bool step_frames(int n, double delta = 1.0 / PHYSICS_FPS);
    uint64_t get_frame() const { return frame_; }
    double get_process_time() const { return process_delta_; }
    double get_physics_time() const { return 1.0 / PHYSICS_FPS; }

    // Hooks for engine modules (canvas, UI, physics, rendering) that take part in a frame.
    struct FrameHooks {
        std::function<void(const InputEventRef&)> gui_input;  // between _input and _unhandled_input
        std::function<void(double)> physics_step;             // after the nodes' fixed-rate steps
        std::function<void()> after_process;                  // before deferred calls (layout, drawing)
    };
    FrameHooks& hooks() { return hooks_; }
    // Per-tree state of an engine module (the 2D physics world), freed after the tree's nodes.
    Object* get_module(const String& key) const;
    void set_module(const String& key, Ref<Object> module);

    // Pointer tests of the UI module, in screen units (false / nullptr without it):
    // the front-most visible control of the group "UI" whose rectangle holds the point.
    bool is_point_over_ui(Vector2 screen_point) const;
    Node* get_ui_control_at(Vector2 screen_point) const;
    using UiHitTestFn = Node* (*)(const SceneTree* tree, Vector2 screen_point, const String& group);
    static void set_ui_hit_test(UiHitTestFn fn);

    // Engine internals used by Node.
    void _node_entered(Node* n);
    void _node_exiting(Node* n);
    void _add_to_group(const String& group, Node* n);
    void _remove_from_group(const String& group, Node* n);
    void _order_changed() { ++order_version_; }
    void _process_flags_changed(Node* n);

    static constexpr int MAX_PHYSICS_STEPS = 8;     // per frame; older time is dropped
    static constexpr int MAX_DEFERRED_ROUNDS = 1000;  // calls queued by calls queued by ...

private:
    struct Group {
        std::vector<Node*> nodes;
        std::unordered_map<Node*, size_t> index;
        uint64_t sorted_version = ~uint64_t(0);
    };
    void flush_deferred();
    void flush_deletes();
    void deliver_input(const InputEventRef& e);
    void process_timers(double delta);
    void number_tree();  // refreshes Node::tree_order_ when the tree changed
    // The nodes that `want` picks, in tree order; kept until the tree changes, and brought up
    // to date node by node when only some nodes' processing switches changed.
    std::vector<ObjectID> nodes_in_order(bool (*want)(const Node*)) const;
    struct OrderList {
        bool (*want)(const Node*) = nullptr;
        uint64_t order = 0;
        uint64_t switches_seen = 0;         // entries of the switch log taken in
        std::vector<ObjectID> ids;
        std::vector<int64_t> tree_orders;  // each id's Node::tree_order_
    };
    mutable std::vector<OrderList> order_lists_;
    // The nodes whose processing switches changed, in order; entry i of the log has the number
    // switch_log_first_ + i. Entries every list took in are dropped.
    mutable std::vector<ObjectID> switch_log_;
    mutable uint64_t switch_log_first_ = 0;
    void patch_order_list(OrderList& list) const;
    mutable std::vector<Node*> walk_;  // nodes_in_order()'s stack, kept between frames

    Node* root_ = nullptr;
    SceneTree* previous_singleton_ = nullptr;
    ObjectID current_scene_ = 0;
    std::unordered_map<String, Group> groups_;
    uint64_t order_version_ = 0, numbered_version_ = ~uint64_t(0);
    double virtual_time_ = 0;  // seconds step_frames advanced, for exact microsecond rounding
    std::vector<Ref<SceneTreeTimer>> timers_;
    struct Deferred {
        ObjectID target;
        String method;
        Array args;
        std::function<void()> fn;
    };
    std::deque<Deferred> deferred_;
    std::vector<ObjectID> delete_queue_;
    std::deque<InputEventRef> input_queue_;
    bool input_handled_ = false;
    bool quit_requested_ = false;
    int exit_code_ = 0;
    uint64_t frame_ = 0;
    double physics_accum_ = 0;
    double process_delta_ = 0;
    FrameHooks hooks_;
    std::unordered_map<String, Ref<Object>> modules_;
};

}  // namespace mx
