// Controls: layout from anchors and margins, minimum size, focus and the theme-free look-ups.
#include "engine/ui/Control.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas/Viewport.h"
#include "engine/core/InputEvent.h"
#include "engine/render/Font.h"
#include "engine/scene/SceneTree.h"
#include "engine/ui/StyleBox.h"

namespace mx {

// Gives controls their rectangle, minimum size, focus handling and style look-ups. Anchors and
// margins are the stored layout; _size_changed derives pos_ and size_ from them, so position and
// size setters rewrite margins and then call it. A new size travels down to the child controls,
// while a new minimum size travels up through _child_layout_changed. Focus is a single object id
// shared by all controls, changed before the signals go out. Look-ups try the control's own
// overrides first and then built-in defaults.
MX_REGISTER_CLASS(Control)

namespace gui {
// GuiInput.cpp keeps the pointer and focus state.
ObjectID& focus_id();
ObjectID hover_id();
void mark_accepted();
void control_leaving(Control* c);
}  // namespace gui

namespace {

// Sides are numbered left 0, top 1, right 2, bottom 3. Even sides are therefore horizontal, and
// the opposite side is (m + 2) % 4.
bool valid_margin(int m) { return m >= 0 && m < 4; }

// Built-in look of controls that have no overrides.
Ref<StyleBoxFlat> flat(Color bg, real_t ml, real_t mt, real_t mr, real_t mb, Color border = Color(0, 0, 0, 0),
                       int border_w = 0) {
    auto s = std::make_shared<StyleBoxFlat>();
    s->bg_color = bg;
    s->border_color = border;
    s->set_border_width_all(border_w);
    s->set_default_margin(0, ml);
    s->set_default_margin(1, mt);
    s->set_default_margin(2, mr);
    s->set_default_margin(3, mb);
    return s;
}

const std::map<String, Ref<StyleBox>>& default_styles() {
    // Built once on first use. The same style box objects are handed to every control without an
    // override, so changing one that get_stylebox returned changes them all.
    static const std::map<String, Ref<StyleBox>> styles = [] {
        std::map<String, Ref<StyleBox>> m;
        m["panel"] = flat(Color(0.13, 0.15, 0.19, 0.9), 0, 0, 0, 0);
        m["normal"] = flat(Color(0.26, 0.27, 0.32, 1), 8, 4, 8, 4);
        m["hover"] = flat(Color(0.33, 0.35, 0.41, 1), 8, 4, 8, 4);
        m["pressed"] = flat(Color(0.17, 0.18, 0.22, 1), 8, 4, 8, 4);
        m["disabled"] = flat(Color(0.26, 0.27, 0.32, 0.5), 8, 4, 8, 4);
        auto focus = flat(Color(0, 0, 0, 0), 0, 0, 0, 0, Color(0.88, 0.88, 0.88, 0.6), 1);
        // Button draws this frame after its own box, so just the border may be painted.
        focus->draw_center = false;
        m["focus"] = focus;
        m["bg"] = flat(Color(0.1, 0.1, 0.12, 1), 0, 0, 0, 0);
        m["fg"] = flat(Color(0.35, 0.6, 0.85, 1), 0, 0, 0, 0);
        return m;
    }();
    return styles;
}

// Clipping controls clip what they and their children draw.
bool control_clip(const CanvasItem* item, Rect2& local_rect) {
    auto* c = dynamic_cast<const Control*>(item);
    // For items that are not controls, or do not clip, local_rect is left untouched.
    if (!c || !c->is_clipping_contents()) return false;
    local_rect = Rect2(Vector2(), c->get_size());
    return true;
}

// The comma expression calls set_clip_query and yields true, so initialising this constant is what
// installs the query, before any control needs it.
const bool clip_installed = (Viewport::set_clip_query(&control_clip), true);

}  // namespace

void Control::_bind(ClassBinder<Control>& b) {
    b.property("anchor_left", &Control::get_anchor_left_, &Control::set_anchor_left_);
    b.property("anchor_top", &Control::get_anchor_top_, &Control::set_anchor_top_);
    b.property("anchor_right", &Control::get_anchor_right_, &Control::set_anchor_right_);
    b.property("anchor_bottom", &Control::get_anchor_bottom_, &Control::set_anchor_bottom_);
    b.property("margin_left", &Control::get_margin_left_, &Control::set_margin_left_);
    b.property("margin_top", &Control::get_margin_top_, &Control::set_margin_top_);
    b.property("margin_right", &Control::get_margin_right_, &Control::set_margin_right_);
    b.property("margin_bottom", &Control::get_margin_bottom_, &Control::set_margin_bottom_);
    b.property("grow_horizontal", &Control::get_h_grow_direction, &Control::set_h_grow_direction);
    b.property("grow_vertical", &Control::get_v_grow_direction, &Control::set_v_grow_direction);
    b.property("rect_position", &Control::get_position, &Control::set_position);
    b.property("rect_global_position", &Control::get_global_position, &Control::set_global_position);
    b.property("rect_size", &Control::get_size, &Control::set_size);
    b.property("rect_min_size", &Control::get_custom_minimum_size, &Control::set_custom_minimum_size);
    b.property("rect_rotation", &Control::get_rotation_degrees, &Control::set_rotation_degrees);
    b.property("rect_scale", &Control::get_scale, &Control::set_scale);
    b.property("rect_pivot_offset", &Control::get_pivot_offset, &Control::set_pivot_offset);
    b.property("rect_clip_content", &Control::is_clipping_contents, &Control::set_clip_contents);
    b.property("hint_tooltip", &Control::get_tooltip, &Control::set_tooltip);
    b.property("mouse_filter", &Control::get_mouse_filter, &Control::set_mouse_filter);
    b.property("mouse_default_cursor_shape", &Control::get_default_cursor_shape, &Control::set_default_cursor_shape);
    b.property("focus_mode", &Control::get_focus_mode, &Control::set_focus_mode);
    b.property("size_flags_horizontal", &Control::get_h_size_flags, &Control::set_h_size_flags);
    b.property("size_flags_vertical", &Control::get_v_size_flags, &Control::set_v_size_flags);
    b.property("size_flags_stretch_ratio", &Control::get_stretch_ratio, &Control::set_stretch_ratio);

    b.method("get_anchor", &Control::get_anchor);
    // The values in braces stand for trailing arguments left out of a call. Here keep_margin is
    // false, so the edge stays where it is, while the anchor properties above keep the margin and
    // move the edge.
    b.method("set_anchor", &Control::set_anchor, {false, true});
    b.method("get_margin", &Control::get_margin);
    b.method("set_margin", &Control::set_margin);
    b.method("set_anchor_and_margin", &Control::set_anchor_and_margin, {false});
    b.method("set_anchors_preset", &Control::set_anchors_preset, {false});
    b.method("set_margins_preset", &Control::set_margins_preset, {0, 0});
    b.method("set_anchors_and_margins_preset", &Control::set_anchors_and_margins_preset, {0, 0});
    b.method("get_begin", &Control::get_begin);
    b.method("set_begin", &Control::set_begin);
    b.method("get_end", &Control::get_end);
    b.method("set_end", &Control::set_end);
    b.method("get_position", &Control::get_position);
    b.method("set_position", &Control::set_position);
    b.method("get_size", &Control::get_size);
    b.method("set_size", &Control::set_size);
    b.method("get_global_position", &Control::get_global_position);
    b.method("set_global_position", &Control::set_global_position);
    b.method("get_rect", &Control::get_rect);
    b.method("get_global_rect", &Control::get_global_rect);
    b.method("get_screen_rect", &Control::get_screen_rect);
    b.method("get_parent_area_size", &Control::get_parent_area_size);
    b.method("get_parent_control", &Control::get_parent_control);
    b.method("get_minimum_size", &Control::get_minimum_size);
    b.method("get_combined_minimum_size", &Control::get_combined_minimum_size);
    b.method("get_custom_minimum_size", &Control::get_custom_minimum_size);
    b.method("set_custom_minimum_size", &Control::set_custom_minimum_size);
    b.method("minimum_size_changed", &Control::minimum_size_changed);
    b.method("accept_event", &Control::accept_event);
    b.method("has_point", &Control::has_point);
    b.method("is_hovered", &Control::is_hovered);
    b.method("grab_focus", &Control::grab_focus);
    b.method("has_focus", &Control::has_focus);
    b.method("release_focus", &Control::release_focus);
    b.method("get_focus_owner", &Control::focus_owner_);
    b.method("get_font", &Control::get_font, {String()});
    b.method("get_color", &Control::get_color, {String()});
    b.method("get_constant", &Control::get_constant, {String()});
    b.method("get_stylebox", &Control::get_stylebox, {String()});
    b.method("add_font_override", &Control::add_font_override);
    b.method("add_constant_override", &Control::add_constant_override);
    b.method("add_stylebox_override", &Control::add_stylebox_override);
    b.method("has_font_override", &Control::has_font_override);
    b.method("has_color_override", &Control::has_color_override);
    b.method("has_constant_override", &Control::has_constant_override);
    b.method("has_stylebox_override", &Control::has_stylebox_override);
    // Colours may be given as Color or as "#RRGGBB" / "#AARRGGBB" text.
    b.method_v("add_color_override", [](Control& self, const Array& a) -> Variant {
        // The arguments arrive as a plain array, so their number is checked here before a[0] and
        // a[1] are read.
        if (a.size() != 2) {
            print_error("Control.add_color_override(): expected (name, color)");
            return Variant();
        }
        bool ok = false;
        Color c = color_from(a[1], &ok);
        if (!ok) {
            print_error("Control.add_color_override(): not a colour: " + a[1].to_string());
            return Variant();
        }
        self.add_color_override(a[0].to_string(), c);
        return Variant();
    });
    // Reading these three gives null or nil when there is no override; it does not fall back to
    // the built-in look as get_font, get_color and get_stylebox do.
    b.property("custom_fonts/font", &Control::get_font_override_font_, &Control::set_font_override_font_);
    b.property("custom_colors/font_color", &Control::get_font_color_override_, &Control::set_font_color_override_);
    b.property("custom_styles/panel", &Control::get_panel_style_override_, &Control::set_panel_style_override_);

    b.signal("resized");
    b.signal("gui_input", {"event"});
    b.signal("mouse_entered");
    b.signal("mouse_exited");
    b.signal("focus_entered");
    b.signal("focus_exited");
    b.signal("size_flags_changed");
    b.signal("minimum_size_changed");
    b.signal("modal_closed");
    b.enter_tree(&Control::_enter_tree_control);
    b.exit_tree(&Control::_exit_tree_control);
}

Control::Control() = default;
Control::~Control() = default;

// ---- scripted property forms ---------------------------------------------------------------

real_t Control::get_anchor_left_() const { return anchors_[0]; }
real_t Control::get_anchor_top_() const { return anchors_[1]; }
real_t Control::get_anchor_right_() const { return anchors_[2]; }
real_t Control::get_anchor_bottom_() const { return anchors_[3]; }
// Scene files list anchors and margins separately, so the property keeps the margin.
void Control::set_anchor_left_(real_t v) { set_anchor(MARGIN_LEFT, v, true, false); }
void Control::set_anchor_top_(real_t v) { set_anchor(MARGIN_TOP, v, true, false); }
void Control::set_anchor_right_(real_t v) { set_anchor(MARGIN_RIGHT, v, true, false); }
void Control::set_anchor_bottom_(real_t v) { set_anchor(MARGIN_BOTTOM, v, true, false); }
real_t Control::get_margin_left_() const { return margins_[0]; }
real_t Control::get_margin_top_() const { return margins_[1]; }
real_t Control::get_margin_right_() const { return margins_[2]; }
real_t Control::get_margin_bottom_() const { return margins_[3]; }
void Control::set_margin_left_(real_t v) { set_margin(MARGIN_LEFT, v); }
void Control::set_margin_top_(real_t v) { set_margin(MARGIN_TOP, v); }
void Control::set_margin_right_(real_t v) { set_margin(MARGIN_RIGHT, v); }
void Control::set_margin_bottom_(real_t v) { set_margin(MARGIN_BOTTOM, v); }
Control* Control::focus_owner_() const { return get_focus_owner(); }
Ref<Font> Control::get_font_override_font_() const {
    auto it = font_overrides_.find("font");
    return it == font_overrides_.end() ? nullptr : it->second;
}
void Control::set_font_override_font_(const Ref<Font>& f) { add_font_override("font", f); }
Variant Control::get_font_color_override_() const {
    auto it = color_overrides_.find("font_color");
    return it == color_overrides_.end() ? Variant() : Variant(it->second);
}
void Control::set_font_color_override_(const Variant& v) {
    // Nil removes the override, which brings the default colour back. It has to be handled before
    // color_from, which would report it as not a colour.
    if (v.is_nil()) {
        remove_color_override("font_color");
        return;
    }
    bool ok = false;
    Color c = color_from(v, &ok);
    if (!ok) {
        print_error(get_class() + ".custom_colors/font_color: not a colour: " + v.to_string());
        return;
    }
    add_color_override("font_color", c);
}
Ref<StyleBox> Control::get_panel_style_override_() const {
    auto it = style_overrides_.find("panel");
    return it == style_overrides_.end() ? nullptr : it->second;
}
void Control::set_panel_style_override_(const Ref<StyleBox>& s) { add_stylebox_override("panel", s); }

// ---- anchors and margins -------------------------------------------------------------------

Control* Control::get_parent_control() const { return dynamic_cast<Control*>(get_parent()); }

Rect2 Control::get_parent_anchorable_rect() const {
    // A top-level control is laid out against the visible viewport even when its parent is a
    // control. So is a control whose parent is some other kind of node.
    if (!is_set_as_toplevel())
        if (Control* p = get_parent_control()) return Rect2(Vector2(), p->get_size());
    return Viewport::get_singleton()->get_visible_rect();
}

real_t Control::get_anchor(int margin) const { return valid_margin(margin) ? anchors_[margin] : 0; }
real_t Control::get_margin(int margin) const { return valid_margin(margin) ? margins_[margin] : 0; }

void Control::set_anchor(int margin, real_t anchor, bool keep_margin, bool push_opposite) {
    if (!valid_margin(margin)) {
        print_error(get_class() + ".set_anchor(): margin " + std::to_string(margin) + " out of range");
        return;
    }
    Vector2 area = get_parent_area_size();
    auto range = [&](int m) { return m % 2 == 0 ? area.x : area.y; };
    int opp = (margin + 2) % 4;
    // Both edges are worked out in parent pixels before any anchor is written, since the new
    // margins below are derived from these old positions.
    real_t prev = margins_[margin] + anchors_[margin] * range(margin);
    real_t prev_opp = margins_[opp] + anchors_[opp] * range(opp);
    anchors_[margin] = anchor;
    // A begin anchor crosses when it passes its end anchor, and the reverse. Setting left to 0.8
    // while right is 0.5 crosses, and with push_opposite the right anchor becomes 0.8 as well.
    bool crossed = margin < 2 ? anchors_[margin] > anchors_[opp] : anchors_[margin] < anchors_[opp];
    if (push_opposite && crossed) anchors_[opp] = anchor;
    if (!keep_margin) {
        // The edge stays put and the margin takes up the difference. In an area 400 wide, a left
        // edge at 100 with its anchor moved from 0 to 0.5 gets the margin 100 - 200 = -100. With
        // keep_margin the same change would move the edge by 200.
        margins_[margin] = prev - anchors_[margin] * range(margin);
        // A pushed anchor needs its margin rewritten too, or the opposite edge would jump along
        // with it.
        if (push_opposite && crossed) margins_[opp] = prev_opp - anchors_[opp] * range(opp);
    }
    _size_changed();
}

void Control::set_margin(int margin, real_t offset) {
    if (!valid_margin(margin)) {
        print_error(get_class() + ".set_margin(): margin " + std::to_string(margin) + " out of range");
        return;
    }
    // An equal value skips the layout pass; rectangles are derived from margins, so nothing could
    // change.
    if (margins_[margin] == offset) return;
    margins_[margin] = offset;
    _size_changed();
}

void Control::set_anchor_and_margin(int margin, real_t anchor, real_t offset, bool push_opposite) {
    // The margin computed by this call is replaced by offset on the next line. Passing false still
    // matters for the opposite side: if its anchor is pushed, its edge stays in place.
    set_anchor(margin, anchor, false, push_opposite);
    set_margin(margin, offset);
}

void Control::set_begin(Vector2 p) {
    // The values are offsets from the anchors, not a position. With the left anchor at 0.5 in a
    // parent 400 wide, p.x = 10 puts the left edge at 210.
    margins_[0] = p.x;
    margins_[1] = p.y;
    _size_changed();
}

void Control::set_end(Vector2 p) {
    margins_[2] = p.x;
    margins_[3] = p.y;
    _size_changed();
}

void Control::set_h_grow_direction(int d) {
    h_grow_ = std::clamp(d, 0, 2);
    _size_changed();
}

void Control::set_v_grow_direction(int d) {
    v_grow_ = std::clamp(d, 0, 2);
    _size_changed();
}

// With keep_margins the rectangle moves along with its anchors. Without it each edge stays where
// it was and the margins are recomputed.
void Control::set_anchors_preset(int preset, bool keep_margins) {
    if (preset < 0 || preset > PRESET_WIDE) {
        print_error(get_class() + ".set_anchors_preset(): unknown preset " + std::to_string(preset));
        return;
    }
    // The order is left, top, right, bottom. Everything starts at 0, so each case names just the
    // anchors that differ.
    real_t a[4] = {0, 0, 0, 0};
    switch (preset) {
        case PRESET_TOP_LEFT: break;
        case PRESET_TOP_RIGHT: a[0] = a[2] = 1; break;
        case PRESET_BOTTOM_LEFT: a[1] = a[3] = 1; break;
        case PRESET_BOTTOM_RIGHT: a[0] = a[1] = a[2] = a[3] = 1; break;
        case PRESET_CENTER_LEFT: a[1] = a[3] = 0.5; break;
        case PRESET_CENTER_TOP: a[0] = a[2] = 0.5; break;
        case PRESET_CENTER_RIGHT: a[0] = a[2] = 1; a[1] = a[3] = 0.5; break;
        case PRESET_CENTER_BOTTOM: a[0] = a[2] = 0.5; a[1] = a[3] = 1; break;
        case PRESET_CENTER: a[0] = a[1] = a[2] = a[3] = 0.5; break;
        case PRESET_LEFT_WIDE: a[3] = 1; break;
        case PRESET_TOP_WIDE: a[2] = 1; break;
        case PRESET_RIGHT_WIDE: a[0] = a[2] = a[3] = 1; break;
        case PRESET_BOTTOM_WIDE: a[1] = a[2] = a[3] = 1; break;
        case PRESET_VCENTER_WIDE: a[1] = a[3] = 0.5; a[2] = 1; break;
        case PRESET_HCENTER_WIDE: a[0] = a[2] = 0.5; a[3] = 1; break;
        case PRESET_WIDE: a[2] = a[3] = 1; break;
    }
    // Begin edges first, then end edges, so no pair crosses on the way.
    for (int m : {0, 1, 2, 3}) set_anchor(m, a[m], keep_margins, false);
}

// Anchors are neither read nor changed here. The margins are chosen for the anchors of the same
// preset, so they give the expected place only when those anchors are set as well.
void Control::set_margins_preset(int preset, int resize_mode, int margin) {
    if (preset < 0 || preset > PRESET_WIDE) {
        print_error(get_class() + ".set_margins_preset(): unknown preset " + std::to_string(preset));
        return;
    }
    Vector2 area = get_parent_area_size();
    Vector2 min = get_combined_minimum_size();
    Vector2 s = size_;
    // PRESET_MODE_KEEP_HEIGHT shrinks the width to the minimum and PRESET_MODE_KEEP_WIDTH the
    // height, while PRESET_MODE_MINSIZE does both. Any other mode uses the current size.
    if (resize_mode == PRESET_MODE_MINSIZE || resize_mode == PRESET_MODE_KEEP_HEIGHT) s.x = min.x;
    if (resize_mode == PRESET_MODE_MINSIZE || resize_mode == PRESET_MODE_KEEP_WIDTH) s.y = min.y;
    real_t m = margin;
    real_t l = 0, t = 0, r = 0, bt = 0;
    // Horizontal placement of the preset.
    switch (preset) {
        case PRESET_TOP_LEFT: case PRESET_BOTTOM_LEFT: case PRESET_CENTER_LEFT: case PRESET_LEFT_WIDE:
            l = m; r = m + s.x; break;
        case PRESET_CENTER_TOP: case PRESET_CENTER_BOTTOM: case PRESET_CENTER: case PRESET_HCENTER_WIDE:
            // Half the size on each side of the anchor: a width of 80 gives -40 and 40. The margin
            // argument has no effect on a centred axis.
            l = -s.x / 2; r = s.x / 2; break;
        case PRESET_TOP_RIGHT: case PRESET_BOTTOM_RIGHT: case PRESET_CENTER_RIGHT: case PRESET_RIGHT_WIDE:
            // With a width of 80 and a margin of 10 this gives -90 and -10. Against right-hand
            // anchors at 1 in an area 400 wide, the control spans 310 to 390.
            l = -m - s.x; r = -m; break;
        default:  // spans the width
            l = m; r = -m; break;
    }
    switch (preset) {
        case PRESET_TOP_LEFT: case PRESET_TOP_RIGHT: case PRESET_CENTER_TOP: case PRESET_TOP_WIDE:
            t = m; bt = m + s.y; break;
        case PRESET_CENTER_LEFT: case PRESET_CENTER_RIGHT: case PRESET_CENTER: case PRESET_VCENTER_WIDE:
            t = -s.y / 2; bt = s.y / 2; break;
        case PRESET_BOTTOM_LEFT: case PRESET_BOTTOM_RIGHT: case PRESET_CENTER_BOTTOM: case PRESET_BOTTOM_WIDE:
            t = -m - s.y; bt = -m; break;
        default:
            t = m; bt = -m; break;
    }
    (void)area;
    // The margins are written directly so that one layout pass covers all four; set_margin would
    // lay out after each, with half-updated edges.
    margins_[0] = l;
    margins_[1] = t;
    margins_[2] = r;
    margins_[3] = bt;
    _size_changed();
}

void Control::set_anchors_and_margins_preset(int preset, int resize_mode, int margin) {
    // Keeping the margins is enough in this step, because the next call replaces all four.
    set_anchors_preset(preset, true);
    set_margins_preset(preset, resize_mode, margin);
}

// ---- the rectangle ---------------------------------------------------------------------------

void Control::_size_changed() {
    Vector2 area = get_parent_area_size();
    real_t edge[4];
    // Each edge is its margin plus its anchor's share of the parent. Anchors at 0.5 with margins
    // -40 and 40 in an area 400 wide give edges at 160 and 240.
    for (int i = 0; i < 4; ++i) edge[i] = margins_[i] + anchors_[i] * (i % 2 == 0 ? area.x : area.y);
    Vector2 np(edge[0], edge[1]);
    Vector2 ns(edge[2] - edge[0], edge[3] - edge[1]);
    Vector2 min = get_combined_minimum_size();
    // A rectangle below the minimum is enlarged, and the grow direction decides which edge gives
    // way. For a width of 30 and a minimum of 50, x moves left by 20 for begin, by 10 for both,
    // and otherwise stays. Only the derived values change: margins_ keeps the requested edges, so
    // the control can shrink back when the minimum drops.
    if (ns.x < min.x) {
        real_t d = min.x - ns.x;
        if (h_grow_ == GROW_DIRECTION_BEGIN) np.x -= d;
        else if (h_grow_ == GROW_DIRECTION_BOTH) np.x -= d / 2;
        ns.x = min.x;
    }
    if (ns.y < min.y) {
        real_t d = min.y - ns.y;
        if (v_grow_ == GROW_DIRECTION_BEGIN) np.y -= d;
        else if (v_grow_ == GROW_DIRECTION_BOTH) np.y -= d / 2;
        ns.y = min.y;
    }
    // Compared before the fields are overwritten. The new values are then stored before anything
    // is sent, so that handlers reading the rectangle see the current one.
    bool moved = np != pos_, resized = ns != size_;
    pos_ = np;
    size_ = ns;
    if (resized) {
        _notification(NOTIFICATION_RESIZED);
        emit_signal("resized");
        update();
        // Children depend on this control's size but not on its position, so a plain move skips
        // them. Top-level children are laid out against the viewport and are left out.
        for (Node* c : get_children())
            if (auto* cc = dynamic_cast<Control*>(c); cc && !cc->is_set_as_toplevel()) cc->_size_changed();
    }
    if (moved || resized) emit_signal("item_rect_changed");
}

void Control::set_position(Vector2 p) {
    Vector2 area = get_parent_area_size();
    // All four margins are rewritten so that the size survives the move. With x = 50, a width of
    // 80 and the right anchor at 1 in an area 400 wide, the right margin becomes 50 + 80 - 400 =
    // -270.
    margins_[0] = p.x - anchors_[0] * area.x;
    margins_[1] = p.y - anchors_[1] * area.y;
    margins_[2] = p.x + size_.x - anchors_[2] * area.x;
    margins_[3] = p.y + size_.y - anchors_[3] * area.y;
    _size_changed();
}

void Control::set_size(Vector2 s) {
    Vector2 min = get_combined_minimum_size();
    // A request below the minimum is raised: asking for 10 with a minimum of 50 gives 50.
    s.x = std::max(s.x, min.x);
    s.y = std::max(s.y, min.y);
    Vector2 area = get_parent_area_size();
    // The begin margins stay as they are; the new size is expressed through the end margins alone.
    margins_[2] = pos_.x + s.x - anchors_[2] * area.x;
    margins_[3] = pos_.y + s.y - anchors_[3] * area.y;
    _size_changed();
}

void Control::_set_rect_direct(Rect2 rect) {
    Vector2 area = get_parent_area_size();
    // Writes position and size together, so listeners get one layout pass instead of one for each.
    // The minimum size still applies, through _size_changed.
    margins_[0] = rect.position.x - anchors_[0] * area.x;
    margins_[1] = rect.position.y - anchors_[1] * area.y;
    margins_[2] = rect.end().x - anchors_[2] * area.x;
    margins_[3] = rect.end().y - anchors_[3] * area.y;
    _size_changed();
}

Vector2 Control::get_global_position() const { return get_global_transform().get_origin(); }

void Control::set_global_position(Vector2 p) {
    // A top-level control ignores its parent's transform, so its global position is already its
    // local one.
    CanvasItem* parent = is_set_as_toplevel() ? nullptr : get_parent_item();
    Vector2 local = parent ? parent->get_global_transform().affine_inverse().xform(p) : p;
    // The origin of the transform is the position when there is no rotation about a pivot.
    Vector2 shift = get_transform().get_origin() - pos_;
    // With a scale of 2 about the pivot (10, 10), the transform's origin lies 10 pixels before
    // pos_ on each axis. The shift is then -10, and subtracting it places the origin on the
    // requested point.
    set_position(local - shift);
}

Rect2 Control::get_global_rect() const { return get_global_transform().xform(Rect2(Vector2(), size_)); }

Rect2 Control::get_screen_rect() const {
    return get_global_transform_with_canvas().xform(Rect2(Vector2(), size_));
}

void Control::set_scale(Vector2 s) {
    // Margins and size do not depend on scale or rotation, so no layout pass follows; just the
    // drawing and the covered area change.
    scale_ = s;
    update();
    emit_signal("item_rect_changed");
}

void Control::set_rotation(real_t rad) {
    rotation_ = rad;
    update();
    emit_signal("item_rect_changed");
}

real_t Control::get_rotation_degrees() const { return rad2deg(rotation_); }
void Control::set_rotation_degrees(real_t deg) { set_rotation(deg2rad(deg)); }

void Control::set_pivot_offset(Vector2 p) {
    pivot_ = p;
    update();
}

Transform2D Control::get_transform() const {
    // Without rotation or scale the pivot cancels out, so a plain translation gives the same
    // result.
    if (rotation_ == 0 && scale_ == Vector2(1, 1)) return Transform2D(0.0, pos_);
    // Read from right to left: the pivot is moved to the origin, the rotation and scale are
    // applied, and the result is moved to pos_ + pivot_. The pivot point itself therefore stays in
    // place.
    return Transform2D::from_parts(pos_ + pivot_, rotation_, scale_) * Transform2D(0.0, -pivot_);
}

void Control::set_clip_contents(bool on) {
    clip_contents_ = on;
    update();
}

// ---- minimum size ---------------------------------------------------------------------------

Vector2 Control::get_combined_minimum_size() const {
    Vector2 m;
    if (_keeps_minimum_size()) {
        // Measuring may walk a whole list of children, so it is done once and reused until
        // _invalidate_minimum_size clears the flag. Changes that affect the result must reach that
        // method, or a stale size is returned.
        if (!min_kept_) {
            min_size_kept_ = _get_minimum_size();
            min_kept_ = true;
        }
        m = min_size_kept_;
    } else {
        m = _get_minimum_size();
    }
    // The custom minimum is merged on each call and is not part of the kept size. A measured (40,
    // 20) with a custom (60, 0) gives (60, 20).
    return Vector2(std::max(m.x, custom_min_size_.x), std::max(m.y, custom_min_size_.y));
}

void Control::set_custom_minimum_size(Vector2 s) {
    if (s == custom_min_size_) return;
    // Negative values become 0, which leaves that axis to the measured size.
    custom_min_size_ = Vector2(std::max<real_t>(0, s.x), std::max<real_t>(0, s.y));
    minimum_size_changed();
}

// A kept size below a container that is not kept means every container above is not kept
// either, so the walk stops there.
void Control::_invalidate_minimum_size() {
    min_kept_ = false;
    for (Control* c = get_parent_control(); c && c->_keeps_minimum_size() && c->min_kept_; c = c->get_parent_control())
        c->min_kept_ = false;
}

void Control::minimum_size_changed() {
    // Done before the guard below, so that a nested call still drops the kept sizes although it
    // starts no second layout.
    _invalidate_minimum_size();
    if (laying_out_) return;  // a re-layout asked from inside one
    laying_out_ = true;
    // The control adjusts its own rectangle first, then tells listeners, then its parent. A
    // Container parent does not place its children at once but queues a sort.
    _size_changed();
    emit_signal("minimum_size_changed");
    if (Control* p = get_parent_control()) p->_child_layout_changed(this);
    laying_out_ = false;
}

void Control::set_h_size_flags(int f) {
    if (f == h_size_flags_) return;
    h_size_flags_ = f;
    emit_signal("size_flags_changed");
    // Size flags are read by the parent when it places this control; the control's own rectangle
    // does not depend on them, so no _size_changed is needed here.
    if (Control* p = get_parent_control()) p->_child_layout_changed(this);
}

void Control::set_v_size_flags(int f) {
    if (f == v_size_flags_) return;
    v_size_flags_ = f;
    emit_signal("size_flags_changed");
    if (Control* p = get_parent_control()) p->_child_layout_changed(this);
}

void Control::set_stretch_ratio(real_t r) {
    stretch_ratio_ = r;
    // The ratio matters just to the parent's distribution of space, so the parent is the one told.
    // This happens on each call, even when the value is the same.
    if (Control* p = get_parent_control()) p->_child_layout_changed(this);
}

// ---- pointer and focus -----------------------------------------------------------------------

void Control::set_mouse_filter(int filter) { mouse_filter_ = std::clamp(filter, 0, 2); }

// The point is in local space, where the rectangle starts at zero; position, rotation and scale
// must already have been taken out.
bool Control::has_point(Vector2 point) const { return Rect2(Vector2(), size_).has_point(point); }

void Control::accept_event() { gui::mark_accepted(); }

bool Control::is_hovered() const { return gui::hover_id() == get_instance_id(); }

void Control::set_focus_mode(int mode) {
    focus_mode_ = std::clamp(mode, 0, 2);
    // A control that may no longer take focus must not go on holding it, as grab_focus would
    // refuse it in this mode.
    if (focus_mode_ == FOCUS_NONE && has_focus()) release_focus();
}

Control* Control::get_focus_owner() {
    // The stored id can outlive its control. A failed look-up gives null, which the cast passes
    // on, and a control outside the tree does not count as an owner.
    auto* c = dynamic_cast<Control*>(ObjectDB::get_instance(gui::focus_id()));
    return c && c->is_inside_tree() ? c : nullptr;
}

bool Control::has_focus() const { return is_inside_tree() && gui::focus_id() == get_instance_id(); }

void Control::emit_focus(bool entered) {
    // The look may depend on focus, as with Button's frame, so a redraw is requested. The
    // control's own notification comes before the signal.
    update();
    _notification(entered ? NOTIFICATION_FOCUS_ENTER : NOTIFICATION_FOCUS_EXIT);
    emit_signal(entered ? "focus_entered" : "focus_exited");
}

void Control::grab_focus() {
    if (!is_inside_tree() || focus_mode_ == FOCUS_NONE) return;
    if (has_focus()) return;
    Control* old = get_focus_owner();
    // The id is switched before the old owner is told, so its handlers already see has_focus() as
    // false there and the new owner in get_focus_owner().
    gui::focus_id() = get_instance_id();
    if (old) old->emit_focus(false);
    // A handler of the old owner's focus_exited may have moved the focus elsewhere; entering is
    // announced only if this control still has it.
    if (has_focus()) emit_focus(true);
}

void Control::release_focus() {
    if (!has_focus()) return;
    // Cleared first, so that handlers find no owner and may grab the focus for another control.
    gui::focus_id() = 0;
    emit_focus(false);
}

// ---- look-ups ---------------------------------------------------------------------------------

Ref<Font> Control::default_font(int size) { return Font::get_default(size); }

Color Control::color_from(const Variant& value, bool* ok) {
    // Success is assumed and withdrawn at the end, where opaque black is returned. Passing null
    // for ok is allowed, but a failure then looks the same as a real black.
    if (ok) *ok = true;
    if (value.get_type() == Variant::COLOR) return value.to_color();
    if (value.get_type() == Variant::STRING) {
        String s = value.to_string();
        bool good = false;
        Color c = Color::html(s, &good);
        if (good) return c;
        // Color::named returns this fallback for an unknown name. Its negative components match no
        // ordinary colour, so the comparison below can tell a miss from a hit.
        const Color none(-1, -1, -1, -1);
        c = Color::named(s, none);
        if (c != none) return c;
    }
    if (ok) *ok = false;
    return Color(0, 0, 0, 1);
}

Ref<Font> Control::get_font(const String& name, const String&) const {
    auto it = font_overrides_.find(name);
    // The name selects among overrides only; without one, every name gives the same default font.
    // The second argument is not used.
    if (it != font_overrides_.end() && it->second) return it->second;
    return Font::get_default();
}

Color Control::get_color(const String& name, const String&) const {
    auto it = color_overrides_.find(name);
    if (it != color_overrides_.end()) return it->second;
    static const std::map<String, Color> defaults = {
        {"font_color", Color(0.88, 0.88, 0.88, 1)},
        {"font_color_hover", Color(0.94, 0.94, 0.94, 1)},
        {"font_color_pressed", Color(1, 1, 1, 1)},
        {"font_color_disabled", Color(0.9, 0.9, 0.9, 0.3)},
        {"font_color_selected", Color(0, 0, 0, 1)},
        {"font_color_uneditable", Color(0.88, 0.88, 0.88, 0.5)},
        {"font_color_shadow", Color(0, 0, 0, 0)},
        {"default_color", Color(1, 1, 1, 1)},
        {"selection_color", Color(0.49, 0.49, 0.49, 1)},
        {"cursor_color", Color(0.94, 0.94, 0.94, 1)},
    };
    auto d = defaults.find(name);
    // A name with neither an override nor a default gives opaque white.
    return d != defaults.end() ? d->second : Color(1, 1, 1, 1);
}

int Control::get_constant(const String& name, const String&) const {
    auto it = constant_overrides_.find(name);
    if (it != constant_overrides_.end()) return it->second;
    static const std::map<String, int> defaults = {
        {"separation", 4}, {"hseparation", 4}, {"vseparation", 4}, {"line_spacing", 3}, {"check_vadjust", 0},
    };
    auto d = defaults.find(name);
    // Unknown names give 0, so a missing spacing constant adds no space.
    return d != defaults.end() ? d->second : 0;
}

Ref<StyleBox> Control::get_stylebox(const String& name, const String&) const {
    auto it = style_overrides_.find(name);
    if (it != style_overrides_.end() && it->second) return it->second;
    auto d = default_styles().find(name);
    // Unlike the other look-ups, this can return null for an unknown name, so callers have to test
    // the result, as Button does.
    return d != default_styles().end() ? d->second : nullptr;
}

void Control::add_font_override(const String& name, const Ref<Font>& font) {
    // A null font removes the override instead of storing an empty entry.
    if (font) font_overrides_[name] = font;
    else font_overrides_.erase(name);
    _notification(NOTIFICATION_THEME_CHANGED);
    update();
    minimum_size_changed();
}

void Control::add_color_override(const String& name, const Color& color) {
    // Colours take no part in measuring, so a redraw is enough and no layout follows.
    color_overrides_[name] = color;
    update();
}

void Control::remove_color_override(const String& name) {
    color_overrides_.erase(name);
    update();
}

void Control::add_constant_override(const String& name, int value) {
    constant_overrides_[name] = value;
    // Container answers this notification by queueing a sort. A new separation has to move the
    // children even if the container's own rectangle stays the same.
    _notification(NOTIFICATION_THEME_CHANGED);
    update();
    minimum_size_changed();
}

void Control::remove_constant_override(const String& name) {
    constant_overrides_.erase(name);
    update();
    minimum_size_changed();
}

void Control::add_stylebox_override(const String& name, const Ref<StyleBox>& style) {
    if (style) style_overrides_[name] = style;
    else style_overrides_.erase(name);
    update();
    // A style box can add to the measured size, as the "normal" style does in Button, so the
    // layout is refreshed as well as the drawing.
    minimum_size_changed();
}

// ---- tree ---------------------------------------------------------------------------------------

void Control::_enter_tree_control() {
    gui::install(get_tree());
    // The area the anchors refer to may differ from the one used when the margins were set, so the
    // rectangle is derived again on entry.
    _size_changed();
}

void Control::_exit_tree_control() {
    // The id is compared directly, because has_focus() also asks is_inside_tree() and this code
    // must not depend on its answer during the exit.
    if (gui::focus_id() == get_instance_id()) {
        gui::focus_id() = 0;
        emit_focus(false);
    }
    gui::control_leaving(this);
    // The parent is told last, after focus and pointer state have let go of this control.
    if (Control* p = get_parent_control()) p->_child_layout_changed(this);
}

void Control::_notification(int what) {
    CanvasItem::_notification(what);
    // Adding, removing or reordering children can change what a container measures, so kept sizes
    // are dropped here, before a subclass reacts.
    if (what == NOTIFICATION_CHILDREN_CHANGED) _invalidate_minimum_size();
    if (what == NOTIFICATION_PARENTED) {
        // A new parent means a new area for the anchors. The rectangle is updated first, and then
        // the parent is asked to take the child into its layout.
        _size_changed();
        if (Control* p = get_parent_control()) p->_child_layout_changed(this);
    }
    if (what == NOTIFICATION_VISIBILITY_CHANGED) {
        // A hidden control gives up the focus, so key input does not stay with something the user
        // cannot see.
        if (!is_visible() && has_focus()) release_focus();
        // Sent for showing as well as hiding: a container skips hidden children, so its minimum
        // size and its sort change either way.
        if (Control* p = get_parent_control()) p->_child_layout_changed(this);
    }
}

void Control::_deliver_gui_input(const InputEventRef& event) {
    // Handlers may delete this control, for example a button that closes its own window. The id is
    // copied beforehand and checked after each step, before any member is used again.
    ObjectID self = get_instance_id();
    emit_signal("gui_input", Variant(std::static_pointer_cast<Object>(event)));
    if (!ObjectDB::get_instance(self)) return;
    // After the signal, the handlers registered along the class chain run in the order of levels,
    // and classes without one are skipped. Acceptance of the event is not examined between these
    // steps.
    for (const ClassInfo* lv : get_class_info().steps().levels) {
        if (!lv->gui_input) continue;
        lv->gui_input(this, event);
        if (!ObjectDB::get_instance(self)) return;
    }
    // The virtual handler comes last, so signal listeners and registered handlers have already
    // seen the event.
    _gui_input(event);
}

}  // namespace mx
