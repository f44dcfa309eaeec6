// `global_var`, UI modes and alerts: the UI set-up of each game mode, message boxes, the
// bottom label, debug text and label formatting.
#include "src/global_var.h"

#include "engine/core/Print.h"
#include "engine/io/Paths.h"
#include "src/AuthenticatedUser.h"
#include "src/lib/Lib_java.h"
#include "src/global_var_util.h"

using mx::Array;
using mx::Dictionary;
using mx::String;
using mx::Variant;
using mx::print_line;
using namespace global_var_detail;

namespace {

// Scripts differ in how they take text: the "text" property wins, then a setText method, and a
// node with neither is left unchanged. text_of tries the same order, so printDebug reads back what
// was written here.
void set_text_of(mx::Node* n, const String& text) {
    if (!n) return;
    if (n->has_property("text"))
        n->set("text", text);
    else if (n->has_method("setText"))
        n->call("setText", text);
}
String text_of(mx::Node* n) {
    if (n && n->has_property("text")) return n->get("text").to_string();
    if (n && n->has_method("getText")) return n->call("getText").to_string();
    return "";
}
// The label of a message box: its `node_label` when it keeps one, else its child "Label".
mx::Node* box_label(mx::Node* box) {
    if (!box) return nullptr;
    // A box may declare node_label and still hold nothing in it, or something that is no node;
    // then the child is used as well.
    if (box->has_property("node_label"))
        if (auto* l = dynamic_cast<mx::Node*>(box->get("node_label").to_object())) return l;
    return box->get_node("Label");
}
// The joystick and the joypad buttons shown in game mode unless disabled.
void show_unless_disabled(mx::Node* n) {
    if (!n) return;
    // A node without a "disabled" property counts as enabled.
    bool disabled = n->has_property("disabled") && n->get("disabled").to_bool();
    set_node_visible(n, !disabled);
}
void enable_pinch(mx::Node* n) {
    if (n && n->has_property("enabled")) n->set("enabled", true);
}
void hide_start_options(mx::Node* options) {
    if (!options) return;
    set_node_visible(options, false);
    set_node_visible(options->get_node("NetworkBestScore"), false);
}
void hide_joypad(global_var* g) {
    set_node_visible(g->JoypadController.get(), false);
    set_node_visible(g->JoypadButtons.get(), false);
}
// The map editor and the start-of-game setup: paused, zoom and pinch free, no autozoom,
// the start options hidden.
void enter_map_mode(global_var* g) {
    g->uxModalMode = false;
    g->uxDisableZoom = false;
    g->GAME_PAUSE = true;
    g->VIDEO_AUTOZOOM = false;
    enable_pinch(g->pinchDetector.get());
    hide_start_options(g->gameStartOption.get());
}

}  // namespace

void global_var::prepareUIfor_GameMainMenu() {
    print_line("--> prepareUIfor_GameMainMenu()");
    mx::Node* menu = mainMenu.get();
    mx::Node* options = gameStartOption.get();
    // The start options appear only as the fallback when the scene has no main menu, and
    // NetworkBestScore follows them. The pause and the zoom flags are left as they were.
    set_node_visible(menu, true);
    set_node_visible(options, !menu);
    if (options) set_node_visible(options->get_node("NetworkBestScore"), !menu);
    if (CONTROLLER_JOY) hide_joypad(this);
}

void global_var::prepareUIfor_GameStart() {
    print_line("--> prepareUIfor_GameStart()");
    uxModalMode = false;
    uxDisableZoom = false;
    if (mx::Node* menu = mainMenu.get()) {
        set_node_visible(menu, false);
        // From here on the menu offers Continue instead of New Game, which is what
        // prepareUIfor_GamePause brings back to the screen.
        set_node_visible(menu->get_node("UserInterfaceCanvasLayer/Toolbar/Buttons/NewGame_Button"), false);
        set_node_visible(menu->get_node("UserInterfaceCanvasLayer/Toolbar/Buttons/ContinueGame_Button"), true);
    }
    hide_start_options(gameStartOption.get());
    set_node_visible(toolbar.get(), true);
    set_node_visible(inventory_node.get(), true);
    set_node_visible(counter_Toolbar.get(), true);
    set_node_visible(current_unit_tileMap.get(), false);
    set_node_visible(reportWindow.get(), false);
    if (CONTROLLER_JOY) {
        show_unless_disabled(JoypadController.get());
        show_unless_disabled(JoypadButtons.get());
    } else {
        hide_joypad(this);
    }
    // The session clears GAME_PAUSE when the game starts.
    if (mx::Node* session = gameSession.get())
        if (session->has_method("execGameStart")) session->call("execGameStart");
}

void global_var::prepareUIfor_GamePause() {
    print_line("--> prepareUIfor_GamePause()");
    uxModalMode = false;
    // Zoom is blocked while paused; prepareUIfor_GameStart and enter_map_mode lift the block.
    uxDisableZoom = true;
    GAME_PAUSE = true;
    // Without a main menu only the guards, the pause and the joypad change.
    if (mx::Node* menu = mainMenu.get()) {
        set_node_visible(menu, true);
        hide_start_options(gameStartOption.get());
        set_node_visible(toolbar.get(), false);
        set_node_visible(inventory_node.get(), false);
        set_node_visible(counter_Toolbar.get(), false);
        set_node_visible(current_unit_tileMap.get(), false);
        set_node_visible(reportWindow.get(), false);
    }
    if (CONTROLLER_JOY) hide_joypad(this);
}

void global_var::prepareUIfor_GameEditor() {
    print_line("--> prepareUIfor_GameEditor()");
    enter_map_mode(this);
    set_node_visible(toolbar.get(), false);
    // setTreeNodes keeps no reference to the editor toolbar, so it is looked up on each call.
    set_node_visible(getTreeNode(userInterfaceCanvasLayer.get(), "ToolbarEditor"), true);
    set_node_visible(inventory_node.get(), false);
    set_node_visible(counter_Toolbar.get(), false);
    set_node_visible(current_unit_tileMap.get(), false);
    set_node_visible(reportWindow.get(), false);
    set_node_visible(mapIndicators.get(), true);
    set_node_visible(unitsDeadNode.get(), false);
    set_node_visible(screenWeather.get(), false);
    hide_joypad(this);
}

void global_var::prepareUIfor_StartGameSetupMode() {
    print_line("--> prepareUIfor_StartGameSetupMode()");
    enter_map_mode(this);
    set_node_visible(toolbar.get(), false);
    set_node_visible(counter_Toolbar.get(), false);
    // The unit tile map is shown here, while the editor hides it. The inventory, the weather and
    // the joypad are not touched and keep the state of the mode before.
    set_node_visible(current_unit_tileMap.get(), true);
    set_node_visible(reportWindow.get(), false);
    set_node_visible(mapIndicators.get(), true);
    set_node_visible(unitsDeadNode.get(), false);
}

void global_var::alertWindow(const String& message) {
    // The message is logged first, so it is not lost when the scene has no message box.
    print_line("alertWindow:" + message);
    mx::Node* box = msgBox.get();
    if (!box) return;
    set_text_of(box_label(box), message);
    set_node_visible(box, true);
}

void global_var::alertWindowTxtImage(const String& message, const Variant& texture) {
    print_line("alertWindowTxtImage:" + message);
    mx::Node* box = msgBox.get();
    if (!box) return;
    set_text_of(box_label(box), message);
    // Same order as box_label: the image the box itself keeps, then its child "TextureRect".
    // Without either the message still appears.
    mx::Node* image = nullptr;
    if (box->has_property("node_smallimage")) image = dynamic_cast<mx::Node*>(box->get("node_smallimage").to_object());
    if (!image) image = box->get_node("TextureRect");
    if (image && image->has_property("texture")) image->set("texture", texture);
    set_node_visible(box, true);
}

void global_var::alertInputWindow_YesNo(const String& message) {
    print_line("alertInputWindow_YesNo:" + message);
    mx::Node* box = msgBoxInputYesNo.get();
    if (!box) return;
    // This box is asked only for its child "Label", not for node_label. The method returns nothing
    // and does not wait, so the answer has to come by another way.
    set_text_of(box->get_node("Label"), message);
    set_node_visible(box, true);
}

void global_var::alertScreenBottomLabel(const String& message) { set_text_of(screenBottomLabel.get(), message); }

void global_var::printDebug(const String& text) {
    if (!DEBUG) return;
    print_line(text);
    // The panel's text is read, extended and written back, so it grows with each call. The line
    // break goes before each entry, the first one too, so an empty panel starts with a blank line.
    if (mx::Node* panel = panelTextBox.get()) set_text_of(panel, text_of(panel) + "\n" + text);
}

// The result is not always text: for an OBJ_SCENE label it is whatever the object's method
// returns, such as the result of getTexture, or nil. A value that is no string comes back
// untouched.
Variant global_var::format_label_string(const Variant& value) {
    if (!value.is_string()) return value;
    const String& text = value.as_string_ref();
    // Most texts hold no placeholder: they come back as they are, without copies.
    if (text.find("APPLICATION_TITLE") == String::npos && text.find("USERABSOLUTEID") == String::npos &&
        text.rfind("OBJ_SCENE", 0) != 0)
        return value;
    String s = text;
    // The keyname first: "APPLICATION_TITLE" is the start of "APPLICATION_TITLE_KEYNAME".
    s = Lib_java::replace_all(s, "APPLICATION_TITLE_KEYNAME", APPLICATION_TITLE_KEYNAME);
    s = Lib_java::replace_all(s, "APPLICATION_TITLE", APPLICATION_TITLE);
    s = Lib_java::replace_all(s, "USERABSOLUTEID", USERABSOLUTEID_HW);
    // rfind with position 0 is a starts-with test, made here on the text after the replacements.
    if (s.rfind("OBJ_SCENE", 0) != 0) return s;
    size_t at = s.find("OBJ_PATH=");
    // "OBJ_PATH=" has 9 characters. In "OBJ_SCENE OBJ_PATH=abc" it stands at index 10, so the path
    // is the text from index 19 on, "abc". The path runs to the end of the label, so a method
    // marker has to come before it.
    String path = at == String::npos ? String() : s.substr(at + 9);
    // Labels can come from data files: only a scene inside the project's resources is
    // instanced, never a user file or a path outside the resources.
    String norm = mx::Paths::normalize(path);
    Variant tmpl;
    if (!path.empty() && !mx::Paths::is_user_path(path) && mx::Paths::is_res_path(norm))
        tmpl = getClassTemplateFromShareMem(path);
    mx::Object* obj = tmpl.to_object();
    if (!obj) {
        print_line("global.var:format_label_string:getClassTemplateFromShareMem failed OBJ_PATH=" + path);
        return s;
    }
    // toStringManifest wins when both markers are present, and toString is the default.
    const char* method = s.find(".toStringManifest()") != String::npos ? "toStringManifest"
                         : s.find(".getTexture()") != String::npos     ? "getTexture"
                                                                       : "toString";
    if (obj->has_method(method)) return obj->call(method);
    // toString can fall back to the object's own to_string; a missing toStringManifest or
    // getTexture has no substitute and gives nil.
    return String(method) == "toString" ? Variant(obj->to_string()) : Variant();
}

String global_var::format_numeric_string(const Variant& value) const {
    String text = value.to_string();
    // The number 5 gives "+5", 0 gives "0" and -3 gives "-3", whose sign is already there. The
    // string "5" stays "5" because it is not a numeric value.
    if (value.is_num() && value.to_real() > 0) return "+" + text;
    return text;
}
