// The in-game toolbar's menu and pause buttons.
#include "scenes/UI/Buttons/UI_Buttons_Toolbar.h"

#include "scenes/UI/UiWidgetSupport.h"
#include "src/global_var.h"

using namespace ui_kit;

// Mirrors the shared GAME_PAUSE flag onto the pause button each frame, and lets the two buttons
// open the main menu or end the pause.
MX_REGISTER_CLASS(UI_Buttons_Toolbar)
void UI_Buttons_Toolbar::_bind(mx::ClassBinder<UI_Buttons_Toolbar>& b) {
    b.process(&UI_Buttons_Toolbar::_process);
    b.method("_on_Button_Menu_button_up", &UI_Buttons_Toolbar::_on_Button_Menu_button_up);
    b.method("_on_PauseButton_button_up", &UI_Buttons_Toolbar::_on_PauseButton_button_up);
}

void UI_Buttons_Toolbar::_process(double) {
    global_var* g = gv();
    mx::Node* pause = get_node("PauseButton");
    // Compared first, so the node is touched only when the state changes.
    if (g && pause && ui_kit::is_visible(pause) != g->GAME_PAUSE) ui_kit::set_visible(pause, g->GAME_PAUSE);
}

void UI_Buttons_Toolbar::_on_Button_Menu_button_up() {
    global_var* g = gv();
    if (!g || g->uxModalMode) return;
    // The menu stays closed until the session reports itself initialised.
    if (!prop(g->gameSession.get(), "gameInited").to_bool()) return;
    // Prepares the interface for the pause before the menu appears.
    g->prepareUIfor_GamePause();
    ui_kit::set_visible(g->mainMenu.get(), true);
}

void UI_Buttons_Toolbar::_on_PauseButton_button_up() {
    if (global_var* g = gv()) g->GAME_PAUSE = false;
}
