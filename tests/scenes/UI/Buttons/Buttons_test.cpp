// The buttons and small widgets headless: the generic button's click rules, the toolbar's
// pause indicator and menu guard, the labelled widgets' values, the date-time label's
// press, the fade overlay's finished event, the splash close button, and their pictures.
#include "engine/input/InputEvents.h"
#include "engine/input/Keys.h"
#include "engine/ui/Button.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/OptionButton.h"
#include "engine/ui/TextureRect.h"
#include "scenes/UI/Buttons/Button_Generic.h"
#include "scenes/UI/Buttons/CheckBox.h"
#include "scenes/UI/Buttons/ComboBox.h"
#include "scenes/UI/Buttons/ImageBox.h"
#include "scenes/UI/Buttons/InputBox.h"
#include "scenes/UI/Buttons/LabelDateTime.h"
#include "scenes/UI/Buttons/UI_Buttons_Toolbar.h"
#include "scenes/UI/Buttons/fade_in.h"
#include "scenes/UI/UiWidgetSupport.h"
#include "tests/scenes/UI/WidgetFixture.h"

namespace ui_test {

// A game session that only says whether a game has started.
class InitedSession : public mx::Node {
    MX_CLASS(InitedSession, mx::Node)
public:
    // False at first, so the toolbar test begins in the state before the first game.
    bool gameInited = false;
};
MX_REGISTER_CLASS(InitedSession)
void InitedSession::_bind(mx::ClassBinder<InitedSession>& b) { b.property("gameInited", &InitedSession::gameInited); }

// A node with its own show step, as the scrolling message boxes have.
class ShowCounter : public mx::Control {
    MX_CLASS(ShowCounter, mx::Control)
public:
    int shows = 0;
    // Bound under the name "show", so a call by that name lands here. It must set the visibility
    // itself as well as count, because the test checks both.
    void show_step() {
        ++shows;
        set_visible(true);
    }
};
MX_REGISTER_CLASS(ShowCounter)
void ShowCounter::_bind(mx::ClassBinder<ShowCounter>& b) { b.method("show", &ShowCounter::show_step); }

namespace {

using mx::Rect2;
using mx::Vector2;

class ButtonsTest : public WidgetTest {
protected:
    // Makes a bare named control, hidden on request, to serve as parent or target of the button
    // under test.
    mx::Control* panel(mx::Node* parent, const mx::String& name, bool visible = true) {
        auto* c = add<mx::Control>(parent, name);
        c->set_visible(visible);
        return c;
    }
};

// Runs one real click per table row and compares the target, the parent, both guards and the
// requested scene afterwards.
TEST_F(ButtonsTest, GenericButtonClickRules) {
    auto* fade = load<fade_in>("scenes/UI/Buttons/fade_in");
    // The row with a scene starts the fade through this pointer, so it must be set before the
    // first click.
    gv_->effectFadeIn = fade;
    // The fields up to hideParent are set on the button; those after it are the state expected
    // once it was clicked.
    struct Case {
        const char* name;
        const char* scene;     // onClickGoToScene, "" for none
        const char* nodePath;  // onClickShowNode
        bool modal, zoom, hideParent;
        bool nodeShown, parentHidden, modalAfter, zoomAfter;
        const char* sceneAfter;
    };
    // In the first row everything is asked for, yet the scene takes precedence: the target stays
    // hidden and both guards stay false, while the parent is still hidden. The fourth row shows
    // that a missing node also leaves the guards alone but does not stop the parent from being
    // hidden.
    const Case cases[] = {
        {"scene wins over node", "scenes/Other", "Target", true, true, true, false, true, false, false, "scenes/Other"},
        {"node shown, guards set", "", "Target", true, true, false, true, false, true, true, ""},
        {"node shown, no guards", "", "Target", false, false, true, true, true, false, false, ""},
        {"node found nowhere", "", "Nowhere", true, true, true, false, true, false, false, ""},
        {"nothing set", "", "", true, false, false, false, false, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed for every row: the first leaves a scene path behind and the second leaves both
        // guards on.
        gv_->uxModalMode = gv_->uxDisableZoom = false;
        gv_->scene_path_to_load = "";
        auto* holder = panel(root(), "Holder");
        auto* target = panel(holder, "Target", false);
        auto* button = load<Button_Generic>("scenes/UI/Buttons/Button_Generic", holder);
        button->set_position(Vector2(100, 100));
        // An empty entry leaves the button's own default in place instead of assigning an empty
        // string.
        if (*c.scene) button->onClickGoToScene = mx::String(c.scene);
        button->onClickShowNode = c.nodePath;
        button->onClickSetModal = c.modal;
        button->onClickDisableZoom = c.zoom;
        button->onClickHideParent = c.hideParent;
        click(centre(button));
        EXPECT_EQ(target->is_visible(), c.nodeShown);
        EXPECT_EQ(!holder->is_visible(), c.parentHidden);
        EXPECT_EQ(gv_->uxModalMode, c.modalAfter);
        EXPECT_EQ(gv_->uxDisableZoom, c.zoomAfter);
        EXPECT_EQ(gv_->scene_path_to_load, c.sceneAfter);
        // Each row puts its button at the same spot, so the old holder has to go before the next
        // click. Detaching it does not free it, hence the separate call.
        root()->remove_child(holder);
        holder->free();
    }
    EXPECT_TRUE(fade->is_visible());  // the scene case started the fade
}

// Boxes are added from the outside in, and each new one must win over those further from the
// button. The order matters: with the innermost first, the later lookups would prove nothing.
TEST_F(ButtonsTest, GenericButtonFindsItsNodeNearFirstAndCallsItsShow) {
    auto* scene = panel(root(), "Scene");
    gv_->current_scene = scene;
    auto* outer = panel(scene, "Outer");
    auto* inner = panel(outer, "Inner");
    auto* button = load<Button_Generic>("scenes/UI/Buttons/Button_Generic", inner);
    auto* inScene = panel(scene, "Box");
    button->onClickShowNode = "Box";
    // Neither Inner nor Outer has a Box yet, so the search gets as far as the scene.
    EXPECT_EQ(button->findOnClickNode(), inScene);
    auto* inOuter = panel(outer, "Box");
    EXPECT_EQ(button->findOnClickNode(), inOuter);
    auto* inInner = add<ShowCounter>(inner, "Box");
    // Hidden first, so that being visible after the press is the work of its show step.
    inInner->set_visible(false);
    EXPECT_EQ(button->findOnClickNode(), inInner);
    // Calls the handler directly, so no input or layout is involved; the single count shows that
    // the node's own "show" ran once.
    button->_on_TextureButton_button_up();
    EXPECT_EQ(inInner->shows, 1);
    EXPECT_TRUE(inInner->is_visible());
    button->onClickShowNode = "Missing/Path";
    EXPECT_EQ(button->findOnClickNode(), nullptr);

    // Caption and picture setters ignore an empty value.
    button->setLabel("Play");
    // If the empty string were taken, the caption would be lost and the next line would not read
    // Play.
    button->setLabel("");
    EXPECT_EQ(button->getLabel(), "Play");
    EXPECT_TRUE(button->getTexture().is_nil());
    // Without a picture the caption spans the button; with one it goes back beside it.
    auto* caption = button->get_node_as<mx::Control>("Label");
    EXPECT_EQ(caption->get_position().x, 4);
    auto tex = ui_kit::solid_texture(4, 4, mx::Color(1, 0, 0, 1));
    // Set by property name, which needs the texture wrapped as a plain object in a variant.
    button->set("texture", mx::Variant(std::static_pointer_cast<mx::Object>(tex)));
    EXPECT_EQ(button->getTexture().to_object(), tex.get());
    // The caption moves from x 4 to x 42, which leaves room for the picture on its left.
    EXPECT_EQ(caption->get_position(), Vector2(42, 12));
    EXPECT_EQ(caption->get_size(), Vector2(112, 20));
}

// First the indicator is checked against the pause flag, then the menu button against its two
// guards, a game that has not started and an open modal window.
TEST_F(ButtonsTest, ToolbarFollowsPauseAndMenuWaitsForTheFirstGame) {
    auto* session = add<InitedSession>(root(), "GameSession");
    gv_->gameSession = session;
    auto* menu = panel(root(), "ScreenMainMenu", false);
    gv_->mainMenu = menu;
    auto* bar = load<UI_Buttons_Toolbar>("scenes/UI/Buttons/UI_Buttons_Toolbar");
    auto* pause = bar->get_node_as<mx::Control>("PauseButton");
    gv_->GAME_PAUSE = true;
    // The flag was changed from outside; the toolbar picks it up when a frame is processed.
    frames(1);
    EXPECT_TRUE(pause->is_visible());
    click(centre(pause));  // resumes; the indicator goes on the next frame
    EXPECT_FALSE(gv_->GAME_PAUSE);
    frames(1);
    EXPECT_FALSE(pause->is_visible());

    mx::Node* menuButton = bar->get_node("Button_Menu");
    click(centre(menuButton));
    EXPECT_FALSE(menu->is_visible());  // no game yet
    // A refused click must not pause the game either.
    EXPECT_FALSE(gv_->GAME_PAUSE);
    session->gameInited = true;
    // Turned on together with gameInited, so the second click can be refused only because of the
    // modal window.
    gv_->uxModalMode = true;
    click(centre(menuButton));
    EXPECT_FALSE(menu->is_visible());  // a modal window is up
    gv_->uxModalMode = false;
    click(centre(menuButton));
    EXPECT_TRUE(menu->is_visible());
    EXPECT_TRUE(gv_->GAME_PAUSE);
    // Opening the menu paused the game, and the indicator follows one frame later.
    frames(1);
    EXPECT_TRUE(pause->is_visible());
}

TEST_F(ButtonsTest, LabelledWidgetsKeepTheirValuesInTheirChildren) {
    auto* check = load<CheckBox>("scenes/UI/Buttons/CheckBox");
    check->set_position(Vector2(10, 10));
    // The registered name differs from the C++ type name, so lookups by class name must use this
    // one.
    EXPECT_EQ(check->get_class(), "CheckBox_Labelled");
    check->set("label", "Sound");
    check->set("description", "Music on");
    // An empty caption and a nil value are ignored, so Sound is still there below.
    check->setLabel("");
    check->setValue(mx::Variant());
    EXPECT_EQ(check->getLabel(), "Sound");
    EXPECT_EQ(check->getDescription(), "Music on");
    EXPECT_FALSE(check->getValue());
    // Collects what both clicks print; it is read once at the end, so both lines are in one
    // string.
    Capture out;
    click(centre(check->get_node("CheckBox")));
    EXPECT_TRUE(check->get("value").to_bool());
    // The second click turns the box off again, which accounts for the False line after the True
    // one.
    click(centre(check->get_node("CheckBox")));
    std::string printed = out.take();
    EXPECT_NE(printed.find("CheckBox:_on_CheckBox_button_up:True\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("CheckBox:_on_CheckBox_button_up:False\n"), std::string::npos) << printed;

    auto* combo = load<ComboBox>("scenes/UI/Buttons/ComboBox");
    auto* options = combo->get_node_as<mx::OptionButton>("OptionButton");
    // Stops the test here if the count differs, because the lines below read items 0 and 3.
    ASSERT_EQ(options->get_item_count(), 4);
    EXPECT_EQ(options->get_item_text(0), "We shall go this way");
    EXPECT_EQ(options->get_item_text(3), "I think we're lost");
    EXPECT_EQ(options->get_selected(), 0);
    Capture out2;
    // Raises the signal by hand with index 2, so the handler is tested without opening the
    // drop-down.
    options->emit_signal("item_selected", 2);
    EXPECT_EQ(out2.take(), "OptionButton:_on_OptionButton_item_selected:which way shall we go?\n");

    auto* image = load<ImageBox>("scenes/UI/Buttons/ImageBox");
    // The byte FF can never occur in UTF-8, so it comes back as the replacement character U+FFFD,
    // which is EF BF BD. In both literals the letter s ends the hex escape; a letter from a to f
    // there would be read as part of it.
    image->setLabel(mx::String("Po\xFFster"));
    EXPECT_EQ(image->getLabel(), "Po\xEF\xBF\xBDster");

    // Children absent: getters give "" (and true for editability), setters do nothing.
    auto* bare = add<InputBox>(root(), "Bare");
    bare->setText("x");
    EXPECT_EQ(bare->getText(), "");
    EXPECT_EQ(bare->getLabel(), "");
    EXPECT_TRUE(bare->getEditable());
    auto* bareCheck = add<CheckBox>(root(), "BareCheck");
    bareCheck->setValue(true);
    // The value lives in the child, so with no child there is nowhere to keep the true just set.
    EXPECT_FALSE(bareCheck->getValue());
    EXPECT_EQ(bareCheck->getDescription(), "");
}

TEST_F(ButtonsTest, InputBoxRaisesTheEnteredTextAndTakesFocus) {
    auto* box = load<InputBox>("scenes/UI/Buttons/InputBox");
    box->setLabel("Name");
    box->setText("Marcus");
    box->setEditable(false);
    EXPECT_FALSE(box->get("editable").to_bool());
    box->setEditable(true);
    std::vector<mx::String> entered;
    // The signal carries the text as its first argument.
    box->connect_fn("_on_text_entered", nullptr, [&](const mx::Array& a) { entered.push_back(a[0].to_string()); });
    auto* line = box->get_node_as<mx::LineEdit>("LineEdit");
    EXPECT_FALSE(line->has_focus());
    // Key events go to the control with focus, so this has to come before Enter is sent.
    box->setFocus();
    EXPECT_TRUE(line->has_focus());
    mx::Input::get_singleton()->parse_input_event(mx::InputEventKey::make(mx::KEY_ENTER, true));
    // Press and release arrive as two events, yet the text must be raised only once.
    mx::Input::get_singleton()->parse_input_event(mx::InputEventKey::make(mx::KEY_ENTER, false));
    frames(1);
    EXPECT_EQ(entered, (std::vector<mx::String>{"Marcus"}));
}

// Separates press from release to show which of them acts: the press toggles the pause and raises
// _on_Click, and the release does neither.
TEST_F(ButtonsTest, DateTimeLabelTogglesPauseOnThePress) {
    auto* label = load<LabelDateTime>("scenes/UI/Buttons/LabelDateTime");
    label->set_position(Vector2(20, 20));
    label->setLabel("12 March 1805");
    int clicks = 0;
    label->connect_fn("_on_Click", nullptr, [&](const mx::Array& a) {
        // The label passes itself along, so one handler could serve several labels.
        EXPECT_EQ(a[0].to_object(), label);
        ++clicks;
    });
    gv_->GAME_PAUSE = false;
    press(centre(label));
    EXPECT_TRUE(gv_->GAME_PAUSE);  // on the press, before any release
    EXPECT_EQ(clicks, 1);
    release(centre(label));
    EXPECT_TRUE(gv_->GAME_PAUSE);
    // A full click holds one more press, which takes the pause from true back to false and the
    // count from 1 to 2.
    click(centre(label));
    EXPECT_FALSE(gv_->GAME_PAUSE);  // twice restores the state it had
    EXPECT_EQ(clicks, 2);
    label->set("font_size", 22);
    EXPECT_EQ(label->get("font_size").to_int(), 22);
    EXPECT_EQ(label->get_node_as<mx::Label>("Label")->get_font_size(), 22);
    // Without its Label child the widget still has to remember the font size itself.
    auto* bare = add<LabelDateTime>(root(), "Bare");
    bare->set_font_size(18);
    EXPECT_EQ(bare->get_font_size(), 18);
}

// Samples the fade at 200, 600 and 1600 ms: not finished, finished once, and still only once.
TEST_F(ButtonsTest, FadeOverlayRaisesFinishedOnceAndCoversTheScreen) {
    auto* backdrop = add<mx::ColorRect>(root(), "Backdrop");
    backdrop->set_size(Vector2(W, H));
    // White behind the overlay, so the brightness of a pixel shows how far the fade has come.
    backdrop->set_frame_color(mx::Color(1, 1, 1, 1));
    auto* fade = load<fade_in>("scenes/UI/Buttons/fade_in");
    int finished = 0;
    fade->connect_fn("fade_finished", nullptr, [&](const mx::Array&) { ++finished; });
    fade->show();
    // Called by name, after the overlay has been made visible.
    fade->call("fade_in");
    run_ms(200);
    EXPECT_EQ(finished, 0);
    render();
    // The bounds are wide on purpose for the check: a fade from white to black passes through them
    // midway, and small timing differences do not matter.
    EXPECT_GT(px(200, 150).r, 0.3);  // half way: grey
    EXPECT_LT(px(200, 150).r, 0.8);
    run_ms(400);
    EXPECT_EQ(finished, 1);
    // A full second more, to catch an overlay that would raise the event again on later frames.
    run_ms(1000);
    EXPECT_EQ(finished, 1);
    render();
    // The whole screen is black.
    EXPECT_EQ(count_drawn(Rect2(0, 0, W, H)), 0);
    EXPECT_EQ(fade->get_size(), Vector2(W, H));
}

TEST_F(ButtonsTest, SplashCloseButtonHidesTheSplashImage) {
    auto* splash = add<mx::TextureRect>(ui_layer(), "SplashScreen");
    splash->set_size(Vector2(200, 150));
    // The button is loaded as a child of the image, which is what it hides when clicked.
    auto* close = load<mx::Control>("scenes/UI/Buttons/SplashScreenButtons", splash);
    close->set_position(Vector2(160, 0));
    render();
    // The drawn cross: a red plate with white strokes inside the button's square.
    EXPECT_GT(count_near(Rect2(160, 0, 32, 32), mx::Color(0.75, 0.12, 0.12)), 200);
    // The strokes are thin, so far fewer white pixels are asked for than red ones.
    EXPECT_GT(count_near(Rect2(160, 0, 32, 32), mx::Color(1, 1, 1)), 20);
    // The band runs from y 40 to y 300, below the 32-pixel button. The image itself has no texture
    // here and so draws nothing.
    EXPECT_EQ(count_drawn(Rect2(0, 40, 400, 260)), 0);
    click(centre(close));
    EXPECT_FALSE(splash->is_visible());
}

// Draws one widget at a time and looks both for ink inside the caption's rectangle and for stray
// pixels around the widget.
TEST_F(ButtonsTest, LabelledWidgetsDrawTheirCaptionInsideThemselves) {
    struct Case {
        const char* scene;
        const char* caption;  // the child holding the caption
    };
    const Case cases[] = {{"scenes/UI/Buttons/CheckBox", "Label"},
                          {"scenes/UI/Buttons/ComboBox", "Label"},
                          {"scenes/UI/Buttons/ImageBox", "Label"},
                          {"scenes/UI/Buttons/InputBox", "Label"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        auto* w = load<mx::Control>(c.scene);
        w->set_position(Vector2(60, 90));
        // Called by name because the widgets are held here as plain controls, which lets one loop
        // serve all the cases.
        w->call("setLabel", mx::String("Caption"));
        render();
        Rect2 wr = w->get_global_rect();
        Rect2 lr = w->get_node_as<mx::Control>(c.caption)->get_global_rect();
        // Counts light pixels only, with red and green both above 0.6, so a dark background in the
        // caption's area does not pass for text.
        int ink = 0;
        for (int y = int(lr.position.y); y < int(lr.end().y); ++y)
            for (int x = int(lr.position.x); x < int(lr.end().x); ++x)
                if (px(x, y).r > 0.6 && px(x, y).g > 0.6) ++ink;
        EXPECT_GT(ink, 15);
        // Nothing outside the widget's rectangle.
        EXPECT_EQ(count_drawn(Rect2(0, 0, W, wr.position.y)), 0);
        // Together with the strip above the widget, these cover what lies below, to the right and
        // to the left of it.
        EXPECT_EQ(count_drawn(Rect2(0, wr.end().y, W, H - wr.end().y)), 0);
        EXPECT_EQ(count_drawn(Rect2(wr.end().x, 0, W - wr.end().x, H)), 0);
        EXPECT_EQ(count_drawn(Rect2(0, 0, wr.position.x, H)), 0);
        // The next widget must be drawn alone, or this one would count as a stray.
        root()->remove_child(w);
        w->free();
    }
}

TEST_F(ButtonsTest, ButtonAndLabelDrawInsideTheirRectangles) {
    auto* button = load<Button_Generic>("scenes/UI/Buttons/Button_Generic");
    button->set_position(Vector2(40, 200));
    button->setLabel("Start");
    auto* label = load<LabelDateTime>("scenes/UI/Buttons/LabelDateTime");
    label->set_position(Vector2(200, 30));
    label->setLabel("Turn 12");
    render();
    // The plate is sampled from 4 pixels inside the corner over 30 by 10 pixels, and more than 250
    // of those 300 must have its colour.
    Rect2 br = button->get_global_rect();
    // The plate fills the button; the caption is light ink inside the label's area.
    EXPECT_GT(count_near(Rect2(br.position + Vector2(4, 4), Vector2(30, 10)), mx::Color(0.18, 0.32, 0.58)), 250);
    mx::Rect2 lr = button->get_node_as<mx::Control>("Label")->get_global_rect();
    // Light ink stands out from the blue plate by its red and green, which are only 0.18 and 0.32
    // in the plate.
    int ink = 0;
    for (int y = int(lr.position.y); y < int(lr.end().y); ++y)
        for (int x = int(lr.position.x); x < int(lr.end().x); ++x)
            if (px(x, y).r > 0.7 && px(x, y).g > 0.7) ++ink;
    EXPECT_GT(ink, 15);
    mx::Rect2 tr = label->get_node_as<mx::Control>("Label")->get_global_rect();
    EXPECT_GT(count_drawn(tr), 15);
    // Nothing outside the two widgets.
    EXPECT_EQ(count_drawn(Rect2(0, 0, 400, 28)), 0);
    // The three empty bands leave y 28 to 60 for the label placed at 30, and y 198 to 246 for the
    // button placed at 200. Moving either widget means moving the bands too.
    EXPECT_EQ(count_drawn(Rect2(0, 60, 400, 138)), 0);
    EXPECT_EQ(count_drawn(Rect2(0, 246, 400, 54)), 0);
}

}  // namespace
}  // namespace ui_test
