// The running tree: root and current scene, group index, one-shot timers, deferred
// calls and frees, input delivery and the frame.
#include "engine/scene/SceneTree.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Clock.h"

namespace mx {

// Runs a tree of nodes frame by frame: queued input, fixed physics steps, timers, per-frame
// processing, then deferred calls and frees. Nodes report entering, leaving and switching their
// processing flags, and from that the tree keeps a group index and cached lists of nodes in tree
// order. order_version_ ties these together: a list or numbering made under another version is
// rebuilt on its next use. Since callbacks may free or move nodes, work lists hold object ids, and
// each id is looked up again just before its node is called.
MX_REGISTER_CLASS(SceneTreeTimer)
MX_REGISTER_CLASS(SceneTree)

void SceneTreeTimer::_bind(ClassBinder<SceneTreeTimer>& b) {
    b.property("time_left", &SceneTreeTimer::get_time_left, &SceneTreeTimer::set_time_left);
    b.signal("timeout");
}

namespace {
// Trees alive, the newest last: get_singleton() is the newest.
std::vector<SceneTree*>& live_trees() {
    // A function-local static is made on first use, so a tree built during static initialisation
    // in another source file still finds the list ready.
    static std::vector<SceneTree*> trees;
    return trees;
}
// Set through Active while a tree runs a frame or is torn down. It outranks the newest tree, so
// code called from an older tree's frame gets that tree from get_singleton().
SceneTree* active_tree = nullptr;
constexpr double TIME_EPSILON = 1e-9;
}  // namespace

SceneTree* SceneTree::get_singleton() {
    if (active_tree) return active_tree;
    auto& t = live_trees();
    return t.empty() ? nullptr : t.back();
}

// Saves the tree that was active before, so guards can nest: a frame of one tree run inside
// another's gives the outer tree back when it ends.
SceneTree::Active::Active(SceneTree& tree) : previous_(active_tree) { active_tree = &tree; }
SceneTree::Active::~Active() { active_tree = previous_; }

SceneTree::SceneTree() {
    // The tree is listed before the root enters, so code run by the entering root can already find
    // it when no other tree is active.
    live_trees().push_back(this);
    root_ = new Node();
    root_->set_name("root");
    root_->propagate_enter_tree(this);
    root_->propagate_ready();
}

SceneTree::~SceneTree() {
    {
        Active active(*this);  // the leaving nodes see this tree
        if (root_) {
            Node* root = root_;
            // root_ and the group index stay in place during this call, because nodes on their way
            // out still take themselves out of their groups.
            root->free();  // every node leaves the tree, children first
            root_ = nullptr;
        }
        // Frees what was still queued, such as nodes that were not below the root. Ids of nodes
        // that went with the root no longer resolve and are passed over.
        flush_deletes();
    }
    modules_.clear();
    deferred_.clear();
    input_queue_.clear();
    timers_.clear();  // waits on them are dropped
    groups_.clear();
    auto& t = live_trees();
    t.erase(std::remove(t.begin(), t.end(), this), t.end());
    if (active_tree == this) active_tree = nullptr;
}

// ---- scenes and groups -------------------------------------------------------------------

Node* SceneTree::get_current_scene() const {
    // The scene is remembered by id, so a freed scene does not leave a dangling pointer. With none
    // set, or the set one gone, the root's last child stands in.
    if (current_scene_) {
        if (Object* o = ObjectDB::get_instance(current_scene_)) return static_cast<Node*>(o);
    }
    if (!root_ || root_->children_.empty()) return nullptr;
    return root_->children_.back();
}

// The pointer is borrowed: the tree holds the reference, and set_module() with the same key drops
// it.
Object* SceneTree::get_module(const String& key) const {
    auto it = modules_.find(key);
    return it == modules_.end() ? nullptr : it->second.get();
}

void SceneTree::set_module(const String& key, Ref<Object> module) { modules_[key] = std::move(module); }

void SceneTree::set_current_scene(Node* scene) { current_scene_ = scene ? scene->get_instance_id() : 0; }

void SceneTree::_node_entered(Node* n) {
    // Raised before the groups and the signal, so a node_added handler that asks for nodes in
    // order gets a fresh numbering with the new node in it.
    ++order_version_;
    for (const auto& g : n->groups_) _add_to_group(g.name, n);
    emit_signal("node_added", n);
}

void SceneTree::_node_exiting(Node* n) {
    // Only the tree's index is changed. The node keeps its own group list, from which
    // _node_entered() files it again if it comes back.
    for (const auto& g : n->groups_) _remove_from_group(g.name, n);
    emit_signal("node_removed", n);
}

void SceneTree::_add_to_group(const String& group, Node* n) {
    Group& g = groups_[group];
    if (g.index.count(n)) return;
    g.index[n] = g.nodes.size();
    g.nodes.push_back(n);
    // A version no real count reaches, marking the list unsorted. Sorting waits for the next
    // get_nodes_in_group(), so adding many nodes costs one sort.
    g.sorted_version = ~uint64_t(0);
}

void SceneTree::_remove_from_group(const String& group, Node* n) {
    auto it = groups_.find(group);
    if (it == groups_.end()) return;
    Group& g = it->second;
    auto pos = g.index.find(n);
    if (pos == g.index.end()) return;
    size_t i = pos->second;
    g.index.erase(pos);
    // Swap-remove: the last node fills the gap, so nothing else shifts. Taking A out of [A, B, C]
    // gives [C, B], with C's index changed from 2 to 0. The order is broken by this, hence the
    // stale mark below.
    Node* last = g.nodes.back();
    g.nodes.pop_back();
    if (last != n) {
        g.nodes[i] = last;
        g.index[last] = i;
    }
    g.sorted_version = ~uint64_t(0);
    // An emptied group is dropped, which is what makes has_group() false. `g` refers into the
    // erased entry, so nothing may use it after this.
    if (g.nodes.empty()) groups_.erase(it);
}

void SceneTree::number_tree() {
    if (numbered_version_ == order_version_ || !root_) return;
    int64_t next = 0;
    std::vector<Node*> stack{root_};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        n->tree_order_ = next++;
        // Children are pushed in reverse so the first is popped first. A root with children a and
        // b, where a has a child a1, is numbered root 0, a 1, a1 2, b 3.
        for (auto it = n->children_.rbegin(); it != n->children_.rend(); ++it) stack.push_back(*it);
    }
    numbered_version_ = order_version_;
}

std::vector<Node*> SceneTree::get_nodes_in_group(const String& group) const {
    auto it = groups_.find(group);
    if (it == groups_.end()) return {};
    auto& g = const_cast<Group&>(it->second);
    if (g.sorted_version != order_version_) {
        const_cast<SceneTree*>(this)->number_tree();
        std::sort(g.nodes.begin(), g.nodes.end(), [](Node* a, Node* b) { return a->tree_order_ < b->tree_order_; });
        // Sorting moved the nodes, so their positions are written back; _remove_from_group()
        // relies on them to find the slot to fill.
        for (size_t i = 0; i < g.nodes.size(); ++i) g.index[g.nodes[i]] = i;
        g.sorted_version = order_version_;
    }
    return g.nodes;
}

Array SceneTree::get_nodes_in_group_array(const String& group) const {
    Array out;
    for (Node* n : get_nodes_in_group(group)) out.push_back(Variant(n));
    return out;
}

bool SceneTree::has_group(const String& group) const { return groups_.count(group) != 0; }

void SceneTree::call_group_v(const String& group, const String& method, const Array& args) {
    // Ids are taken before the first call, as a called method may free nodes or change the group.
    // A node is skipped if by its turn it is gone, has left this tree or the group, or lacks the
    // method; one that joins meanwhile is not called.
    std::vector<ObjectID> ids;
    for (Node* n : get_nodes_in_group(group)) ids.push_back(n->get_instance_id());
    for (ObjectID id : ids) {
        Node* n = static_cast<Node*>(ObjectDB::get_instance(id));
        if (n && n->tree_ == this && n->is_in_group(group) && n->has_method(method)) n->callv(method, args);
    }
}

// Only logs the change. nodes_in_order() later brings each list up to date from the log, so
// switching a flag costs no search here.
void SceneTree::_process_flags_changed(Node* n) { switch_log_.push_back(n->get_instance_id()); }

// Depth-first (tree) order of the nodes that pass `want`, by id so that steps may free nodes.
std::vector<ObjectID> SceneTree::nodes_in_order(bool (*want)(const Node*)) const {
    // Lists are told apart by the address of `want`. A captureless lambda at a given call site
    // gives the same function each time, so each such site finds its own list again on the next
    // frame.
    OrderList* list = nullptr;
    for (OrderList& l : order_lists_)
        if (l.want == want) list = &l;
    if (!list) {
        order_lists_.push_back(OrderList{want, ~uint64_t(0), 0, {}, {}});
        list = &order_lists_.back();
    }
    // Positions in the log are running totals that survive trimming. With switch_log_first_ 100
    // and 5 entries, log_end is 105, and a list that has seen 103 still has to take in the entries
    // at index 3 and 4.
    const uint64_t log_end = switch_log_first_ + switch_log_.size();
    // Patching costs a search and a move per change; past a share of the list a walk is cheaper.
    const bool patchable = list->order == order_version_ && list->switches_seen >= switch_log_first_ &&
                           log_end - list->switches_seen <= list->ids.size() / 4 + 256;
    // The bound above is a quarter of the list plus 256: a list of 400 ids is patched for up to
    // 356 pending changes and walked afresh beyond that. A new list carries an impossible version
    // and so starts with a walk.
    if (patchable) {
        if (list->switches_seen < log_end) patch_order_list(*list);
    } else {
        list->order = order_version_;
        list->ids.clear();
        list->tree_orders.clear();
        if (root_) {
            // The walk numbers the tree too (as number_tree does).
            int64_t next = 0;
            std::vector<Node*>& stack = walk_;  // `want` calls nothing that walks again
            stack.assign(1, root_);
            while (!stack.empty()) {
                Node* n = stack.back();
                stack.pop_back();
                n->tree_order_ = next++;
                if (want(n)) {
                    // ids and tree_orders run in parallel, and the numbers rise as the walk goes
                    // on. patch_order_list() needs both: it searches one and edits the two at the
                    // same place.
                    list->ids.push_back(n->get_instance_id());
                    list->tree_orders.push_back(n->tree_order_);
                }
                for (auto it = n->children_.rbegin(); it != n->children_.rend(); ++it) stack.push_back(*it);
            }
            const_cast<SceneTree*>(this)->numbered_version_ = order_version_;
        }
    }
    list->switches_seen = log_end;
    // The log keeps what some list has not taken in yet, up to a bound (a list left behind walks).
    uint64_t oldest = log_end;
    // The max keeps a list that is behind the log's start from pulling `oldest` below
    // switch_log_first_, where the subtraction for the erase would wrap around.
    for (const OrderList& l : order_lists_) oldest = std::min(oldest, std::max(l.switches_seen, switch_log_first_));
    if (switch_log_.size() > 4096) oldest = log_end;
    switch_log_.erase(switch_log_.begin(), switch_log_.begin() + ptrdiff_t(oldest - switch_log_first_));
    switch_log_first_ = oldest;
    return list->ids;
}

// Takes in the switch changes logged since the list was last brought up to date: the tree's
// order is the same, so each node keeps its number and goes in or out at its place.
void SceneTree::patch_order_list(OrderList& list) const {
    for (size_t i = size_t(list.switches_seen - switch_log_first_); i < switch_log_.size(); ++i) {
        const ObjectID id = switch_log_[i];
        Node* n = static_cast<Node*>(ObjectDB::get_instance(id));
        if (!n || n->tree_ != this) continue;
        auto at = std::lower_bound(list.tree_orders.begin(), list.tree_orders.end(), n->tree_order_);
        const size_t k = size_t(at - list.tree_orders.begin());
        const bool listed = at != list.tree_orders.end() && *at == n->tree_order_;
        // Compares the node's present state with the list, not the logged change. A flag switched
        // on and off again leaves two entries, and neither alters a list that lacks the node.
        if (list.want(n) == listed) continue;
        if (listed) {
            list.tree_orders.erase(at);
            list.ids.erase(list.ids.begin() + ptrdiff_t(k));
        } else {
            list.tree_orders.insert(at, n->tree_order_);
            list.ids.insert(list.ids.begin() + ptrdiff_t(k), id);
        }
    }
}

// ---- timers, deferred work, frees --------------------------------------------------------

Ref<SceneTreeTimer> SceneTree::create_timer(double seconds) {
    auto t = std::make_shared<SceneTreeTimer>();
    t->time_left_ = seconds;
    timers_.push_back(t);
    return t;
}

void SceneTree::process_timers(double delta) {
    std::vector<Ref<SceneTreeTimer>> timers = timers_;  // timeouts may create timers
    for (auto& t : timers) {
        t->time_left_ -= delta;
        // Repeated subtraction leaves rounding dust: 1.0 less 0.1 ten times is about 1.4e-16, not
        // 0. Without the margin such a timer would fire a frame late.
        if (t->time_left_ > TIME_EPSILON) continue;
        t->time_left_ = 0;
        // Taken off the list before the signal, so a handler that runs process_timers() again
        // cannot fire it twice. A timer made by a handler is not in the copy and starts counting
        // at the next call.
        timers_.erase(std::remove(timers_.begin(), timers_.end(), t), timers_.end());
        t->emit_signal("timeout");
    }
}

void SceneTree::push_deferred(ObjectID target, const String& method, const Array& args) {
    deferred_.push_back(Deferred{target, method, args, nullptr});
}

void SceneTree::push_deferred_fn(ObjectID owner, std::function<void()> fn) {
    if (fn) deferred_.push_back(Deferred{owner, String(), Array(), std::move(fn)});
}

// Calls queued while flushing run in the same flush, round after round; a chain that never
// ends is cut after MAX_DEFERRED_ROUNDS rounds and goes on next frame.
void SceneTree::flush_deferred() {
    for (int round = 0; !deferred_.empty(); ++round) {
        if (round == MAX_DEFERRED_ROUNDS) {
            print_error("SceneTree: deferred calls keep queueing more; " + std::to_string(deferred_.size()) +
                        " left for the next frame");
            return;
        }
        std::deque<Deferred> batch;
        // The queue is emptied before any call runs, so calls queued by the batch gather in
        // deferred_ for the next round and do not disturb the loop.
        batch.swap(deferred_);
        for (Deferred& d : batch) {
            if (d.fn) {
                // Owner 0 means the function belongs to no object and runs regardless. With
                // another owner it is dropped once that object is gone.
                if (d.target == 0 || ObjectDB::get_instance(d.target)) d.fn();
            } else if (Object* o = ObjectDB::get_instance(d.target)) {
                o->callv(d.method, d.args);
            }
        }
    }
}

void SceneTree::queue_delete(Node* node) {
    // The flag makes a second request for the same node do nothing, so its id is queued once.
    if (!node || node->queued_free_) return;
    node->queued_free_ = true;
    delete_queue_.push_back(node->get_instance_id());
}

void SceneTree::flush_deletes() {
    for (int round = 0; !delete_queue_.empty() && round < MAX_DEFERRED_ROUNDS; ++round) {
        std::vector<ObjectID> batch;
        batch.swap(delete_queue_);
        for (ObjectID id : batch)
            if (Object* o = ObjectDB::get_instance(id)) o->free();
    }
}

// Only records the wish. The current frame runs to its end, and iteration() then gives false to
// its caller.
void SceneTree::quit(int exit_code) {
    quit_requested_ = true;
    exit_code_ = exit_code;
}

// ---- input -------------------------------------------------------------------------------

void SceneTree::push_input(const InputEventRef& event) {
    if (event) input_queue_.push_back(event);
}

void SceneTree::set_input_as_handled() { input_handled_ = true; }

// _input of the nodes from the last in tree order (deepest, last added) to the first, then
// the GUI, then _unhandled_input in the same order; a handled event goes no further.
void SceneTree::deliver_input(const InputEventRef& e) {
    input_handled_ = false;
    auto deliver = [&](bool unhandled) {
        // The list is a copy made when the pass starts, so a node that turns input on during the
        // pass waits for a later one. The second list is made only after the GUI has had the
        // event, and so reflects what the first pass changed.
        std::vector<ObjectID> ids = unhandled ? nodes_in_order([](const Node* n) { return n->is_processing_unhandled_input(); })
                                              : nodes_in_order([](const Node* n) { return n->is_processing_input(); });
        for (auto it = ids.rbegin(); it != ids.rend() && !input_handled_; ++it) {
            Node* n = static_cast<Node*>(ObjectDB::get_instance(*it));
            if (n && n->tree_ == this) n->run_input(e, unhandled);
        }
    };
    deliver(false);
    if (!input_handled_ && hooks_.gui_input) hooks_.gui_input(e);
    if (!input_handled_) deliver(true);
}

// ---- the frame ---------------------------------------------------------------------------

bool SceneTree::iteration(double delta) {
    Active active(*this);
    ++frame_;
    process_delta_ = delta;

    // Events pushed while delivering wait for the next frame.
    size_t pending = input_queue_.size();
    // The count is taken up front to hold back newly pushed events. The queue is tested as well,
    // in case a handler has shortened it.
    for (size_t i = 0; i < pending && !input_queue_.empty(); ++i) {
        InputEventRef e = input_queue_.front();
        input_queue_.pop_front();
        deliver_input(e);
    }

    const double step = get_physics_time();
    physics_accum_ += delta;
    // Leftover time carries over: with a step of 0.02 and a delta of 0.05, two steps run and 0.01
    // stays for the next frame. A delta shorter than a step may run none.
    for (int steps = 0; physics_accum_ + TIME_EPSILON >= step; ++steps) {
        if (steps == MAX_PHYSICS_STEPS) {
            physics_accum_ = 0;  // too far behind: drop the backlog
            break;
        }
        physics_accum_ -= step;
        emit_signal("physics_frame");
        for (ObjectID id : nodes_in_order([](const Node* n) { return n->physics_internal_ || n->is_physics_processing(); })) {
            Node* n = static_cast<Node*>(ObjectDB::get_instance(id));
            if (n && n->tree_ == this) n->run_physics_process(step);
        }
        if (hooks_.physics_step) hooks_.physics_step(step);
    }
    // The tolerance lets a step run a hair early, which can leave a tiny negative rest; it is
    // cleared here.
    if (physics_accum_ < 0) physics_accum_ = 0;

    emit_signal("idle_frame");
    process_timers(delta);
    for (ObjectID id : nodes_in_order([](const Node* n) { return n->process_internal_ || n->is_processing(); })) {
        Node* n = static_cast<Node*>(ObjectDB::get_instance(id));
        if (n && n->tree_ == this) n->run_process(delta);
    }
    if (hooks_.after_process) hooks_.after_process();
    // Deferred calls come before the frees, so a call aimed at a node queued for deletion this
    // frame still reaches it, and nodes those calls queue are freed in this same frame.
    flush_deferred();
    flush_deletes();
    return !quit_requested_;
}

bool SceneTree::step_frames(int n, double delta) {
    for (int i = 0; i < n; ++i) {
        if (Clock::is_virtual()) {
            // Whole microseconds, rounded from the running total so 1/60 s frames do not drift.
            auto before = uint64_t(std::llround(virtual_time_ * 1e6));
            virtual_time_ += delta;
            auto after = uint64_t(std::llround(virtual_time_ * 1e6));
            // At 1/60 s the totals round to 16667, 33333 and 50000, so the clock moves by 16667,
            // 16666 and 16667. Rounding each frame alone would give 50001 after three. The clock
            // moves first, so the frame already sees its new time.
            Clock::advance_usec(after - before);
        }
        if (!iteration(delta)) return false;
    }
    return true;
}

// ---- registration ------------------------------------------------------------------------

namespace {
// One function shared by all trees, which is passed the asking tree. Until it is set,
// get_ui_control_at() gives null and is_point_over_ui() false.
SceneTree::UiHitTestFn g_ui_hit_test = nullptr;
}

void SceneTree::set_ui_hit_test(UiHitTestFn fn) { g_ui_hit_test = fn; }

Node* SceneTree::get_ui_control_at(Vector2 screen_point) const {
    return g_ui_hit_test ? g_ui_hit_test(this, screen_point, "UI") : nullptr;
}

bool SceneTree::is_point_over_ui(Vector2 screen_point) const { return get_ui_control_at(screen_point) != nullptr; }

void SceneTree::_bind(ClassBinder<SceneTree>& b) {
    b.method("is_point_over_ui", &SceneTree::is_point_over_ui);
    b.method("get_ui_control_at", &SceneTree::get_ui_control_at);
    b.method("get_root", &SceneTree::get_root);
    b.method("get_current_scene", &SceneTree::get_current_scene);
    b.method("set_current_scene", &SceneTree::set_current_scene);
    b.method("get_nodes_in_group", &SceneTree::get_nodes_in_group_array);
    b.method("has_group", &SceneTree::has_group);
    b.method_v("call_group", [](SceneTree& t, const Array& a) {
        if (a.size() < 2 || !a[0].is_string() || !a[1].is_string()) {
            print_error("SceneTree.call_group(): expects a group and a method name");
            return Variant();
        }
        Array rest;
        // Whatever follows the two names goes on to the method: call_group("a", "b", 3) calls b(3)
        // on the nodes of group a.
        for (int i = 2; i < a.size(); ++i) rest.push_back(a[i]);
        t.call_group_v(a[0].to_string(), a[1].to_string(), rest);
        return Variant();
    });
    b.method("create_timer", &SceneTree::create_timer);
    b.method("queue_delete", &SceneTree::queue_delete);
    b.method("quit", &SceneTree::quit, {0});
    b.method("set_input_as_handled", &SceneTree::set_input_as_handled);
    b.method("is_input_handled", &SceneTree::is_input_handled);
    b.method("get_frame", &SceneTree::get_frame);
    b.signal("idle_frame");
    b.signal("physics_frame");
    b.signal("node_added", {"node"});
    b.signal("node_removed", {"node"});
}

}  // namespace mx
