// The card table played through the input queue: real pointer touches turn the cards over, and
// cards moved onto the deck or the discard area are named in the trace unless disabled.
#include <gtest/gtest.h>

#include <memory>

#include "engine/canvas/CanvasItem.h"
#include "engine/canvas/Viewport.h"
#include "engine/input/Input.h"
#include "engine/io/ProjectSettings.h"
#include "engine/scene/SceneTree.h"
#include "src/global_var.h"
#include "tests/support/GameTree.h"

namespace {

// Loads the card table scene into a tree of its own for each test, acts on one card at a time and
// then checks either which drawing the card shows or what the frames printed. Touches go through
// the shared input singleton and take effect only when the tree steps frames, so the helpers queue
// or set something first and step afterwards. The viewport and the input outlive a test, so they
// are reset before the scene is built, and the input is released again at the end.
class CardGameTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(mx::ProjectSettings::get_singleton().load(), mx::OK);
        mx::ProjectSettings::get_singleton().register_input_actions();
        mx::Viewport* vp = mx::Viewport::get_singleton();
        vp->set_size(mx::Vector2(1024, 600));
        vp->set_canvas_transform(mx::Transform2D());
        mx::Input::get_singleton()->release_all();
        gv = mx::test::add_global_var(*tree);
        // Both flags are set before the scene is added, so its nodes already find them off while
        // they load.
        gv->VIDEO_AUTOZOOM = false;
        gv->AUDIO_EVENTS = false;
        // The text of the load and of the first three frames is captured and thrown away. This
        // capture has to end before moveTo opens its own, because googletest allows one stdout
        // capture at a time.
        testing::internal::CaptureStdout();
        scene = mx::test::add_scene(*tree, "scenes/AppGames/Examples/CardGame");
        ASSERT_NE(scene, nullptr);
        tree->step_frames(3);
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override { mx::Input::get_singleton()->release_all(); }

    mx::Node* card(const char* name) const { return scene->get_node(mx::String("World/Objects/") + name); }
    // A node that is no CanvasItem gives a null cast and counts as not shown, so a wrong drawing
    // ends up in side as "both or none" or as the other side.
    static bool shown(mx::Node* card, const char* drawing) {
        auto* ci = dynamic_cast<mx::CanvasItem*>(card->get_node(drawing));
        return ci && ci->is_visible();
    }
    // "face" or "back", or what is wrong with the card.
    static mx::String side(mx::Node* card) {
        const bool face = shown(card, "AnimatedSpriteSheet"), back = shown(card, "AnimatedSpriteSheet2");
        return face && !back ? "face" : back && !face ? "back" : "both or none";
    }
    // The card's position is in world coordinates while the pointer works in screen coordinates,
    // so the layer's canvas transform converts it. With a canvas shifted by (100, 50), a card at
    // (200, 100) is touched at (300, 150). Press and release are both given before a frame runs,
    // and the two frames afterwards let the scene react.
    void tap(mx::Node* card) {
        mx::Node* layer = scene->get_node("World/Position2D");
        const mx::Vector2 s =
            dynamic_cast<mx::CanvasItem*>(layer)->get_canvas_transform().xform(card->get("position").to_vector2());
        mx::Input* in = mx::Input::get_singleton();
        in->move_mouse(s);
        in->press_mouse_button(mx::BUTTON_LEFT, s);
        in->release_mouse_button(mx::BUTTON_LEFT, s);
        tree->step_frames(2);
    }
    // What the frames printed while the card stood at `at`.
    mx::String moveTo(mx::Node* card, mx::Vector2 at) {
        testing::internal::CaptureStdout();
        card->set("position", at);
        tree->step_frames(4);
        return testing::internal::GetCapturedStdout();
    }

    // The tree holds the scene, and gv and scene are plain pointers into it, usable only while it
    // lives.
    std::unique_ptr<mx::SceneTree> tree = std::make_unique<mx::SceneTree>();
    global_var* gv = nullptr;
    mx::Node* scene = nullptr;
};

TEST_F(CardGameTest, ATouchTurnsTheCardOverAndASecondTouchShowsItsFirstSideAgain) {
    ASSERT_FALSE(gv->GAME_PAUSE) << "the table starts the game by itself";
    mx::Node* c1 = card("Card1");
    mx::Node* c2 = card("Card2");
    ASSERT_EQ(side(c1), "back");
    ASSERT_EQ(side(c2), "face");
    tap(c1);
    EXPECT_EQ(side(c1), "face") << "one touch turns the card once";
    EXPECT_EQ(side(c2), "face") << "the other cards stay";
    tap(c1);
    EXPECT_EQ(side(c1), "back");
    tap(c2);
    EXPECT_EQ(side(c2), "back");
    tap(c2);
    EXPECT_EQ(side(c2), "face");
    // Other announcements leave the cards alone.
    scene->get_node("World/Position2D")
        ->emit_signal("_on_Input_Action", global_var::INPUT_ACTION_TYPE_TOUCH2, global_var::INPUT_ACTION_TYPETARGET_OBJECT,
                      mx::Variant(c2));
    // No frame is stepped after the signal, so this sees what the handlers did during the emission
    // itself.
    EXPECT_EQ(side(c2), "face");
}

TEST_F(CardGameTest, TheDeckAndTheDiscardAreaNameTheCardsThatEnterUnlessDisabled) {
    const mx::Vector2 deck = scene->get_node("World/CardDeck")->get("position").to_vector2();
    const mx::Vector2 trash = scene->get_node("World/CardTrash")->get("position").to_vector2();
    EXPECT_NE(moveTo(card("Card3"), deck).find("CardDeck entered by Card3"), std::string::npos);
    EXPECT_NE(moveTo(card("Card2"), trash).find("CardTrash entered by Card2"), std::string::npos);
    // The discard area has just named Card2, so silence for Card1 at the same spot comes from the
    // flag and not from an area that reports nothing.
    card("Card1")->set("disabled", true);
    EXPECT_EQ(moveTo(card("Card1"), trash).find("entered by Card1"), std::string::npos);
    EXPECT_EQ(side(card("Card3")), "back") << "entering an area turns nothing";
}

}  // namespace
