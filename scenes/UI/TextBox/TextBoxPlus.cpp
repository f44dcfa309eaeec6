// The line scroller.
#include "scenes/UI/TextBox/TextBoxPlus.h"

#include "engine/input/InputEvents.h"
#include "engine/ui/Label.h"
#include "scenes/UI/UiWidgetSupport.h"
#include "src/Singletons.h"
#include "src/global_var.h"
#include "src/lib/Lib_AutomaticTextParser.h"
#include "src/lib/Lib_java.h"

using mx::String;
using mx::Variant;
using namespace ui_kit;

// Cuts a text into labels copied from a hidden template and rolls their shared container upward
// past the box. The container has to be placed by init before setText fills it, and setText runs
// init itself when that has not happened yet. From then on _process moves the container by drag
// and by speed, sends it back to its start and shows the lines that lie inside the box. A drag and
// _input both write scrolling_pause, which stops the automatic movement but leaves dragging
// possible.
MX_REGISTER_CLASS(TextBoxPlus)
void TextBoxPlus::_bind(mx::ClassBinder<TextBoxPlus>& b) {
    b.ready(&TextBoxPlus::_ready);
    b.process(&TextBoxPlus::_process);
    b.input(&TextBoxPlus::_input);
    b.property("disabled", &TextBoxPlus::disabled);
    b.property("scrolling_auto", &TextBoxPlus::scrolling_auto);
    b.property("speed", &TextBoxPlus::speed);
    b.property("CHARS_MAX_TO_SPACE", &TextBoxPlus::CHARS_MAX_TO_SPACE);
    b.property("textFileImport", &TextBoxPlus::textFileImport);
    b.property("lineBuffer", &TextBoxPlus::lineBuffer);
    b.property("lineContainer_default_y", &TextBoxPlus::lineContainer_default_y);
    b.property("scrolling_pause", &TextBoxPlus::scrolling_pause);
    b.method("setText", &TextBoxPlus::setText);
    b.method("init", &TextBoxPlus::init);
}

void TextBoxPlus::_ready() {
    if (auto* model = get_node_as<mx::Control>("LineContainer/LineModel")) model->hide();
    ready_after_idle_frame();
}

// The box has its final size only after the first idle frame.
mx::Task TextBoxPlus::ready_after_idle_frame() {
    co_await mx::next_idle_frame();
    // A setText call made during the wait has already run init, so it is not repeated here.
    if (!inited_) init();
    if (disabled) co_return;
    Variant content = import_text_file(textFileImport);
    setText(content.is_nil() ? Variant("") : content);
}

void TextBoxPlus::init() {
    inited_ = true;
    auto* c = dynamic_cast<mx::Control*>(lineContainer());
    if (!c) return;
    c->set_size(get_size());
    // With automatic scrolling the start is the box's own height: in a box 200 high the container
    // starts at y = 200, so the text rolls in from below. Without it the text starts at the top, y
    // = 0.
    lineContainer_default_y = scrolling_auto ? get_size().y : 0;
    c->set_position(mx::Vector2(0, lineContainer_default_y));
}

void TextBoxPlus::setText(const Variant& txt) {
    if (!inited_) init();
    auto* c = dynamic_cast<mx::Control*>(lineContainer());
    auto* model = get_node_as<mx::Label>("LineContainer/LineModel");
    if (!c || !model) return;
    c->set_position(mx::Vector2(0, lineContainer_default_y));
    // The loop runs over a copy because remove_child changes the container's child list. The
    // template is skipped, as the new lines are duplicated from it.
    for (mx::Node* n : std::vector<mx::Node*>(c->get_children())) {
        if (n == model) continue;
        if (auto* item = dynamic_cast<mx::CanvasItem*>(n)) item->hide();
        // Taken out at once, so _process no longer meets the old line among the children while its
        // deletion is queued.
        c->remove_child(n);
        n->queue_free();
    }
    lineBuffer = mx::Array();
    String text = clean_text(txt.is_nil() ? String() : txt.to_string());
    for (const Variant& line : textParser()->splitAlsoBlankToken(text, "\n"))
        lineBuffer.append_array(java()->truncFixedLen2Array(line.to_string(), CHARS_MAX_TO_SPACE));
    // At least 1, so that lines still get distinct positions when the template has no height.
    double h = std::max(1.0, double(model->get_size().y));
    mx::Color plain = model->get_font_color();
    double y = 0;
    for (int i = 0; i < lineBuffer.size(); ++i) {
        String s = lineBuffer[i].to_string();
        auto* line = dynamic_cast<mx::Label*>(model->duplicate());
        if (!line) break;
        line->set_name("Line" + std::to_string(i));
        // A leading "#..." word up to the first blank is the line's colour: "#ff0000 Hello" shows
        // "Hello". Without a blank, as in "#note", the line stays plain text. This is tested per
        // entry after cutting, so a later piece of a long line does not inherit the colour.
        size_t blank = s.find(' ');
        if (!s.empty() && s[0] == '#' && blank != String::npos) {
            line->set_font_color(color_or(s.substr(0, blank), plain, log_prefix(this) + "TextBoxPlus:setText"));
            s = s.substr(blank + 1);
        }
        line->set_text(s);
        // Lines stand two heights apart. With h = 20, three lines lie at 0, 40 and 80, and the
        // container becomes 80 + 20 = 100 high, the height _process uses to tell when the text has
        // run out.
        y = i * 2 * h;
        line->set_position(mx::Vector2(model->get_position().x, y));
        line->show();
        c->add_child(line);
    }
    c->set_size(mx::Vector2(c->get_size().x, y + h));
}

void TextBoxPlus::_process(double delta) {
    if (disabled) return;
    auto* c = dynamic_cast<mx::Control*>(lineContainer());
    auto* model = get_node_as<mx::Control>("LineContainer/LineModel");
    if (!c) return;
    global_var* g = gv();
    mx::Node* drag = get_node("DragDetector");
    // Modal mode blocks the drag here, while the automatic scrolling below carries on.
    if (g && !g->uxModalMode && drag && !prop(drag, "disabled").to_bool() && prop(drag, "isDragging").to_bool()) {
        Variant d = call_if(drag, "getLastDragDistance");
        if (d.get_type() == Variant::VECTOR2) c->set_position(c->get_position() + mx::Vector2(0, d.to_vector2().y));
        scrolling_pause = true;
    }
    if (scrolling_auto && !scrolling_pause)
        c->set_position(c->get_position() - mx::Vector2(0, speed * delta));
    double height = c->get_size().y;
    // The last line has left at the top (or a drag took it past its end): start again.
    if (c->get_position().y < -height) c->set_position(mx::Vector2(0, lineContainer_default_y));
    double lh = model ? model->get_size().y : 0;
    double top = c->get_position().y, box = get_size().y;
    for (mx::Node* n : c->get_children()) {
        auto* line = dynamic_cast<mx::Control*>(n);
        if (!line || n == model) continue;
        double ly = top + line->get_position().y;
        // A line shows until it has wholly left at the top, and appears at the bottom once it fits
        // completely. With a box of 200 and lines of 20, that is from -20 to 180.
        line->set_visible(ly >= -lh && ly <= box - lh);
    }
}

void TextBoxPlus::_input(const mx::InputEventRef& event) {
    global_var* g = gv();
    if (disabled || (g && g->uxModalMode) || !is_left_release(event)) return;
    mx::Vector2 p;
    if (auto* m = dynamic_cast<const mx::InputEventMouse*>(event.get())) p = m->position;
    else if (auto* t = dynamic_cast<const mx::InputEventScreenTouch*>(event.get())) p = t->position;
    // A release inside the box flips the pause. As a drag has set it to true, letting go inside
    // the box after a drag makes the text roll again.
    if (g ? g->isMyInputEvent(p, this) : get_global_rect().has_point(p)) scrolling_pause = !scrolling_pause;
}
