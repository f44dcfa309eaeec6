// The self-scrolling text box.
#include "scenes/UI/TextBox/TextBox.h"

#include "engine/anim/Tween.h"
#include "engine/render/Font.h"
#include "engine/ui/Label.h"
#include "engine/ui/RichTextLabel.h"
#include "scenes/UI/UiWidgetSupport.h"

using mx::String;
using mx::Variant;
using namespace ui_kit;

namespace {
// Shows a title over a body of text and can scroll the body from top to bottom in an endless loop.
// On ready it fits the body below the title, imports the text file, and, if asked to, starts a
// tween that drives setTextCursorTo; each completed run starts the next. Texts and fonts are kept
// in the child controls, and fonts arrive as variants that are cast here, giving null for anything
// that is not a font.
mx::Ref<mx::Font> font_of(const Variant& v) { return std::dynamic_pointer_cast<mx::Font>(v.to_shared_object()); }
}  // namespace

MX_REGISTER_CLASS(TextBox)
void TextBox::_bind(mx::ClassBinder<TextBox>& b) {
    b.ready(&TextBox::_ready);
    b.property("disabled", &TextBox::disabled);
    b.property("scrolling_auto", &TextBox::scrolling_auto);
    b.property("label", &TextBox::getLabel, &TextBox::setLabel);
    b.property("text", &TextBox::getText, &TextBox::setText);
    b.property("fontTitle", &TextBox::getFontTitle, &TextBox::setFontTitle);
    b.property("font", &TextBox::getFont, &TextBox::setFont);
    b.property("textFileImport", &TextBox::textFileImport);
    b.method("setLabel", &TextBox::setLabel);
    b.method("getLabel", &TextBox::getLabel);
    b.method("setText", &TextBox::setText);
    b.method("getText", &TextBox::getText);
    b.method("setFontTitle", &TextBox::setFontTitle);
    b.method("getFontTitle", &TextBox::getFontTitle);
    b.method("setFont", &TextBox::setFont);
    b.method("getFont", &TextBox::getFont);
    b.method("setTextCursorTo", &TextBox::setTextCursorTo);
    b.method("_on_Tween_tween_all_completed", &TextBox::_on_Tween_tween_all_completed);
}

void TextBox::setLabel(const Variant& value) {
    if (auto* l = get_node_as<mx::Label>("Label"); l && !value.is_nil()) l->set_text(clean_text(value.to_string()));
}
String TextBox::getLabel() const {
    auto* l = get_node_as<mx::Label>("Label");
    return l ? l->get_text() : String();
}
void TextBox::setText(const Variant& value) {
    auto* body = get_node_as<mx::RichTextLabel>("RichTextLabel");
    if (!body || value.is_nil()) return;
    body->set_text(clean_text(value.to_string()));
    // New text starts at its top, wherever the old one had been scrolled to.
    body->scroll_to_line(0);
}
String TextBox::getText() const {
    auto* body = get_node_as<mx::RichTextLabel>("RichTextLabel");
    return body ? body->get_text() : String();
}
void TextBox::setFontTitle(const Variant& value) {
    // A value that is no font is ignored and the present one kept.
    if (auto* l = get_node_as<mx::Label>("Label"); l && font_of(value)) l->add_font_override("font", font_of(value));
}
Variant TextBox::getFontTitle() const {
    auto* l = get_node_as<mx::Label>("Label");
    // Only a font set as an override is reported; one inherited from the theme gives nil.
    return l && l->has_font_override("font") ? Variant(std::static_pointer_cast<mx::Object>(l->get_font("font")))
                                              : Variant();
}
void TextBox::setFont(const Variant& value) {
    if (auto* r = get_node_as<mx::RichTextLabel>("RichTextLabel"); r && font_of(value))
        r->add_font_override("normal_font", font_of(value));
}
Variant TextBox::getFont() const {
    auto* r = get_node_as<mx::RichTextLabel>("RichTextLabel");
    return r && r->has_font_override("normal_font")
               ? Variant(std::static_pointer_cast<mx::Object>(r->get_font("normal_font")))
               : Variant();
}
void TextBox::setTextCursorTo(const Variant& lineIndex) {
    // Called by the tween for each step as well as by hand; the value is reduced to a whole line
    // number.
    if (auto* r = get_node_as<mx::RichTextLabel>("RichTextLabel"); r && lineIndex.is_num())
        r->scroll_to_line(int(lineIndex.to_int()));
}

void TextBox::_ready() {
    auto* title = get_node_as<mx::Control>("Label");
    if (auto* body = get_node_as<mx::Control>("RichTextLabel")) {
        // The body takes the height the title leaves: a box 200 high with a title of 30 puts it at
        // 30 with height 170. A title taller than the box gives height 0, not a negative one.
        double th = title ? title->get_size().y : 0;
        body->set_position(mx::Vector2(0, th));
        body->set_size(mx::Vector2(get_size().x, std::max(0.0, get_size().y - th)));
    }
    // A disabled box is still laid out, but it imports nothing and does not scroll.
    if (disabled) return;
    Variant content = import_text_file(textFileImport);
    // When the import gives nil, the text set in the scene stays.
    if (!content.is_nil()) setText(content);
    setTextCursorTo(0);
    if (scrolling_auto) {
        // Connected once here, before the first run, so that its end already triggers the next.
        if (auto* tween = get_node_as<mx::Tween>("Tween"))
            tween->connect("tween_all_completed", this, "_on_Tween_tween_all_completed");
        start_tween();
    }
}

// Line 0 to the last line in 10 seconds, linearly, with the line count of now.
void TextBox::start_tween() {
    auto* tween = get_node_as<mx::Tween>("Tween");
    auto* body = get_node_as<mx::RichTextLabel>("RichTextLabel");
    if (!tween || !body) return;
    // Forty lines give a last index of 39, about 3.9 lines a second; an empty body is held at 0.
    int last = std::max(0, body->get_line_count() - 1);
    tween->interpolate_method(this, "setTextCursorTo", 0, last, 10.0, mx::TRANS_LINEAR, mx::EASE_IN_OUT);
    tween->start();
}

// Starting afresh reads the line count again, so text changed during a run is fully covered by the
// next one.
void TextBox::_on_Tween_tween_all_completed() { start_tween(); }
