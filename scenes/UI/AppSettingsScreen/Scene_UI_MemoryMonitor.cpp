// The memory monitor.
#include "scenes/UI/AppSettingsScreen/Scene_UI_MemoryMonitor.h"

#include <algorithm>
#include <cctype>

#include "engine/ui/RichTextLabel.h"
#include "scenes/UI/UiWidgetSupport.h"
#include "src/AuthenticatedUser.h"
#include "src/Singletons.h"
#include "src/global_var.h"
#include "src/lib/Lib_io_jsonParser.h"

using mx::String;
using mx::Variant;
using namespace ui_kit;

// Shows developer text in a single rich-text label: either the shared-memory dictionary or a dump
// of the selected unit. Dictionaries first go through withoutSecrets, which masks by key name, and
// are then turned into JSON. setText is the one way into the label and masks again, this time by
// the secrets' present text, so a secret stored under a harmless key or written into a debug trace
// is looked for too. The unit's attributes and trace are plain strings, so only that second pass
// covers them.
MX_REGISTER_CLASS(Scene_UI_MemoryMonitor)
void Scene_UI_MemoryMonitor::_bind(mx::ClassBinder<Scene_UI_MemoryMonitor>& b) {
    b.method("_on_Back_Button_button_up", &Scene_UI_MemoryMonitor::_on_Back_Button_button_up);
    b.method("_on_SharedMem_Button_button_up", &Scene_UI_MemoryMonitor::_on_SharedMem_Button_button_up);
    b.method("_on_AI_Button_button_up", &Scene_UI_MemoryMonitor::_on_AI_Button_button_up);
    b.method("getText", &Scene_UI_MemoryMonitor::getText);
}

namespace {
const char* const TEXT_NODE = "Panel_Text/VBoxContainer/RichTextLabel";

// A lower-cased substring match, so "GameServerPwd" becomes "gameserverpwd" and hits "pwd". It is
// deliberately broad: a key such as "secretary" counts as well.
bool is_secret_key(const String& key) {
    String k = key;
    std::transform(k.begin(), k.end(), k.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* word : {"pwd", "passw", "secret", "encryption_key", "encryption_iv", "aes_key", "aes_iv"})
        if (k.find(word) != String::npos) return true;
    return false;
}

// What the user record and the settings hold that must not be shown.
std::vector<String> known_secrets() {
    // Gathered afresh on each call, so a changed password or setting is picked up. Without the
    // global object the list is empty and maskSecrets returns its text unchanged.
    std::vector<String> out;
    global_var* g = gv();
    if (!g) return out;
    auto keep = [&out](const String& s) {
        if (s.size() >= 4) out.push_back(s);  // shorter texts would mask ordinary words
    };
    if (AuthenticatedUser* user = g->authenticatedUser; user && user->hasGameServerPassword())
        keep(user->getGameServerPassword());
    keep(g->encryption_key_str);
    keep(g->encryption_iv_str);
    // Looks one level down: strings directly inside a section count, deeper dictionaries do not.
    for (const Variant& section : g->settings_dict.keys()) {
        Variant entries = g->settings_dict[section];
        if (!entries.is_dictionary()) continue;
        mx::Dictionary d = entries.to_dictionary();
        for (const Variant& key : d.keys())
            if (is_secret_key(key.to_string()) && d[key].is_string()) keep(d[key].to_string());
    }
    return out;
}
}  // namespace

Variant Scene_UI_MemoryMonitor::withoutSecrets(const Variant& value) {
    if (value.is_dictionary()) {
        mx::Dictionary in = value.to_dictionary(), out;
        // A secret key masks its whole value, even a nested dictionary; other values are walked
        // recursively.
        for (const Variant& key : in.keys())
            out[key] = is_secret_key(key.to_string()) ? Variant(SECRET_MASK) : withoutSecrets(in[key]);
        return out;
    }
    if (value.is_array()) {
        mx::Array in = value.to_array(), out;
        for (int i = 0; i < in.size(); ++i) out.push_back(withoutSecrets(in[i]));
        return out;
    }
    return value;
}

String Scene_UI_MemoryMonitor::maskSecrets(const String& text) {
    String out = text;
    // The search resumes behind the mask, so replaced text is not scanned again. With the secret
    // "abcd", "xabcdabcd" becomes "x***abcd", the search goes on at 4 and the result is "x******".
    for (const String& secret : known_secrets())
        for (size_t p = out.find(secret); p != String::npos; p = out.find(secret, p + SECRET_MASK.size()))
            out.replace(p, secret.size(), SECRET_MASK);
    return out;
}

void Scene_UI_MemoryMonitor::setText(const String& text) {
    if (auto* body = get_node_as<mx::RichTextLabel>(TEXT_NODE)) body->set_text(clean_text(maskSecrets(text)));
}
String Scene_UI_MemoryMonitor::getText() const { return child_text(this, TEXT_NODE); }

void Scene_UI_MemoryMonitor::_on_Back_Button_button_up() {
    if (global_var* g = gv()) g->goback_scene_deferred(true);
}

void Scene_UI_MemoryMonitor::_on_SharedMem_Button_button_up() {
    global_var* g = gv();
    if (!g) return;
    setText(jsonParser()->dictionary_2_json_prettyFormatted(withoutSecrets(g->sharedMemoryDictionary), "  "));
}

void Scene_UI_MemoryMonitor::_on_AI_Button_button_up() {
    global_var* g = gv();
    mx::Node* map = g ? g->map.get() : nullptr;
    auto* unit = dynamic_cast<mx::Node*>(prop(map, "userSelectedUnit").to_object());
    if (!unit) return;
    // A unit without a brain node keeps the text already on show, and the sections below are
    // appended to it.
    String text = getText();
    if (mx::Node* brain = unit->get_node("Behavior_AIbrain"))
        text = jsonParser()->dictionary_2_json_prettyFormatted(withoutSecrets(call_if(brain, "toDictionary")), "  ");
    text += "\n\n";
    text += "* Object Attributes * \n" + call_if(unit, "toStringDebug").to_string() + "\n";
    text += "* Object DebugTrace * \n";
    mx::Array trace = prop(unit, "debugTrace").to_array();
    // Keeps the newest lines: a trace of 100 starts at 60, one of 10 starts at 0.
    for (int i = std::max(0, trace.size() - DEBUG_TRACE_LINES_MAX); i < trace.size(); ++i)
        text += "\n" + trace[i].to_string();
    setText(text);
}
