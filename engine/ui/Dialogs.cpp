// Window, accept and confirmation dialogs.
#include "engine/ui/Dialogs.h"

#include <algorithm>
#include <cmath>

#include "engine/input/InputEvents.h"
#include "engine/render/Font.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/StyleBox.h"

namespace mx {

// Builds three nested dialog layers: a titled window that can be dragged and closed, a message box
// with a button row, and a variant that adds a cancel button. The title bar lies above the
// control's own rectangle, at negative y, so drawing, hit-testing and dragging all count from
// -TITLE_HEIGHT. The message box creates its label, row and OK button on demand and remembers them
// by instance id, looking each id up again before use. Size changes, popping up and child changes
// lead to layout_parts(), while the OK button and registered text fields both end in press_ok().
MX_REGISTER_CLASS(WindowDialog)
MX_REGISTER_CLASS(AcceptDialog)
MX_REGISTER_CLASS(ConfirmationDialog)

void WindowDialog::_bind(ClassBinder<WindowDialog>& b) {
    b.property("window_title", &WindowDialog::get_title, &WindowDialog::set_title);
    b.property("resizable", &WindowDialog::is_resizable, &WindowDialog::set_resizable);
    b.method("get_title", &WindowDialog::get_title);
    b.method("set_title", &WindowDialog::set_title);
    b.method("get_resizable", &WindowDialog::is_resizable);
    b.method("set_resizable", &WindowDialog::set_resizable);
}

void AcceptDialog::_bind(ClassBinder<AcceptDialog>& b) {
    b.property("dialog_text", &AcceptDialog::get_text, &AcceptDialog::set_text);
    b.property("dialog_hide_on_ok", &AcceptDialog::get_hide_on_ok, &AcceptDialog::set_hide_on_ok);
    b.property("dialog_autowrap", &AcceptDialog::has_autowrap, &AcceptDialog::set_autowrap);
    b.method("get_text", &AcceptDialog::get_text);
    b.method("set_text", &AcceptDialog::set_text);
    b.method("get_hide_on_ok", &AcceptDialog::get_hide_on_ok);
    b.method("set_hide_on_ok", &AcceptDialog::set_hide_on_ok);
    b.method("has_autowrap", &AcceptDialog::has_autowrap);
    b.method("set_autowrap", &AcceptDialog::set_autowrap);
    b.method("get_ok", &AcceptDialog::get_ok);
    b.method("get_label", &AcceptDialog::get_label);
    // The two values are defaults for `right` and `action`: a button added with text alone goes to
    // the left end and emits no custom_action.
    b.method("add_button", &AcceptDialog::add_button, {false, String()});
    b.method("add_cancel", &AcceptDialog::add_cancel);
    b.method("register_text_enter", &AcceptDialog::register_text_enter);
    b.signal("confirmed");
    b.signal("custom_action", {"action"});
}

void ConfirmationDialog::_bind(ClassBinder<ConfirmationDialog>& b) {
    b.method("get_cancel", &ConfirmationDialog::get_cancel);
}

// ---- WindowDialog -------------------------------------------------------------------------------

WindowDialog::WindowDialog() { set_mouse_filter(MOUSE_FILTER_STOP); }

void WindowDialog::set_title(const String& t) {
    title_ = t;
    update();
}

// Extends the hit area upwards over the title bar. Without this, presses on the bar or the close
// box would miss the control, since the plain rectangle starts at y 0.
bool WindowDialog::has_point(Vector2 p) const {
    if (Popup::has_point(p)) return true;
    Vector2 s = get_size();
    return p.x >= 0 && p.x < s.x && p.y >= -TITLE_HEIGHT && p.y < s.y;
}

// A square inset 3 pixels from the top, right and bottom of the title bar, in the control's own
// space. Drawing and both halves of a close click use it, so they stay in agreement.
Rect2 WindowDialog::get_close_rect() const {
    real_t box = TITLE_HEIGHT - 6;
    return Rect2(get_size().x - box - 3, -TITLE_HEIGHT + 3, box, box);
}

void WindowDialog::_draw() {
    Vector2 s = get_size();
    if (Ref<StyleBox> panel = get_stylebox("panel")) panel->draw(this, Rect2(0, -TITLE_HEIGHT, s.x, s.y + TITLE_HEIGHT));
    Color bar = has_color_override("title_bar_color") ? get_color("title_bar_color") : Color(0.2, 0.23, 0.29, 1);
    draw_rect(Rect2(0, -TITLE_HEIGHT, s.x, TITLE_HEIGHT), bar);
    Color fg = has_color_override("title_color") ? get_color("title_color") : Color(0.88, 0.88, 0.88, 1);
    Ref<Font> f = get_font("font");
    if (f && !title_.empty()) {
        // Keeps one bar height free at each end, so the centred title cannot run under the close
        // box. On a window too narrow for that the room is 0, not negative.
        real_t room = std::max<real_t>(0, s.x - 2 * TITLE_HEIGHT);
        real_t w = std::min(f->get_string_size(title_).x, room);
        // The y is a text baseline: the top of the bar, plus half the height left over by the
        // font, plus the ascent.
        Vector2 p(std::floor((s.x - w) / 2), -TITLE_HEIGHT + std::floor((TITLE_HEIGHT - f->get_height()) / 2) + f->get_ascent());
        draw_string(f, p, title_, fg, int(room));
    }
    Rect2 c = get_close_rect().grow(-3);
    draw_line(c.position, c.end(), fg, 2);
    draw_line(Vector2(c.end().x, c.position.y), Vector2(c.position.x, c.end().y), fg, 2);
}

// A left press picks a drag mode, motion applies it and the release ends it. The release arrives
// here even when the pointer has left the window, because the pressed control grabs the mouse.
// Button and motion events all return before the last line, so the base class sees only other
// kinds of event.
void WindowDialog::_gui_input(const InputEventRef& event) {
    if (auto* mb = dynamic_cast<const InputEventMouseButton*>(event.get())) {
        if (mb->button_index != BUTTON_LEFT) return;
        if (mb->pressed) {
            Vector2 p = mb->position, s = get_size();
            // The close box lies inside the title bar, so it must be tested first or a press on it
            // would start a move. The resize grip is the bottom-right 8 by 8 pixels: in a 300 by
            // 200 window, x from 292 and y from 192.
            if (get_close_rect().has_point(p)) drag_ = DRAG_CLOSE;
            else if (p.y < 0 && p.y >= -TITLE_HEIGHT && p.x >= 0 && p.x < s.x) drag_ = DRAG_MOVE;
            else if (resizable_ && p.x >= s.x - 8 && p.y >= s.y - 8) drag_ = DRAG_RESIZE;
            else return;
            accept_event();
            return;
        }
        int was = drag_;
        drag_ = DRAG_NONE;
        if (was == DRAG_NONE) return;
        accept_event();
        // Closing takes a press and a release inside the box, so sliding off before letting go
        // cancels it.
        if (was == DRAG_CLOSE && get_close_rect().has_point(mb->position)) hide();
        return;
    }
    if (auto* mm = dynamic_cast<const InputEventMouseMotion*>(event.get())) {
        if (drag_ == DRAG_MOVE) set_position(get_position() + mm->relative);
        else if (drag_ == DRAG_RESIZE) set_size(get_size() + mm->relative);
        else return;
        accept_event();
        return;
    }
    Popup::_gui_input(event);
}

// ---- AcceptDialog -------------------------------------------------------------------------------

AcceptDialog::AcceptDialog() { set_title("Alert!"); }

// Covers the direct children only; the OK button sits inside the row. A null node yields id 0,
// which is rejected before the comparisons.
bool AcceptDialog::is_part(const Node* n) const {
    ObjectID id = n ? n->get_instance_id() : 0;
    return id && (id == label_id_ || id == row_id_);
}

// Safe to call repeatedly: a part that is alive and still in its place is left alone. Otherwise it
// is looked up by name and created only if that fails. The row must be settled before the OK
// button, which is its child.
void AcceptDialog::ensure_parts() {
    Label* label = dynamic_cast<Label*>(ObjectDB::get_instance(label_id_));
    if (!label || label->get_parent() != this) {
        label = get_node_as<Label>("_label");  // a copied dialog's part
        if (!label) {
            label = new Label();
            label->set_name("_label");
            add_child(label);
        }
        label_id_ = label->get_instance_id();
        // Text and wrapping may have been set before the label existed, so the stored values are
        // applied now.
        label->set_text(text_);
        label->set_autowrap(autowrap_);
    }
    auto* row = dynamic_cast<HBoxContainer*>(ObjectDB::get_instance(row_id_));
    if (!row || row->get_parent() != this) {
        row = get_node_as<HBoxContainer>("_buttons");
        if (!row) {
            row = new HBoxContainer();
            row->set_name("_buttons");
            row->set_alignment(BoxContainer::ALIGN_CENTER);
            row->set_separation(10);
            add_child(row);
        }
        row_id_ = row->get_instance_id();
    }
    auto* ok = dynamic_cast<Button*>(ObjectDB::get_instance(ok_id_));
    if (!ok || ok->get_parent() != row) {
        ok = row->get_node_as<Button>("_ok");
        if (!ok) {
            ok = new Button("OK");
            ok->set_name("_ok");
            row->add_child(ok);
        }
        ok_id_ = ok->get_instance_id();
        // Connected only when the button is newly adopted, so later calls do not add a second
        // connection and confirm twice.
        ok->connect_fn("pressed", this, [this](const Array&) { press_ok(); });
    }
}

HBoxContainer* AcceptDialog::buttons_row() {
    ensure_parts();
    return dynamic_cast<HBoxContainer*>(ObjectDB::get_instance(row_id_));
}

Button* AcceptDialog::get_ok() {
    ensure_parts();
    return dynamic_cast<Button*>(ObjectDB::get_instance(ok_id_));
}

Label* AcceptDialog::get_label() {
    ensure_parts();
    return dynamic_cast<Label*>(ObjectDB::get_instance(label_id_));
}

// Works before the label exists, as ensure_parts() applies the stored text later. The minimum size
// is refreshed because an empty text leaves the label out of it.
void AcceptDialog::set_text(const String& t) {
    text_ = t;
    if (auto* l = dynamic_cast<Label*>(ObjectDB::get_instance(label_id_))) l->set_text(t);
    minimum_size_changed();
}

void AcceptDialog::set_autowrap(bool on) {
    autowrap_ = on;
    if (auto* l = dynamic_cast<Label*>(ObjectDB::get_instance(label_id_))) l->set_autowrap(on);
    minimum_size_changed();
}

Button* AcceptDialog::add_button(const String& text, bool right, const String& action) {
    HBoxContainer* row = buttons_row();
    auto* b = new Button(text);
    row->add_child(b);
    // The row already holds OK, so moving to index 0 puts the button left of it and of earlier
    // ones.
    if (!right) row->move_child(b, 0);
    if (!action.empty()) {
        b->connect_fn("pressed", this, [this, action](const Array&) { emit_signal("custom_action", action); });
    }
    return b;
}

Button* AcceptDialog::add_cancel(const String& text) {
    Button* b = add_button(text, false);
    b->connect_fn("pressed", this, [this](const Array&) { hide(); });
    return b;
}

void AcceptDialog::register_text_enter(Node* line_edit) {
    if (!line_edit || !line_edit->has_signal("text_entered")) {
        print_error("AcceptDialog.register_text_enter(): not a node with \"text_entered\"");
        return;
    }
    line_edit->connect_fn("text_entered", this, [this](const Array&) { press_ok(); });
}

// The id is copied first because _ok_pressed() or a reaction to hide() may free the dialog, after
// which no member may be touched. "confirmed" comes last, so a handler that opens the dialog again
// does not have it hidden straight afterwards.
void AcceptDialog::press_ok() {
    ObjectID self = get_instance_id();
    _ok_pressed();
    if (!ObjectDB::get_instance(self)) return;
    if (hide_on_ok_) hide();
    if (ObjectDB::get_instance(self)) emit_signal("confirmed");
}

// Content children share one area, so their sizes combine by maximum, and the row is stacked
// below. The three vertical margins are above, between and below. Content of 120 by 20 with a row
// of 80 by 24 needs 120 + 2 * MARGIN by 44 + 3 * MARGIN.
Vector2 AcceptDialog::_get_minimum_size() const {
    Vector2 content, row;
    for (Node* n : get_children()) {
        auto* c = dynamic_cast<Control*>(n);
        if (!c || !c->is_visible() || c->is_set_as_toplevel()) continue;
        Vector2 m = c->get_combined_minimum_size();
        if (n->get_instance_id() == row_id_) row = m;
        else if (n->get_instance_id() != label_id_ || !text_.empty())
            content = Vector2(std::max(content.x, m.x), std::max(content.y, m.y));
    }
    return Vector2(std::max(content.x, row.x) + 2 * MARGIN, content.y + row.y + 3 * MARGIN);
}

void AcceptDialog::layout_parts() {
    // Resizing children can report back through _child_layout_changed(); the flag stops that from
    // starting another layout inside this one.
    if (laying_out_) return;
    laying_out_ = true;
    Vector2 s = get_size();
    auto* row = dynamic_cast<Control*>(ObjectDB::get_instance(row_id_));
    real_t row_h = row ? row->get_combined_minimum_size().y : 0;
    real_t w = std::max<real_t>(0, s.x - 2 * MARGIN);
    Rect2 content(MARGIN, MARGIN, w, std::max<real_t>(0, s.y - 3 * MARGIN - row_h));
    for (Node* n : get_children()) {
        auto* c = dynamic_cast<Control*>(n);
        if (!c || !c->is_visible() || c->is_set_as_toplevel()) continue;
        Rect2 r = c == row ? Rect2(MARGIN, s.y - MARGIN - row_h, w, row_h) : content;
        c->set_position(r.position);
        c->set_size(r.size);
        // A child whose minimum exceeds its slot grows in its grow direction, which can shift it
        // during set_size(), so the position is set again.
        c->set_position(r.position);
    }
    laying_out_ = false;
}

void AcceptDialog::_child_layout_changed(Control*) {
    if (laying_out_) return;
    minimum_size_changed();
    layout_parts();
}

void AcceptDialog::_notification(int what) {
    WindowDialog::_notification(what);
    // The parts must exist before layout_parts() runs below, since the row's height decides how
    // much is left for the content.
    if (what == NOTIFICATION_ENTER_TREE) ensure_parts();
    if (what == NOTIFICATION_RESIZED || what == NOTIFICATION_POST_POPUP || what == NOTIFICATION_ENTER_TREE)
        layout_parts();
}

// Focus on OK lets the keyboard answer the dialog at once.
void AcceptDialog::_popped_up() {
    if (Button* ok = get_ok()) ok->grab_focus();
}

// ---- ConfirmationDialog -------------------------------------------------------------------------

ConfirmationDialog::ConfirmationDialog() {
    set_title("Please Confirm...");
    // A floor per axis, not a fixed size: content needing 150 by 90 gives 200 by 90.
    set_custom_minimum_size(Vector2(200, 70));
}

Button* ConfirmationDialog::get_cancel() {
    auto* b = dynamic_cast<Button*>(ObjectDB::get_instance(cancel_id_));
    // get_ok() creates the row if needed, so the row is found through the button's parent.
    Control* row = get_ok() ? dynamic_cast<Control*>(get_ok()->get_parent()) : nullptr;
    if (b && b->get_parent() == row) return b;
    b = row ? row->get_node_as<Button>("_cancel") : nullptr;
    if (b) {
        // A button found by name has no remembered id yet and needs its hide connection here;
        // add_cancel() makes that connection itself in the other branch.
        b->connect_fn("pressed", this, [this](const Array&) { hide(); });
    } else {
        b = add_cancel("Cancel");
        b->set_name("_cancel");
    }
    cancel_id_ = b->get_instance_id();
    return b;
}

void ConfirmationDialog::_notification(int what) {
    AcceptDialog::_notification(what);
    if (what == NOTIFICATION_ENTER_TREE) get_cancel();
}

}  // namespace mx
