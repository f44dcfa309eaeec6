// Drawing a small tree headless and reading pixels back: shapes, sprites, tints, z order,
// cameras, layers, visibility, redraw requests and text.
#include <gtest/gtest.h>

#include <functional>

#include "engine/canvas/Camera2D.h"
#include "engine/canvas/CanvasLayer.h"
#include "engine/canvas/Sprite2D.h"
#include "engine/render/Font.h"
#include "tests/support/CanvasFixture.h"

namespace mx {

// A node whose drawing is a function set by the test.
class DrawProbe : public Node2D {
    MX_CLASS(DrawProbe, Node2D)
public:
    // Runs only when the node is asked to draw, so replacing it after a render shows nothing until
    // update() is called. Left empty, the node draws nothing.
    std::function<void(DrawProbe&)> paint;
    // Counts draw requests, whether or not a paint function is set.
    int draws = 0;

protected:
    void _draw() override {
        ++draws;
        if (paint) paint(*this);
    }
};
MX_REGISTER_CLASS(DrawProbe)
void DrawProbe::_bind(ClassBinder<DrawProbe>&) {}

namespace {

// Pixels are packed as 0xRRGGBBAA. BLACK is opaque and is also what the tests expect of a pixel
// that nothing was drawn on.
constexpr uint32_t BLACK = 0x000000ff, RED = 0xff0000ff, GREEN = 0x00ff00ff, BLUE = 0x0000ffff, WHITE = 0xffffffff,
                   YELLOW = 0xffff00ff;

// The tests add nodes to the fixture's tree, call render() and read single pixels with px().
// Nothing reaches the pixels until render() runs, so each change to a node is followed by another
// render before the next check.
class CanvasRenderTest : public test::CanvasFixture {
protected:
    DrawProbe* rect(Node* parent, Rect2 r, Color c) {
        auto* p = add<DrawProbe>(parent);
        // Captures by value because the function runs during a later render, after the arguments
        // are gone. The node itself stays at its parent's origin; r only places the drawing inside
        // it.
        p->paint = [r, c](DrawProbe& self) { self.draw_rect(r, c); };
        return p;
    }
    static Ref<ImageTexture> white(int w, int h) {
        return make_texture(w, h, [](int, int) { return Color(1, 1, 1, 1); });
    }
};

TEST_F(CanvasRenderTest, FilledRectLineAndOutline) {
    auto* p = add<DrawProbe>();
    p->paint = [](DrawProbe& self) {
        self.draw_rect(Rect2(2, 2, 10, 10), Color(1, 0, 0));
        // A width of 3 around y = 5 spans 3.5 to 6.5, so rows 4 and 5 are fully or mostly covered.
        // Rows 3 and 6 lie on the border and are left unchecked.
        self.draw_line(Vector2(20, 5), Vector2(40, 5), Color(0, 1, 0), 3.0);
        // The 2-wide outline straddles the rectangle's edge: the right side at x = 50 covers 49 to
        // 51, which is why pixel 50, just past the rectangle, is blue.
        self.draw_rect(Rect2(30, 20, 20, 20), Color(0, 0, 1), false, 2.0);
    };
    render();
    EXPECT_EQ(px(2, 2), RED);
    EXPECT_EQ(px(11, 11), RED);
    EXPECT_EQ(px(12, 12), BLACK);
    EXPECT_EQ(px(30, 4), GREEN);
    EXPECT_EQ(px(30, 5), GREEN);
    EXPECT_EQ(px(30, 8), BLACK);
    EXPECT_EQ(px(30, 1), BLACK);
    EXPECT_EQ(px(40, 20), BLUE);  // top edge
    EXPECT_EQ(px(50, 30), BLUE);  // right edge
    EXPECT_EQ(px(40, 30), BLACK);  // inside the outline
}

TEST_F(CanvasRenderTest, SpriteSheetFramesRegionsAndFlips) {
    // Four columns: red, green, blue, white; two rows, the lower one all yellow.
    auto sheet = make_texture(8, 4, [](int x, int y) {
        if (y >= 2) return Color(1, 1, 0);
        static const Color cols[4] = {Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1), Color(1, 1, 1)};
        return cols[x / 2];
    });
    auto* s = add<Sprite2D>();
    s->set_texture(sheet);
    s->set_centered(false);
    s->set_position(Vector2(10, 10));
    s->set_scale(Vector2(4, 4));
    s->set_hframes(4);
    // The 8x4 sheet now splits into 2x2-texel frames numbered row by row. At scale 4 a frame
    // covers pixels 10 to 17, so pixel 18 is the first one past it; frame 5 is row 1, column 1,
    // hence yellow.
    s->set_vframes(2);
    struct Case {
        int frame;
        uint32_t top_left;
    };
    for (const Case& c : {Case{0, RED}, Case{2, BLUE}, Case{5, YELLOW}}) {
        s->set_frame(c.frame);
        render();
        EXPECT_EQ(px(11, 11), c.top_left) << "frame " << c.frame;
        EXPECT_EQ(px(10 + 8, 10), BLACK) << "frame " << c.frame << " is one frame wide";
    }
    s->set_frame(99);  // refused
    EXPECT_EQ(s->get_frame(), 5);

    // A region of two columns, mirrored.
    s->set_hframes(1);
    s->set_vframes(1);
    s->set_region(true);
    // Four texels at scale 4 cover pixels 10 to 25. Unflipped, red would come first; mirrored,
    // green fills 10 to 17 and red 18 to 25.
    s->set_region_rect(Rect2(0, 0, 4, 2));
    s->set_flip_h(true);
    render();
    EXPECT_EQ(px(11, 11), GREEN);
    EXPECT_EQ(px(10 + 15, 11), RED);
    EXPECT_EQ(px(10 + 17, 11), BLACK);
    // The rectangle is in the sprite's own units, before its position and scale of 4 apply.
    EXPECT_EQ(s->get_rect(), Rect2(0, 0, 4, 2));
}

TEST_F(CanvasRenderTest, ModulateReachesChildrenSelfModulateDoesNot) {
    auto* parent = rect(nullptr, Rect2(0, 0, 10, 10), Color(1, 1, 1));
    parent->set_modulate(Color(1, 1, 0));
    parent->set_self_modulate(Color(0, 1, 1));
    auto* child = add<Sprite2D>(parent);
    child->set_texture(white(10, 10));
    child->set_centered(false);
    child->set_position(Vector2(20, 0));
    auto* faded = rect(nullptr, Rect2(40, 0, 10, 10), Color(1, 1, 1));
    faded->set_modulate(Color(1, 1, 1, 0.5));
    render();
    EXPECT_EQ(px(5, 5), GREEN);   // (1,1,0) * (0,1,1)
    EXPECT_EQ(px(25, 5), YELLOW);  // inherits modulate only
    uint32_t half = px(45, 5);
    // The top byte is red: white at half alpha over black gives about 0.5 * 255 = 128, with 2
    // allowed for rounding.
    EXPECT_NEAR(double(half >> 24), 128, 2) << std::hex << half;
}

TEST_F(CanvasRenderTest, ZIndexThenTreeOrderAndBehindParent) {
    auto* a = rect(nullptr, Rect2(0, 0, 20, 20), Color(1, 0, 0));
    auto* b = rect(nullptr, Rect2(10, 0, 20, 20), Color(0, 0, 1));
    render();
    EXPECT_EQ(px(15, 5), BLUE);  // later in the tree draws on top
    a->set_z_index(1);
    render();
    EXPECT_EQ(px(15, 5), RED);
    // A child's relative z adds its parent's: 2 + (-1) = 1 ties with `a` and comes later in
    // the tree, but stays under its parent at 2.
    b->set_z_index(2);
    // None of these nodes has a position, so c covers pixels 5 to 14 on the screen. That puts (7,
    // 6) over `a` alone and (12, 6) over both `a` and b, which starts at x = 10.
    auto* c = rect(b, Rect2(5, 5, 10, 10), Color(0, 1, 0));
    c->set_z_index(-1);
    EXPECT_EQ(c->get_effective_z_index(), 1);
    render();
    EXPECT_EQ(px(7, 6), GREEN);
    EXPECT_EQ(px(12, 6), BLUE);
    c->set_z_as_relative(false);  // now -1: under both
    render();
    EXPECT_EQ(px(7, 6), RED);
    EXPECT_EQ(px(12, 6), BLUE);
    // Behind the parent: drawn just before it, above `a`.
    c->set_z_as_relative(true);
    c->set_z_index(0);
    c->set_draw_behind_parent(true);
    render();
    EXPECT_EQ(px(7, 6), GREEN);
    EXPECT_EQ(px(12, 6), BLUE);
    // With the same z as its parent, c falls back to tree order and is drawn after it.
    c->set_draw_behind_parent(false);
    render();
    EXPECT_EQ(px(12, 6), GREEN);
}

TEST_F(CanvasRenderTest, CameraMovesTheWorldButNotCanvasLayers) {
    auto* world = add<Node2D>();
    rect(world, Rect2(20, 20, 4, 4), Color(1, 0, 0));
    auto* layer = add<CanvasLayer>();
    rect(layer, Rect2(0, 0, 4, 4), Color(0, 1, 0));
    auto* cam = add<Camera2D>(world);
    cam->set_position(Vector2(32, 24));  // the screen centre: no change
    cam->make_current();
    render();
    EXPECT_EQ(px(21, 21), RED);
    EXPECT_EQ(px(1, 1), GREEN);

    // Moving the camera 10 to the right shifts the world 10 to the left: the rectangle at 20 to 23
    // now shows at 10 to 13, while the layer stays put.
    cam->set_position(Vector2(42, 24));
    render();
    EXPECT_EQ(px(11, 21), RED);
    EXPECT_EQ(px(21, 21), BLACK);
    EXPECT_EQ(px(1, 1), GREEN);

    // The offset adds to the camera's aim, so the world also moves up by 10 and the rectangle's
    // rows become 10 to 13.
    cam->set_offset(Vector2(0, 10));
    render();
    EXPECT_EQ(px(11, 11), RED);

    // Zoom 2 shows twice as much: the 4x4 rect becomes 2x2 around the same world point.
    cam->set_offset(Vector2());
    cam->set_position(Vector2(22, 22));
    // The camera sits at the rectangle's centre, (22, 22), which maps to the screen centre (32,
    // 24). Half the size leaves one pixel on each side: columns 31 and 32, rows 23 and 24.
    cam->set_zoom(Vector2(2, 2));
    render();
    EXPECT_EQ(px(31, 23), RED);
    EXPECT_EQ(px(32, 24), RED);
    EXPECT_EQ(px(30, 23), BLACK);
    EXPECT_EQ(px(33, 25), BLACK);

    // Without a current camera the world goes back to the viewport's own transform.
    cam->clear_current();
    render();
    EXPECT_EQ(px(21, 21), RED);
}

TEST_F(CanvasRenderTest, HiddenItemsHideTheirChainAndAPlainNodeStartsANewOne) {
    auto* parent = rect(nullptr, Rect2(0, 0, 4, 4), Color(1, 0, 0));
    parent->set_position(Vector2(10, 0));
    rect(parent, Rect2(0, 10, 4, 4), Color(0, 1, 0));
    Node* plain = add<Node>(parent);
    auto* loose = rect(plain, Rect2(0, 20, 4, 4), Color(0, 0, 1));
    render();
    EXPECT_EQ(px(11, 1), RED);
    EXPECT_EQ(px(11, 11), GREEN);
    EXPECT_EQ(px(1, 21), BLUE);  // the plain node drops the parent's position
    // Hiding the parent takes its canvas children with it, but not the blue rectangle, whose chain
    // starts afresh below the plain node.
    parent->hide();
    render();
    EXPECT_EQ(px(11, 1), BLACK);
    EXPECT_EQ(px(11, 11), BLACK);
    EXPECT_FALSE(parent->get_child(0)->is_class("CanvasItem") &&
                 static_cast<CanvasItem*>(parent->get_child(0))->is_visible_in_tree());
    EXPECT_EQ(px(1, 21), BLUE);
    EXPECT_TRUE(loose->is_visible_in_tree());
}

TEST_F(CanvasRenderTest, AChainThousandsOfNodesDeepDrawsInOrder) {
    Node* parent = root();
    DrawProbe* last = nullptr;
    // Deep enough to strain a tree walk that recurses once per level. Only the last two nodes draw
    // anything visible: node 4998 the blue square, and node 4999 the red one set after the loop.
    for (int i = 0; i < 5000; ++i) {
        last = rect(parent, i == 4998 ? Rect2(0, 0, 12, 12) : Rect2(), Color(0, 0, 1));
        // The alternating offsets cancel in pairs, so every node has a transform of its own, yet
        // the sum stays within about a thousandth of a pixel and the squares do not move.
        last->set_position(Vector2(i % 2 ? 0.001 : -0.001, 0));
        parent = last;
    }
    last->paint = [](DrawProbe& self) { self.draw_rect(Rect2(2, 2, 4, 4), Color(1, 0, 0)); };
    render();
    EXPECT_EQ(px(3, 3), RED);  // the child over its parent
    EXPECT_EQ(px(9, 9), BLUE);
    last->set_draw_behind_parent(true);
    render();
    EXPECT_EQ(px(3, 3), BLUE);
}

TEST_F(CanvasRenderTest, DrawingIsRecordedOnceUntilUpdate) {
    Color color(1, 0, 0);
    auto* p = add<DrawProbe>();
    // Captures color by reference, so the test can change what would be drawn without the node
    // knowing. The stale red pixel below then proves that the recording was replayed.
    p->paint = [&color](DrawProbe& self) { self.draw_rect(Rect2(0, 0, 8, 8), color); };
    render();
    render();
    EXPECT_EQ(p->draws, 1);
    color = Color(0, 0, 1);
    render();
    EXPECT_EQ(px(2, 2), RED);
    p->update();
    render();
    EXPECT_EQ(px(2, 2), BLUE);
    EXPECT_EQ(p->draws, 2);
    // Outside the draw step drawing is ignored.
    p->draw_rect(Rect2(20, 20, 8, 8), Color(1, 1, 1));
    render();
    EXPECT_EQ(px(22, 22), BLACK);
}

TEST_F(CanvasRenderTest, OffscreenItemsAreSkippedAndEdgeItemsKept) {
    auto* far = rect(nullptr, Rect2(500, 500, 8, 8), Color(1, 1, 1));
    auto* edge = add<Sprite2D>();
    edge->set_texture(white(10, 10));
    edge->set_centered(false);
    // Covers x from -6 to 4, so only columns 0 to 3 are on the screen. An item that is partly
    // visible must not be skipped.
    edge->set_position(Vector2(-6, 0));
    render();
    EXPECT_EQ(px(2, 2), WHITE);
    EXPECT_EQ(px(5, 2), BLACK);
    EXPECT_GE(renderer_->stats().commands_culled, 1);
    // Brings the skipped item to (20, 20) without calling update(): being skipped must not lose
    // its drawing.
    far->set_position(Vector2(-480, -480));
    render();
    EXPECT_EQ(px(22, 22), WHITE);
}

TEST_F(CanvasRenderTest, AtlasRegionsAndPolygons) {
    auto base = make_texture(4, 1, [](int x, int) {
        static const Color cols[4] = {Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1), Color(1, 1, 1)};
        return cols[x];
    });
    auto region = AtlasTexture::make(base, Rect2(2, 0, 2, 1));
    EXPECT_EQ(region->get_size(), Vector2(2, 1));
    auto* p = add<DrawProbe>();
    p->paint = [region](DrawProbe& self) {
        // The region holds the blue and white texels only; stretched to 20 pixels, each fills 10
        // columns.
        self.draw_texture_rect(region, Rect2(0, 0, 20, 10), false);
        // A concave polygon: an L shape; its notch must stay empty.
        self.draw_colored_polygon({Vector2(30, 0), Vector2(50, 0), Vector2(50, 10), Vector2(40, 10), Vector2(40, 20),
                                   Vector2(30, 20)},
                                  Color(0, 1, 0));
    };
    render();
    EXPECT_EQ(px(5, 5), BLUE);
    EXPECT_EQ(px(15, 5), WHITE);
    EXPECT_EQ(px(35, 15), GREEN);
    EXPECT_EQ(px(45, 5), GREEN);
    EXPECT_EQ(px(45, 15), BLACK);
}

TEST_F(CanvasRenderTest, TextDrawsWithinItsMeasuredBox) {
    Ref<Font> font = Font::get_default(16);
    ASSERT_TRUE(font);
    EXPECT_GT(font->get_ascent(), 0);
    EXPECT_GT(font->get_height(), font->get_ascent());
    EXPECT_GT(font->get_string_size("Mm").x, font->get_string_size("M").x);
    real_t width = font->get_string_size("HI").x;
    auto* p = add<DrawProbe>();
    p->set_position(Vector2(4, 20));
    // The string's origin is its baseline, which the node's position puts at y = 20, so the
    // letters rise from there.
    p->paint = [font](DrawProbe& self) { self.draw_string(font, Vector2(), "HI", Color(1, 1, 1)); };
    render();
    int lit = 0, outside = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (px(x, y) == BLACK) continue;
            // "HI" has nothing below the baseline, so the box runs from the ascent down to y = 20.
            // The extra pixel of width leaves room for a partly covered last column.
            bool in_box = x >= 4 && x < 4 + width + 1 && y >= 20 - font->get_ascent() && y <= 20;
            (in_box ? lit : outside)++;
        }
    // Without this, a render that drew no text at all would pass the check on stray pixels.
    EXPECT_GT(lit, 20);
    EXPECT_EQ(outside, 0);
    // Clipped to a width smaller than one letter: nothing shows.
    p->paint = [font](DrawProbe& self) { self.draw_string(font, Vector2(), "HI", Color(1, 1, 1), 2); };
    // Drawing is recorded, so the new paint function would not run without this.
    p->update();
    render();
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) ASSERT_EQ(px(x, y), BLACK) << x << "," << y;
}

}  // namespace
}  // namespace mx
