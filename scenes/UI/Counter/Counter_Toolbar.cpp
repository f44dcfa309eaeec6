// The six-counter toolbar: slot settings, the selected-slot tint, clicks passed on.
#include "scenes/UI/Counter/Counter_Toolbar.h"

#include "engine/canvas/CanvasItem.h"
#include "engine/core/Print.h"
#include "engine/ui/Label.h"
#include "scenes/UI/Counter/Counter.h"
#include "scenes/UI/UiWidgetSupport.h"
#include "src/global_var.h"

using mx::Node;
using mx::String;
using mx::Variant;

// Binds each slot's settings and handlers under numbered names and keeps the slot highlight. A
// click on a counter reaches on_click_, then onSlotClick, and leaves as the _on_Click signal
// carrying the counter node. Nothing on that path tints or creates: a listener can hand the node
// back to setSelectedIndex for the highlight and to the getSelected methods for the slot's
// settings. Slots are numbered 1 to 6 towards callers but stored at index 0 to 5, and counters are
// found by node name, so renaming one in the scene cuts it off from its slot.
MX_REGISTER_CLASS(Counter_Toolbar)

template <int I>
void Counter_Toolbar::bind_slot(mx::ClassBinder<Counter_Toolbar>& b) {
    // For I = 3 this binds createCondition3, setCounter3_Value and _on_Counter3__on_Click, whose
    // accessors use array index 2. Whatever refers to these members by name depends on the exact
    // spelling, including the double underscore.
    const String n = std::to_string(I);
    b.property("objectToCreateSceneClass" + n, &Counter_Toolbar::get_class_<I>, &Counter_Toolbar::set_class_<I>);
    b.property("createCondition" + n, &Counter_Toolbar::get_condition_<I>, &Counter_Toolbar::set_condition_<I>);
    b.property("activateProgressBar" + n, &Counter_Toolbar::get_progress_<I>, &Counter_Toolbar::set_progress_<I>);
    b.property("killSelSpriteAfterCreate" + n, &Counter_Toolbar::get_kill_<I>, &Counter_Toolbar::set_kill_<I>);
    b.method("setCounter" + n + "_Value", &Counter_Toolbar::set_value_<I>);
    b.method("_on_Counter" + n + "__on_Click", &Counter_Toolbar::on_click_<I>);
}

void Counter_Toolbar::_bind(mx::ClassBinder<Counter_Toolbar>& b) {
    // Constants are bound with a getter and no setter, so they can be read by name but not
    // assigned.
    b.property("CREATE_DISABLED", &Counter_Toolbar::constant_<&Counter_Toolbar::CREATE_DISABLED>);
    b.property("CREATE_AT_SELPOINT", &Counter_Toolbar::constant_<&Counter_Toolbar::CREATE_AT_SELPOINT>);
    b.property("CREATE_AT_SELSPRITE", &Counter_Toolbar::constant_<&Counter_Toolbar::CREATE_AT_SELSPRITE>);
    b.property("CREATE_NEAR_SELSPRITE", &Counter_Toolbar::constant_<&Counter_Toolbar::CREATE_NEAR_SELSPRITE>);
    b.property("CREATE_AT_SELMAPCELL", &Counter_Toolbar::constant_<&Counter_Toolbar::CREATE_AT_SELMAPCELL>);
    bind_slot<1>(b);
    bind_slot<2>(b);
    bind_slot<3>(b);
    bind_slot<4>(b);
    bind_slot<5>(b);
    bind_slot<6>(b);
    b.property("DRAW_COLOR_DEFAULT", &Counter_Toolbar::get_DRAW_COLOR_DEFAULT, &Counter_Toolbar::set_DRAW_COLOR_DEFAULT);
    b.property("DRAW_COLOR_SELECTED", &Counter_Toolbar::get_DRAW_COLOR_SELECTED, &Counter_Toolbar::set_DRAW_COLOR_SELECTED);
    b.property("font_size", &Counter_Toolbar::get_font_size, &Counter_Toolbar::set_font_size);
    b.method("setCounterValue", &Counter_Toolbar::setCounterValue);
    b.method("setSelectedNone", &Counter_Toolbar::setSelectedNone);
    b.method("setSelectedIndex", &Counter_Toolbar::setSelectedIndex);
    b.method("getSelectedObjectClass", &Counter_Toolbar::getSelectedObjectClass);
    b.method("getSelectedObjectCondition", &Counter_Toolbar::getSelectedObjectCondition);
    b.method("getSelectedObjectActivateProgress", &Counter_Toolbar::getSelectedObjectActivateProgress);
    b.method("getKillSelSpriteAfterCreate", &Counter_Toolbar::getKillSelSpriteAfterCreate);
    b.method("updateUI", &Counter_Toolbar::updateUI);
    b.method("getSlot", &Counter_Toolbar::getSlot);
    b.signal("_on_Click", {"counter"});
    b.signal("_on_UpdateUI");
    b.ready(&Counter_Toolbar::_ready);
}

void Counter_Toolbar::_ready() {
    // A missing counter is reported here and is no error later: the methods that walk the slots
    // skip a null result from getSlot.
    for (int i = 1; i <= SLOTS; ++i)
        if (!getSlot(i)) mx::print_line((ui_kit::log_prefix(this) + "Counter_Toolbar:") + "_ready() slot " + std::to_string(i) + " missing");
}

Counter* Counter_Toolbar::getSlot(int slot) const {
    // The range check comes first so that an index such as 0 or 7 never becomes a node path.
    if (slot < 1 || slot > SLOTS) return nullptr;
    return get_node_as<Counter>("HBoxContainer/Counter" + std::to_string(slot));
}

int Counter_Toolbar::slotOf(const Node* counter) {
    if (!counter) return -1;
    // "Counter3" has 8 characters and ends in '3', so it gives 2; "Counter10" has 9 and gives -1.
    // The length test must stay ahead of the n[7] reads. The parent isn't checked, just the name.
    const String& n = counter->get_name();
    if (n.size() != 8 || n.compare(0, 7, "Counter") != 0 || n[7] < '1' || n[7] > '6') return -1;
    return n[7] - '1';
}

namespace {
// A colour setting kept as its text: a malformed one keeps `fallback`, with one line.
String checked_color(const Counter_Toolbar* bar, const char* setting, const String& text, const String& fallback) {
    // No colour text should parse to negative components, so getting this value back means the
    // text was rejected. A valid colour that happens to equal the fallback is therefore still told
    // apart from a malformed one.
    const mx::Color bad(-1, -1, -1, -1);
    mx::Color c = ui_kit::color_or(mx::Variant(text), bad, ui_kit::log_prefix(bar) + "Counter_Toolbar:" + setting);
    return c == bad ? fallback : text;
}
}  // namespace

void Counter_Toolbar::set_DRAW_COLOR_DEFAULT(const String& c) {
    // This stores the text without repainting. The new colour shows the next time setSelectedNone
    // or setSelectedIndex runs.
    DRAW_COLOR_DEFAULT = checked_color(this, "DRAW_COLOR_DEFAULT", c, DEFAULT_COLOR_TEXT);
}

void Counter_Toolbar::set_DRAW_COLOR_SELECTED(const String& c) {
    DRAW_COLOR_SELECTED = checked_color(this, "DRAW_COLOR_SELECTED", c, SELECTED_COLOR_TEXT);
}

void Counter_Toolbar::tint(int slot, const String& color) {
    Counter* c = getSlot(slot);
    auto* bg = c ? c->get_node_as<mx::CanvasItem>("Background") : nullptr;
    if (bg) bg->set_modulate(mx::Control::color_from(Variant(color)));
}

void Counter_Toolbar::setCounterValue(int slot, const Variant& value) {
    if (Counter* c = getSlot(slot)) c->setValue(value);
}

void Counter_Toolbar::setSelectedNone() {
    for (int i = 1; i <= SLOTS; ++i) tint(i, DRAW_COLOR_DEFAULT);
}

void Counter_Toolbar::setSelectedIndex(Node* counter) {
    // Clearing every slot first leaves at most one highlighted. A null node, or one that isn't
    // among the six counters, therefore ends with no selection.
    setSelectedNone();
    for (int i = 1; i <= SLOTS; ++i)
        if (counter && getSlot(i) == counter) tint(i, DRAW_COLOR_SELECTED);
}

Variant Counter_Toolbar::getSelectedObjectClass(Node* counter) const {
    int i = slotOf(counter);
    // A node that slotOf doesn't recognise, null included, yields an empty Variant here; the
    // sibling getters answer CREATE_DISABLED or false, so an unknown counter asks for no creation.
    return i < 0 ? Variant() : objectToCreateSceneClass[i];
}

int Counter_Toolbar::getSelectedObjectCondition(Node* counter) const {
    int i = slotOf(counter);
    return i < 0 ? global_var::CREATE_DISABLED : createCondition[i];
}

bool Counter_Toolbar::getSelectedObjectActivateProgress(Node* counter) const {
    int i = slotOf(counter);
    return i >= 0 && activateProgressBar[i];
}

bool Counter_Toolbar::getKillSelSpriteAfterCreate(Node* counter) const {
    int i = slotOf(counter);
    return i >= 0 && killSelSpriteAfterCreate[i];
}

void Counter_Toolbar::updateUI() {
    for (int i = 1; i <= SLOTS; ++i)
        if (Counter* c = getSlot(i)) c->updateUI();
    // Emitted after the loop, so listeners run once all the counters present have refreshed.
    emit_signal("_on_UpdateUI");
}

void Counter_Toolbar::set_font_size(int size) {
    for (int i = 1; i <= SLOTS; ++i)
        if (Counter* c = getSlot(i))
            if (auto* l = c->get_node_as<mx::Label>("Background/Number")) l->set_font_size(size);
    // The size is read back from slot 1 rather than copied from the argument, so the record
    // matches what the label took. Without that label the requested size is kept, and
    // get_font_size returns it until the label can be found.
    Counter* first = getSlot(1);
    auto* l = first ? first->get_node_as<mx::Label>("Background/Number") : nullptr;
    font_size_recorded = l ? l->get_font_size() : size;
}

int Counter_Toolbar::get_font_size() const {
    Counter* first = getSlot(1);
    auto* l = first ? first->get_node_as<mx::Label>("Background/Number") : nullptr;
    return l ? l->get_font_size() : font_size_recorded;
}

void Counter_Toolbar::onSlotClick(int, Node* counter) { emit_signal("_on_Click", Variant(counter)); }
