// Counters and the six-counter toolbar on their scenes: the texts of each attribute, the
// binding by name and by the current player or unit, polling, dead actors, slot tints,
// slot settings, clicks, bad values and colours, and the picture of the toolbar.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/ui/Label.h"
#include "scenes/UI/Counter/Counter.h"
#include "scenes/UI/Counter/Counter_Toolbar.h"
#include "tests/scenes/UI/WidgetFixture.h"

using mx::Array;
using mx::Node;
using mx::Variant;
using mx::Vector2;

// An actor: alive while its life points are above 0.
class CounterSpriteDouble : public mx::Node {
    MX_CLASS(CounterSpriteDouble, mx::Node)
public:
    // Starts above 0, so a fresh double counts as alive until a test gives it other life points.
    int64_t lifePoints = 10;
    // Weak, so the double does not keep its player alive. addSprite points it at Red, which is how
    // a money counter bound only to an actor can show Red's 120.
    mx::WeakRef<mx::Node> ownerPlayer;
    bool isAliveUnit() const { return lifePoints > 0; }
};
MX_REGISTER_CLASS(CounterSpriteDouble)
void CounterSpriteDouble::_bind(mx::ClassBinder<CounterSpriteDouble>& b) {
    b.property("lifePoints", &CounterSpriteDouble::lifePoints);
    b.property("ownerPlayer", &CounterSpriteDouble::ownerPlayer);
    b.method("isAliveUnit", &CounterSpriteDouble::isAliveUnit);
}

// The map's look-ups by name and its selected unit.
class CounterMapDouble : public mx::Node {
    MX_CLASS(CounterMapDouble, mx::Node)
public:
    // Held weakly and reset by a test to stand for "nothing selected" without freeing the unit.
    mx::WeakRef<mx::Node> userSelectedUnit;
    // Both containers stay null until the fixture creates them and adds them as children of the
    // map. The two look-ups below test for null first, so they return null while there is no
    // container.
    mx::Node* players = nullptr;
    mx::Node* units = nullptr;
    mx::Node* getPlayerFromName(const mx::String& n) const { return players ? players->get_node(n) : nullptr; }
    mx::Node* getSpriteFromName(const mx::String& n) const { return units ? units->get_node(n) : nullptr; }
};
MX_REGISTER_CLASS(CounterMapDouble)
void CounterMapDouble::_bind(mx::ClassBinder<CounterMapDouble>& b) {
    b.property("userSelectedUnit", &CounterMapDouble::userSelectedUnit);
    b.method("getPlayerFromName", &CounterMapDouble::getPlayerFromName);
    b.method("getSpriteFromName", &CounterMapDouble::getSpriteFromName);
}

class CounterSessionDouble : public mx::Node {
    MX_CLASS(CounterSessionDouble, mx::Node)
public:
    mx::WeakRef<mx::Node> currentPlayer;
    // A counter bound to an actor is expected to put itself in this list within a frame;
    // ActorValueWinsAndADeadActorHidesTheCounter looks for it here.
    Array spriteDeadListeners;
};
MX_REGISTER_CLASS(CounterSessionDouble)
void CounterSessionDouble::_bind(mx::ClassBinder<CounterSessionDouble>& b) {
    b.property("currentPlayer", &CounterSessionDouble::currentPlayer);
    b.property("spriteDeadListeners", &CounterSessionDouble::spriteDeadListeners);
}

namespace {

const char* COUNTER = "scenes/UI/Counter/Counter";
const char* TOOLBAR = "scenes/UI/Counter/Counter_Toolbar";

// Gives each test a fresh session, a map with empty player and unit containers, and one player,
// Red, with money 120 and a flow of -35. Tests add further players, sprites and counters through
// the helpers.
class Counters : public ui_test::WidgetTest {
protected:
    void SetUp() override {
        // Must run first: tree_ and gv_, used below, are not set up by this class.
        WidgetTest::SetUp();
        session_ = new CounterSessionDouble();
        map_ = new CounterMapDouble();
        map_->players = new Node();
        map_->units = new Node();
        map_->add_child(map_->players);
        map_->add_child(map_->units);
        tree_->get_root()->add_child(session_);
        tree_->get_root()->add_child(map_);
        // The globals point at the doubles before any test body runs, so counters created later
        // meet this session and this map.
        gv_->gameSession = session_;
        gv_->map = map_;
        // Comes last because addPlayer attaches the node to map_->players, which has to exist by
        // then.
        player_ = addPlayer("Red", 120, -35);
    }
    // Player values are stored as metadata, a stock under its own key and its flow under the same
    // key plus "_flow_balance", for example "money" and "money_flow_balance". AttributeTexts
    // builds its keys by the same rule, so the two must change together.
    Node* addPlayer(const mx::String& name, int64_t money, int64_t flow) {
        Node* p = new Node();
        p->set_name(name);
        p->set_meta("playThisGame", true);
        p->set_meta("gamePoints", int64_t(7));
        p->set_meta("money", money);
        p->set_meta("money_flow_balance", flow);
        // Gives the five resources a stock and a flow of 0, so a counter finds both keys, such as
        // "resource_Food" and "resource_Food_flow_balance", even if a test sets neither.
        for (const char* r : {"Food", "Wood", "Mineral", "Production", "House"}) {
            p->set_meta(mx::String("resource_") + r, int64_t(0));
            p->set_meta(mx::String("resource_") + r + "_flow_balance", int64_t(0));
        }
        map_->players->add_child(p);
        return p;
    }
    // The owner is fixed to Red, so player_ must already be set; SetUp sees to that.
    CounterSpriteDouble* addSprite(const mx::String& name, int64_t life) {
        auto* s = new CounterSpriteDouble();
        s->set_name(name);
        s->lifePoints = life;
        s->ownerPlayer = player_;
        map_->units->add_child(s);
        return s;
    }
    // Names, attribute and flow flag are written between instancing and add_child, so the counter
    // enters the tree already configured. An empty player or sprite name leaves that binding out.
    // The UI layer becomes the parent, and a test frees a counter itself only if it wants it gone
    // early.
    Counter* counter(const mx::String& player, int attribute, bool flow = false, const mx::String& sprite = "") {
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>(COUNTER);
        auto* c = dynamic_cast<Counter*>(packed->instance());
        c->playerName = player;
        c->spriteName = sprite;
        c->attributeMonitor = attribute;
        c->attributeFlowBalance = flow;
        ui_layer()->add_child(c);
        return c;
    }
    // Reads the label rather than a field of the counter, so the tests compare what the player
    // would see.
    static mx::String text(Counter* c) { return c->get_node_as<mx::Label>("Background/Number")->get_text(); }

    CounterSessionDouble* session_ = nullptr;
    CounterMapDouble* map_ = nullptr;
    Node* player_ = nullptr;
};

TEST_F(Counters, AttributeTexts) {
    struct Case {
        const char* field;
        int64_t stock, flow;
        int attribute;
        bool withFlow;
        const char* shown;
    } cases[] = {
        {"money", 120, -35, Counter::MONEY, true, "+120 -35"},
        {"money", 120, -35, Counter::MONEY, false, "+120"},
        {"money", 0, 25, Counter::MONEY, true, "0 +25"},
        {"money", -5, 0, Counter::MONEY, false, "-5"},
        {"resource_Production", 40, 0, Counter::PRODUCTION, false, "40"},
        {"resource_Production", 40, 0, Counter::PRODUCTION, true, "+40 0"},
        {"resource_House", 3, 1, Counter::HOUSE, true, "+3 +1"},
        {"resource_Wood", 9, -2, Counter::WOOD, false, "+9"},
        {"resource_Food", 9, -2, Counter::FOOD, true, "+9 -2"},
        {"resource_Mineral", 0, 0, Counter::MINERAL, true, "0 0"},
        {"gamePoints", 7, 3, Counter::POINTS, true, "7"},
        {"gamePoints", 0, 0, Counter::LIFE, false, "0"},
    };
    // The rows fix the sign rules. A positive stock gets a plus, zero gets no sign and a negative
    // keeps its minus; with the flow on, the flow follows after a space, so 120 and -35 give "+120
    // -35". Production is plain without its flow ("40") but signed with it ("+40 0"). Points
    // ignore the flow flag: 7 with flow 3 stays "7".
    for (const auto& c : cases) {
        // Rows share one player and overwrite its metadata, so a row must write both the stock and
        // the flow it depends on.
        player_->set_meta(c.field, c.stock);
        player_->set_meta(mx::String(c.field) + "_flow_balance", c.flow);
        Counter* w = counter("Red", c.attribute, c.withFlow);
        // Refreshes directly, without running a frame, so the result does not depend on polling.
        w->updateUI();
        EXPECT_EQ(text(w), c.shown) << c.field << " " << c.withFlow;
        w->free();
    }
}

TEST_F(Counters, ActorValueWinsAndADeadActorHidesTheCounter) {
    addSprite("Archer", 12);
    Counter* life = counter("", Counter::LIFE, false, "Archer");
    frames();
    EXPECT_TRUE(session_->spriteDeadListeners.has(Variant(life)));
    life->updateUI();
    EXPECT_EQ(text(life), "12");
    // Player and actor both bound: the actor's value stays on screen.
    Counter* both = counter("Red", Counter::LIFE, false, "Archer");
    frames();
    both->updateUI();
    EXPECT_EQ(text(both), "12");
    Counter* money = counter("", Counter::MONEY, true, "Archer");
    frames();
    money->updateUI();
    EXPECT_EQ(text(money), "120");  // the owner's money, plain
    // The death notice is delivered by hand, with no help from the session. The counter must both
    // hide and drop its reference to the actor.
    both->spriteIsDead(map_->units->get_node("Archer"));
    EXPECT_FALSE(both->is_visible());
    EXPECT_FALSE(both->spriteObj.get());
    // An unknown name binds nothing; the text is what setValue writes.
    Counter* none = counter("Nobody", Counter::MONEY, false, "Ghost");
    frames();
    none->setValue(5);
    none->updateUI();
    EXPECT_EQ(text(none), "5");
}

TEST_F(Counters, CurrentPlayerAndCurrentSprite) {
    Counter* c = counter("", Counter::MONEY);
    // Set after the counter has joined the tree but before the first frame, so the source must not
    // be fixed on entry alone.
    c->sourceMonitor = Counter::CURRENT_PLAYER;
    frames();
    c->updateUI();
    EXPECT_EQ(text(c), "0");  // no current player yet: unchanged
    session_->currentPlayer = addPlayer("Blue", 55, 0);
    // No frame runs between the change of player and this call, so updateUI itself has to look up
    // the current player.
    c->updateUI();
    EXPECT_EQ(text(c), "+55");
    Counter* s = counter("", Counter::LIFE);
    s->sourceMonitor = Counter::CURRENT_SPRITE;
    frames();
    map_->userSelectedUnit = addSprite("Knight", 30);
    s->updateUI();
    EXPECT_EQ(text(s), "30");
    // Losing the selection does not blank the counter: the last value, 30, stays on screen.
    map_->userSelectedUnit.reset();
    s->updateUI();
    EXPECT_EQ(text(s), "30");
}

TEST_F(Counters, PollsByItsPeriod) {
    Counter* c = counter("Red", Counter::MONEY);
    c->CLOCK_UPDATE_TIMEDELAY = 500;
    frames();
    EXPECT_EQ(text(c), "+120");  // the first frame refreshes
    player_->set_meta("money", int64_t(130));
    // 300 ms is inside the 500 ms period, so the old text must remain. The second wait brings the
    // total to about 600 ms, past the period, and 130 appears.
    wait_ms(300);
    EXPECT_EQ(text(c), "+120");
    wait_ms(300);
    EXPECT_EQ(text(c), "+130");
    // -1: only setValue or an outside updateUI change it.
    Counter* off = counter("Red", Counter::MONEY);
    frames(3);
    EXPECT_EQ(text(off), "0");
}

TEST_F(Counters, BadValuesShowNothingOrClamp) {
    Counter* c = counter("", Counter::POINTS);
    struct Case {
        Variant value;
        const char* shown;
    } cases[] = {
        {Variant(42), "42"},
        {Variant("17"), "17"},
        {Variant("+35"), "+35"},
        {Variant("1e99"), "1000000000000000"},
        {Variant(2.5), "2.5"},
        {Variant("Liv.3"), "Liv.3"},
        {Variant(""), ""},
        {Variant(Array{1, 2}), ""},
        {Variant(), ""},
        {Variant(std::nan("")), ""},
        {Variant(1e300), "1000000000000000"},
        {Variant(-std::numeric_limits<double>::infinity()), "-1000000000000000"},
        {Variant(int64_t(9e18)), "1000000000000000"},
    };
    // Numbers beyond 10^15 in size are clamped to that limit with their sign kept, and so is the
    // numeric text "1e99". Other text passes unchanged, even "+35" with its plus, while an array,
    // nil and NaN give an empty label.
    for (const auto& k : cases) {
        c->setValue(k.value);
        EXPECT_EQ(text(c), k.shown) << k.value.to_string();
    }
    c->attributeMonitor = 3;
    // Goes through the property by name, where an out-of-range attribute becomes POINTS instead of
    // being stored. The source below likewise turns -4 into DISABLED.
    c->set("attributeMonitor", 99);
    EXPECT_EQ(c->attributeMonitor, Counter::POINTS);
    c->set("sourceMonitor", -4);
    EXPECT_EQ(c->sourceMonitor, Counter::DISABLED);
}

TEST_F(Counters, IconsAndClicks) {
    Counter* c = counter("", Counter::POINTS);
    // Places the counter so that the point (20, 20), pressed below, lies inside it.
    c->set_position(Vector2(10, 10));
    frames();
    c->setVisibleIcon("IconOK");
    auto vis = [&](const char* n) { return c->get_node_as<mx::CanvasItem>(mx::String("Background/") + n)->is_visible(); };
    EXPECT_TRUE(vis("IconOK"));
    EXPECT_FALSE(vis("IconCancel"));
    EXPECT_FALSE(vis("Icon"));
    EXPECT_TRUE(vis("Number"));
    // An unknown icon name is ignored, so the icon already shown stays.
    c->setVisibleIcon("NoSuchIcon");
    EXPECT_TRUE(vis("IconOK"));
    EXPECT_TRUE(c->getTexture().to_object());
    // The reference is live: signals recorded later show up in it, so it is taken once, before the
    // first press.
    auto& clicks = record(c, "_on_Click");
    press(Vector2(20, 20));
    EXPECT_TRUE(clicks.empty());  // a press is no click
    release(Vector2(20, 20));
    ASSERT_EQ(clicks.size(), 1u);
    // A full press and release of the right button adds nothing; the count stays at the one left
    // click.
    press(Vector2(20, 20), mx::BUTTON_RIGHT);
    release(Vector2(20, 20), mx::BUTTON_RIGHT);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(Counters, ToolbarSlotsTintsAndClicks) {
    auto* t = instance<Counter_Toolbar>(TOOLBAR, Vector2(0, 100));
    frames(2);
    auto tint = [&](int i) { return t->getSlot(i)->get_node_as<mx::CanvasItem>("Background")->get_modulate(); };
    const mx::Color white(1, 1, 1, 1), yellow = mx::Control::color_from(Variant("#fbff00"));
    t->setSelectedIndex(t->getSlot(3));
    // Checks the whole row, not just the chosen slot. In the second round this also proves that
    // slot 3 went back to white when slot 5 was selected.
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(tint(i), i == 3 ? yellow : white) << i;
    t->setSelectedIndex(t->getSlot(5));
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(tint(i), i == 5 ? yellow : white) << i;
    Counter* stranger = counter("", Counter::POINTS);
    // A counter outside the toolbar matches no slot, so the call clears the current selection.
    t->setSelectedIndex(stranger);
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(tint(i), white) << i;
    t->setSelectedIndex(t->getSlot(2));
    t->setSelectedNone();
    EXPECT_EQ(tint(2), white);

    // Slot settings by the counter's name; defaults for any other counter.
    EXPECT_EQ(t->getSelectedObjectCondition(t->getSlot(1)), Counter_Toolbar::CREATE_AT_SELPOINT);
    EXPECT_EQ(t->getSelectedObjectCondition(stranger), global_var::CREATE_DISABLED);
    // Slot settings are separate properties whose names end in the slot number, here 4; the
    // getters take the counter itself and find its slot.
    t->set("createCondition4", 4);
    t->set("activateProgressBar4", true);
    t->set("killSelSpriteAfterCreate4", true);
    t->set("objectToCreateSceneClass4", "scenes/Units/Tower");
    EXPECT_EQ(t->getSelectedObjectCondition(t->getSlot(4)), 4);
    EXPECT_TRUE(t->getSelectedObjectActivateProgress(t->getSlot(4)));
    EXPECT_TRUE(t->getKillSelSpriteAfterCreate(t->getSlot(4)));
    EXPECT_EQ(t->getSelectedObjectClass(t->getSlot(4)).to_string(), "scenes/Units/Tower");
    EXPECT_TRUE(t->getSelectedObjectClass(stranger).is_nil());
    EXPECT_FALSE(t->getKillSelSpriteAfterCreate(stranger));

    t->call("setCounter2_Value", 250);
    EXPECT_EQ(text(t->getSlot(2)), "250");
    t->set("font_size", 22);
    EXPECT_EQ(t->get("font_size").to_int(), 22);
    // Slot 6 stands for the row: the toolbar's font size has to reach the labels inside its
    // counters.
    EXPECT_EQ(t->getSlot(6)->get_node_as<mx::Label>("Background/Number")->get_font_size(), 22);

    auto& clicks = record(t, "_on_Click");
    auto& updates = record(t, "_on_UpdateUI");
    // Slot 2 starts 100 pixels (one counter and the separation) from the left.
    click(Vector2(100 + 40, 116));
    // The click at x 140 falls in slot 2, which covers the stretch from 100, and the recorded
    // arguments must name that counter.
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_NE(clicks[0].find("Counter2"), mx::String::npos);
    t->updateUI();
    EXPECT_EQ(updates.size(), 1u);
}

TEST_F(Counters, MalformedColoursFallBack) {
    auto* t = instance<Counter_Toolbar>(TOOLBAR);
    // Only a well-formed hex colour is accepted: wrong digits, an empty text, five digits and a
    // colour name each give the default back.
    for (const char* bad : {"#GGG", "", "#12345", "red"}) {
        t->set("DRAW_COLOR_SELECTED", bad);
        EXPECT_EQ(t->DRAW_COLOR_SELECTED, "#fbff00") << bad;
    }
    t->set("DRAW_COLOR_SELECTED", "#ff0000");
    EXPECT_EQ(t->DRAW_COLOR_SELECTED, "#ff0000");
    // The unselected tint has its own fallback, white, not the yellow of the selected one.
    t->set("DRAW_COLOR_DEFAULT", "#12345");
    EXPECT_EQ(t->DRAW_COLOR_DEFAULT, "#ffffff");
}

// The yellow tint shows on slot 3 only, and the six slots are drawn along the row.
TEST_F(Counters, ToolbarPicture) {
    auto* t = instance<Counter_Toolbar>(TOOLBAR, Vector2(0, 100));
    frames(2);
    t->setSelectedIndex(t->getSlot(3));
    render();
    for (int i = 0; i < 6; ++i) {
        // Slots repeat every 100 pixels, so the probes sit at x 90, 190, 290 and so on; i is
        // 0-based, which makes i == 2 slot 3.
        int x = i * 100 + 90;  // right part of each slot's background, past its number
        if (x >= W) break;
        mx::Color c = px(x, 104);
        // Red is high in both white and yellow, so it only proves that the background is drawn.
        // Blue tells them apart: near 0 for yellow, near 1 for white.
        EXPECT_GT(c.r, 0.8) << i;
        if (i == 2) EXPECT_LT(c.b, 0.1) << "slot 3 is yellow";
        else EXPECT_GT(c.b, 0.8) << i;
    }
    // The toolbar starts at y 100, so the strip above it and the one from y 133 down must stay
    // empty.
    EXPECT_EQ(count_drawn(mx::Rect2(0, 0, W, 99)), 0);
    EXPECT_EQ(count_drawn(mx::Rect2(0, 133, W, 50)), 0);
}

}  // namespace
