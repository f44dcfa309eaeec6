// The UI kit's demo scene script.
#include "scenes/Demo/UiMessagesDemo.h"

#include <cmath>

#include "engine/ui/Label.h"
#include "scenes/UI/UiWidgetSupport.h"
#include "src/global_var.h"

using mx::String;
using mx::Variant;
using namespace ui_kit;

// Shows message, question and result boxes beside live gauges, with this node acting as the
// player, map and moving object they watch. Loading unpauses the game, hands the node to the
// gauges, draws a poster and opens a welcome message. Each unpaused frame then advances a game
// clock that drives both the velocity and the date label. The question box is shared by two
// successive questions, and question_ remembers which one is being answered.
MX_REGISTER_CLASS(UiMessagesDemo)
void UiMessagesDemo::_bind(mx::ClassBinder<UiMessagesDemo>& b) {
    b.process(&UiMessagesDemo::_process);
    b.property("ownerPlayer", &UiMessagesDemo::ownerPlayer);
    b.property("map", &UiMessagesDemo::map);
    b.property("linear_velocity", &UiMessagesDemo::linear_velocity);
    b.property("cell_size", &UiMessagesDemo::cell_size);
    b.property("map_cell_size_km", &UiMessagesDemo::map_cell_size_km);
    b.property("playThisGame", &UiMessagesDemo::playThisGame);
    b.method("getMorale", &UiMessagesDemo::getMorale);
    b.method("getProduction", &UiMessagesDemo::getProduction);
    b.method("_on_Scene__on_Scene_Loaded", &UiMessagesDemo::_on_Scene__on_Scene_Loaded);
    b.method("_on_ButtonMessage_button_up", &UiMessagesDemo::_on_ButtonMessage_button_up);
    b.method("_on_ButtonQuestion_button_up", &UiMessagesDemo::_on_ButtonQuestion_button_up);
    b.method("_on_ButtonGameOver_button_up", &UiMessagesDemo::_on_ButtonGameOver_button_up);
    b.method("_on_Question__on_InputSelected", &UiMessagesDemo::_on_Question__on_InputSelected);
    b.method("_on_InputBox__on_text_entered", &UiMessagesDemo::_on_InputBox__on_text_entered);
}

void UiMessagesDemo::_on_Scene__on_Scene_Loaded() {
    global_var* g = gv();
    if (!g) return;
    g->GAME_PAUSE = false;
    ownerPlayer = Variant(this);
    map = Variant(this);
    for (const char* bar : {"Morale", "Production"}) {
        mx::Node* n = get_node(bar);
        if (!n) continue;
        // The bar gets its object before monitoring starts, so it has something to watch from the
        // outset.
        n->set("customNodeObj", Variant(this));
        call_if(n, "startMonitor");
    }
    if (mx::Node* speed = get_node("Speedometer")) speed->set("spriteObj", Variant(this));
    // A small poster drawn here: a sun over green hills under a blue sky.
    auto poster = make_texture(96, 96, [](int x, int y) {
        // Texture y grows downwards, so the ground is everything below a wavy edge between y = 62
        // and y = 78.
        double hill = 70 + 8 * std::sin(x / 12.0);
        if (y > hill) return mx::Color(0.2, 0.55, 0.25, 1);
        // A disc of radius 12 around (66, 28), compared by squared distance (144) to avoid a
        // square root. Its lowest point, y = 40, stays clear of the hills.
        if ((x - 66) * (x - 66) + (y - 28) * (y - 28) < 144) return mx::Color(1, 0.85, 0.2, 1);
        return mx::Color(0.35, 0.6, 0.95 - y / 300.0, 1);
    });
    call_if(get_node("ImageBox"), "setTexture", {Variant(std::static_pointer_cast<mx::Object>(poster))});
    g->alertWindow(WELCOME);
}

void UiMessagesDemo::_process(double delta) {
    global_var* g = gv();
    // The clock stands still during a pause, so speed and date resume where they stopped.
    if (!g || g->GAME_PAUSE) return;
    gameTimeMs += int64_t(delta * 1000);
    // The car speeds up and slows down every 8 seconds: 0 to 60 px/s (0 to about 170 km/h).
    double phase = double(gameTimeMs % 8000) / 8000.0;
    // The cosine gives a smooth cycle: 0 at the start, 60 at 4000 ms and back to 0 at 8000 ms.
    linear_velocity = mx::Vector2(30 - 30 * std::cos(2 * M_PI * phase), 0);
    int64_t minutes = gameTimeMs / 250;  // a game minute every quarter of a second
    char text[32];
    // At 400000 ms, 1600 game minutes have passed: 1600 / 1440 is 1, shown as day 2, and the time
    // is 02:40. Days count from 1.
    std::snprintf(text, sizeof text, "Day %d  %02d:%02d", int(minutes / 1440) + 1, int(minutes / 60 % 24),
                  int(minutes % 60));
    call_if(get_node("LabelDateTime"), "setLabel", {String(text)});
}

void UiMessagesDemo::_on_ButtonMessage_button_up() {
    if (global_var* g = gv()) g->alertWindow("A message box: its text is replaced by the next message.");
}

void UiMessagesDemo::_on_ButtonQuestion_button_up() {
    mx::Node* box = get_node("Question");
    if (!box) return;
    // 1 means the save question is open, 2 the overwrite question, and 0 neither.
    question_ = 1;
    box->call("setText", String("Save the game?"));
    ui_kit::set_visible(box, true);
}

// The follow-up question is shown from inside the answer handler and stays on screen.
void UiMessagesDemo::_on_Question__on_InputSelected(int index) {
    global_var* g = gv();
    mx::Node* box = get_node("Question");
    bool yes = index == prop(box, "INPUT_YES").to_int();
    if (question_ == 1 && yes) {
        // The state moves on before the box is shown again, so the next answer counts for the
        // overwrite question; returning here skips the result message and the reset.
        question_ = 2;
        box->call("setText", String("A saved game exists. Overwrite it?"));
        ui_kit::set_visible(box, true);
        return;
    }
    // Only a yes to the second question reports a save; a no at either step ends with "Nothing
    // saved." This handler only shows the message and writes no game data.
    if (g) g->alertWindow(question_ == 2 && yes ? "Game saved." : "Nothing saved.");
    question_ = 0;
}

void UiMessagesDemo::_on_ButtonGameOver_button_up() {
    global_var* g = gv();
    mx::Node* panel = g ? g->screenYouWin.get() : nullptr;
    if (!panel) return;
    // The text is set before the panel appears; without a Label the panel is still shown.
    if (auto* l = panel->get_node_as<mx::Label>("Label")) l->set_text("Demo player won the game!\nGame points: 1200");
    ui_kit::set_visible(panel, true);
}

void UiMessagesDemo::_on_InputBox__on_text_entered(const String& text) {
    if (global_var* g = gv()) g->alertWindow("Hello, " + clean_text(text) + "!");
}
