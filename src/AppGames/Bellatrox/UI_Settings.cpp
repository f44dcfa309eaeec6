// The war-game settings screen; see UI_Settings.h.
#include "src/AppGames/Bellatrox/UI_Settings.h"

#include "engine/core/Print.h"
#include "src/AuthenticatedUser.h"
#include "src/global_var.h"

using mx::Node;
using mx::String;
using mx::Variant;

// Loads a set of user options from global_var into widgets and writes them back when the screen is
// left. _ready is the loading direction and applySettings the storing one; both walk the same
// BOXES table, so a check box needs just one row there to be shown and stored. Widgets are looked
// up by path, and a check box that is missing or lacks the expected method is skipped.
MX_REGISTER_CLASS(UI_Settings)

void UI_Settings::_bind(mx::ClassBinder<UI_Settings>& b) {
    b.method("previewText", &UI_Settings::previewText);
    b.method("_on_Back_Button_button_up", &UI_Settings::_on_Back_Button_button_up);
    b.method("applySettings", &UI_Settings::applySettings);
    b.ready(&UI_Settings::_ready);
}

namespace {

// The check boxes and the settings they show.
struct Box {
    const char* name;
    // A pointer to member, so that one table row can both read and write its flag through
    // g->*setting.
    bool global_var::*setting;
};
const Box BOXES[] = {
    {"SendStats_CheckBox", &global_var::SEND_STATS},         {"ControllerOnScreen_CheckBox", &global_var::CONTROLLER_JOY},
    {"VideoBlood_CheckBox", &global_var::VIDEO_BLOOD},       {"VideoEffects_CheckBox", &global_var::GRFX_USE_EFFECTS},
    {"VideoAutoZoom_CheckBox", &global_var::VIDEO_AUTOZOOM}, {"AudioBackground_CheckBox", &global_var::AUDIO_BACKGROUND},
    {"AudioEvents_CheckBox", &global_var::AUDIO_EVENTS},     {"DebugMode_CheckBox", &global_var::DEBUG},
};

// Tries setText first and falls back to the plain text property; a null node, or one with neither,
// is left alone.
void put_text(Node* n, const String& text) {
    if (!n) return;
    if (n->has_method("setText")) n->call("setText", text);
    else if (n->has_property("text")) n->set("text", text);
}

String get_text(Node* n) {
    if (!n) return String();
    if (n->has_method("getText")) return n->call("getText").to_string();
    return n->has_property("text") ? n->get("text").to_string() : String();
}

// True for an empty string too, since the search then finds nothing; three spaces are blank, "a b"
// is not.
bool blank(const String& s) { return s.find_first_not_of(" \t\r\n") == String::npos; }

}  // namespace

Node* UI_Settings::widget(const String& path) const { return get_node(path); }

String UI_Settings::previewText() const {
    global_var* g = get_global_var();
    if (!g) return String();
    return "\nAPPLICATION TITLE: " + g->APPLICATION_TITLE + "\nVERSION: " + g->VERSION + "\nDATA FILE: " +
           g->PCK_ASSETS_FILE + "\nDATA FILE VERSION: " + g->VERSION_DATAFILE_ONSITE + "\n\nOS_NAME: " + g->OS_NAME +
           "\nOS_DEVICE: " + g->OS_DEVICE + "\nOS_RESOLUTION: " + g->OS_RESOLUTION + "\nOS_DPI: " + mx::str(g->OS_DPI) +
           "\nOS_LOCALE: " + mx::str(g->OS_LOCALE);
}

void UI_Settings::_ready() {
    global_var* g = get_global_var();
    if (!g) return;
    put_text(widget("VBoxContainerLeft/Preview_TextBox"), previewText());
    AuthenticatedUser* user = g->authenticatedUser;
    put_text(widget("VBoxContainerLeft/UserId_InputBox"), user ? mx::str(user->userId) : g->USERABSOLUTEID_HW);
    for (const Box& b : BOXES)
        if (Node* n = widget(String("VBoxContainerRight/") + b.name); n && n->has_method("setValue"))
            n->call("setValue", g->*b.setting);
}

void UI_Settings::applySettings() {
    global_var* g = get_global_var();
    if (!g) return;
    const String id = get_text(widget("VBoxContainerLeft/UserId_InputBox"));
    // An empty id would lose the identity the web service records results under.
    if (blank(id)) mx::print_line("UI_Settings: an empty user id is not stored; the user id stays " + g->USERABSOLUTEID_HW);
    else g->USERABSOLUTEID_HW = id;
    // A box without a usable widget keeps its current setting instead of being reset to false.
    for (const Box& b : BOXES)
        if (Node* n = widget(String("VBoxContainerRight/") + b.name); n && n->has_method("getValue"))
            g->*b.setting = n->call("getValue").to_bool();
    AuthenticatedUser* user = g->authenticatedUser;
    // get_state runs only for a changed id: with userId 42 and "42" still in the box nothing
    // happens. The new id is assigned first, so it is in place when get_state runs.
    if (user && !blank(id) && mx::str(user->userId) != id) {
        user->userId = id;
        user->get_state();
    }
}

void UI_Settings::_on_Back_Button_button_up() {
    global_var* g = get_global_var();
    if (!g) return;
    // The widgets must be read into global_var before the settings are saved, and both come before
    // the scene change.
    applySettings();
    g->save_settings();
    g->goback_scene_deferred(true);
}
