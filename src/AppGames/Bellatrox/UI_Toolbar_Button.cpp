// The in-battle toolbar; see UI_Toolbar_Button.h.
#include "src/AppGames/Bellatrox/UI_Toolbar_Button.h"

#include "src/AuthenticatedUser.h"
#include "src/AppGames/Bellatrox/WarGameSession.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/Player.h"
#include "src/NodeVisibility.h"
#include "src/global_var.h"

using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;

// Turns toolbar presses into changes of the shared battle state held by global_var: the session,
// the map, the camera and the display flags. Each handler fetches those objects afresh and returns
// quietly when one it needs is absent. The auto-zoom button just flips a flag; _process notices
// the difference and brings the icon and the pinch detector into line. Play and the map-view
// button also refuse to act while a modal window is open or before the session is initialised.
MX_REGISTER_CLASS(UI_Toolbar_Button)

void UI_Toolbar_Button::_bind(mx::ClassBinder<UI_Toolbar_Button>& b) {
#define M(name) b.method(#name, &UI_Toolbar_Button::name)
    b.property("sceneToLoad_Settings", &UI_Toolbar_Button::sceneToLoad_Settings);
    M(_on_Button_Play_button_up); M(_on_Button_MapView_button_up); M(_on_Button_Camera_button_up);
    M(_on_Button_Settings_button_up); M(_on_Button_Menu_button_up); M(_on_LabelDateTime__on_Click); M(setMapView);
#undef M
    b.signal("_on_Input_Action", {"type", "targetType", "targetRef"});
    b.ready(&UI_Toolbar_Button::_ready);
    b.process(&UI_Toolbar_Button::_process);
}

namespace {

// Null both when there is no global_var and when the current session is of another type, so
// callers need a single check.
WarGameSession* session_of(global_var* g) { return g ? dynamic_cast<WarGameSession*>(g->gameSession.get()) : nullptr; }

void show_node(Node* n, bool on) {
    if (n) set_node_visible(n, on);
}

}  // namespace

void UI_Toolbar_Button::_ready() {
    if (global_var* g = get_global_var()) {
        gameSession = g->gameSession.get();
        iconDisabled = get_node("VBoxContainer/Button_Camera/IconDisabled");
        show_node(iconDisabled.get(), !g->VIDEO_AUTOZOOM);
    }
}

void UI_Toolbar_Button::_process(double) {
    global_var* g = get_global_var();
    Node* icon = iconDisabled.get();
    // The icon means "auto-zoom off", so the two are in step when they differ. With auto-zoom on
    // and the icon still visible both are true, and the code below runs once; the next frame
    // returns here.
    if (!g || !icon || is_node_visible(icon) != g->VIDEO_AUTOZOOM) return;
    show_node(icon, !g->VIDEO_AUTOZOOM);
    if (Node* pinch = g->pinchDetector.get(); pinch && pinch->has_property("disabled"))
        pinch->set("disabled", g->VIDEO_AUTOZOOM);
}

// The arguments must keep the order declared for the signal in _bind: type, targetType, targetRef.
void UI_Toolbar_Button::raise(const String& ref) {
    emit_signal("_on_Input_Action", global_var::INPUT_ACTION_TYPE_TOUCH, global_var::INPUT_ACTION_TYPETARGET_UI, ref);
}

void UI_Toolbar_Button::_on_Button_Play_button_up() {
    global_var* g = get_global_var();
    WarGameSession* s = session_of(g);
    if (!g || !s || g->uxModalMode || !s->gameInited) return;
    Node* cam = g->current_camera.get();
    if (g->VIDEO_AUTOZOOM && cam && !g->realtimeMode && !s->mixedMode) cam->call("zoomTo", Vector2(2, 2));
    if (Node* ui = g->userInterface.get())
        if (Node* order = ui->get_node("UserInterfaceCanvasLayer/GameStartOrderOfBattle"); order && is_node_visible(order)) {
            // Closing the order of battle ends the setup mode, and the same press then goes on to
            // play the turn.
            g->startGameSetupMode = false;
            show_node(order, false);
        }
    // Nothing is advanced while a computer player is on turn; the interface update and the signal
    // below still happen.
    if (Player* p = s->getCurrentPlayer(); p && !p->getCpu()) {
        g->GAME_PAUSE = false;
        if (g->netGameMode && g->networkMultiplayer.get()) {
            // In a network game the turn may be ended only by the user whose game name equals the
            // current player's name; others just get the notice.
            AuthenticatedUser* user = g->authenticatedUser;
            if (user && mx::str(user->userGamePlayerName) == p->get_name()) s->execPlayNextTurn();
            else g->alertWindow("Waiting for other network player actions");
        } else {
            s->execPlayNextTurn();
        }
    }
    if (g->tutorialMode) show_node(g->tutorial_node.get(), true);
    s->updateUI();
    raise("Button_Play");
}

void UI_Toolbar_Button::setMapView(const String& view) {
    global_var* g = get_global_var();
    auto* m = g ? dynamic_cast<WarMap*>(g->map.get()) : nullptr;
    if (!m) return;
    const bool normal = view == "normal", tactical = view == "tactical";
    // The two flags encode three views: normal is false/false, App6A true/false, tactical
    // true/true. A name other than "normal" or "tactical" gives the App6A result.
    m->view_App6A_mode = !normal;
    m->view_Tactical_mode = tactical;
    show_node(g->mapGrid.get(), true);
    show_node(g->mapIndicators.get(), tactical);
    show_node(g->bulletsNodeContainer.get(), normal);
    show_node(g->unitsDeadNode.get(), normal);
    show_node(g->screenWeather.get(), normal && g->GRFX_USE_EFFECTS);
    show_node(m->get_node("MapTacticalModel"), tactical);
    m->update();
}

void UI_Toolbar_Button::_on_Button_MapView_button_up() {
    global_var* g = get_global_var();
    WarGameSession* s = session_of(g);
    auto* m = g ? dynamic_cast<WarMap*>(g->map.get()) : nullptr;
    if (!g || !s || !m || g->uxModalMode || !s->gameInited) return;
    Node* cam = g->current_camera.get();
    if (!cam) return;
    if (g->GRFX_USE_EFFECTS) show_node(g->screenWeather.get(), true);
    const double tz = cam->get("target_zoom").to_vector2().x;
    // A press at another target zoom only zooms: from 1 it asks for 2 and returns, leaving the
    // view as it was. Once the target is 2, presses go normal, App6A, tactical, normal.
    if (tz != 2) {
        cam->call("zoomTo", Vector2(2, 2));
        return;
    }
    // Tactical has to be tested first, because view_App6A_mode is set in that view too; the other
    // way round the cycle would never get back to normal.
    if (m->view_Tactical_mode) {
        setMapView("normal");
        if (Node* ui = g->userInterface.get(); ui && ui->has_method("showScenarioDescription"))
            ui->call("showScenarioDescription");
    } else if (m->view_App6A_mode) {
        setMapView("tactical");
    } else {
        setMapView("App6A");
    }
}

void UI_Toolbar_Button::_on_Button_Camera_button_up() {
    if (global_var* g = get_global_var()) g->VIDEO_AUTOZOOM = !g->VIDEO_AUTOZOOM;
}

void UI_Toolbar_Button::_on_Button_Settings_button_up() {
    if (global_var* g = get_global_var()) g->goto_scene_fadeIn(sceneToLoad_Settings);
}

void UI_Toolbar_Button::_on_Button_Menu_button_up() {
    if (global_var* g = get_global_var()) g->goback_scene_deferred(false);
}
