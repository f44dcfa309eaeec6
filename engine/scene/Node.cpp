// Nodes: names, children, paths, groups, owners, the lifecycle walk over class levels,
// freeing and duplication.
#include "engine/scene/Node.h"

#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/VariantData.h"
#include "engine/scene/SceneTree.h"

namespace mx {

MX_REGISTER_CLASS(Node)

namespace {

// While a subtree enters, becomes ready or leaves, free() of any node waits for the end
// of the frame: the walk holds pointers into the tree.
int lifecycle_depth = 0;
// A counter, not a flag, because the walks nest: entering a node recurses into its children and a
// step may add more nodes. Deferral ends when the outermost guard is gone.
struct LifecycleGuard {
    LifecycleGuard() { ++lifecycle_depth; }
    ~LifecycleGuard() { --lifecycle_depth; }
};

// "*" any run of characters, "?" one character (UTF-8 aware).
bool wildcard_match(const String& mask, const String& s) {
    // Steps over one whole character: bytes of the form 10xxxxxx continue the character before
    // them, so "?" takes "é" (two bytes) at once.
    auto next = [&](size_t p) {
        ++p;
        while (p < s.size() && (uint8_t(s[p]) & 0xC0) == 0x80) ++p;
        return p;
    };
    // `star` is the last "*" seen and `star_i` the place in `s` up to which it has swallowed text.
    // Going back to the last star alone is enough, since an earlier star gains nothing by growing.
    size_t m = 0, i = 0, star = String::npos, star_i = 0;
    while (i < s.size()) {
        if (m < mask.size() && mask[m] == '*') {
            star = m++;
            star_i = i;
        } else if (m < mask.size() && mask[m] == '?') {
            ++m;
            i = next(i);
        } else if (m < mask.size() && mask[m] == s[i]) {
            ++m;
            ++i;
        } else if (star != String::npos) {
            // On a mismatch the last star swallows one more character and the rest of the mask is
            // tried again. Mask "a*c" on "abcc": the star first takes nothing, then "b", then
            // "bc", and the final "c" matches.
            m = star + 1;
            star_i = next(star_i);
            i = star_i;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    // Text is used up here, so what is left of the mask may be stars alone; "ab?" does not match
    // "ab".
    return m == mask.size();
}

// Characters that would break paths become "_".
String valid_node_name(const String& name) {
    // These characters are path separators, property marks and the like, so "a/b.c" becomes
    // "a_b_c". Working on bytes is fine in UTF-8: an ASCII byte never occurs inside a longer
    // character.
    String out = name;
    for (char& c : out)
        if (c == '/' || c == ':' || c == '.' || c == '"' || c == '%') c = '_';
    return out;
}

// Looks a node up again by id after foreign code has run; nullptr when it is gone. The cast is
// unchecked, so the id must come from a node, as those of child_ids() and `owner_` do.
Node* as_node(ObjectID id) { return static_cast<Node*>(ObjectDB::get_instance(id)); }

}  // namespace

Node::Node() = default;

Node::~Node() {
    // free() has already detached everything; this covers a plain `delete`.
    _release();
    if (parent_) parent_->detach_child(this);
    // Still in a tree here means no exit walk was run: the node is just signed off from the tree,
    // without exit steps or signals.
    if (tree_) {
        tree_->_node_exiting(this);
        tree_ = nullptr;
    }
    free_children();
}

// ---- names -------------------------------------------------------------------------------

void Node::set_name(const String& name) {
    // Cleaning comes before the comparison, so setting "a/b" on a node already called "a_b"
    // changes nothing.
    String n = valid_node_name(name);
    if (n.empty()) {
        print_error(get_class() + ".set_name(): a node name cannot be empty");
        return;
    }
    if (n == name_) return;
    String old = name_;
    // The old entry goes first, and with it the number it held, so the hint is no longer true. The
    // new name is then made unique among the siblings and entered in the parent's map, which must
    // match `name_` for get_node() to work.
    if (parent_) {
        auto it = parent_->child_names_.find(name_);
        if (it != parent_->child_names_.end() && it->second == this) parent_->child_names_.erase(it);
        parent_->suffix_hint_.clear();
        n = parent_->unique_child_name(n, this);
        parent_->child_names_[n] = this;
    }
    name_ = n;
    // The unique name can turn out to be the old one: "Unit2" renamed to "Unit" beside a "Unit"
    // finds 2 free again and stays "Unit2", so no signal goes out.
    if (name_ != old) emit_signal("renamed");
}

// A clash gets the first free number: "Unit" -> "Unit2", "Unit2" -> "Unit3".
String Node::unique_child_name(const String& wanted, const Node* except) const {
    // `except` lets a node keep a name that is its own; add_child() passes nullptr, as its child
    // is not in the map yet.
    auto taken = [&](const String& n) {
        auto it = child_names_.find(n);
        return it != child_names_.end() && it->second != except;
    };
    if (!taken(wanted)) return wanted;
    size_t end = wanted.size();
    while (end > 0 && wanted[end - 1] >= '0' && wanted[end - 1] <= '9') --end;
    // More than nine digits are not read as a number, which also keeps std::stoll from
    // overflowing: "Unit1234567890" clashes into "Unit12345678902".
    if (wanted.size() - end > 9) end = wanted.size();  // a long number is part of the name
    String base = wanted.substr(0, end);
    // Counting starts after the number in the name, or at 2 without one. Leading zeros are lost: a
    // clash on "Unit007" tries "Unit8" first.
    int64_t start = end < wanted.size() ? std::stoll(wanted.substr(end)) + 1 : 2;
    int64_t n = start;
    // The hint remembers, per base name, that numbers from `first` up to `next` are taken,
    // so adding many nodes of one name stays linear. Removals and renames clear it.
    int64_t first = start;
    auto hint = suffix_hint_.find(base);
    // With "Unit" to "Unit3" present and the hint {2, 4}, another "Unit" starts at 2, which lies
    // in the known range, and jumps straight to 4. A start outside the range is searched number by
    // number.
    if (hint != suffix_hint_.end() && hint->second.first <= start && start < hint->second.second) {
        first = hint->second.first;
        n = hint->second.second;
    }
    while (taken(base + std::to_string(n))) ++n;
    // The returned number is already counted as taken, so the caller has to use the name it gets,
    // as set_name() and add_child() do.
    suffix_hint_[base] = {first, n + 1};
    return base + std::to_string(n);
}

// ---- children ----------------------------------------------------------------------------

Node* Node::get_child(int index) const {
    if (index < 0 || index >= int(children_.size())) return nullptr;
    return children_[size_t(index)];
}

// A fresh array, so a script can add or remove children while it loops over the result.
Array Node::get_children_array() const {
    Array out;
    for (Node* c : children_) out.push_back(Variant(c));
    return out;
}

// Searches the parent's list, so the cost grows with the number of siblings; -1 without a parent.
int Node::get_index() const {
    if (!parent_) return -1;
    const auto& sib = parent_->children_;
    for (size_t i = 0; i < sib.size(); ++i)
        if (sib[i] == this) return int(i);
    return -1;
}

// The lifecycle walks loop over ids instead of pointers: a step may free, move or add children,
// which would break a loop over `children_` itself.
std::vector<ObjectID> Node::child_ids() const {
    std::vector<ObjectID> ids;
    ids.reserve(children_.size());
    for (Node* c : children_) ids.push_back(c->get_instance_id());
    return ids;
}

void Node::tree_changed() {
    if (tree_) tree_->_order_changed();
}

void Node::add_child(Node* child, bool legible_unique_name) {
    String head = get_class() + ".add_child(): ";
    if (!child) {
        print_error(head + "the child is null");
        return;
    }
    // Either case would close a loop in the parent chain, and walks up it, such as
    // is_a_parent_of(), would not end.
    if (child == this || child->is_a_parent_of(this)) {
        print_error(head + "'" + child->name_ + "' is this node or one of its parents");
        return;
    }
    if (child->parent_) {
        print_error(head + "'" + child->name_ + "' already has a parent, '" + child->parent_->name_ + "'");
        return;
    }
    // It has no parent (checked above) but is in a tree, so it is that tree's root and cannot hang
    // below another node.
    if (child->tree_) {
        print_error(head + "'" + child->name_ + "' is the root of a tree");
        return;
    }
    LifecycleGuard guard;
    // A node without a name takes its class name. The name is made unique before the child goes
    // into the map, since `child_names_` holds one node per name.
    String wanted = child->name_.empty() ? valid_node_name(child->get_class()) : child->name_;
    child->name_ = unique_child_name(wanted, nullptr);
    child->parent_ = this;
    children_.push_back(child);
    child_names_[child->name_] = child;
    child->_notification(NOTIFICATION_PARENTED);
    // A node that is leaving the tree takes new children along without entering them.
    if (tree_ && !exiting_) {
        tree_changed();
        // The whole subtree enters before any of it becomes ready, so ready steps can rely on the
        // nodes below having entered. An enter step may take the child out again, hence the check
        // of `child->tree_` before the ready walk.
        child->propagate_enter_tree(tree_);
        if (child->tree_) child->propagate_ready();
    }
}

void Node::add_child_below_node(Node* node, Node* child) {
    if (!node || node->parent_ != this) {
        print_error(get_class() + ".add_child_below_node(): the reference node is not a child of '" + name_ + "'");
        // With a wrong reference node the child is still added, at the end of the list.
        add_child(child);
        return;
    }
    add_child(child);
    // add_child() may have refused the child, so its parent is checked before moving. With
    // children A, B and the new C below A, C is appended at 2 and moves to 1: A, C, B.
    if (child && child->parent_ == this) move_child(child, node->get_index() + 1);
}

// The bare bookkeeping of a removal: list, name map, parent pointer. Exit steps, the unparented
// notification and the owners are up to the caller; remove_child() does them around this call.
void Node::detach_child(Node* child) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (*it == child) {
            children_.erase(it);
            break;
        }
    }
    auto n = child_names_.find(child->name_);
    // Erased just when the entry is this child's, so that another node under the same name keeps
    // its own.
    if (n != child_names_.end() && n->second == child) child_names_.erase(n);
    // The freed number may lie inside a range the hint calls taken.
    suffix_hint_.clear();
    child->parent_ = nullptr;
    tree_changed();
    _notification(NOTIFICATION_CHILDREN_CHANGED);
}

// Owners must be ancestors: a detached subtree forgets owners outside it.
void Node::clear_outside_owners(Node* top) {
    // Uses its own stack instead of recursion. An owner that is `top` or lies below it stays; one
    // further up is no ancestor any more, so its id is set to 0.
    std::vector<Node*> stack{top};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (Node* o = n->get_owner()) {
            if (o != top && !top->is_a_parent_of(o)) n->owner_ = 0;
        }
        for (Node* c : n->children_) stack.push_back(c);
    }
}

// Order matters: the exit steps run while the child still has its parent and tree, then it is
// detached, told so and its owners are cleaned. "tree_exited" comes last, when it is truly
// outside. The child is not freed; the caller has it from then on.
void Node::remove_child(Node* child) {
    if (!child || child->parent_ != this) {
        print_error(get_class() + ".remove_child(): '" + (child ? child->name_ : String("null")) +
                    "' is not a child of '" + name_ + "'");
        return;
    }
    if (child->removing_) return;  // asked again from its own exit steps
    LifecycleGuard guard;
    bool was_inside = child->tree_ != nullptr;
    child->removing_ = true;
    if (was_inside) child->propagate_exit_tree();
    child->removing_ = false;
    // Exit steps and signals run foreign code, so the parent is checked again before detaching.
    if (child->parent_ != this) return;
    detach_child(child);
    child->_notification(NOTIFICATION_UNPARENTED);
    clear_outside_owners(child);
    if (was_inside) child->propagate_after_exit();
}

// `to_index` is the place in the finished list: A, B, C with A moved to 2 drops A first, giving B,
// C, and inserting at 2 gives B, C, A. Moving to the same place sends no notification.
void Node::move_child(Node* child, int to_index) {
    if (!child || child->parent_ != this) {
        print_error(get_class() + ".move_child(): the node is not a child of '" + name_ + "'");
        return;
    }
    int n = int(children_.size());
    if (to_index < 0 || to_index >= n) {
        print_error(get_class() + ".move_child(): index " + std::to_string(to_index) + " is out of range (" +
                    std::to_string(n) + " children)");
        return;
    }
    int from = child->get_index();
    if (from == to_index) return;
    children_.erase(children_.begin() + from);
    children_.insert(children_.begin() + to_index, child);
    tree_changed();
    _notification(NOTIFICATION_CHILDREN_CHANGED);
}

// Last in the list means after all siblings in child order; without a parent nothing happens.
void Node::raise() {
    if (parent_) parent_->move_child(this, parent_->get_child_count() - 1);
}

// True for an ancestor at any height, not just the direct parent; a node is not a parent of
// itself.
bool Node::is_a_parent_of(const Node* node) const {
    if (!node) return false;
    for (const Node* p = node->parent_; p; p = p->parent_)
        if (p == this) return true;
    return false;
}

// ---- paths -------------------------------------------------------------------------------

Node* Node::get_node(const String& path_in) const {
    // A property part ("Sprite:position") names the node before the colon.
    std::string_view path(path_in);
    // "../Gun:ammo" is cut to "../Gun", which goes to the parent and then to its child "Gun". A
    // path with nothing before the colon is empty and gives nullptr.
    if (size_t colon = path.find(':'); colon != std::string_view::npos) path = path.substr(0, colon);
    if (path.empty()) return nullptr;
    const Node* cur = this;
    size_t pos = 0;
    bool absolute = path[0] == '/';
    if (absolute) {
        if (!tree_) return nullptr;
        cur = nullptr;  // the first name must be the root's
        pos = 1;
    }
    // Running up to and including the size is harmless, as it yields an empty segment, and those
    // are skipped: "A//B/" reads as "A/B". For "/" alone `cur` stays null, so the result is
    // nullptr.
    while (pos <= path.size()) {
        size_t slash = path.find('/', pos);
        if (slash == std::string_view::npos) slash = path.size();
        std::string_view seg = path.substr(pos, slash - pos);
        pos = slash + 1;
        if (seg.empty()) continue;
        if (!cur) {
            Node* root = tree_->get_root();
            if (!root || seg != root->name_) return nullptr;
            cur = root;
        } else if (seg == ".") {
            continue;
        } else if (seg == "..") {
            // Climbing past the topmost node gives nullptr.
            cur = cur->parent_;
            if (!cur) return nullptr;
        } else {
            // A map lookup per segment, which is why every rename and removal has to keep
            // `child_names_` exact.
            auto it = cur->child_names_.find(String(seg));
            if (it == cur->child_names_.end()) return nullptr;
            cur = it->second;
        }
    }
    return const_cast<Node*>(cur);
}

bool Node::has_node(const String& path) const { return get_node(path) != nullptr; }

// Depth first; with `owned`, nodes without an owner (made in code) are skipped with their subtree.
Node* Node::find_node(const String& mask, bool recursive, bool owned) const {
    // Each child is tested before its own subtree, and the subtree before the next sibling. The
    // starting node itself is not tested, and the mask is held against the bare name, not a path.
    for (Node* c : children_) {
        if (owned && !c->get_owner()) continue;
        if (wildcard_match(mask, c->name_)) return c;
        if (!recursive) continue;
        if (Node* r = c->find_node(mask, true, owned)) return r;
    }
    return nullptr;
}

// The nearest matching ancestor wins.
Node* Node::find_parent(const String& mask) const {
    for (Node* p = parent_; p; p = p->parent_)
        if (wildcard_match(mask, p->name_)) return p;
    return nullptr;
}

// Names from the topmost node down, as "/Main/HUD", a form get_node() takes back. Empty outside a
// tree.
String Node::get_path() const {
    if (!tree_) return "";
    std::vector<const Node*> up;
    for (const Node* n = this; n; n = n->parent_) up.push_back(n);
    String out;
    for (auto it = up.rbegin(); it != up.rend(); ++it) out += "/" + (*it)->name_;
    return out;
}

// Built like get_path() but also works outside a tree. Renaming or moving the node or an ancestor
// changes the path and so the hash; don't keep it across such changes.
uint64_t Node::stable_hash(int) const {
    // The path: from the tree's root in a tree, else from the node's topmost ancestor.
    std::vector<const Node*> up;
    for (const Node* n = this; n; n = n->parent_) up.push_back(n);
    String path;
    for (auto it = up.rbegin(); it != up.rend(); ++it) path += "/" + (*it)->name_;
    return hash_bytes(path.data(), path.size(), 0x6e6f64655f706174ULL);
}

String Node::get_path_to(const Node* node) const {
    if (!node) return "";
    if (node == this) return ".";
    // All ancestors of this node, itself included, go into a set; climbing from the target until
    // one is met gives the nearest common ancestor, with the names to go down collected on the
    // way.
    std::unordered_set<const Node*> mine;
    for (const Node* n = this; n; n = n->parent_) mine.insert(n);
    std::vector<const Node*> down;
    const Node* common = node;
    while (common && !mine.count(common)) {
        down.push_back(common);
        common = common->parent_;
    }
    if (!common) return "";  // different trees
    String out;
    // One ".." per step up. From /R/A/B to /R/C the common node is R: two steps up give "../..",
    // then "C" is appended for "../../C".
    for (const Node* n = this; n != common; n = n->parent_) out += out.empty() ? ".." : "/..";
    for (auto it = down.rbegin(); it != down.rend(); ++it) {
        if (!out.empty()) out += "/";
        out += (*it)->name_;
    }
    return out.empty() ? "." : out;
}

// ---- groups and owner --------------------------------------------------------------------

void Node::add_to_group(const String& group, bool persistent) {
    // A second add is ignored, and so is its `persistent` value; to change it the node must leave
    // the group first.
    if (is_in_group(group)) return;
    groups_.push_back(GroupEntry{group, persistent});
    // Outside a tree the membership is just noted in the node's own list.
    if (tree_) tree_->_add_to_group(group, this);
}

void Node::remove_from_group(const String& group) {
    for (auto it = groups_.begin(); it != groups_.end(); ++it) {
        if (it->name == group) {
            groups_.erase(it);
            if (tree_) tree_->_remove_from_group(group, this);
            return;
        }
    }
}

bool Node::is_in_group(const String& group) const {
    for (const auto& g : groups_)
        if (g.name == group) return true;
    return false;
}

Array Node::get_groups() const {
    Array out;
    for (const auto& g : groups_) out.push_back(g.name);
    return out;
}

Array Node::get_persistent_groups() const {
    Array out;
    for (const auto& g : groups_)
        if (g.persistent) out.push_back(g.name);
    return out;
}

// The owner is kept as an id, so a freed owner reads as nullptr instead of leaving a dangling
// pointer.
Node* Node::get_owner() const { return dynamic_cast<Node*>(ObjectDB::get_instance(owner_)); }

void Node::set_owner(Node* owner) {
    // The owner must already be above this node, so call add_child() before set_owner(). A null
    // owner is allowed and clears the entry.
    if (owner && !owner->is_a_parent_of(this)) {
        print_error(get_class() + ".set_owner(): '" + owner->name_ + "' is not an ancestor of '" + name_ + "'");
        return;
    }
    owner_ = owner ? owner->get_instance_id() : 0;
}

// ---- lifecycle ---------------------------------------------------------------------------

void Node::propagate_enter_tree(SceneTree* tree) {
    LifecycleGuard guard;
    tree_ = tree;
    tree->_node_entered(this);
    _notification(NOTIFICATION_ENTER_TREE);
    const auto& st = get_class_info().steps();
    if (st.enter_tree) {
        for (auto it = st.levels.rbegin(); it != st.levels.rend(); ++it) {
            if ((*it)->enter_tree) (*it)->enter_tree(this);
            // Leaving here also skips the signals and the children, as the node is no longer in
            // this tree.
            if (tree_ != tree) return;  // a step took the node out again
        }
    }
    emit_signal("tree_entered");
    if (parent_) parent_->emit_signal("child_entered_tree", this);
    for (ObjectID id : child_ids()) {
        if (tree_ != tree) return;
        Node* c = as_node(id);
        // A child added by one of the steps above has already entered through add_child(); the
        // test of `tree_` keeps it from entering twice.
        if (c && c->parent_ == this && !c->tree_) c->propagate_enter_tree(tree);
    }
}

// Children become ready before their parent, the reverse of entering. They are visited even when
// this node is ready already, because nodes below may still be waiting.
void Node::propagate_ready() {
    LifecycleGuard guard;
    SceneTree* tree = tree_;
    for (ObjectID id : child_ids()) {
        Node* c = as_node(id);
        if (c && c->parent_ == this && c->tree_ == tree) c->propagate_ready();
    }
    // `tree` was taken before the children ran; if their steps took this node out, it stays
    // pending and gets its turn on a later entry.
    if (!tree || tree_ != tree || !ready_pending_) return;
    // Cleared before the steps, so a ready walk started from inside one of them does not run them
    // again.
    ready_pending_ = false;
    _notification(NOTIFICATION_READY);
    run_ready_steps();
    ready_done_ = true;
    emit_signal("ready");
}

void Node::run_ready_steps() {
    const auto& st = get_class_info().steps();
    if (!st.ready) return;
    // `levels` lists the extending class first, so going backwards lets the base classes prepare
    // before the classes built on them.
    for (auto it = st.levels.rbegin(); it != st.levels.rend(); ++it)
        if ((*it)->ready) (*it)->ready(this);
}

// Runs the class steps alone, whatever the pending mark says: no notification, no "ready" signal
// and no change to the marks.
void Node::run_ready() {
    LifecycleGuard guard;
    run_ready_steps();
}

// Mirrors the entry: children leave first, last to first, then this node's steps run from the
// extending class to the base. `tree_` stays set through all of it, so paths and tree access still
// work in the steps.
void Node::propagate_exit_tree() {
    if (!tree_ || exiting_) return;
    LifecycleGuard guard;
    // While set, a nested exit returns at once and add_child() does not let new children enter.
    exiting_ = true;
    SceneTree* tree = tree_;
    if (parent_) parent_->emit_signal("child_exiting_tree", this);
    std::vector<ObjectID> ids = child_ids();
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        Node* c = as_node(*it);
        if (c && c->parent_ == this && c->tree_) c->propagate_exit_tree();
    }
    const auto& st = get_class_info().steps();
    if (st.exit_tree) {
        for (const ClassInfo* lv : st.levels)
            if (lv->exit_tree) lv->exit_tree(this);
    }
    emit_signal("tree_exiting");
    _notification(NOTIFICATION_EXIT_TREE);
    // Signs off after the steps, signal and notification, through the pointer saved above.
    tree->_node_exiting(this);
    tree_ = nullptr;
    exiting_ = false;
}

// Second pass, once the whole subtree is outside and detached, so "tree_exited" handlers see no
// tree. A child that was put back into a tree meanwhile is skipped.
void Node::propagate_after_exit() {
    LifecycleGuard guard;
    std::vector<ObjectID> ids = child_ids();
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        Node* c = as_node(*it);
        if (c && c->parent_ == this && !c->tree_) c->propagate_after_exit();
    }
    emit_signal("tree_exited");
}

// Per-frame steps: the extending class first. A step may free the node; the rest is skipped.
void Node::run_process(double delta) {
    // Taken up front: after a step has freed the node, `this` may not be touched, and the id is
    // the one thing left to ask with.
    ObjectID self = get_instance_id();
    if (process_internal_) {
        _notification(NOTIFICATION_INTERNAL_PROCESS);
        if (!ObjectDB::get_instance(self)) return;
    }
    // The internal notification above has its own switch, so set_process(false) does not stop it.
    if (!is_processing()) return;
    for (const ClassInfo* lv : get_class_info().steps().levels) {
        if (!lv->process) continue;
        lv->process(this, delta);
        if (!ObjectDB::get_instance(self)) return;
    }
    _notification(NOTIFICATION_PROCESS);
}

void Node::run_physics_process(double delta) {
    ObjectID self = get_instance_id();
    if (physics_internal_) {
        _notification(NOTIFICATION_INTERNAL_PHYSICS_PROCESS);
        if (!ObjectDB::get_instance(self)) return;
    }
    if (!is_physics_processing()) return;
    for (const ClassInfo* lv : get_class_info().steps().levels) {
        if (!lv->physics_process) continue;
        lv->physics_process(this, delta);
        if (!ObjectDB::get_instance(self)) return;
    }
    _notification(NOTIFICATION_PHYSICS_PROCESS);
}

// Does not look at the input switches itself; the caller chooses the nodes. There is no
// notification here, and a node freed by one level gets no further calls.
void Node::run_input(const InputEventRef& e, bool unhandled) {
    ObjectID self = get_instance_id();
    for (const ClassInfo* lv : get_class_info().steps().levels) {
        const auto& fn = unhandled ? lv->unhandled_input : lv->input;
        if (!fn) continue;
        fn(this, e);
        if (!ObjectDB::get_instance(self)) return;
    }
}

void Node::process_flags_changed() {
    if (tree_) tree_->_process_flags_changed(this);
}

void Node::set_process(bool on) {
    // The switch has three states: negative means never set, so the class decides by whether it
    // has the step; 0 and 1 override it. The first call thus counts as a change even when the
    // outcome is the same. The other three switches work alike.
    const int8_t v = on ? 1 : 0;
    if (process_ == v) return;
    process_ = v;
    process_flags_changed();
}
// Without an explicit setting, a node processes when some level of its class has a process step.
bool Node::is_processing() const { return process_ < 0 ? get_class_info().steps().process : process_ > 0; }
void Node::set_physics_process(bool on) {
    const int8_t v = on ? 1 : 0;
    if (physics_process_ == v) return;
    physics_process_ = v;
    process_flags_changed();
}
bool Node::is_physics_processing() const {
    return physics_process_ < 0 ? get_class_info().steps().physics_process : physics_process_ > 0;
}
void Node::set_process_input(bool on) {
    const int8_t v = on ? 1 : 0;
    if (input_ == v) return;
    input_ = v;
    process_flags_changed();
}
bool Node::is_processing_input() const { return input_ < 0 ? get_class_info().steps().input : input_ > 0; }
void Node::set_process_unhandled_input(bool on) {
    const int8_t v = on ? 1 : 0;
    if (unhandled_input_ == v) return;
    unhandled_input_ = v;
    process_flags_changed();
}
bool Node::is_processing_unhandled_input() const {
    return unhandled_input_ < 0 ? get_class_info().steps().unhandled_input : unhandled_input_ > 0;
}
double Node::get_process_delta_time() const { return tree_ ? tree_->get_process_time() : 0.0; }
// The fixed step length, so it needs no tree, while get_process_delta_time() gives 0 outside one.
double Node::get_physics_process_delta_time() const { return 1.0 / SceneTree::PHYSICS_FPS; }

// ---- freeing -----------------------------------------------------------------------------

void Node::queue_free() {
    if (queued_free_) return;
    // A node outside a tree uses the singleton's queue. With no tree at all it is freed on the
    // spot, so the caller must not count on it living on after this call.
    SceneTree* tree = tree_ ? tree_ : SceneTree::get_singleton();
    if (!tree) {
        free();
        return;
    }
    tree->queue_delete(this);
}

void Node::free_children() {
    while (!children_.empty()) {
        Node* c = children_.back();
        // Taken off the list and cut loose before free(), so the child finds no parent to detach
        // from and the loop ends even if its freeing is put off. The name map is left alone;
        // _predelete() clears it afterwards.
        children_.pop_back();
        c->parent_ = nullptr;
        c->free();
    }
}

// True means the free was put off to the tree's queue and the node lives on for now. Without a
// tree to queue in, it is not deferred even during a walk.
bool Node::_defer_free() {
    if (lifecycle_depth == 0) return false;
    SceneTree* tree = tree_ ? tree_ : SceneTree::get_singleton();
    if (!tree) return false;
    tree->queue_delete(this);
    return true;
}

void Node::_predelete() {
    _notification(NOTIFICATION_PREDELETE);
    if (parent_) {
        // Going through remove_child() gives a freed node the same exit steps and signals as a
        // removed one.
        parent_->remove_child(this);
    } else if (tree_) {  // the root of a tree
        // A root has no parent to remove it, so both exit passes are run directly; the guard holds
        // off frees between them.
        LifecycleGuard guard;
        propagate_exit_tree();
        propagate_after_exit();
    }
    // After the exit, so the children have already left the tree with this node and are simply
    // freed.
    free_children();
    child_names_.clear();
}

void Node::call_deferred_fn(std::function<void()> fn) {
    // The id goes along with the function, tying it to this node. Without any tree it runs at
    // once, before the call returns.
    if (SceneTree* tree = tree_ ? tree_ : SceneTree::get_singleton()) tree->push_deferred_fn(get_instance_id(), std::move(fn));
    else fn();
}

// ---- copies and replacement --------------------------------------------------------------

namespace {
// Properties computed from others: global forms (set on a detached copy they would move
// it to the original's global place) and a control's rectangle, which its anchors and
// margins already give (set on a detached copy it would rewrite the margins against the
// viewport).
bool is_derived_property(const String& name) {
    // A prefix test: "global_position" is caught by it, while "rect_global_position" has to be
    // named on its own.
    return name.rfind("global_", 0) == 0 || name == "rect_global_position" || name == "rect_position" ||
           name == "rect_size";
}

// The properties a copy takes, in the order of the property list (base levels first, each
// name as the class resolves it), worked out once per class.
const std::vector<const PropertyInfo*>& copied_properties(const ClassInfo& info) {
    // Keyed by class and filled on first use; properties added to a class after that are not seen
    // by its copies.
    static std::unordered_map<const ClassInfo*, std::vector<const PropertyInfo*>> cache;
    auto [it, added] = cache.try_emplace(&info);
    if (added) {
        const auto& levels = info.steps().levels;
        for (auto l = levels.rbegin(); l != levels.rend(); ++l)
            for (const PropertyInfo& p : (*l)->properties) {
                const PropertyInfo* pi = info.find_property(p.name);
                // Properties without a setter cannot be copied; the name is left to set_name() in
                // duplicate().
                if (pi && pi->set && p.name != "name" && !is_derived_property(p.name)) it->second.push_back(pi);
            }
    }
    return it->second;
}
}  // namespace

// Builds a new object of the same class, then copies properties, groups and children. The result
// has no parent and is in no tree; the caller attaches or frees it.
Node* Node::duplicate() const {
    Object* obj = ClassDB::instantiate(get_class());
    Node* dup = dynamic_cast<Node*>(obj);
    if (!dup) {
        // The class gave something that is not a node; it is freed here as nobody else holds it.
        if (obj) obj->free();
        print_error(get_class() + ".duplicate(): cannot create a " + get_class());
        return nullptr;
    }
    // Containers are copied, not shared: a copy must not edit the original's state.
    for (const PropertyInfo* pi : copied_properties(get_class_info())) pi->set(dup, pi->get(this).duplicate(true));
    dup->set_name(name_);
    dup->filename_ = filename_;
    for (const auto& g : groups_) dup->add_to_group(g.name, g.persistent);
    for (Node* c : children_) {
        // The recursion returns a finished subtree, and child order is kept, which the owner pass
        // below depends on. Names are unique among the originals, so they survive add_child().
        if (Node* cd = c->duplicate()) dup->add_child(cd);
    }
    // Owners inside the copied subtree point at the matching copies.
    std::vector<std::pair<const Node*, Node*>> stack{{this, dup}};
    // Walks original and copy side by side, pairing children by index.
    while (!stack.empty()) {
        auto [o, d] = stack.back();
        stack.pop_back();
        if (o != this) {
            // An owner outside the copied subtree is not carried over. One inside is found by its
            // path: an owner at "Body/Arm" below the original is the node at "Body/Arm" below the
            // copy.
            Node* owner = o->get_owner();
            if (owner == this) d->owner_ = dup->get_instance_id();
            else if (owner && is_a_parent_of(owner)) {
                if (Node* m = dup->get_node(get_path_to(owner))) d->owner_ = m->get_instance_id();
            }
        }
        for (size_t i = 0; i < o->children_.size() && i < d->children_.size(); ++i)
            stack.push_back({o->children_[i], d->children_[i]});
    }
    return dup;
}

void Node::replace_by(Node* node, bool keep_groups) {
    if (!node || node == this) return;
    if (node->parent_) {
        print_error(get_class() + ".replace_by(): the new node already has a parent");
        return;
    }
    Node* parent = parent_;
    // Index and owner are read before anything moves; remove_child() below loses both.
    int index = get_index();
    Node* owner = get_owner();
    // Remember owners in the subtree; moving the children would otherwise clear them.
    std::vector<std::pair<ObjectID, ObjectID>> owners;
    std::vector<Node*> stack(children_.begin(), children_.end());
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        // Ids, not pointers, because the moves below run exit and enter steps that may free nodes.
        if (n->owner_) owners.push_back({n->get_instance_id(), n->owner_});
        for (Node* c : n->children_) stack.push_back(c);
    }
    if (keep_groups)
        for (const auto& g : groups_) node->add_to_group(g.name, g.persistent);
    if (parent) {
        parent->remove_child(this);
        parent->add_child(node);
        // add_child() appended the new node; this puts it in the old one's place.
        if (node->parent_ == parent) parent->move_child(node, index);
    }
    // Children move one at a time in their old order. The replaced node is left detached and
    // empty, not freed; that is up to the caller.
    std::vector<ObjectID> kids = child_ids();
    for (ObjectID id : kids) {
        Node* c = as_node(id);
        if (!c || c->parent_ != this) continue;
        remove_child(c);
        node->add_child(c);
    }
    // Writes `owner_` directly, but under the same rule as set_owner(): the owner must be above
    // the node.
    if (owner && owner->is_a_parent_of(node)) node->owner_ = owner->get_instance_id();
    for (auto [nid, oid] : owners) {
        Node* n = as_node(nid);
        Node* o = as_node(oid);
        // Owners that are no longer ancestors stay cleared, among them the replaced node itself.
        if (n && o && o->is_a_parent_of(n)) n->owner_ = oid;
    }
}

namespace {
void pretty(const Node* n, const String& prefix, bool last, String& out) {
    out += prefix + (last ? "┖╴" : "┠╴") + n->get_name() + "\n";
    // Three columns per level: a bar while siblings follow further down, blanks under the last
    // one, so finished branches draw no line.
    String inner = prefix + (last ? "   " : "┃  ");
    const auto& kids = n->get_children();
    for (size_t i = 0; i < kids.size(); ++i) pretty(kids[i], inner, i + 1 == kids.size(), out);
}
}  // namespace

void Node::print_tree_pretty() const {
    String out;
    pretty(this, " ", true, out);
    std::fputs(out.c_str(), stdout);
    // Flushed so the tree shows up at once, even if the program stops right after.
    std::fflush(stdout);
}

String Node::to_string() const { return name_ + ":" + Object::to_string(); }

// ---- registration ------------------------------------------------------------------------

void Node::_bind(ClassBinder<Node>& b) {
    b.property("name", &Node::get_name, &Node::set_name);
    b.property("filename", &Node::get_filename, &Node::set_filename);
    b.method("get_name", &Node::get_name);
    b.method("set_name", &Node::set_name);
    b.method("get_parent", &Node::get_parent);
    b.method("get_child", &Node::get_child);
    b.method("get_child_count", &Node::get_child_count);
    // Bound to the array copy, since get_children() itself gives the node's own list.
    b.method("get_children", &Node::get_children_array);
    b.method("get_index", &Node::get_index);
    b.method("add_child", &Node::add_child, {false});
    b.method("add_child_below_node", &Node::add_child_below_node);
    b.method("remove_child", &Node::remove_child);
    b.method("move_child", &Node::move_child);
    b.method("raise", &Node::raise);
    b.method("is_a_parent_of", &Node::is_a_parent_of);
    b.method("get_node", &Node::get_node);
    // Both names lead to the same function, so a missing path gives nullptr without an error
    // either way.
    b.method("get_node_or_null", &Node::get_node);
    b.method("has_node", &Node::has_node);
    b.method("find_node", &Node::find_node, {true, true});
    b.method("find_parent", &Node::find_parent);
    b.method("get_path", &Node::get_path);
    b.method("get_path_to", &Node::get_path_to);
    b.method("add_to_group", &Node::add_to_group, {false});
    b.method("remove_from_group", &Node::remove_from_group);
    b.method("is_in_group", &Node::is_in_group);
    b.method("get_groups", &Node::get_groups);
    b.method("get_owner", &Node::get_owner);
    b.method("set_owner", &Node::set_owner);
    b.method("get_filename", &Node::get_filename);
    b.method("set_filename", &Node::set_filename);
    b.method("get_tree", &Node::get_tree);
    b.method("is_inside_tree", &Node::is_inside_tree);
    b.method("run_ready", &Node::run_ready);
    b.method("request_ready", &Node::request_ready);
    b.method("queue_free", &Node::queue_free);
    b.method("is_queued_for_deletion", &Node::is_queued_for_deletion);
    b.method("set_process", &Node::set_process);
    b.method("is_processing", &Node::is_processing);
    b.method("set_physics_process", &Node::set_physics_process);
    b.method("is_physics_processing", &Node::is_physics_processing);
    b.method("set_process_input", &Node::set_process_input);
    b.method("is_processing_input", &Node::is_processing_input);
    b.method("set_process_unhandled_input", &Node::set_process_unhandled_input);
    b.method("is_processing_unhandled_input", &Node::is_processing_unhandled_input);
    b.method("get_process_delta_time", &Node::get_process_delta_time);
    b.method("get_physics_process_delta_time", &Node::get_physics_process_delta_time);
    b.method("set_pause_mode", &Node::set_pause_mode);
    b.method("duplicate", &Node::duplicate);
    b.method("replace_by", &Node::replace_by, {false});
    b.method("print_tree_pretty", &Node::print_tree_pretty);
    // These names must match the strings passed to emit_signal() above; the two child signals go
    // out from the parent and carry the child.
    b.signal("tree_entered");
    b.signal("ready");
    b.signal("tree_exiting");
    b.signal("tree_exited");
    b.signal("renamed");
    b.signal("child_entered_tree", {"node"});
    b.signal("child_exiting_tree", {"node"});
}

}  // namespace mx
