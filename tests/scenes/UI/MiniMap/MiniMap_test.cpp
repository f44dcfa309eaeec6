// The minimap headless: markers per tracked object, their place and scale around the
// player, the wheel zoom and its bounds, removal, and the picture.
#include "scenes/UI/MiniMap/MiniMap.h"

#include <cmath>

#include "engine/canvas/Node2D.h"
#include "tests/scenes/UI/WidgetFixture.h"

namespace ui_test {

class MapObject : public mx::Node2D {
    MX_CLASS(MapObject, mx::Node2D)
public:
    mx::String minimap_icon = "";
};
MX_REGISTER_CLASS(MapObject)
void MapObject::_bind(mx::ClassBinder<MapObject>& b) { b.property("minimap_icon", &MapObject::minimap_icon); }

namespace {

using mx::Vector2;

class MiniMapTest : public WidgetTest {
protected:
    // Icon, position and group are set here in one go, but the map tracks an object only if this
    // runs before the map is loaded.
    MapObject* object(const char* name, const char* icon, Vector2 at) {
        auto* o = add<MapObject>(world_, name);
        o->minimap_icon = icon;
        o->set_position(at);
        o->add_to_group("minimap_objects");
        return o;
    }
    // Each notch is a press and a release with a frame of its own, at a point 20 pixels inside the
    // map's corner, so the map is what the pointer is over.
    void wheel(MiniMap* m, bool up, int times) {
        Vector2 p = m->get_global_rect().position + Vector2(20, 20);
        for (int i = 0; i < times; ++i) {
            mx::Input::get_singleton()->press_mouse_button(up ? mx::BUTTON_WHEEL_UP : mx::BUTTON_WHEEL_DOWN, p);
            mx::Input::get_singleton()->release_mouse_button(up ? mx::BUTTON_WHEEL_UP : mx::BUTTON_WHEEL_DOWN, p);
            frames(1);
        }
    }
    // The cast is unchecked: a null marker, as marker_of gives for an untracked object, would
    // crash here, so test for null first.
    static Vector2 at(mx::Node* marker) { return dynamic_cast<mx::Node2D*>(marker)->get_position(); }
    static double scale(mx::Node* marker) { return dynamic_cast<mx::Node2D*>(marker)->get_scale().x; }
    // The base set-up comes first because root() is used right after. The names matter: the tests
    // give the player as "../World/Hero".
    void SetUp() override {
        WidgetTest::SetUp();
        world_ = add<mx::Node2D>(root(), "World");
        hero_ = add<mx::Node2D>(world_, "Hero");
        hero_->set_position(Vector2(1000, 1000));
    }
    mx::Node2D* world_ = nullptr;
    mx::Node2D* hero_ = nullptr;
};

TEST_F(MiniMapTest, MarkersFollowThePlayerAndFarOnesSitOnTheEdge) {
    // 160 px show 1.5 viewports (600 x 450 px): x scale 160/600, y scale 160/450.
    auto* near = object("Wolf", "mob", Vector2(1150, 1000));
    // 300 px right of the player is 300 * 160/600 = 80, plus the centre 80 = 160. The border
    // itself still counts as inside, so the scale stays 1.
    auto* edge = object("Bear", "mob", Vector2(1300, 1000));       // exactly on the right edge
    // -6000 * 160/450 + 80 is about -2053, which is held at 0; a marker held at the edge shrinks
    // to 0.75.
    auto* far = object("Fire", "alert", Vector2(1000, -5000));     // far up
    // It stands at the hero's own position, so only its icon can be the reason it gets no marker.
    auto* other = object("Tree", "tree", Vector2(1000, 1000));     // no such marker kind
    auto* m = load<MiniMap>("scenes/UI/MiniMap/MiniMap");
    object("Late", "mob", Vector2(1000, 1100));                    // joins after: untracked
    EXPECT_EQ(m->marker_count(), 3);
    EXPECT_EQ(m->marker_of(other), nullptr);
    EXPECT_NEAR(m->grid_scale.x, 160.0 / 600, 1e-9);
    EXPECT_NEAR(m->grid_scale.y, 160.0 / 450, 1e-9);
    mx::Node* grid = m->get_node("MarginContainer/Grid");
    EXPECT_EQ(at(grid->get_node("PlayerMarker")), Vector2(80, 80));

    // Without a player nothing moves.
    Vector2 before = at(m->marker_of(near));
    frames(2);
    EXPECT_EQ(at(m->marker_of(near)), before);

    m->player = "../World/Hero";
    hero_->set_rotation(0.3);
    frames(1);
    // The marker adds a quarter turn to the hero's own rotation.
    EXPECT_NEAR(dynamic_cast<mx::Node2D*>(grid->get_node("PlayerMarker"))->get_rotation(), 0.3 + M_PI / 2, 1e-9);
    // 150 px right of the player: 150 * 160/600 = 40, plus the centre 80 = 120.
    EXPECT_NEAR(at(m->marker_of(near)).x, 120, 1e-6);
    EXPECT_NEAR(at(m->marker_of(near)).y, 80, 1e-6);
    EXPECT_EQ(scale(m->marker_of(near)), 1.0);
    EXPECT_NEAR(at(m->marker_of(edge)).x, 160, 1e-6);
    EXPECT_EQ(scale(m->marker_of(edge)), 1.0);
    EXPECT_EQ(at(m->marker_of(far)), Vector2(80, 0));
    EXPECT_EQ(scale(m->marker_of(far)), 0.75);

    // The player moves: markers follow.
    hero_->set_position(Vector2(1150, 1000));
    frames(1);
    EXPECT_NEAR(at(m->marker_of(near)).x, 80, 1e-6);

    // The entry goes at once, while the marker node is looked for only after a frame has passed.
    m->_on_object_removed(mx::Variant(near));
    EXPECT_EQ(m->marker_of(near), nullptr);
    EXPECT_EQ(m->marker_count(), 2);
    frames(1);
    EXPECT_EQ(grid->get_node("MobMarker_Wolf"), nullptr);

    // A tracked object freed without notice is skipped, never read.
    world_->remove_child(edge);
    // Nothing told the map about this one, so its entry is still there when the next frame runs.
    // The check is that this frame does not crash.
    edge->free();
    frames(1);
}

TEST_F(MiniMapTest, WheelZoomStopsAtItsBounds) {
    auto* m = load<MiniMap>("scenes/UI/MiniMap/MiniMap");
    wheel(m, true, 2);
    // Zoom starts at 1.5 and two notches add 0.2. A larger zoom shows more of the world, so the
    // grid scale falls.
    EXPECT_NEAR(m->zoom, 1.7, 1e-9);
    EXPECT_NEAR(m->grid_scale.x, 160.0 / (400 * 1.7), 1e-9);
    wheel(m, true, 40);
    // Steps of 0.1 from 1.7 would reach 5.7. The near-exact comparison needs the value set to the
    // bound, not summed up close to it.
    EXPECT_DOUBLE_EQ(m->zoom, 5.0);
    wheel(m, false, 60);
    EXPECT_DOUBLE_EQ(m->zoom, 0.5);
    EXPECT_NEAR(m->grid_scale.x, 160.0 / (400 * 0.5), 1e-9);
    // Setting the property by name is held to the same bounds as the wheel.
    m->set("zoom", 12.0);
    EXPECT_DOUBLE_EQ(m->zoom, 5.0);
}

TEST_F(MiniMapTest, PictureShowsTheAreaThePlayerAndTheMarkers) {
    object("Wolf", "mob", Vector2(1150, 1000));
    auto* m = load<MiniMap>("scenes/UI/MiniMap/MiniMap");
    m->set_position(Vector2(200, 100));
    m->player = "../World/Hero";
    frames(1);
    render();
    // The patch has 1600 pixels; the threshold leaves room for up to 199 of another colour.
    EXPECT_GT(count_near(mx::Rect2(205, 105, 40, 40), mx::Color(0.05, 0.22, 0.1), 0.1), 1400);
    EXPECT_GT(count_near(mx::Rect2(274, 174, 12, 12), mx::Color(1, 1, 1), 0.15), 15);     // player, centre
    // The map's corner is at (200, 100), so marker place (120, 80) is screen (320, 180), the
    // middle of this 8-pixel square.
    EXPECT_GT(count_near(mx::Rect2(316, 176, 8, 8), mx::Color(0.95, 0.2, 0.15), 0.15), 20);  // wolf at (120, 80)
    EXPECT_EQ(count_drawn(mx::Rect2(0, 0, 198, 300)), 0);
    // The map ends at y = 100 + 160 = 260; two pixels of slack are left here and on the left side.
    EXPECT_EQ(count_drawn(mx::Rect2(0, 262, 400, 38)), 0);
}

}  // namespace
}  // namespace ui_test
