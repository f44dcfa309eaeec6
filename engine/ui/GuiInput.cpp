// Event routing to controls: the pointer to the front-most control under it (or the one
// grabbing it since a press), keys to the focus owner; hover, open popups and hit tests.
#include <algorithm>

#include "engine/canvas/CanvasLayer.h"
#include "engine/canvas/Viewport.h"
#include "engine/input/InputEvents.h"
#include "engine/scene/SceneTree.h"
#include "engine/ui/Control.h"

namespace mx {
namespace gui {

namespace {

// Routes input events to controls and keeps what must last between events: focus, hover, the grab
// of a press, the open popups and the accepted flag. route() sends an event with a position
// through the popup check, then to the grabbing controls or to a fresh hit test; other events go
// to the focus owner and its parents. Controls are stored as ObjectIDs and looked up again before
// use, because a handler can free them. install() connects this to a tree, and control_leaving()
// drops a control from the hover, grab and popup entries.
struct State {
    ObjectID focus = 0;
    ObjectID hover = 0;
    ObjectID grabber = 0;
    std::vector<ObjectID> grab_list;  // the controls the press reached, front first
    int grab_mask = 0;  // mouse buttons held since the grab, bit 30 for the first touch
    bool accepted = false;
    std::vector<ObjectID> modal;
    Vector2 laid_out_size{-1, -1};
};

State& state() {
    static State s;
    return s;
}

// Mouse button n takes bit n - 1, so this high bit lets a touch and a held button be counted apart
// in the same mask.
constexpr int TOUCH_BIT = 1 << 30;

template <class T>
T* live(ObjectID id) {
    return dynamic_cast<T*>(ObjectDB::get_instance(id));
}

// Every control of the tree in drawing order (back to front), as the viewport draws them:
// canvas layers by layer index then tree order, then z, then tree order.
struct Entry {
    Control* c;
    int layer, canvas, z, seq;
};

// `layer` and `canvas` are passed by value, so siblings after a canvas layer fall back to the
// outer canvas, while the shared counter gives each visible layer its own number. A hidden layer
// drops its whole subtree. Hidden controls are still collected; the callers filter them.
void collect(Node* n, int layer, int canvas, int& canvases, std::vector<Entry>& out) {
    if (auto* l = dynamic_cast<CanvasLayer*>(n)) {
        if (!l->is_visible()) return;
        layer = l->get_layer();
        canvas = ++canvases;
    }
    if (auto* c = dynamic_cast<Control*>(n))
        out.push_back(Entry{c, layer, canvas, c->get_effective_z_index(), int(out.size())});
    for (Node* child : n->get_children()) collect(child, layer, canvas, canvases, out);
}

std::vector<Control*> controls_back_to_front(SceneTree* tree) {
    std::vector<Entry> all;
    if (!tree || !tree->get_root()) return {};
    int canvases = 0;
    collect(tree->get_root(), 0, 0, canvases, all);
    // Entries arrive in tree order and the sort is stable, so controls equal in layer, canvas and
    // z keep that order, and the later one counts as in front.
    std::stable_sort(all.begin(), all.end(), [](const Entry& a, const Entry& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.canvas != b.canvas) return a.canvas < b.canvas;
        return a.z < b.z;
    });
    std::vector<Control*> out;
    out.reserve(all.size());
    for (const Entry& e : all) out.push_back(e.c);
    return out;
}

Vector2 to_local(const Control* c, Vector2 screen_point) {
    return c->get_global_transform_with_canvas().affine_inverse().xform(screen_point);
}

// Inside the control and inside every clipping control above it.
bool holds_point(const Control* c, Vector2 screen_point) {
    if (!c->has_point(to_local(c, screen_point))) return false;
    // A top-level control is not clipped by its parents, so the walk ends there. Clipping tests
    // the plain rectangle, not has_point(), which a control may extend beyond its rectangle as a
    // window does for its title bar.
    for (const Control* p = c->is_set_as_toplevel() ? nullptr : c->get_parent_control(); p;
         p = p->is_set_as_toplevel() ? nullptr : p->get_parent_control()) {
        if (p->is_clipping_contents() && !Rect2(Vector2(), p->get_size()).has_point(to_local(p, screen_point)))
            return false;
    }
    return true;
}

bool within(const Control* c, const Control* top) { return !top || c == top || top->is_a_parent_of(c); }

// The controls under the point, front-most first, limited to the open popup when there is one.
std::vector<Control*> hits(SceneTree* tree, Vector2 point, const Control* inside, bool include_ignored) {
    std::vector<Control*> order = controls_back_to_front(tree);
    std::vector<Control*> out;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Control* c = *it;
        if (!include_ignored && c->get_mouse_filter() == Control::MOUSE_FILTER_IGNORE) continue;
        if (!within(c, inside) || !c->is_visible_in_tree() || !holds_point(c, point)) continue;
        out.push_back(c);
    }
    return out;
}

void set_hover(Control* c) {
    State& s = state();
    ObjectID id = c ? c->get_instance_id() : 0;
    if (id == s.hover) return;
    Control* old = live<Control>(s.hover);
    // The new hover is stored before any signal goes out, so handlers already see it. If a
    // "mouse_exited" handler changes the hover again or takes `c` out, the ids no longer match and
    // `c` is left alone.
    s.hover = id;
    if (old) {
        old->update();
        old->emit_signal("mouse_exited");
    }
    if (c && s.hover == id) {
        c->update();
        c->emit_signal("mouse_entered");
    }
}

bool pointer_position(const InputEvent& e, Vector2& out) {
    if (auto* m = dynamic_cast<const InputEventMouse*>(&e)) {
        out = m->position;
        return true;
    }
    if (auto* t = dynamic_cast<const InputEventScreenTouch*>(&e)) {
        out = t->position;
        return true;
    }
    if (auto* d = dynamic_cast<const InputEventScreenDrag*>(&e)) {
        out = d->position;
        return true;
    }
    return false;
}

bool is_wheel(const InputEventRef& e) {
    auto* mb = dynamic_cast<const InputEventMouseButton*>(e.get());
    return mb && mb->button_index >= BUTTON_WHEEL_UP && mb->button_index <= BUTTON_WHEEL_RIGHT;
}

// Delivers to one control; true when the event goes no further.
bool deliver_one(Control* c, const InputEventRef& e, bool pointer) {
    State& s = state();
    s.accepted = false;
    // The id and filter are read before delivery because the handler may free the control. A
    // control that is gone afterwards counts as having stopped the event.
    ObjectID id = c->get_instance_id();
    int filter = c->get_mouse_filter();
    c->_deliver_gui_input(pointer ? c->make_input_local(e) : e);
    if (s.accepted) return true;
    if (!ObjectDB::get_instance(id)) return true;
    // The wheel passes controls that stop the pointer, so it reaches a scroll container
    // behind a button; a control that accepts it still ends it.
    return pointer && !is_wheel(e) && filter == Control::MOUSE_FILTER_STOP;
}

// To `c`, then its parent controls while they let the event through.
bool deliver_up(Control* c, const InputEventRef& e, bool pointer) {
    // The chain is recorded as ids up front, so a handler that frees or reparents a control cannot
    // break the walk. It ends at a top-level control.
    std::vector<ObjectID> chain;
    for (Control* p = c; p; p = p->is_set_as_toplevel() ? nullptr : p->get_parent_control())
        chain.push_back(p->get_instance_id());
    for (ObjectID id : chain) {
        Control* p = live<Control>(id);
        if (!p || !p->is_visible_in_tree()) continue;
        if (pointer && p->get_mouse_filter() == Control::MOUSE_FILTER_IGNORE) continue;
        if (deliver_one(p, e, pointer)) return true;
    }
    return false;
}

// Front to back until one stops it; `reached` gets the controls it was given to.
bool deliver_ids(const std::vector<ObjectID>& ids, const InputEventRef& e, std::vector<ObjectID>* reached) {
    for (ObjectID id : ids) {
        Control* c = live<Control>(id);
        if (!c || !c->is_visible_in_tree()) continue;
        // Recorded before delivery, so the control that stops a press is part of the grab too.
        if (reached) reached->push_back(id);
        if (deliver_one(c, e, true)) return true;
    }
    return false;
}

std::vector<ObjectID> ids_of(const std::vector<Control*>& list) {
    std::vector<ObjectID> ids;
    for (Control* c : list) ids.push_back(c->get_instance_id());
    return ids;
}

Control* top_popup() {
    State& s = state();
    // Popups that were freed or hidden are dropped once they come to the top, which uncovers the
    // one opened before them.
    while (!s.modal.empty()) {
        Control* c = live<Control>(s.modal.back());
        if (c && c->is_visible_in_tree()) return c;
        s.modal.pop_back();
    }
    return nullptr;
}

bool route_pointer(SceneTree* tree, const InputEventRef& e, Vector2 point) {
    State& s = state();
    auto* mb = dynamic_cast<const InputEventMouseButton*>(e.get());
    auto* touch = dynamic_cast<const InputEventScreenTouch*>(e.get());
    bool wheel = is_wheel(e);
    int bit = 0;
    // The wheel gets no bit, so it counts neither as a press nor as a release here and can't take
    // the focus or start a grab.
    if (mb && !wheel) bit = 1 << (mb->button_index - 1);
    if (touch && touch->index == 0) bit = TOUCH_BIT;
    bool press = bit && e->is_pressed();
    bool release = bit && !e->is_pressed();

    Control* popup = top_popup();
    if (popup && (press || (wheel && e->is_pressed())) && !holds_point(popup, point)) {
        // A press outside the open popup closes it and is used up.
        popup->hide();
        popup->emit_signal("modal_closed");
        return true;
    }

    Control* grabber = live<Control>(s.grabber);
    if (!grabber || !grabber->is_inside_tree()) {
        grabber = nullptr;
        s.grabber = 0;
        s.grab_list.clear();
        s.grab_mask = 0;
    }
    if (grabber && !wheel) {
        // Motion, releases and further buttons follow the controls that got the press.
        if (press) s.grab_mask |= bit;
        if (release) s.grab_mask &= ~bit;
        // A copy is delivered to, because the final release clears the grab first and its handlers
        // may change the list. With left and right held the mask is 3; releasing left leaves 2 and
        // the grab stays, releasing right gives 0 and ends it.
        std::vector<ObjectID> targets = s.grab_list;
        if (s.grab_mask == 0) {
            s.grabber = 0;
            s.grab_list.clear();
        }
        bool stopped = deliver_ids(targets, e, nullptr);
        // Hover stands still during a grab, so the control now under the pointer is looked up once
        // the grab is over.
        if (s.grabber == 0) {
            std::vector<Control*> under = hits(tree, point, popup, false);
            set_hover(under.empty() ? nullptr : under.front());
        }
        return stopped;
    }

    std::vector<Control*> under = hits(tree, point, popup, false);
    Control* front = under.empty() ? nullptr : under.front();
    set_hover(front);
    if (!front) return false;
    if (!press) return deliver_ids(ids_of(under), e, nullptr);
    // Focus moves before the press is delivered, so the press handler already finds its control
    // focused.
    if (front->get_focus_mode() != Control::FOCUS_NONE) front->grab_focus();
    std::vector<ObjectID> reached;
    bool stopped = deliver_ids(ids_of(under), e, &reached);
    if (!reached.empty()) {
        // The front-most control the press was given to becomes the grabber, even if one further
        // back stopped the event.
        s.grabber = reached.front();
        s.grab_list = reached;
        s.grab_mask |= bit;
    }
    return stopped;
}

bool route_key(const InputEventRef& e) {
    Control* focus = Control::get_focus_owner();
    if (!focus || !focus->is_visible_in_tree()) return false;
    return deliver_up(focus, e, false);
}

// Top-level controls follow the viewport's size.
void relayout_roots(SceneTree* tree) {
    State& s = state();
    Vector2 size = Viewport::get_singleton()->get_size();
    // The stored size starts at (-1, -1), so the first call lays out the roots; later calls cost
    // one comparison until the viewport changes.
    if (size == s.laid_out_size) return;
    s.laid_out_size = size;
    for (Control* c : controls_back_to_front(tree))
        if (c->is_set_as_toplevel() || !c->get_parent_control()) c->_size_changed();
}

}  // namespace

void route(SceneTree* tree, const InputEventRef& e) {
    if (!tree || !e) return;
    State& s = state();
    s.accepted = false;
    Vector2 point;
    bool stopped = pointer_position(*e, point) ? route_pointer(tree, e, point) : route_key(e);
    s.accepted = false;
    if (stopped) tree->set_input_as_handled();
}

namespace {

struct InputHook {
    SceneTree* tree;
    std::function<void(const InputEventRef&)> prev;
    void operator()(const InputEventRef& e) const {
        // The earlier hook runs first and can mark the input handled, which keeps it away from the
        // controls.
        if (prev) prev(e);
        if (!tree->is_input_handled()) route(tree, e);
    }
};

struct AfterHook {
    SceneTree* tree;
    std::function<void()> prev;
    void operator()() const {
        if (prev) prev();
        relayout_roots(tree);
    }
};

Node* hit_test(const SceneTree* tree, Vector2 point, const String& group) {
    return group_control_at(const_cast<SceneTree*>(tree), point, group);
}

}  // namespace

void install(SceneTree* tree) {
    if (!tree) return;
    auto& h = tree->hooks();
    // Testing the hook's type keeps a repeated install() from wrapping the hook in itself and
    // routing each event twice.
    if (!h.gui_input.target<InputHook>()) h.gui_input = InputHook{tree, h.gui_input};
    if (!h.after_process.target<AfterHook>()) h.after_process = AfterHook{tree, h.after_process};
    SceneTree::set_ui_hit_test(&hit_test);
}

Control* control_at(SceneTree* tree, Vector2 screen_point, bool include_ignored) {
    // Open popups do not limit this search, unlike pointer routing: the null argument lets
    // controls outside them count.
    std::vector<Control*> under = hits(tree, screen_point, nullptr, include_ignored);
    return under.empty() ? nullptr : under.front();
}

Control* group_control_at(SceneTree* tree, Vector2 screen_point, const String& group) {
    std::vector<Control*> order = controls_back_to_front(tree);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Control* c = *it;
        // The mouse filter is not looked at, so a group member that ignores the pointer can still
        // be found.
        if (c->is_in_group(group) && c->is_visible_in_tree() && holds_point(c, screen_point)) return c;
    }
    return nullptr;
}

Control* mouse_grabber() { return live<Control>(state().grabber); }

void push_modal(Control* popup) {
    if (!popup) return;
    // Removing it first keeps one entry per popup and moves a reopened one to the top.
    remove_modal(popup);
    state().modal.push_back(popup->get_instance_id());
}

void remove_modal(Control* popup) {
    if (!popup) return;
    auto& m = state().modal;
    m.erase(std::remove(m.begin(), m.end(), popup->get_instance_id()), m.end());
}

Control* top_modal() { return top_popup(); }

// For Control.cpp.
ObjectID& focus_id() { return state().focus; }
ObjectID hover_id() { return state().hover; }
void mark_accepted() { state().accepted = true; }

void control_leaving(Control* c) {
    State& s = state();
    ObjectID id = c->get_instance_id();
    if (s.hover == id) s.hover = 0;
    auto& g = s.grab_list;
    g.erase(std::remove(g.begin(), g.end(), id), g.end());
    // The grab passes to the next control the press reached, so a drag goes on when the front one
    // leaves. With none left, the button mask is reset too.
    if (s.grabber == id) s.grabber = g.empty() ? 0 : g.front();
    if (g.empty()) s.grab_mask = 0;
    remove_modal(c);
}

}  // namespace gui
}  // namespace mx
