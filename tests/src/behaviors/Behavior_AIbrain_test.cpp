// The sprite brain on the actor test scene, on the virtual clock, with resources in a
// temporary folder (the brain writes its trees under assets/data/AI_MachineLearning/): the
// shared datasets and trees, queueing and equivalence, the humour, the time-out order,
// learning by reward, the ends of actions from the actor's events, death, the panels.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Clock.h"
#include "engine/input/InputEvents.h"
#include "engine/input/Keys.h"
#include "engine/io/Paths.h"
#include "engine/ui/Control.h"
#include "src/behaviors/Behavior_AIbrain.h"
#include "src/lib/AI/Lib_AI_DecisionTree.h"
#include "src/lib/AI/Lib_AI_WorldAction.h"
#include "src/lib/Lib_math_dataset.h"
#include "tests/src/AppGames/SpriteFixture.h"
#include "tests/support/TempResources.h"

namespace fs = std::filesystem;
using mx::Array;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;

// A thing of a given kind ("Bullet") that the brain may see or touch.
class BrainThingDouble : public mx::Node2D {
    MX_CLASS(BrainThingDouble, mx::Node2D)
public:
    String kind = "Bullet";
    // Bound by name in _bind below, so code that holds only a plain Node can still ask for the
    // kind. The default "Bullet" is what the queueing test relies on.
    String getType() const { return kind; }
};
MX_REGISTER_CLASS(BrainThingDouble)
void BrainThingDouble::_bind(mx::ClassBinder<BrainThingDouble>& b) { b.method("getType", &BrainThingDouble::getType); }

namespace {

// Eight columns: seven cells that describe a situation, then Out, the answer. A row with another
// number of cells is skipped when the dataset is loaded.
constexpr const char* HEADER = "Kind,MyDesc,Me,MyState,Event,OtherDesc,OtherName,Out\n";
// Seven rows, and the tests count on it: the dataset holds 7 after loading and 8 after one learned
// row. The Actor rows give the follow-up of a finished action: EAT leads to DRINK, DRINK to ND. An
// empty MyState cell matches the null Variant in the rows built by hand.
constexpr const char* ACTIONS =
    "Enviroment,*,Me,,Look,Food,Apple,EAT\n"
    "Enviroment,*,Me,,Look,Water,Pond,DRINK\n"
    "PrimaryNeeds,*,Me,,Need,Food,ND,EAT\n"
    "PrimaryNeeds,*,Me,,Need,Water,ND,DRINK\n"
    "PrimaryNeeds,*,Me,,Need,Love,ND,LOVE\n"
    "Actor,*,Me,,EAT,ND,ND,DRINK\n"
    "Actor,*,Me,,DRINK,ND,ND,ND\n";
// Same situations as the action table, answered with a mood. A need for Food therefore gives the
// action EAT and the humour HUNGRY from one event, and a finished EAT gives DRINK and HAPPY.
constexpr const char* HUMOURS =
    "PrimaryNeeds,*,Me,,Need,Food,ND,HUNGRY\n"
    "PrimaryNeeds,*,Me,,Need,Water,ND,THIRSTY\n"
    "Actor,*,Me,,EAT,ND,ND,HAPPY\n"
    "Enviroment,*,Me,,Look,Food,Apple,CURIOUS\n";

class BrainTest : public sprite_test::SpriteTest {
protected:
    void SetUp() override {
        // The clock goes virtual before anything else, so times are read from a value that only
        // the tests advance.
        mx::Clock::set_virtual(true, 0, 7000000);
        root = mx::test::make_temp_ai_resources("brain");
        // The root and both data files must be in place before the scene and its brains exist,
        // because brains are given paths relative to this root.
        mx::Paths::set_resource_root(root);
        write("brain_actions.data", String(HEADER) + ACTIONS);
        write("brain_humours.data", String(HEADER) + HUMOURS);
        SpriteTest::SetUp();
    }
    void write(const String& name, const String& text) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and a brain created next reads it whole. The folder must already exist, since
        // a stream does not create one.
        std::ofstream(root + "/assets/data/AI_MachineLearning/" + name) << text;
    }
    // A walker with a brain on the given files, its events connected as a scene would.
    Behavior_AIbrain* brained(const String& name, Vector2 cell, const String& actions = "brain_actions.data",
                              const String& humours = "brain_humours.data", bool panels = false) {
        Sprite* s = actor(sprite_test::WALKER, name, cell);
        // Tests go on reading the sprite after die(), for example its visibility, so it must
        // outlive its death.
        s->freeMemAfterDeath = false;
        auto* b = new Behavior_AIbrain();
        b->set_name("Behavior_AIbrain");
        // An empty name leaves the brain's own default in place; tests pass "" to run without a
        // humour file.
        if (!actions.empty()) b->AI_Dataset_File = "assets/data/AI_MachineLearning/" + actions;
        if (!humours.empty()) b->AI_Dataset_Humor_File = "assets/data/AI_MachineLearning/" + humours;
        // The panels are found by name as children of the brain, so they are added before the
        // brain enters the tree.
        if (panels) {
            for (const char* p : {"Manifest", "Manifest2", "Tree_Panel"}) {
                auto* c = new mx::Control();
                c->set_name(p);
                auto* l = new mx::Control();
                l->set_name("Label");
                c->add_child(l);
                b->add_child(c);
            }
        }
        // The datasets load while the brain is being added, so their messages are caught around
        // this one call. File names and panels must be set by then. Each call replaces log, so a
        // test checks it before making another brain.
        testing::internal::CaptureStdout();
        s->add_child(b);
        log = testing::internal::GetCapturedStdout();
        // Signal and handler share a name, hence the same string twice.
        for (const char* sig : {"_on_LookAround_In", "_on_LookAround_Out", "_on_AttackedBySprite", "_on_SpriteIsDead",
                                "_on_ChangeLoc", "_on_Collision", "_on_PathFinished"})
            s->connect(sig, b, sig);
        b->connect_fn("_on_actionHumorChanged", nullptr,
                      [this](const Array& args) { humours_.push_back(args[1].to_string()); });
        return b;
    }
    // Puts a coin on the centre of a cell and gives it the description the brain matches against
    // OtherDesc; its node name plays the part of OtherName. The container owns the node.
    Node* item(const String& name, Vector2 cell, const char* desc) {
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>("src/AppGames/ObjectCoin");
        auto* n = dynamic_cast<mx::Node2D*>(packed->instance());
        n->set_name(name);
        n->set_position(centre(cell.x, cell.y));
        n->set("categoryDesc", desc);
        gv->objectsNodeContainer->add_child(n);
        return n;
    }
    // Definitions in queue order, front first, so index 0 here is queue[0].
    static Array defs(Behavior_AIbrain* b) { return b->queueDefinitions(); }

    mx::test::PathsGuard paths_;
    String root;
    std::vector<String> humours_;
};

TEST_F(BrainTest, TwoBrainsOnOneFileShareDatasetAndTreeAndARowOneLearnsTheOtherAnswers) {
    Behavior_AIbrain* a = brained("A", Vector2(3, 3));
    Behavior_AIbrain* b = brained("B", Vector2(10, 10));
    // Checked first because the equalities below would also hold between two null pointers.
    ASSERT_TRUE(a->AI_Engine && a->dataset);
    EXPECT_EQ(a->AI_Engine, b->AI_Engine);
    EXPECT_EQ(a->dataset, b->dataset);
    EXPECT_NE(a->AI_Engine_Humor, a->AI_Engine);
    EXPECT_TRUE(fs::exists(root + "/assets/data/AI_MachineLearning/brain_actions.dtree"));
    EXPECT_EQ(a->dataset->data.size(), 7);

    // A need for love answered LOVE; the action raises A's points, so the row is learned.
    Sprite* sa = dynamic_cast<Sprite*>(a->getSpriteToControl());
    // A situation absent from the file. The last cell is still ND; the action's own definition,
    // PLAY, is what the tree later answers.
    const Array rowSeen{"Enviroment", "*", "Me", Variant(), "Look", "Gold", "Chest", "ND"};
    auto* act = new Lib_AI_WorldAction();
    act->init("PLAY", Variant());
    act->setActor(sa);
    act->inputEvent = rowSeen;
    act->executeAction(nullptr);
    // The gain has to fall between executeAction and complete, as the reward is what the action
    // itself brought: here 5 points.
    sa->lifePoints += 5;
    act->complete();
    a->_on_actionCompleted(act);
    EXPECT_EQ(a->dataset->data.size(), 8);
    // The test made this action and did not queue it, so the test frees it.
    act->free();
    // B has never seen gold: the shared tree answers PLAY.
    Node* chest = item("Chest", Vector2(11, 10), "Gold");
    b->_on_LookAround_In(chest);
    EXPECT_EQ(defs(b), (Array{"PLAY"}));

    // No reward, no learning.
    auto* flat = new Lib_AI_WorldAction();
    flat->init("RUN", Variant());
    flat->setActor(sa);
    // The name differs from Chest, so this is a new situation too: a count still at 8 means that
    // it was refused, not that it was a duplicate. The 5 points earned earlier do not count for
    // this action.
    flat->inputEvent = Array{"Enviroment", "*", "Me", Variant(), "Look", "Gold", "Other", "ND"};
    flat->executeAction(nullptr);
    flat->complete();
    a->_on_actionCompleted(flat);
    EXPECT_EQ(a->dataset->data.size(), 8);
    flat->free();
}

TEST_F(BrainTest, AnEquivalentQueuedActionIsNotQueuedAgainButTheHumourIsRaised) {
    Behavior_AIbrain* a = brained("A", Vector2(3, 3));
    a->_on_primaryNeeds_Eat(nullptr, Variant());
    a->_on_primaryNeeds_Eat(nullptr, Variant());
    EXPECT_EQ(defs(a), (Array{"EAT"}));
    EXPECT_EQ(humours_, (std::vector<String>{"HUNGRY", "HUNGRY"}));
    // A seen bullet makes no row at all.
    auto* bullet = new BrainThingDouble();
    bullet->set_name("Bullet1");
    scene->add_child(bullet);
    a->_on_LookAround_In(bullet);
    // Still the two HUNGRY entries from the needs: the bullet raised no humour.
    EXPECT_EQ(humours_.size(), 2u);
}

TEST_F(BrainTest, ATimedOutFrontGoesBehindTheOthersAndANewRandomWalk) {
    Behavior_AIbrain* a = brained("A", Vector2(3, 3));
    a->_on_primaryNeeds_Eat(nullptr, Variant());    // nothing described Food in sight: EAT holds the front
    a->_on_primaryNeeds_Drink(nullptr, Variant());
    a->_on_primaryNeeds_Love(nullptr, Variant());
    a->process_queue();
    ASSERT_NE(a->getLastActionExecuted(), nullptr);
    EXPECT_EQ(a->getLastActionExecuted()->fullDefinition, "EAT");
    EXPECT_TRUE(a->getLastActionExecuted()->started);
    // 10000 ms after its start EAT still holds the front.
    mx::Clock::advance_msec(10000);
    a->process_queue();
    EXPECT_EQ(defs(a), (Array{"EAT", "DRINK", "LOVE"}));
    // Now 10000 + 20001 = 30001 ms since EAT started, which is past its time-out.
    mx::Clock::advance_msec(20001);
    a->process_queue();
    EXPECT_EQ(defs(a), (Array{"DRINK", "LOVE", "GO_TO_RANDOM", "EAT"}));
    // The same call that moves EAT back also starts the new front.
    EXPECT_EQ(a->getLastActionExecuted()->fullDefinition, "DRINK");
    EXPECT_EQ(a->queue[2]->label, "GO_TO_RANDOM generated by timeout of EAT");
    // The start mark is cleared, so EAT can begin afresh when it reaches the front again.
    EXPECT_FALSE(a->queue[3]->started);
}

TEST_F(BrainTest, EatWithoutATargetCompletesAtTheNextTouchAndQueuesTheFollowUp) {
    Behavior_AIbrain* a = brained("A", Vector2(3, 3));
    a->_on_primaryNeeds_Eat(nullptr, Variant());
    a->process_queue();
    Lib_AI_WorldAction* eat = a->getLastActionExecuted();
    ASSERT_NE(eat, nullptr);
    EXPECT_EQ(eat->getTarget(), nullptr);
    Sprite* sa = dynamic_cast<Sprite*>(a->getSpriteToControl());
    // Added after process_queue has started EAT, so the feedback below is exactly 3.
    sa->lifePoints += 3;  // what eating gave
    Node* stone = item("Stone", Vector2(4, 3), "Stone");
    // Drops the HUNGRY of the need, leaving only what the completion raises.
    humours_.clear();
    a->_on_Collision("Object", stone, Variant());
    EXPECT_TRUE(eat->isCompleted);
    EXPECT_EQ(eat->feedbackPointsOnInEventOutAction(), 3);
    EXPECT_EQ(a->dataset->data.size(), 8);  // learned
    // A completed action keeps its place until the next process_queue; the follow-up is queued
    // behind it.
    EXPECT_EQ(defs(a), (Array{"EAT", "DRINK"}));  // the follow-up of EAT
    EXPECT_EQ(humours_, (std::vector<String>{"HAPPY"}));
    a->process_queue();  // the completed one leaves
    EXPECT_EQ(defs(a), (Array{"DRINK"}));
}

TEST_F(BrainTest, ATargetThatDiesCompletesItsActionOnceAndTheBodyHidesAfterDeath) {
    Behavior_AIbrain* a = brained("A", Vector2(3, 3));
    Behavior_AIbrain* b = brained("B", Vector2(6, 3));
    Sprite* sb = dynamic_cast<Sprite*>(b->getSpriteToControl());
    int completions = 0;
    a->connect_fn("_on_actionCompleted", nullptr, [&](const Array&) { ++completions; });
    a->_on_LookAround_In(item("Apple", Vector2(4, 3), "Food"));
    ASSERT_EQ(defs(a), (Array{"EAT"}));
    // Swaps the apple for B's sprite, so that the death of a sprite is what ends the action.
    a->queue[0]->setTarget(sb);
    frames(1);
    sb->die();
    a->spriteIsDead(sb);
    // The repeated notice must change nothing: the first one completed the action and cleared its
    // target.
    a->spriteIsDead(sb);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(a->queue[0]->isCompleted);
    EXPECT_EQ(a->queue[0]->getTarget(), nullptr);
    // A freed target reads as none and ends its action once too.
    a->process_queue();
    ASSERT_EQ(defs(a), (Array{"DRINK"}));  // the completed EAT left; its follow-up stays
    Node* pear = item("Pear", Vector2(5, 4), "Food");
    // The table knows only Apple by name, yet the tree answers EAT for a Pear described as Food.
    a->_on_LookAround_In(pear);
    ASSERT_EQ(defs(a), (Array{"DRINK", "EAT"}));
    pear->free();
    EXPECT_EQ(a->queue[1]->getTarget(), nullptr);
    a->process_queue();
    // The second pass shows that the freed target is counted once: completions goes from 1 to 2
    // and stays there.
    a->process_queue();
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(defs(a), (Array{"DRINK"}));

    // B's own death: queue emptied, actor forgotten; the body hides 5000 ms after the last step.
    b->_on_primaryNeeds_Eat(nullptr, Variant());
    Sprite* sa = dynamic_cast<Sprite*>(a->getSpriteToControl());
    sa->die();
    // Sets the last step to now, so the wait is measured from a known moment. At 4900 ms the body
    // still shows; at 4900 + 100 = 5000 it is hidden, so the limit itself counts. This part uses
    // A's sprite, the emptied queue below B's.
    a->clock_lastAction_ms = mx::Clock::system_time_msecs();
    mx::Clock::advance_msec(4900);
    a->_process(0.016);
    EXPECT_TRUE(sa->is_visible());
    mx::Clock::advance_msec(100);
    a->_process(0.016);
    EXPECT_FALSE(sa->is_visible());
    // The same call as for a dead target, but with the brain's own actor it empties the queue and
    // lets go of the sprite.
    b->spriteIsDead(sb);
    EXPECT_TRUE(b->queue.empty());
    EXPECT_EQ(b->getSpriteToControl(), nullptr);
}

TEST_F(BrainTest, MissingDatasetsPlanNothingAndABrainOffAnActorStaysInactive) {
    Behavior_AIbrain* a = brained("A", Vector2(3, 3), "none.data", "");
    EXPECT_NE(log.find("Lib_math_dataset: ERROR input file is empty!!! path=assets/data/AI_MachineLearning/none.data"),
              String::npos);
    EXPECT_EQ(a->AI_Engine, nullptr);
    a->_on_primaryNeeds_Eat(nullptr, Variant());
    EXPECT_TRUE(a->queue.empty());
    EXPECT_TRUE(humours_.empty());
    // Rows of the wrong length are skipped with a line.
    write("ragged.data", String(HEADER) + "PrimaryNeeds,*,Me,,Need,Food,ND,EAT\nshort,row\n");
    Behavior_AIbrain* r = brained("R", Vector2(5, 5), "ragged.data", "");
    // The header is row 0, the valid Food row is 1 and the short one 2. Loading goes on past it,
    // and one row remains.
    EXPECT_NE(log.find("Behavior_AIbrain: row 2 of assets/data/AI_MachineLearning/ragged.data has 2 cells, not 8: skipped"),
              String::npos);
    EXPECT_EQ(r->dataset->data.size(), 1);

    auto* off = new Behavior_AIbrain();
    // A valid file on purpose: what keeps this brain inactive is its parent, which is no actor.
    off->AI_Dataset_File = "assets/data/AI_MachineLearning/brain_actions.data";
    scene->add_child(off);
    EXPECT_EQ(off->getSpriteToControl(), nullptr);
    off->_on_primaryNeeds_Eat(nullptr, Variant());
    off->process_queue();
    EXPECT_TRUE(off->queue.empty());
}

TEST_F(BrainTest, ALeftClickOnTheManifestShowsTheSecondPanelAndTheTreeASecondHidesBoth) {
    Behavior_AIbrain* a = brained("A", Vector2(3, 3), "brain_actions.data", "", true);
    auto* m2 = dynamic_cast<mx::Control*>(a->get_node("Manifest2"));
    auto* tp = dynamic_cast<mx::Control*>(a->get_node("Tree_Panel"));
    ASSERT_TRUE(m2 && tp);
    EXPECT_FALSE(m2->is_visible());
    EXPECT_FALSE(tp->is_visible());
    auto press = mx::InputEventMouseButton::make(mx::BUTTON_LEFT, true);
    auto right = mx::InputEventMouseButton::make(mx::BUTTON_RIGHT, true);
    // The right button goes first, while the panels are hidden, to show that it does not open
    // them.
    a->_on_Manifest_gui_input(Variant(std::static_pointer_cast<mx::Object>(right)));
    EXPECT_FALSE(m2->is_visible());
    a->_on_Manifest_gui_input(Variant(std::static_pointer_cast<mx::Object>(press)));
    EXPECT_TRUE(m2->is_visible());
    EXPECT_TRUE(tp->is_visible());
    a->_on_Manifest_gui_input(Variant(std::static_pointer_cast<mx::Object>(press)));
    EXPECT_FALSE(m2->is_visible());
    EXPECT_FALSE(tp->is_visible());
    // The status dictionary lists the queue.
    a->_on_primaryNeeds_Eat(nullptr, Variant());
    mx::Dictionary d = a->toDictionary();
    EXPECT_EQ(d["name"], Variant("AI_engine"));
    EXPECT_EQ(d["sprite_owner"], Variant("A"));
    // Compared as a whole, so a change in the wording of the status line breaks this test. The
    // action is only queued, hence PLANNED and 0s.
    EXPECT_EQ(d["task queue"], Variant(Array{" - [PLANNED]:EAT startedFrom 0s [EAT generated by primaryNeeds Food] (cost=0,targetType=Object,targetCategoryDescr=Food)"}));
}

}  // namespace
