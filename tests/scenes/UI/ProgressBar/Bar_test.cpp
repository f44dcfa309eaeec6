// The progress bar scene headless: the production timer on the virtual clock, repeated
// completion, refresh periods, bindings and the group handover, bad values, and its picture.
#include "scenes/UI/ProgressBar/Bar.h"

#include "engine/core/Task.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextureProgress.h"
#include "scenes/UI/ProgressBar/BarGroup.h"
#include "tests/scenes/UI/WidgetFixture.h"

namespace ui_test {
namespace {

using mx::Variant;

// Drives Bar and BarGroup scenes against Stand nodes that take the part of session, map, player,
// sprite or cell. A test prepares its Stand nodes first, since a bar picks its binding when it
// joins the tree; then it either lets the virtual clock run or calls updateUI. What the bar shows
// is read back from its child nodes, so a stale label is evidence that no refresh took place.
class BarTest : public WidgetTest {
protected:
    Bar* bar(mx::Node* parent = nullptr) { return load<Bar>("scenes/UI/ProgressBar/Bar", parent); }
    static double value(Bar* b) { return b->node_TextureProgress()->get("value").to_real(); }
    static mx::String number(Bar* b) { return b->get_node_as<mx::Label>("Count/Background/Number")->get_text(); }
};

// An actor's production timer: start, wait for the first completion, stop.
mx::Task production(Bar* b, std::vector<int>* doneAtMs, int64_t t0) {
    co_await mx::owned_by(b);
    co_await mx::wait_signal(b, "_on_Bar_Completed");
    // The bar has to be stopped here: a bar that stays full completes again at its refreshes, as
    // the next test shows, and the test's loop runs on for about ten seconds after this point.
    b->stopMonitor();
    doneAtMs->push_back(int(ui_kit::now_msec() - t0));
}

TEST_F(BarTest, ProductionTimerCountsGameTimeAndCompletesOnce) {
    auto* session = add<Stand>(root(), "GameSession");
    session->timeProgressionStepTriggerMs = 10000;
    gv_->gameSession = session;
    Bar* b = bar();
    b->attributeMonitor = Bar::GAMESESSIONTIME;
    b->CLOCK_UPDATE_TIMEDELAY = 1000;
    // The value counts steps of timeProgressionStepTriggerMs, so the maximum of 3 is reached after
    // 3 * 10000 = 30000 ms, inside the 40 s that the loop runs.
    b->setMinMaxValues(0, 3);
    std::vector<int> done;
    int64_t t0 = ui_kit::now_msec();
    int completions = 0;
    b->connect_fn("_on_Bar_Completed", nullptr, [&](const mx::Array&) { ++completions; });
    b->startMonitor();
    production(b, &done, t0);
    std::vector<mx::String> seen;
    for (int s = 0; s < 40; ++s) {
        run_ms(1000);
        // Only changes are kept, so forty samples shrink to one entry per shown number, and a
        // skipped or returning number would still show up in the list.
        if (seen.empty() || seen.back() != number(b)) seen.push_back(number(b));
    }
    EXPECT_EQ(seen, (std::vector<mx::String>{"0", "1", "2", "3"}));
    ASSERT_EQ(done.size(), 1u);
    // The first refresh came on the first frame; 30 s later the bar is full.
    EXPECT_GE(done[0], 30000);
    // The bar notices the full value only at a refresh, so the signal may come up to one 1000 ms
    // period late; the other 100 ms leave room for frame steps.
    EXPECT_LE(done[0], 31100);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(b->isRunningMonitor());
    EXPECT_TRUE(session->spriteDeadListeners.has(Variant(b)));
}

TEST_F(BarTest, FullBarCompletesEveryPeriodAndPeriodsGovernRefreshes) {
    auto* cell = add<Stand>(root(), "Cell");
    cell->type = "MapCell";
    // With the range left at its default, 100 is already full, so each refresh raises the signal
    // and the completions count the refreshes.
    cell->productionProgress = 100;
    Bar* b = bar(cell);
    EXPECT_EQ(b->mapCellObj.to_object(), cell);
    b->CLOCK_UPDATE_TIMEDELAY = 500;
    b->attributeMonitor = Bar::PRODUCTION;
    int completions = 0;
    b->connect_fn("_on_Bar_Completed", nullptr, [&](const mx::Array&) { ++completions; });
    run_ms(2000);
    // First frame, then once per 500 ms: 0, 500, 1000, 1500, (2000 on the boundary frame).
    EXPECT_GE(completions, 4);
    EXPECT_LE(completions, 5);
    // Paused: no polling.
    gv_->GAME_PAUSE = true;
    int before = completions;
    run_ms(2000);
    EXPECT_EQ(completions, before);
    gv_->GAME_PAUSE = false;

    // Period -1: update() alone does nothing, updateUI refreshes.
    b->CLOCK_UPDATE_TIMEDELAY = -1;
    cell->productionProgress = 40;
    b->update();
    run_ms(1000);
    EXPECT_EQ(number(b), "100");
    b->updateUI();
    EXPECT_EQ(number(b), "40");
    EXPECT_EQ(value(b), 40);
}

TEST_F(BarTest, BindingsByParentNameAndDeath) {
    auto* owner = add<Stand>(root(), "Owner");
    owner->gamePoints = 12;
    owner->money = 30;
    auto* sprite = add<Stand>(root(), "Sprite");
    sprite->type = "Sprite";
    // Points and money come from the sprite's owner, life from the sprite itself. The three
    // numbers differ, so a value taken from the wrong field cannot pass.
    sprite->ownerPlayer = Variant(owner);
    sprite->lifePoints = 55;
    auto* unit = add<Stand>(root(), "Unit");
    unit->type = "Unit";
    auto* session = add<Stand>(root(), "GameSession");
    gv_->gameSession = session;

    Bar* onSprite = bar(sprite);
    Bar* onUnit = bar(unit);
    EXPECT_EQ(onSprite->spriteObj.to_object(), sprite);
    // A parent of type Unit gives no binding, yet this bar listens for deaths too, which makes it
    // the counterpart for the checks at the end.
    EXPECT_FALSE(onUnit->spriteObj.to_object() || onUnit->mapCellObj.to_object() || onUnit->playerObj.to_object());
    struct Case { int attr; const char* shown; };
    for (Case c : {Case{Bar::POINTS, "12"}, Case{Bar::LIFE, "55"}, Case{Bar::MONEY, "30"}}) {
        onSprite->attributeMonitor = c.attr;
        onSprite->updateUI();
        EXPECT_EQ(number(onSprite), c.shown) << c.attr;
    }
    // A named player on the map; a player not in this game is not shown.
    auto* map = add<Stand>(root(), "Map");
    auto* p1 = add<Stand>(map, "Red");
    p1->gamePoints = 9;
    p1->playThisGame = true;
    gv_->map = map;
    auto* named = dynamic_cast<Bar*>(mx::ResourceLoader::load_as<mx::PackedScene>("scenes/UI/ProgressBar/Bar")->instance());
    // The name has to be in place before add_child, where the player is looked up; bar() would put
    // the scene into the tree too early, so the instance is made by hand.
    named->playerName = "Red";
    root()->add_child(named);
    EXPECT_EQ(named->playerObj.to_object(), p1);
    named->updateUI();
    EXPECT_EQ(number(named), "9");
    p1->playThisGame = false;
    p1->gamePoints = 10;
    named->updateUI();
    // The points are 10 by now; the kept 9 shows that the refresh was skipped.
    EXPECT_EQ(number(named), "9");

    // Death of the bound actor: hidden, out of the listener list, later deaths ignored.
    ASSERT_TRUE(session->spriteDeadListeners.has(Variant(onSprite)));
    onUnit->spriteIsDead(Variant(sprite));
    EXPECT_TRUE(onUnit->is_visible());
    onSprite->spriteIsDead(Variant(sprite));
    EXPECT_FALSE(onSprite->is_visible());
    EXPECT_FALSE(onSprite->spriteObj.to_object());
    EXPECT_FALSE(session->spriteDeadListeners.has(Variant(onSprite)));
    EXPECT_TRUE(session->spriteDeadListeners.has(Variant(onUnit)));
}

TEST_F(BarTest, GroupGivesItsBarsOneBindingAndPeriod) {
    auto* pet = add<Stand>(root(), "Behavior");
    pet->answer = 42;
    auto packed = mx::ResourceLoader::load_as<mx::PackedScene>("scenes/UI/ProgressBar/BarGroup");
    ASSERT_TRUE(packed);
    auto* group = dynamic_cast<BarGroup*>(packed->instance());
    ASSERT_TRUE(group);
    for (const char* name : {"Hunger", "Sleep"}) {
        auto* b = dynamic_cast<Bar*>(mx::ResourceLoader::load_as<mx::PackedScene>("scenes/UI/ProgressBar/Bar")->instance());
        b->set_name(name);
        // The bars start with polling off, so the 1000 found below can only come from the group.
        b->CLOCK_UPDATE_TIMEDELAY = -1;
        b->attributeMonitor = Bar::CUSTOM_METHOD;
        b->customMethod = "getNeed";
        // Both bars are in the group before it joins the tree, so they are there when it hands out
        // binding and period.
        group->add_child(b);
    }
    pet->add_child(group);
    for (const char* name : {"Hunger", "Sleep"}) {
        auto* b = group->get_node_as<Bar>(name);
        EXPECT_EQ(b->CLOCK_UPDATE_TIMEDELAY, 1000);
        EXPECT_EQ(b->customNodeObj.to_object(), pet);
    }
    run_ms(1500);
    EXPECT_EQ(number(group->get_node_as<Bar>("Hunger")), "42");
    EXPECT_EQ(pet->calls, 4);  // two bars, each on its first frame and one period later
    group->update();
    // At about 1500 ms the next timed refresh is still some 500 ms away, so the two extra calls
    // come from group->update().
    frames(1);
    EXPECT_EQ(pet->calls, 6);
}

TEST_F(BarTest, BadValuesClampOrShowNothingWithOneLine) {
    auto* sprite = add<Stand>(root(), "Sprite");
    sprite->type = "Sprite";
    Bar* b = bar(sprite);
    b->attributeMonitor = Bar::LIFE;
    Capture cap;
    b->setMinMaxValues("x", 5);          // not numbers: ignored
    b->setMinMaxValues(10, 10);          // max == min: allowed, no division anywhere
    sprite->lifePoints = "lots";
    // Three refreshes with the same bad value: one line per refresh would make the count below 3
    // instead of 1.
    for (int i = 0; i < 3; ++i) b->updateUI();
    sprite->lifePoints = 500;
    int completions = 0;
    // Connected only now, so the three refreshes with "lots" are not counted. Each one with 500 is
    // held at 10, the maximum of 10..10, which is full: three completions.
    b->connect_fn("_on_Bar_Completed", nullptr, [&](const mx::Array&) { ++completions; });
    for (int i = 0; i < 3; ++i) b->updateUI();
    b->setMinMaxValues(5, 1);            // maximum below minimum
    // Custom method missing.
    Bar* c = bar();
    c->attributeMonitor = Bar::CUSTOM_METHOD;
    c->customMethod = "nothingHere";
    for (int i = 0; i < 3; ++i) c->updateUI();
    std::string out = cap.take();
    EXPECT_EQ(count_of(out, "setMinMaxValues: not numbers"), 1) << out;
    EXPECT_EQ(count_of(out, "not a number: lots"), 1) << out;
    EXPECT_EQ(count_of(out, "outside 10..10"), 1) << out;
    EXPECT_EQ(count_of(out, "below minimum"), 1) << out;
    EXPECT_EQ(count_of(out, "no custom method \"nothingHere\""), 1) << out;
    EXPECT_EQ(completions, 3);
    EXPECT_EQ(value(b), 5);  // then held at the new range 5..5
    EXPECT_EQ(b->attributeMaxValue, 5);
    EXPECT_EQ(number(c), "0");
}

TEST_F(BarTest, PictureFillsInProportionToTheValue) {
    auto* sprite = add<Stand>(root(), "Sprite");
    sprite->type = "Sprite";
    Bar* b = bar(sprite);
    b->set_position(mx::Vector2(20, 30));
    b->attributeMonitor = Bar::LIFE;
    b->setLabel("Life");
    mx::Color green(0.2, 0.8, 0.25), dark(0.15, 0.15, 0.15);
    for (int life : {25, 80}) {
        sprite->lifePoints = life;
        b->updateUI();
        render();
        // One row through the middle of the bar (140 px wide at x 20).
        int filled = count_near(mx::Rect2(20, 42, 140, 1), green);
        int empty = count_near(mx::Rect2(20, 42, 140, 1), dark);
        // For 25 that is 35 green and 105 dark pixels, for 80 it is 112 and 28; the tolerance of 2
        // allows for the edge between them.
        EXPECT_NEAR(filled, 140 * life / 100, 2) << life;
        EXPECT_NEAR(empty, 140 - 140 * life / 100, 2) << life;
        // Nothing green outside the bar.
        EXPECT_EQ(count_near(mx::Rect2(0, 0, 20, 300), green), 0);
        EXPECT_EQ(count_near(mx::Rect2(20, 0, 140, 30), green), 0);
        // The caption and the number are drawn inside the counter box beside the bar.
        EXPECT_GT(count_near(mx::Rect2(164 + 3, 33, 42, 18), mx::Color(0.1, 0.12, 0.25)), 0);
        // Text is told by brightness: more than 0.5 in all three channels rules out the fill (red
        // 0.2), the empty part (0.15) and the box (at most 0.25).
        int textPx = 0;
        for (int y = 33; y < 51; ++y)
            for (int x = 164; x < 240; ++x) {
                mx::Color p = px(x, y);
                if (p.r > 0.5 && p.g > 0.5 && p.b > 0.5) ++textPx;
            }
        EXPECT_GT(textPx, 10) << life;
    }
    EXPECT_EQ(b->getLabel(), "Life");
}

}  // namespace
}  // namespace ui_test
