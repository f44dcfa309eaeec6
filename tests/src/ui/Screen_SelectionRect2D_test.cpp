// Box selection under a moved and zoomed camera: the box is taken in world coordinates
// whichever way it is dragged, marks what it holds, and the next press sends the marked
// colliders to the pressed point.
#include "src/ui/Screen_SelectionRect2D.h"

#include "scenes/Cameras/Scene_Camera.h"
#include "tests/src/ui/PointerFixture.h"

using mx::Variant;
using mx::Vector2;

namespace {

// Drives a selection box with simulated mouse input: points are chosen in world coordinates and
// pass through to_screen just before they are sent. SetUp places the box under World and shifts
// the camera, so a screen position and its world position differ. drag_box plays a whole drag,
// while a test that has to look at the box in mid-drag sends the steps itself. Results are read
// from the box and, in the first test, from metadata on the actors.
struct SelectionRectTest : pointer_test::PointerTest {
    void SetUp() override {
        PointerTest::SetUp();
        box = new Screen_SelectionRect2D();
        box->set_name("SelectionRect2D");
        scene->get_node("World")->add_child(box);
        cam = dynamic_cast<Scene_Camera*>(gv->current_camera.get());
        cam->set_position(Vector2(200, 100));
        cam->set_zoom(Vector2(0.5, 0.5));
        cam->target_zoom = Vector2(0.5, 0.5);
        frames(1);
    }
    // A press at one world point and a release at another, with motion between.
    void drag_box(Vector2 from, Vector2 to) {
        mx::Input* in = mx::Input::get_singleton();
        in->move_mouse(to_screen(from));
        in->press_mouse_button(mx::BUTTON_LEFT, to_screen(from));
        // A frame runs after each step, so press, motion and release arrive in separate frames.
        frames(1);
        in->move_mouse(to_screen(to));
        frames(1);
        in->release_mouse_button(mx::BUTTON_LEFT, to_screen(to));
        frames(1);
    }
    static bool marked(mx::Object* o) { return o->get_meta("selected").to_bool(); }

    Screen_SelectionRect2D* box = nullptr;
    Scene_Camera* cam = nullptr;
};

TEST_F(SelectionRectTest, ABoxDraggedAnyWayMarksWhatItHoldsInWorldCoordinates) {
    Sprite* a = actor(sprite_test::WALKER, "A", Vector2(2, 6), "P1");
    Sprite* b = actor(sprite_test::WALKER, "B", Vector2(3, 7), "P1");
    Sprite* out = actor(sprite_test::WALKER, "Out", Vector2(8, 7), "P1");
    frames(1);
    // With an unchanged view, a box that confused screen and world coordinates would pass too.
    ASSERT_NE(to_screen(a->getPosition()), a->getPosition()) << "the camera moves and zooms the view";
    const Vector2 topLeft = PointerTest::centre(2, 6) - Vector2(40, 40);
    const Vector2 bottomRight = PointerTest::centre(3, 7) + Vector2(40, 40);
    // All three drags span the same rectangle. The last takes x from one corner and y from the
    // other, so only y runs backwards, which swapping the two whole corners would not put right.
    struct Case {
        const char* name;
        Vector2 from, to;
    } cases[] = {
        {"down and right", topLeft, bottomRight},
        {"up and left", bottomRight, topLeft},
        {"up and right", Vector2(topLeft.x, bottomRight.y), Vector2(bottomRight.x, topLeft.y)},
    };
    // The cases share one box and its actors, so each pass must end with nothing selected and the
    // button up.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drag_box(c.from, c.to);
        EXPECT_FALSE(box->dragging);
        // The count catches an extra or repeated entry that the marks alone would not show.
        EXPECT_EQ(box->selected.size(), 2);
        EXPECT_TRUE(marked(a));
        EXPECT_TRUE(marked(b));
        EXPECT_FALSE(marked(out));
        // A press sends them to the pressed point, lets them go and starts no box.
        const Vector2 goal = PointerTest::centre(10, 2);
        mx::Input* in = mx::Input::get_singleton();
        in->press_mouse_button(mx::BUTTON_LEFT, to_screen(goal));
        frames(1);
        EXPECT_FALSE(box->dragging);
        EXPECT_TRUE(box->selected.empty());
        EXPECT_FALSE(marked(a));
        // Both actors get exactly the pressed world point, with no offset between them.
        EXPECT_EQ(a->get_meta("target"), Variant(goal));
        EXPECT_EQ(b->get_meta("target"), Variant(goal));
        in->release_mouse_button(mx::BUTTON_LEFT, to_screen(goal));
        frames(1);
        EXPECT_TRUE(box->selected.empty()) << "the release of that press queries nothing";
    }
}

TEST_F(SelectionRectTest, TheBoxDrawnWhileDraggingSpansThePointerInWorldCoordinates) {
    mx::Input* in = mx::Input::get_singleton();
    const Vector2 from = PointerTest::centre(4, 4), to = PointerTest::centre(2, 2);
    in->move_mouse(to_screen(from));
    in->press_mouse_button(mx::BUTTON_LEFT, to_screen(from));
    frames(1);
    in->move_mouse(to_screen(to));
    frames(1);
    ASSERT_TRUE(box->dragging);
    // The drag runs up and left, so the normalised box starts at the pointer and its size is from
    // minus to, positive on both axes.
    const mx::Rect2 r = box->boxTo(box->get_global_mouse_position());
    EXPECT_NEAR(r.position.x, to.x, 1e-6);
    EXPECT_NEAR(r.position.y, to.y, 1e-6);
    EXPECT_NEAR(r.size.x, from.x - to.x, 1e-6);
    EXPECT_NEAR(r.size.y, from.y - to.y, 1e-6);
    in->release_mouse_button(mx::BUTTON_LEFT, to_screen(to));
    frames(1);
}

}  // namespace
