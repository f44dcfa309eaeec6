// The AI pet's body clock on the pet's own scene (its brain taken out), on the virtual clock:
// the needs, waste, growth and death over a whole life with the default periods, the setters
// reached through items and cells (and the names refused), the bars and their getters, the
// humour icon, the state dictionary and the idle clock under a node that is no actor; and the
// pet screen's trash building.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "engine/audio/ResourcePreloader.h"
#include "engine/canvas/Sprite2D.h"
#include "engine/core/Clock.h"
#include "src/AppGames/MapCell.h"
#include "src/AppGames/Object.h"
#include "src/AppGames/TopDown_Ludorium/AI_PetFriend/Behavior_AI_PrimaryNeedsHumor.h"
#include "src/AppGames/TopDown_Ludorium/AI_PetFriend/UI_Screen_User_Interface.h"
#include "tests/src/AppGames/SpriteFixture.h"
#include "tests/support/GameTree.h"

using mx::Array;
using mx::Dictionary;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;
using Needs = Behavior_AI_PrimaryNeedsHumor;

namespace {

// Takes a real pet scene through simulated time and checks what its needs clock does, so five
// hours of pet life pass in under a thousand frames. The fixture puts the pet among the units,
// subscribes to eight signals and files each one under its name with the second it came at. The
// needs clocks are set on the first active frame, which is why four of the pet tests step one
// frame before they count seconds. The event lists and their zero time live in the fixture, and
// tests clear or re-base them between phases. The last test needs no pet and calls the screen's
// trash handler directly.
constexpr const char* PET = "scenes/AppGames/TopDown_Ludorium/AI_PetFriend/Pet";
constexpr const char* DIR = "scenes/AppGames/TopDown_Ludorium/AI_PetFriend/";
constexpr int64_t S = 1000;

// Holds one current pet: a second call of pet() overwrites pet_ and start_, while the earlier pet
// stays in the tree and goes on recording into the same events_.
class PetClockTest : public sprite_test::SpriteTest {
protected:
    void SetUp() override {
        // Virtual time is switched on before the base fixture builds its scene, so nothing made
        // there reads the real clock.
        mx::Clock::set_virtual(true, 0, 7000000);
        SpriteTest::SetUp();
    }
    // The pet scene without its brain, at a cell, ready; its clock's events recorded with
    // the seconds since the pet was placed.
    Needs* pet(Vector2 cell = Vector2(3, 3), const std::function<void(Needs*)>& before = {}) {
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>(PET);
        EXPECT_TRUE(packed);
        pet_ = dynamic_cast<Sprite*>(packed->instance());
        EXPECT_NE(pet_, nullptr);
        // The brain is taken out while the pet is still outside the tree, so it is never there
        // when the pet becomes ready. Once detached it no longer goes with the pet, hence the
        // explicit free.
        if (Node* brain = pet_->get_node("Behavior_AIbrain")) {
            pet_->remove_child(brain);
            brain->free();
        }
        pet_->set_position(centre(cell.x, cell.y));
        pet_->ownerPlayerName = "P1";
        // The hook runs before the pet enters the tree, so switches such as use_bar3_node are
        // already set when the needs node starts up.
        if (before) before(dynamic_cast<Needs*>(pet_->get_node("Behavior_AI_PrimaryNeedsHumor")));
        testing::internal::CaptureStdout();
        units()->add_child(pet_);
        log = testing::internal::GetCapturedStdout();
        auto* n = dynamic_cast<Needs*>(pet_->get_node("Behavior_AI_PrimaryNeedsHumor"));
        EXPECT_NE(n, nullptr);
        start_ = mx::Clock::system_time_msecs();
        for (const char* sig : {"_on_primaryNeeds_Eat", "_on_primaryNeeds_Drink", "_on_primaryNeeds_Sleep",
                                "_on_primaryNeeds_Love", "_on_primaryNeeds_Energy", "_on_ProduceWaste",
                                "_on_primaryGrowUp", "_on_primaryDie"}) {
            const String name = sig;
            // The handler reads start_ when the signal arrives, not when it connects, so a test
            // that moves start_ shifts all later times. The division drops fractions: 60999 ms
            // after the start is filed as 60.
            n->connect_fn(sig, nullptr, [this, name](const Array&) {
                events_[name].push_back((mx::Clock::system_time_msecs() - start_) / S);
            });
        }
        return n;
    }
    // `steps` frames of `step` seconds each on the virtual clock; what they printed.
    String seconds(int steps, double step = 1) {
        // Time passed is steps times step, so seconds(330, 10) covers 3300 s in 330 frames. A
        // signal can only be raised on a frame, so the step also sets how finely its time is
        // known.
        testing::internal::CaptureStdout();
        tree()->step_frames(steps, step);
        return testing::internal::GetCapturedStdout();
    }
    Node* item(const char* tmpl, const String& name, Vector2 at) {
        Node* n = mx::test::instance_scene(tmpl);
        n->set_name(name);
        n->set("position", at);
        gv->objectsNodeContainer->add_child(n);
        return n;
    }
    Node* bar(Needs* n, const char* name) { return n->get_node(String("BarGroup/") + name); }
    static bool visible(Node* n) { return n && n->get("visible").to_bool(); }
    // Counts waste lying in view. Released objects are hidden before they are freed, so the
    // visibility test leaves them out.
    int wastes() const {
        int k = 0;
        for (Node* c : gv->objectsNodeContainer->get_children())
            k += c->get("categoryDesc").to_string() == "Waste" && c->get("visible").to_bool();
        return k;
    }

    Sprite* pet_ = nullptr;
    int64_t start_ = 0;
    std::map<String, std::vector<int64_t>> events_;
};

TEST_F(PetClockTest, AWholeLifeWithTheDefaults) {
    Needs* n = pet();
    Node* picture = pet_->node_animatedSprite.get();
    ASSERT_NE(picture, nullptr);
    // A scale that is neither the young nor the grown size, so the 0.2 checked below must have
    // been set by the clock.
    picture->set("scale", Vector2(0.5, 0.5));  // younger than 3600 s: shrinks to 0.2 at once
    tree()->step_frames(1);                       // the first active frame sets every clock
    // The zero time moves to the frame that set the clocks, so recorded seconds equal the ages the
    // clock works with.
    start_ = mx::Clock::system_time_msecs();
    seconds(65);
    EXPECT_EQ(events_["_on_primaryNeeds_Drink"], (std::vector<int64_t>{60, 61, 62, 63, 64, 65}))
        << "the first drink at 60 s, then every second";
    EXPECT_EQ(picture->get("scale").to_vector2(), Vector2(0.2, 0.2));
    // Drinking at 65 s restarts the 60 s period, so the next thirst is due at 65 + 60 = 125.
    n->setLastDrinkTimeSec(Variant());
    events_.clear();
    // Brings the age to exactly 300 s, so the first hunger falls on the last frame and is recorded
    // once.
    seconds(300 - 65);
    ASSERT_FALSE(events_["_on_primaryNeeds_Drink"].empty());
    EXPECT_EQ(events_["_on_primaryNeeds_Drink"].front(), 125) << "60 s after it drank";
    EXPECT_EQ(events_["_on_primaryNeeds_Eat"], (std::vector<int64_t>{300})) << "the first meal at 300 s";
    EXPECT_EQ(events_["_on_ProduceWaste"], (std::vector<int64_t>{120, 240})) << "liquid waste every 120 s";
    EXPECT_EQ(wastes(), 2);

    // Without waste scenes nothing drops, the events still come.
    n->SolidWasteClass = n->LiquidWasteClass = "";
    events_.clear();
    // 330 frames of 10 s take the age from 300 to 3600 s. The step divides 120 and 360 evenly, so
    // waste events land on their exact second.
    seconds((3600 - 300) / 10, 10);
    EXPECT_EQ(picture->get("scale").to_vector2(), Vector2(0.2, 0.2)) << "0.2 until 3600 s";
    const auto& waste = events_["_on_ProduceWaste"];
    // 360 and 720 are multiples of 120 and 360, so two events share that second; 840 is 7 x 120
    // but no multiple of 360, so one comes alone.
    EXPECT_EQ(std::count(waste.begin(), waste.end(), 360), 2) << "at 360 s both kinds";
    EXPECT_EQ(std::count(waste.begin(), waste.end(), 720), 2);
    EXPECT_EQ(std::count(waste.begin(), waste.end(), 840), 1) << "840 s: liquid only";
    EXPECT_TRUE(events_["_on_primaryDie"].empty());
    EXPECT_EQ(wastes(), 2);
    const String grown = seconds((9000 - 3600) / 60, 60);
    // Half the life gives half the size: 9000 / 18000 = 0.5. The same formula gives 3600 / 18000 =
    // 0.2, so growth starts from the young size without a jump.
    EXPECT_NEAR(picture->get("scale").to_vector2().x, 9000.0 / 18000, 0.01) << "age / 18000";
    EXPECT_NE(grown.find(" sec of life"), String::npos);
    EXPECT_NE(grown.find(" part counter to zero."), String::npos);
    events_.clear();
    seconds((18000 - 9000) / 60, 60);
    // Two more frames after 18000 s show that the death signal repeats on each frame while the pet
    // lives: 18000, 18001 and 18002 make the three events expected below. The growth count stays
    // at the 150 one-minute steps.
    seconds(2);
    EXPECT_EQ(picture->get("scale").to_vector2(), Vector2(1, 1));
    EXPECT_EQ(events_["_on_primaryGrowUp"].size(), 150u) << "one growth step a minute";
    ASSERT_FALSE(events_["_on_primaryDie"].empty());
    EXPECT_EQ(events_["_on_primaryDie"].front(), 18000) << "death at 18000 s, raised while the pet lives";
    EXPECT_EQ(events_["_on_primaryDie"].size(), 3u);

    // Dead: the clock only keeps the humour picture hidden.
    n->_on_actionHumorChanged(Variant(), "HAPPY");
    pet_->die();
    events_.clear();
    seconds(200);
    EXPECT_TRUE(events_.empty());
    EXPECT_FALSE(visible(n->get_node("HumorSprite")));
}

TEST_F(PetClockTest, ItemsAndCellsSatisfyNeedsThroughTheFiveSettersOnly) {
    Needs* n = pet();
    tree()->step_frames(1);
    seconds(100);
    const int64_t before = n->clock_lastEat_ms;
    // Items must be collectable; a cell needs not be.
    Node* kept = item("src/AppGames/Object", "Stone", Vector2(10, 10));
    // The item names a valid setter, so its not being collectable is the only thing left to stop
    // the meal.
    kept->set("onCollision_CallCustomMethod", "setLastEatTimeSec");
    n->_on_Collision("Object", kept, Variant());
    EXPECT_EQ(n->clock_lastEat_ms, before) << "a non-collectable item feeds nothing";
    Node* bowl = item((String(DIR) + "Bowl_Food").c_str(), "Bowl", Vector2(10, 10));
    n->_on_Collision("Object", bowl, Variant());
    EXPECT_EQ(n->clock_lastEat_ms, mx::Clock::system_time_msecs());
    // 100 s after the start the getter would give 300 - 100 = 200, so 300 shows that the meal
    // restarted the period.
    EXPECT_EQ(n->getLastEatTimeToMax(), 300) << "the bar stands full after a meal";
    Node* bed = mx::test::instance_scene(String(DIR) + "Bed");
    ASSERT_NE(bed, nullptr);
    gv->mapBuildingsNodeContainer->add_child(bed);
    seconds(10);
    n->_on_Collision("MapCell", bed, Variant());
    EXPECT_EQ(n->clock_lastSleep_ms, mx::Clock::system_time_msecs());

    // Any other name is refused with one line, whatever the actor or the node answers.
    struct Case {
        const char* method;
        bool refused;
    };
    // The refused names are a method that would delete the node, a near miss of a real setter and
    // one of the clock's own methods that is no setter. Existing on the object is therefore not
    // enough to be called.
    for (const Case& c : {Case{"queue_free", true}, Case{"setLastEatTimeMs", true}, Case{"_on_ProduceWaste", true},
                          Case{"setLastLoveTimeSec", false}, Case{"", false}}) {
        Node* toy = item((String(DIR) + "Toy_Love").c_str(), String("Toy_") + c.method, Vector2(11, 10));
        toy->set("onCollision_CallCustomMethod", c.method);
        testing::internal::CaptureStdout();
        n->_on_Collision("Object", toy, Variant());
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find("not one of the pet's setters: refused") != std::string::npos, c.refused) << c.method << out;
        // Counting line ends also proves that accepted and empty names stay silent.
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), c.refused ? 1 : 0) << c.method;
    }
    EXPECT_FALSE(n->is_queued_for_deletion());
    // Only 110 s have been counted, less than the 120 s of the first liquid waste, so any waste
    // here could only come from the refused _on_ProduceWaste.
    EXPECT_EQ(wastes(), 0) << "no waste dropped by a refused name";
    // No frame has run since the toy was handled, so the love clock must equal the present time
    // exactly.
    EXPECT_EQ(n->clock_lastLove_ms, mx::Clock::system_time_msecs());
}

TEST_F(PetClockTest, BarsShowWhileSelectedAndEmptyOverTheirPeriods) {
    Needs* n = pet();
    tree()->step_frames(1);
    EXPECT_FALSE(visible(n->get_node("BarGroup")));
    struct Range {
        const char* bar;
        double max;
    };
    for (const Range& r : {Range{"Bar", 300}, Range{"Bar2", 60}, Range{"Bar3", 3000}, Range{"Bar4", 480},
                           Range{"Bar5", 18000}})
        EXPECT_EQ(bar(n, r.bar)->get("attributeMaxValue").to_real(), r.max) << r.bar;
    seconds(45);
    // The ToMax getters count down what is left of a period: 60 - 45 = 15 for drink and 300 - 45 =
    // 255 for food. The Ms getter below counts up the time since the last drink.
    EXPECT_EQ(n->getLastDrinkTimeToMax(), 15);
    EXPECT_EQ(n->getLastEatTimeToMax(), 255);
    EXPECT_EQ(n->getLastEnergyTimeToMax(), 420 - 45) << "against the energy period, not the life span";
    EXPECT_EQ(n->getLastDrinkTimeMs(), 45 * S);
    // At 75 s the drink period is overrun by 15 s, and the getter stops at 0 instead of giving
    // -15.
    seconds(30);
    EXPECT_EQ(n->getLastDrinkTimeToMax(), 0) << "never below 0";
    pet_->_selectUnit(Variant());
    EXPECT_TRUE(visible(n->get_node("BarGroup")));
    // The age is now 45 + 30 + 2 = 77 s, so the food bar must read 300 - 77 = 223. The frames give
    // the bar time to take over the value.
    seconds(2);
    EXPECT_EQ(bar(n, "Bar")->get_node("Count/Background/Number")->get("text").to_string(), "223");
    pet_->_deselectUnit();
    EXPECT_FALSE(visible(n->get_node("BarGroup")));

    // Switched-off bars are hidden and disabled.
    pet_->set_name("Old");
    Needs* partial = pet(Vector2(6, 6), [](Needs* m) { m->use_bar3_node = false; });
    EXPECT_FALSE(visible(bar(partial, "Bar3")));
    EXPECT_TRUE(bar(partial, "Bar3")->get("disabled").to_bool());
    EXPECT_TRUE(visible(bar(partial, "Bar4")));
    EXPECT_FALSE(bar(partial, "Bar4")->get("disabled").to_bool());
}

TEST_F(PetClockTest, TheHumourIconIsThePictureOfTheHumoursName) {
    Needs* n = pet();
    auto* icon = dynamic_cast<mx::Sprite2D*>(n->get_node("HumorSprite"));
    auto* pictures = dynamic_cast<mx::ResourcePreloader*>(n->get_node("ResourcePreloader"));
    // Both pointers are used unchecked from here on, so the test has to stop if either is missing.
    ASSERT_TRUE(icon && pictures);
    EXPECT_FALSE(icon->is_visible());
    n->_on_actionHumorChanged(Variant(), "TIRED");
    EXPECT_TRUE(icon->is_visible());
    EXPECT_EQ(n->state_humor, "TIRED");
    EXPECT_EQ(icon->get_texture(), pictures->get_resource("TIRED"));
    n->_on_actionHumorChanged(Variant(), "HAPPY");
    EXPECT_EQ(icon->get_texture(), pictures->get_resource("HAPPY"));
    n->_on_actionHumorChanged(Variant(), Needs::HUMOR_NEUTRAL);
    EXPECT_FALSE(icon->is_visible());
    EXPECT_EQ(n->state_humor, "");
}

TEST_F(PetClockTest, TheStateKeepsSevenClocksAndARestoreDropsOneWasteOfEachKind) {
    Needs* n = pet();
    tree()->step_frames(1);
    seconds(50);
    // Works on a copy, so nothing the first pet does later can alter the saved values.
    const Dictionary saved = n->get_state().duplicate();
    EXPECT_EQ(saved.size(), 7);
    EXPECT_FALSE(saved.has("clock_lastSolidWaste_ms"));

    // A fresh pet given that state resumes from its clocks and drops both wastes at once.
    pet_->set_name("Old");
    Needs* fresh = pet(Vector2(6, 6));
    fresh->set_state(saved);
    EXPECT_EQ(fresh->clock_lastDrink_ms, saved["clock_lastDrink_ms"].to_int());
    const String out = seconds(1);
    // The first pet is only 51 s old, short of its first waste at 120 s, so both pieces come from
    // the restored one.
    EXPECT_EQ(wastes(), 2) << out;
    // 50 s from the saved pet plus the one just run. A clock started afresh would give about 1 s.
    EXPECT_EQ(fresh->getLastDrinkTimeMs(), 51 * S) << "the drink clock runs on from the saved one";

    // Wrongly typed clocks: what can be restored is, one line for each of the others.
    Dictionary bad = saved.duplicate();
    bad["clock_lastEat_ms"] = "soon";
    bad["clock_lastLove_ms"] = Array{1, 2};
    bad["clock_lastSleep_ms"] = int64_t(123);
    bad["extra"] = "kept in the dictionary";
    // The values before the restore are noted, because a rejected entry must leave its clock as it
    // was, not reset it.
    const int64_t eat = fresh->clock_lastEat_ms, love = fresh->clock_lastLove_ms;
    testing::internal::CaptureStdout();
    fresh->set_state(bad);
    const std::string lines = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2) << lines;
    EXPECT_NE(lines.find("\"clock_lastEat_ms\" is not a number"), std::string::npos);
    EXPECT_EQ(fresh->clock_lastEat_ms, eat);
    EXPECT_EQ(fresh->clock_lastLove_ms, love);
    EXPECT_EQ(fresh->clock_lastSleep_ms, 123);
    EXPECT_EQ(fresh->data_dict["extra"], Variant("kept in the dictionary"));
}

TEST_F(PetClockTest, UnderANodeThatIsNoKinematicActorTheClockStaysIdle) {
    auto* holder = new mx::Node2D();
    holder->set_name("NotAnActor");
    auto* n = new Needs();
    n->set_name("Behavior_AI_PrimaryNeedsHumor");
    holder->add_child(n);
    int raised = 0;
    // Connected before the holder enters the tree, so a signal raised while entering would be
    // counted too.
    for (const char* sig : {"_on_primaryNeeds_Drink", "_on_ProduceWaste", "_on_primaryDie"})
        n->connect_fn(sig, nullptr, [&raised](const Array&) { ++raised; });
    testing::internal::CaptureStdout();
    units()->add_child(holder);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("not a kinematic-body actor"), std::string::npos) << out;
    // 400 s would bring a working pet past its first drink at 60 s and several wastes, so a count
    // of zero means the clock never ran.
    seconds(400);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(n->getActor(), nullptr);
    EXPECT_EQ(n->clock_lastAction_ms, 0);
}

TEST_F(PetClockTest, TheTrashBuildingDestroysWasteOnlyAndTakesADamageAreasParent) {
    auto* screen = new ai_pet_friend::UI_Screen_User_Interface();
    screen->set_name("UserInterface");
    scene->add_child(screen);
    Node* waste = item((String(DIR) + "Waste_Solid").c_str(), "Waste_Solid", Vector2(4, 4));
    Node* bowl = item((String(DIR) + "Bowl_Water").c_str(), "Bowl_Water", Vector2(5, 4));
    testing::internal::CaptureStdout();
    // Both objects go through the same handler and both are logged, but only the one of the waste
    // category may be destroyed.
    screen->_on_Building_Trash_area_entered(bowl);
    screen->_on_Building_Trash_area_entered(waste);
    tree()->step_frames(1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("UI_Screen:UserInterface collided with (Object) Bowl_Water"), std::string::npos) << out;
    EXPECT_NE(out.find("UI_Screen:UserInterface collided with (Object) Waste_Solid"), std::string::npos) << out;
    EXPECT_FALSE(waste->get("isAlive").to_bool());
    EXPECT_FALSE(waste->get("visible").to_bool()) << "released: hidden at once, freed later";
    EXPECT_TRUE(bowl->get("isAlive").to_bool());
    EXPECT_TRUE(bowl->get("visible").to_bool());

    // An actor's damage area stands for the actor: a fighter is only logged.
    Sprite* fighter = actor(sprite_test::FIGHTER, "Fighter", Vector2(6, 6));
    // A plain node named DamageArea is enough here: the log must name its parent, the fighter,
    // instead of the area.
    auto* area = new mx::Node2D();
    area->set_name("DamageArea");
    fighter->add_child(area);
    testing::internal::CaptureStdout();
    screen->_on_Building_Trash_area_entered(area);
    const std::string out2 = testing::internal::GetCapturedStdout();
    EXPECT_NE(out2.find("collided with (Sprite) Fighter"), std::string::npos) << out2;
    EXPECT_TRUE(fighter->isAliveUnit());
}

}  // namespace
