// The war map's overlay: the wings' march lines and leader rings by side in blue, violet,
// blue (a side with target-less wings still takes its colour), nothing outside the tactical
// view or while paused; the unit information under the debug switches: the selected unit's
// circles, its path, its order lines and its label; nothing for a dead unit.
#include <gtest/gtest.h>

#include <map>

#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Bellatrox/WarMapCanvas.h"
#include "tests/src/AppGames/Bellatrox/WarDoubles.h"
#include "tests/src/AppGames/Bellatrox/WarSessionFixture.h"

using mx::Array;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;
using war_test::printed;

// A wing group as the canvas reads it: its side, target cell, leader and pixel centre.
class WingDouble : public mx::Object {
    MX_CLASS(WingDouble, mx::Object)
public:
    Variant ownerPlayer, fkTargetLoc, leader;
    Vector2 centre;
    Vector2 getPosition() const { return centre; }
};
MX_REGISTER_CLASS(WingDouble)
void WingDouble::_bind(mx::ClassBinder<WingDouble>& b) {
    b.property("ownerPlayer", &WingDouble::ownerPlayer);
    b.property("fkTargetLoc", &WingDouble::fkTargetLoc);
    b.property("leader", &WingDouble::leader);
    b.method("getPosition", &WingDouble::getPosition);
}

// A side with three wing groups.
class WingedPlayerDouble : public Player {
    MX_CLASS(WingedPlayerDouble, Player)
public:
    Variant unitGroup_LeftWing, unitGroup_Center, unitGroup_RightWing;
};
MX_REGISTER_CLASS(WingedPlayerDouble)
void WingedPlayerDouble::_bind(mx::ClassBinder<WingedPlayerDouble>& b) {
    b.property("unitGroup_LeftWing", &WingedPlayerDouble::unitGroup_LeftWing);
    b.property("unitGroup_Center", &WingedPlayerDouble::unitGroup_Center);
    b.property("unitGroup_RightWing", &WingedPlayerDouble::unitGroup_RightWing);
}

namespace {

class WarMapCanvasTest : public war_test::WarSessionSceneTest {
protected:
    void SetUp() override {
        WarSessionSceneTest::SetUp();
        start_session_scene();
        canvas = dynamic_cast<WarMapCanvas*>(war->get_node("Canvas"));
        ASSERT_NE(canvas, nullptr);
    }
    Array redraw() {
        war->update();
        canvas->_refresh_draw_list();
        return canvas->getDrawRecord();
    }
    static Array only(const Array& rec, const String& op) {
        Array out;
        for (const Variant& v : rec)
            if (v.to_dictionary()["op"] == Variant(op)) out.push_back(v);
        return out;
    }
    WingedPlayerDouble* side(const String& name) {
        auto* p = new WingedPlayerDouble();
        p->set_name(name);
        gv->playersNodeContainer.get()->add_child(p);
        return p;
    }
    // Three wings, each with a target and a leader unless `targets` is false.
    void wings(WingedPlayerDouble* p, bool targets, Node* leader) {
        int i = 0;
        for (Variant* slot : {&p->unitGroup_LeftWing, &p->unitGroup_Center, &p->unitGroup_RightWing}) {
            auto w = std::make_shared<WingDouble>();
            w->ownerPlayer = Variant(p);
            w->centre = Vector2(32 + 64 * i, 96);
            if (targets) w->fkTargetLoc = Variant(war->getLoc(4, i));
            w->leader = leader ? Variant(leader) : Variant();
            *slot = Variant(std::static_pointer_cast<mx::Object>(w));
            ++i;
        }
    }
    Unit* unit(const char* name, int row, int col) { return place_unit(name, "Soldier_ROMAN", "ROMAN", row, col); }
    WarMapCanvas* canvas = nullptr;
};

TEST_F(WarMapCanvasTest, WingLinesAndRingsAlternateBlueAndVioletBySide) {
    for (Node* p : gv->playersNodeContainer.get()->get_children()) {
        gv->playersNodeContainer.get()->remove_child(p);
        p->queue_free();
    }
    Unit* leader = unit("Dux", 2, 2);
    WingedPlayerDouble* a = side("A");
    WingedPlayerDouble* b = side("B");
    WingedPlayerDouble* c = side("C");
    wings(a, true, leader);
    wings(b, false, leader);
    wings(c, true, nullptr);
    war->view_Tactical_mode = true;
    const String blue = "blue", violet = "violet";
    // March lines (width 3) and ring segments (width 1) by colour.
    auto tally = [&](const Array& lines) {
        std::map<String, int> n;
        for (const Variant& v : lines) {
            const mx::Dictionary l = v.to_dictionary();
            const String kind = l["width"].to_real() == 3.0 ? "line " : "ring ";
            const Variant col = l["color"];
            n[kind + (col == Variant(MapCanvas::color_of(MapCanvas::DRAW_COLOR_BLUE))     ? blue
                      : col == Variant(MapCanvas::color_of(MapCanvas::DRAW_COLOR_VIOLET)) ? violet
                                                                                           : String("other"))]++;
        }
        return n;
    };
    const Array first = only(redraw(), "line");
    // A: three lines and three rings in blue; B (no targets) takes violet and draws nothing;
    // C (no leader) three lines in blue again.
    EXPECT_EQ(tally(first), (std::map<String, int>{{"line blue", 6}, {"ring blue", 96}}));
    EXPECT_EQ(first[0].to_dictionary()["from"], Variant(Vector2(32, 96)));
    EXPECT_EQ(first[0].to_dictionary()["to"], Variant(war->getLoc(4, 0)->getPositionCenter()));
    c->unitGroup_LeftWing.to_object()->set("fkTargetLoc", Variant());
    b->unitGroup_LeftWing.to_object()->set("fkTargetLoc", Variant(war->getLoc(5, 5)));
    EXPECT_EQ(tally(only(redraw(), "line")),
              (std::map<String, int>{{"line blue", 5}, {"ring blue", 96}, {"line violet", 1}, {"ring violet", 32}}));
    // A side without a left wing of its own takes no colour.
    c->unitGroup_LeftWing.to_object()->set("ownerPlayer", Variant(a));
    b->unitGroup_LeftWing.to_object()->set("fkTargetLoc", Variant());
    EXPECT_EQ(tally(only(redraw(), "line")), (std::map<String, int>{{"line blue", 3}, {"ring blue", 96}}));
    war->view_Tactical_mode = false;
    EXPECT_TRUE(only(redraw(), "line").empty());
    war->view_Tactical_mode = true;
    gv->GAME_PAUSE = true;
    EXPECT_TRUE(only(redraw(), "line").empty());
}

TEST_F(WarMapCanvasTest, TheSelectedUnitsCirclesPathOrdersAndLabelUnderTheDebugSwitches) {
    Unit* u = unit("Legio", 2, 2);
    Unit* enemy = unit("Hostis", 2, 5);
    u->lookAroundDistance = 2;
    u->fkTargetListLoc = Variant(Array{Variant(war->getLoc(2, 3)), Variant(war->getLoc(2, 4))});
    u->fkTargetLoc = Variant(war->getLoc(2, 4));
    u->fkUnitToAttack = Variant(enemy);
    u->isNearAddedPointLoc = true;
    war->userSelectedUnit = u;
    EXPECT_TRUE(only(redraw(), "circle").empty()) << "nothing without the debug switches";
    gv->DEBUG = true;
    gv->debugMoveMode = true;
    canvas->show_only_selectedPlayer = false;
    const Array rec = redraw();
    const Array dots = only(rec, "circle");
    ASSERT_EQ(dots.size(), 2u) << "a dot on each planned cell";
    EXPECT_EQ(dots[0].to_dictionary()["radius"], Variant(6.0));
    int white = 0, blue = 0, red = 0, green = 0;
    for (const Variant& l : only(rec, "line")) {
        const Variant c = l.to_dictionary()["color"];
        white += c == Variant(MapCanvas::color_of(MapCanvas::DRAW_COLOR_WHITE));
        blue += c == Variant(MapCanvas::color_of(MapCanvas::DRAW_COLOR_BLUE));
        red += c == Variant(MapCanvas::color_of(MapCanvas::DRAW_COLOR_RED));
        green += c == Variant(MapCanvas::color_of(MapCanvas::DRAW_COLOR_GREEN));
    }
    EXPECT_EQ(white, 2) << "the path";
    EXPECT_EQ(blue, 1) << "to the target cell";
    EXPECT_EQ(green, 32) << "the sight circle";
    EXPECT_EQ(red, 32 + 1) << "the attack circle and the line to the enemy";
    Node* label = u->node_label.get();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(mx::str(label->get("text")), "Legio [Ad+=True Fcty+=False]");
    u->lifePoints = 0;
    EXPECT_TRUE(only(redraw(), "circle").empty()) << "a dead unit gets nothing";
    gv->DEBUG = false;
    gv->debugMoveMode = false;
}

}  // namespace
