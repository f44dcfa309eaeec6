// The speedometer scene headless: tick labels, the needle for known speeds, the reading,
// an actor without owner, death, a bad full scale, and where the needle is drawn.
#include "scenes/UI/Counter/Speedometer.h"

#include <cmath>

#include "engine/ui/Label.h"
#include "tests/scenes/UI/WidgetFixture.h"

namespace ui_test {
namespace {

using mx::Variant;

class SpeedometerTest : public WidgetTest {
protected:
    // A car on a map with 64-pixel cells and 0.01 km per cell, owned by a player in the game.
    void SetUp() override {
        WidgetTest::SetUp();
        map = add<Stand>(root(), "Map");
        map->cell_size = mx::Vector2(64, 64);
        map->map_cell_size_km = 0.01;
        gv_->map = map;
        player = add<Stand>(root(), "Player");
        player->playThisGame = true;
        car = add<Stand>(map, "Car");
        car->ownerPlayer = Variant(player);
        car->linear_velocity = mx::Vector2();
    }
    Speedometer* dial(const mx::String& sprite = "Car", double max = 200) {
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>("scenes/UI/Counter/Speedometer");
        auto* s = dynamic_cast<Speedometer*>(packed->instance());
        s->spriteName = sprite;
        s->value_max = max;
        s->hide();
        root()->add_child(s);
        return s;
    }
    static double needle(Speedometer* s) {
        return s->get_node_as<mx::Control>("Indicator_TextureRect")->get_rotation_degrees();
    }
    static mx::String tick(Speedometer* s, int k) {
        return s->get_node_as<mx::Label>("Back_TextureRect/" + std::to_string(k))->get_text();
    }
    Stand *map = nullptr, *player = nullptr, *car = nullptr;
};

TEST_F(SpeedometerTest, TicksNeedleAndReading) {
    Speedometer* s = dial();
    EXPECT_TRUE(s->is_visible());  // its actor's owner plays this game
    std::vector<mx::String> ticks;
    for (int k = 0; k <= 8; ++k) ticks.push_back(tick(s, k));
    EXPECT_EQ(ticks, (std::vector<mx::String>{"0", "25", "50", "75", "100", "125", "150", "175", "200"}));
    Speedometer* odd = dial("Car", 250);
    EXPECT_EQ(tick(odd, 1), "31");
    EXPECT_EQ(tick(odd, 7), "217");
    EXPECT_EQ(tick(odd, 8), "250");

    struct Case { mx::Vector2 v; double kmh; double deg; };
    // 128 px/s on 64-px cells of 0.01 km: 72 km/h, needle at 102 degrees.
    for (Case c : {Case{{128, 0}, 72, 102}, Case{{0, 0}, 0, 30}, Case{{0, -533.3333333}, 300, 330}}) {
        car->linear_velocity = c.v;
        s->updateUI();
        EXPECT_NEAR(s->value, c.kmh, 1e-3);
        EXPECT_NEAR(needle(s), c.deg, 1e-3);
    }
    car->linear_velocity = mx::Vector2(128, 0);
    s->updateUI();
    EXPECT_EQ(s->get_node_as<mx::Label>("Back_TextureRect/Vel_Label")->get_text(), "72 Kmh");
    s->attributeMonitor = Speedometer::ACCELERATION;
    s->updateUI();
    EXPECT_EQ(needle(s), 0);
    EXPECT_EQ(s->get_node_as<mx::Label>("Back_TextureRect/Vel_Label")->get_text(), "0 Kmh");
}

TEST_F(SpeedometerTest, NoOwnerNoActorDeathAndBadScale) {
    auto* stray = add<Stand>(map, "Stray");
    stray->linear_velocity = mx::Vector2(128, 0);
    Speedometer* s = dial("Stray");
    EXPECT_FALSE(s->is_visible());
    s->updateUI();
    EXPECT_NEAR(needle(s), 30, 1e-3);
    Speedometer* none = dial("Nobody");
    none->CLOCK_UPDATE_TIMEDELAY = 100;
    run_ms(500);
    EXPECT_NEAR(needle(none), 30, 1e-3);

    Speedometer* car_dial = dial();
    car_dial->CLOCK_UPDATE_TIMEDELAY = 100;
    car->linear_velocity = mx::Vector2(128, 0);
    gv_->GAME_PAUSE = true;  // it polls while paused too
    run_ms(200);
    EXPECT_NEAR(needle(car_dial), 102, 1e-3);
    car_dial->spriteIsDead(Variant(car));
    EXPECT_FALSE(car_dial->is_visible());
    EXPECT_FALSE(car_dial->spriteObj.to_object());

    Speedometer* zero = dial("Car", 0);
    Capture cap;
    for (int i = 0; i < 3; ++i) zero->updateUI();
    std::string out = cap.take();
    EXPECT_EQ(count_of(out, "value_max 0 is not positive"), 1) << out;
    EXPECT_NEAR(needle(zero), 30, 1e-3);
    EXPECT_NEAR(zero->value, 72, 1e-3);
}

TEST_F(SpeedometerTest, NeedleIsDrawnWhereItPoints) {
    Speedometer* s = dial();
    s->set_position(mx::Vector2(100, 50));
    mx::Color red(0.95, 0.15, 0.1);
    // The needle hangs from the centre (180, 130); at rotation a it points to
    // (-sin a, cos a) on the screen.
    auto probe = [&](double deg, double r) {
        double a = deg * 3.14159265358979 / 180;
        return mx::Rect2(180 - std::sin(a) * r - 3, 130 + std::cos(a) * r - 3, 6, 6);
    };
    for (double speed : {0.0, 128.0, 355.5555}) {
        car->linear_velocity = mx::Vector2(speed, 0);
        s->updateUI();
        double deg = needle(s);
        render();
        EXPECT_GT(count_near(probe(deg, 40), red), 4) << deg;
        EXPECT_EQ(count_near(probe(deg + 180, 40), red), 0) << deg;
        // The dial itself is drawn: its rim at the top.
        EXPECT_GT(count_drawn(mx::Rect2(175, 50, 10, 4)), 10);
    }
    EXPECT_NEAR(needle(s), 230, 1e-2);
}

}  // namespace
}  // namespace ui_test
