// The base of every UI control: a rectangle laid out from anchors and margins in its
// parent's rectangle, a minimum size, mouse filtering, keyboard focus, pointer and key
// events through `gui_input`, and theme-free look-ups of fonts, colours, constants and
// style boxes (overrides first, then built-in defaults).
//
// Layout: each edge sits at anchor * parent size + margin. The parent rectangle is the
// parent control's own rectangle, or the viewport's for a control whose parent is not a
// control (or that is top-level). A rectangle smaller than the combined minimum size grows
// in its grow direction. Setting the position or size rewrites the margins, never the
// anchors.
//
// Events (see GuiInput.cpp): pointer events go to the front-most visible control under the
// pointer (canvas layer, then z, then tree order; last drawn is front-most) whose mouse
// filter is not IGNORE; the event moves on to the next control under the pointer behind
// it unless the control's filter is STOP or it called accept_event(). A press also makes
// that control the mouse grabber: motion and the release go to it (and its parents while
// they pass) until every button is up. Keys go to the focus owner, then up its parent
// controls until accepted. An event a control stopped is marked handled in the tree, so
// _unhandled_input does not see it.
#pragma once

#include <map>

#include "engine/canvas/CanvasItem.h"

namespace mx {

class Font;
class StyleBox;

class Control : public CanvasItem {
    MX_CLASS(Control, CanvasItem)
public:
    enum Margin { MARGIN_LEFT = 0, MARGIN_TOP = 1, MARGIN_RIGHT = 2, MARGIN_BOTTOM = 3 };
    enum Anchor { ANCHOR_BEGIN = 0, ANCHOR_END = 1 };
    enum MouseFilter { MOUSE_FILTER_STOP = 0, MOUSE_FILTER_PASS = 1, MOUSE_FILTER_IGNORE = 2 };
    enum FocusMode { FOCUS_NONE = 0, FOCUS_CLICK = 1, FOCUS_ALL = 2 };
    enum SizeFlags { SIZE_FILL = 1, SIZE_EXPAND = 2, SIZE_EXPAND_FILL = 3, SIZE_SHRINK_CENTER = 4, SIZE_SHRINK_END = 8 };
    enum GrowDirection { GROW_DIRECTION_BEGIN = 0, GROW_DIRECTION_END = 1, GROW_DIRECTION_BOTH = 2 };
    enum LayoutPreset {
        PRESET_TOP_LEFT = 0, PRESET_TOP_RIGHT = 1, PRESET_BOTTOM_LEFT = 2, PRESET_BOTTOM_RIGHT = 3,
        PRESET_CENTER_LEFT = 4, PRESET_CENTER_TOP = 5, PRESET_CENTER_RIGHT = 6, PRESET_CENTER_BOTTOM = 7,
        PRESET_CENTER = 8, PRESET_LEFT_WIDE = 9, PRESET_TOP_WIDE = 10, PRESET_RIGHT_WIDE = 11,
        PRESET_BOTTOM_WIDE = 12, PRESET_VCENTER_WIDE = 13, PRESET_HCENTER_WIDE = 14, PRESET_WIDE = 15
    };
    enum LayoutPresetMode { PRESET_MODE_MINSIZE = 0, PRESET_MODE_KEEP_WIDTH = 1, PRESET_MODE_KEEP_HEIGHT = 2,
                            PRESET_MODE_KEEP_SIZE = 3 };

    // Notifications a control gets (through _notification).
    static constexpr int NOTIFICATION_RESIZED = 40;
    static constexpr int NOTIFICATION_MOUSE_ENTER = 41;
    static constexpr int NOTIFICATION_MOUSE_EXIT = 42;
    static constexpr int NOTIFICATION_FOCUS_ENTER = 44;
    static constexpr int NOTIFICATION_FOCUS_EXIT = 45;
    static constexpr int NOTIFICATION_THEME_CHANGED = 46;
    static constexpr int NOTIFICATION_MODAL_CLOSE = 47;

    Control();
    ~Control() override;

    // ---- anchors and margins ------------------------------------------------------------
    real_t get_anchor(int margin) const;
    // keep_margin false keeps the edge where it is (the margin is rewritten); true keeps
    // the margin (the edge moves). push_opposite moves the opposite anchor along when the
    // two would cross.
    void set_anchor(int margin, real_t anchor, bool keep_margin = false, bool push_opposite = true);
    real_t get_margin(int margin) const;
    void set_margin(int margin, real_t offset);
    void set_anchor_and_margin(int margin, real_t anchor, real_t offset, bool push_opposite = false);
    void set_anchors_preset(int preset, bool keep_margins = false);
    // Margins for the preset's anchors so the control keeps (or takes) its size there.
    void set_margins_preset(int preset, int resize_mode = PRESET_MODE_MINSIZE, int margin = 0);
    void set_anchors_and_margins_preset(int preset, int resize_mode = PRESET_MODE_MINSIZE, int margin = 0);
    Vector2 get_begin() const { return Vector2(margins_[0], margins_[1]); }
    void set_begin(Vector2 p);
    Vector2 get_end() const { return Vector2(margins_[2], margins_[3]); }
    void set_end(Vector2 p);
    int get_h_grow_direction() const { return h_grow_; }
    void set_h_grow_direction(int d);
    int get_v_grow_direction() const { return v_grow_; }
    void set_v_grow_direction(int d);

    // ---- the rectangle --------------------------------------------------------------------
    // Position in the parent rectangle's space; size; both after minimum size.
    Vector2 get_position() const { return pos_; }
    void set_position(Vector2 p);
    Vector2 get_size() const { return size_; }
    void set_size(Vector2 s);
    // In canvas space (the parent items' transforms applied, the canvas's not).
    Vector2 get_global_position() const;
    void set_global_position(Vector2 p);
    Rect2 get_rect() const { return Rect2(pos_, size_); }
    Rect2 get_global_rect() const;
    // The bounds on the screen (canvas transform applied too).
    Rect2 get_screen_rect() const;
    // Scale and rotation about the pivot offset (in the control's own space).
    Vector2 get_scale() const { return scale_; }
    void set_scale(Vector2 s);
    real_t get_rotation() const { return rotation_; }  // radians
    void set_rotation(real_t rad);
    real_t get_rotation_degrees() const;
    void set_rotation_degrees(real_t deg);
    Vector2 get_pivot_offset() const { return pivot_; }
    void set_pivot_offset(Vector2 p);
    Transform2D get_transform() const override;
    // The rectangle the anchors refer to, and its size.
    Rect2 get_parent_anchorable_rect() const;
    Vector2 get_parent_area_size() const { return get_parent_anchorable_rect().size; }
    // Descendants are clipped to this control's rectangle when drawn and hit-tested.
    bool is_clipping_contents() const { return clip_contents_; }
    void set_clip_contents(bool on);
    // The parent control, or nullptr.
    Control* get_parent_control() const;

    // ---- minimum size and container hints -------------------------------------------------
    Vector2 get_custom_minimum_size() const { return custom_min_size_; }
    void set_custom_minimum_size(Vector2 s);
    // What the content needs (a label's text, a button's caption and style).
    Vector2 get_minimum_size() const { return _get_minimum_size(); }
    // The larger of the two, per axis.
    Vector2 get_combined_minimum_size() const;
    // Call when what _get_minimum_size() returns changed: re-lays out this control and
    // tells the parent container. Emits "minimum_size_changed".
    void minimum_size_changed();
    // Forgets the kept minimum sizes of this control and of the containers holding it.
    void _invalidate_minimum_size();
    int get_h_size_flags() const { return h_size_flags_; }
    void set_h_size_flags(int f);
    int get_v_size_flags() const { return v_size_flags_; }
    void set_v_size_flags(int f);
    real_t get_stretch_ratio() const { return stretch_ratio_; }
    void set_stretch_ratio(real_t r);

    // ---- pointer -------------------------------------------------------------------------------
    int get_mouse_filter() const { return mouse_filter_; }
    void set_mouse_filter(int filter);
    // Whether `point` (in the control's own space) is inside; the rectangle by default.
    virtual bool has_point(Vector2 point) const;
    // The event being delivered goes no further (not to controls behind, not to _unhandled_input).
    void accept_event();
    // The front-most control under the pointer (mouse_entered / mouse_exited follow it).
    bool is_hovered() const;
    String get_tooltip() const { return tooltip_; }
    void set_tooltip(const String& t) { tooltip_ = t; }
    int get_default_cursor_shape() const { return cursor_shape_; }
    void set_default_cursor_shape(int s) { cursor_shape_ = s; }

    // ---- focus ----------------------------------------------------------------------------------
    int get_focus_mode() const { return focus_mode_; }
    void set_focus_mode(int mode);  // FOCUS_NONE drops the focus it has
    // Takes the keyboard focus (a control with FOCUS_NONE or outside the tree refuses).
    void grab_focus();
    bool has_focus() const;
    void release_focus();
    // The control holding the focus, or nullptr.
    static Control* get_focus_owner();

    // ---- theme-free look-ups ----------------------------------------------------------------
    // Overrides set on this control win; otherwise the built-in default for the name
    // ("font" is the default font; "font_color" a light grey; unknown colours are white,
    // unknown constants 0, unknown style boxes nullptr).
    Ref<Font> get_font(const String& name, const String& type = "") const;
    Color get_color(const String& name, const String& type = "") const;
    int get_constant(const String& name, const String& type = "") const;
    Ref<StyleBox> get_stylebox(const String& name, const String& type = "") const;
    // A null value removes the override.
    void add_font_override(const String& name, const Ref<Font>& font);
    void add_color_override(const String& name, const Color& color);
    void add_constant_override(const String& name, int value);
    void add_stylebox_override(const String& name, const Ref<StyleBox>& style);
    void remove_color_override(const String& name);
    void remove_constant_override(const String& name);
    bool has_font_override(const String& name) const { return font_overrides_.count(name) != 0; }
    bool has_color_override(const String& name) const { return color_overrides_.count(name) != 0; }
    bool has_constant_override(const String& name) const { return constant_overrides_.count(name) != 0; }
    bool has_stylebox_override(const String& name) const { return style_overrides_.count(name) != 0; }

    // The default font (DejaVu Sans) at `size` pixels.
    static Ref<Font> default_font(int size = 16);
    // A colour given as Color, "#RRGGBB", "#AARRGGBB" (also "#RGB", "#ARGB" and without '#')
    // or a colour name; `ok` false (and black) for anything else.
    static Color color_from(const Variant& value, bool* ok = nullptr);

    // ---- engine side ----------------------------------------------------------------------------
    // Delivers an event already in this control's space: the "gui_input" signal, the
    // registered gui_input steps (most derived first), then the class's own _gui_input.
    void _deliver_gui_input(const InputEventRef& local_event);
    // Re-lays out from anchors and margins now (parents call it on their children).
    void _size_changed();

protected:
    // What the content needs; the controls of this folder override it.
    virtual Vector2 _get_minimum_size() const { return Vector2(); }
    // The class's own handling of an event (in the control's space).
    virtual void _gui_input(const InputEventRef& event) {}
    // A child control's minimum size or size flags changed (containers re-sort).
    virtual void _child_layout_changed(Control* child) {}
    // Containers keep their minimum size (the sum of their children's) until a child, a
    // child list or a setting changes it, so that a long list is not measured every time.
    virtual bool _keeps_minimum_size() const { return false; }
    void _notification(int what) override;
    // Sets the rectangle directly (containers place children with it): margins follow.
    void _set_rect_direct(Rect2 rect);

    void _enter_tree_control();
    void _exit_tree_control();

private:
    void emit_focus(bool entered);
    // Property forms for scene files and scripts.
    real_t get_anchor_left_() const;
    real_t get_anchor_top_() const;
    real_t get_anchor_right_() const;
    real_t get_anchor_bottom_() const;
    void set_anchor_left_(real_t v);
    void set_anchor_top_(real_t v);
    void set_anchor_right_(real_t v);
    void set_anchor_bottom_(real_t v);
    real_t get_margin_left_() const;
    real_t get_margin_top_() const;
    real_t get_margin_right_() const;
    real_t get_margin_bottom_() const;
    void set_margin_left_(real_t v);
    void set_margin_top_(real_t v);
    void set_margin_right_(real_t v);
    void set_margin_bottom_(real_t v);
    Control* focus_owner_() const;
    Ref<Font> get_font_override_font_() const;
    void set_font_override_font_(const Ref<Font>& f);
    Variant get_font_color_override_() const;
    void set_font_color_override_(const Variant& v);
    Ref<StyleBox> get_panel_style_override_() const;
    void set_panel_style_override_(const Ref<StyleBox>& s);

    real_t anchors_[4] = {0, 0, 0, 0};
    real_t margins_[4] = {0, 0, 0, 0};
    Vector2 pos_, size_;
    Vector2 scale_{1, 1};
    real_t rotation_ = 0;
    Vector2 pivot_;
    Vector2 custom_min_size_;
    int h_grow_ = GROW_DIRECTION_END, v_grow_ = GROW_DIRECTION_END;
    int h_size_flags_ = SIZE_FILL, v_size_flags_ = SIZE_FILL;
    real_t stretch_ratio_ = 1;
    int mouse_filter_ = MOUSE_FILTER_STOP;
    int focus_mode_ = FOCUS_NONE;
    bool clip_contents_ = false;
    bool laying_out_ = false;
    mutable bool min_kept_ = false;
    mutable Vector2 min_size_kept_;
    String tooltip_;
    int cursor_shape_ = 0;
    std::map<String, Ref<Font>> font_overrides_;
    std::map<String, Color> color_overrides_;
    std::map<String, int> constant_overrides_;
    std::map<String, Ref<StyleBox>> style_overrides_;
};

// The pointer and focus side of the GUI, for the tree and the tests.
namespace gui {
// Joins the GUI to a tree's input step (done when the first control enters it).
void install(SceneTree* tree);
// The front-most visible control under `screen_point` whose mouse filter is not IGNORE
// (IGNORE ones included when `include_ignored`), or nullptr.
Control* control_at(SceneTree* tree, Vector2 screen_point, bool include_ignored = false);
// The front-most visible control in `group` whose screen rectangle holds the point,
// whatever its mouse filter, or nullptr.
Control* group_control_at(SceneTree* tree, Vector2 screen_point, const String& group);
// The control grabbing the mouse (between a press and the release), or nullptr.
Control* mouse_grabber();
// Open popups: while one is open, a press outside the last opened one closes it (and
// goes no further); pointer events inside it stay within it.
void push_modal(Control* popup);
void remove_modal(Control* popup);
Control* top_modal();
}  // namespace gui

}  // namespace mx
