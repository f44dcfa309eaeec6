// Dialog windows.
//
// WindowDialog: a popup with a title bar drawn above its rectangle (TITLE_HEIGHT pixels,
// part of the popup for the pointer) holding `window_title` and a close box; dragging the
// bar moves the window, the close box hides it, and a `resizable` window resizes from its
// bottom-right corner.
//
// AcceptDialog: a window with a text (`dialog_text`, in a label) and a row of buttons at the
// bottom, "OK" first. OK hides it (unless `dialog_hide_on_ok` is off) and emits "confirmed";
// add_button() adds buttons that emit "custom_action(action)", add_cancel() ones that hide it.
// Other child controls share the text's area. The dialog's own parts are children named
// "_label" and "_buttons" (the buttons row, holding "_ok"), made when it enters the tree or
// is asked for them; a copy of a dialog takes over the copied parts.
//
// ConfirmationDialog: an AcceptDialog with a "Cancel" button as well.
#pragma once

#include "engine/ui/Popup.h"

namespace mx {

class Button;
class HBoxContainer;
class Label;

class WindowDialog : public Popup {
    MX_CLASS(WindowDialog, Popup)
public:
    static constexpr int TITLE_HEIGHT = 20;

    WindowDialog();
    String get_title() const { return title_; }
    void set_title(const String& t);
    bool is_resizable() const { return resizable_; }
    void set_resizable(bool on) { resizable_ = on; }
    bool has_point(Vector2 point) const override;
    // The close box, in the dialog's space (above the rectangle).
    Rect2 get_close_rect() const;

protected:
    void _draw() override;
    void _gui_input(const InputEventRef& event) override;

private:
    enum Drag { DRAG_NONE, DRAG_MOVE, DRAG_RESIZE, DRAG_CLOSE };
    String title_;
    bool resizable_ = false;
    int drag_ = DRAG_NONE;
};

class AcceptDialog : public WindowDialog {
    MX_CLASS(AcceptDialog, WindowDialog)
public:
    static constexpr int MARGIN = 8;

    AcceptDialog();
    String get_text() const { return text_; }
    void set_text(const String& t);
    bool get_hide_on_ok() const { return hide_on_ok_; }
    void set_hide_on_ok(bool on) { hide_on_ok_ = on; }
    bool has_autowrap() const { return autowrap_; }
    void set_autowrap(bool on);
    Button* get_ok();
    Label* get_label();
    // A button in the row (at its right end when `right`); with an action it emits
    // "custom_action(action)" when pressed.
    Button* add_button(const String& text, bool right = false, const String& action = "");
    // A button that hides the dialog.
    Button* add_cancel(const String& text);
    // Enter in a line edit ("text_entered") presses OK.
    void register_text_enter(Node* line_edit);
    // Presses OK as the button would.
    void press_ok();

protected:
    Vector2 _get_minimum_size() const override;
    void _child_layout_changed(Control* child) override;
    void _notification(int what) override;
    void _popped_up() override;
    // Run before the dialog hides for OK (ConfirmationDialog has none of its own).
    virtual void _ok_pressed() {}
    void ensure_parts();

private:
    bool is_part(const Node* n) const;
    void layout_parts();
    HBoxContainer* buttons_row();

    String text_;
    bool hide_on_ok_ = true, autowrap_ = false;
    ObjectID label_id_ = 0, row_id_ = 0, ok_id_ = 0;
    bool laying_out_ = false;
};

class ConfirmationDialog : public AcceptDialog {
    MX_CLASS(ConfirmationDialog, AcceptDialog)
public:
    ConfirmationDialog();
    Button* get_cancel();

protected:
    void _notification(int what) override;

private:
    ObjectID cancel_id_ = 0;
};

}  // namespace mx
