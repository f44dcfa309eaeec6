// The AI pet's level run without drawing, its resources in a temporary folder (the brain
// writes its trees under assets/data/AI_MachineLearning/): the pet drinks and eats from its
// bowls what its brain sees, the brain learns those rows, the humour shows, the waste falls
// and the trash bin takes it, the bars show while the pet is selected; the same seed lives
// the same life twice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/canvas/Viewport.h"
#include "engine/core/Clock.h"
#include "engine/input/Input.h"
#include "engine/input/Keys.h"
#include "engine/io/Paths.h"
#include "engine/scene/SceneTree.h"
#include "src/AppGames/Sprite.h"
#include "src/AppGames/TopDown_Ludorium/AI_PetFriend/Behavior_AI_PrimaryNeedsHumor.h"
#include "src/behaviors/Behavior_AIbrain.h"
#include "src/global_var.h"
#include "src/lib/Lib_math_dataset.h"
#include "tests/support/GameTree.h"
#include "tests/support/TempResources.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// Lets the pet's level run for simulated seconds, 60 frames to each, and checks what the pet, its
// brain, its waste and its bars have become. One test runs the same seeded life twice through
// live, which copies the results into plain values, and compares the two. The other uses the
// pointer for what live does by direct calls: selecting the pet and bringing a waste to the bin.
// Learning and collisions are read from the captured trace, the rest from the nodes. Resources
// must be redirected before the scene loads, because the brain writes into them.
constexpr const char* LEVEL = "scenes/AppGames/TopDown_Ludorium/AI_PetFriend/Scene_TopDown_Level1";

// Holds copies and no node pointers, so it stays valid after live has destroyed its tree. The
// defaults are also what live returns when the scene or a behaviour is not found, and the checks
// on rows and bars then fail.
struct Life {
    mx::Vector2 pet;
    int rows = 0, learnedDrinks = 0, learnedEats = 0, wastes = 0;
    mx::String humour;
    bool bowlsKept = false, trashTookWaste = false, barsWhileSelected = false, barsHiddenBefore = false;
    int64_t drankAgo = -1, ateAgo = -1;
};

// Resources of the test's own with the pet's datasets, made current.
void use_pet_resources(const std::string& label) {
    // The datasets are copied before the root is switched, so the level finds them on loading and
    // later writes land beside the copies, not in the source tree. copy_file without options
    // throws if a source is missing or a target already exists.
    const std::string root = mx::test::make_temp_ai_resources(label);
    for (const char* f : {"petFriend_actions.data", "petFriend_humor.data"})
        fs::copy_file(fs::path(MOTORIX_SOURCE_DIR) / "assets/data/AI_MachineLearning" / f,
                      fs::path(root) / "assets/data/AI_MachineLearning" / f);
    mx::Paths::set_resource_root(root);
}

// The search resumes one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa". For the trace lines counted here this makes no difference, as they cannot
// overlap themselves.
int count(const std::string& text, const std::string& what) {
    int k = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++k;
    return k;
}

Life live(int seconds) {
    // Declared first and therefore destroyed last, after the tree and its nodes are gone.
    mx::test::PathsGuard paths;
    use_pet_resources("petlevel");
    // The clock and the random seed are set before the tree exists, so loading the scene already
    // runs on the same values in both lives.
    mx::Clock::set_virtual(true, 0, 7000000);
    std::srand(42);
    auto tree = std::make_unique<mx::SceneTree>();
    global_var* gv = mx::test::add_global_var(*tree);
    testing::internal::CaptureStdout();
    mx::Node* scene = mx::test::add_scene(*tree, LEVEL);
    Life life;
    // Each early return has to end the capture first, or the second call of live would open a
    // capture while one is still active, which googletest treats as fatal.
    if (!scene) {
        testing::internal::GetCapturedStdout();
        return life;
    }
    auto* pet = dynamic_cast<Sprite*>(scene->get_node("World/Units/Pet"));
    auto* needs = pet ? dynamic_cast<Behavior_AI_PrimaryNeedsHumor*>(pet->get_node("Behavior_AI_PrimaryNeedsHumor"))
                      : nullptr;
    auto* brain = pet ? dynamic_cast<Behavior_AIbrain*>(pet->get_node("Behavior_AIbrain")) : nullptr;
    // A missing pet leaves both pointers null, so this test covers the pet as well.
    if (!needs || !brain) {
        testing::internal::GetCapturedStdout();
        return life;
    }
    tree->step_frames(60 * seconds);
    mx::Node* objects = gv->objectsNodeContainer.get();
    // The bars have to be read before the selection, since selecting the pet is what shows them.
    life.barsHiddenBefore = !needs->get_node("BarGroup")->get("visible").to_bool();
    pet->_selectUnit(mx::Variant());
    life.barsWhileSelected = needs->get_node("BarGroup")->get("visible").to_bool();
    // A waste dragged onto the bin.
    mx::Node* waste = nullptr;
    // Only wastes still visible are counted, so one already taken by the bin is left out. The last
    // one found is kept and moved after the loop, so no frame runs while the children are being
    // walked.
    for (mx::Node* c : objects->get_children())
        if (c->get("categoryDesc").to_string() == "Waste" && c->get("visible").to_bool()) {
            ++life.wastes;
            waste = c;
        }
    if (waste) {
        waste->set("position", scene->get_node("World/Building_Trash")->get("position"));
        tree->step_frames(3);
        // The bin hides the waste and marks it as not alive. Both are read from the node after the
        // frames, so the node must still exist then.
        life.trashTookWaste = !waste->get("visible").to_bool() && !waste->get("isAlive").to_bool();
    }
    // The capture ends only after the step with the bin, so the counts below cover the whole run.
    const std::string out = testing::internal::GetCapturedStdout();
    life.pet = pet->getPosition();
    life.rows = brain->dataset ? brain->dataset->data.size() : 0;
    life.learnedDrinks = count(out, "Behavior_AIbrain: learned DRINK");
    life.learnedEats = count(out, "Behavior_AIbrain: learned EAT");
    life.humour = needs->state_humor;
    life.bowlsKept = objects->get_node("Bowl_Food") && objects->get_node("Bowl_Water");
    life.drankAgo = needs->getLastDrinkTimeMs();
    life.ateAgo = needs->getLastEatTimeMs();
    return life;
}

TEST(PetLevel, ThePetDrinksAndEatsWhatItSeesLearnsTheRowsAndTheSameSeedLivesTheSameLife) {
    // Each life lasts 60 * 75 = 4500 frames. By the periods named in the messages, 75 s gives 75 /
    // 15 = 5 liquid and 75 / 30 = 2 solid wastes, so the lower bound of 5 leaves room for some to
    // be missing.
    const Life a = live(75), b = live(75);
    EXPECT_GE(a.learnedDrinks, 2) << "thirsty every 10 s";
    EXPECT_GE(a.learnedEats, 1) << "hungry every 20 s";
    EXPECT_GE(a.rows, 22 + 2) << "the rows of the bowls it saw join the dataset";
    EXPECT_LT(a.drankAgo, 20 * 1000);
    EXPECT_LT(a.ateAgo, 40 * 1000);
    EXPECT_TRUE(a.bowlsKept) << "the pet's own bowls stay";
    EXPECT_FALSE(a.humour.empty());
    EXPECT_GE(a.wastes, 5) << "liquid every 15 s, solid every 30 s";
    EXPECT_TRUE(a.trashTookWaste);
    EXPECT_TRUE(a.barsHiddenBefore);
    EXPECT_TRUE(a.barsWhileSelected);

    // Positions are compared exactly, without a tolerance. Randomness outside the seed, or state
    // left behind by the first life, would show up here.
    EXPECT_EQ(a.pet, b.pet);
    EXPECT_EQ(a.rows, b.rows);
    EXPECT_EQ(a.learnedDrinks, b.learnedDrinks);
    EXPECT_EQ(a.wastes, b.wastes);
    EXPECT_EQ(a.humour, b.humour);
}

TEST(PetLevel, AClickOnThePetShowsItsBarsAndTheMouseDragsAWasteIntoTheBin) {
    mx::test::PathsGuard paths;
    use_pet_resources("petpointer");
    mx::test::ViewportGuard view;
    // With an identity canvas transform, world and screen coordinates are the same, so node
    // positions can be given to the mouse as they are.
    mx::Viewport::get_singleton()->set_canvas_transform(mx::Transform2D());
    auto tree = std::make_unique<mx::SceneTree>();
    global_var* gv = mx::test::add_global_var(*tree);
    testing::internal::CaptureStdout();
    mx::Node* scene = mx::test::add_scene(*tree, LEVEL);
    ASSERT_TRUE(scene);
    tree->step_frames(60 * 16);  // a liquid waste at 15 s
    mx::Input* in = mx::Input::get_singleton();
    auto* pet = dynamic_cast<Sprite*>(scene->get_node("World/Units/Pet"));
    mx::Node* bars = pet->get_node("Behavior_AI_PrimaryNeedsHumor/BarGroup");
    EXPECT_FALSE(bars->get("visible").to_bool());
    // The pet's position is read after the long run, and press and release follow without a frame
    // between them, so the pet cannot walk away from under the pointer.
    in->move_mouse(pet->getPosition());
    in->press_mouse_button(mx::BUTTON_LEFT, pet->getPosition());
    in->release_mouse_button(mx::BUTTON_LEFT, pet->getPosition());
    tree->step_frames(2);
    EXPECT_TRUE(bars->get("visible").to_bool()) << "selected by the click";

    mx::Node* waste = gv->objectsNodeContainer->get_node("Waste_Liquid");
    ASSERT_NE(waste, nullptr);
    const mx::Vector2 from = waste->get("position").to_vector2(),
                      to = scene->get_node("World/Building_Trash")->get("position").to_vector2();
    in->move_mouse(from);
    in->press_mouse_button(mx::BUTTON_LEFT, from);
    tree->step_frames(25);  // held past the time after which a movement is a drag
    for (int i = 1; i <= 10; ++i) {
        // Dividing by 10.0 keeps the fraction; an integer division would give 0 until the last
        // step. From (100, 200) to (300, 400), i = 5 puts the mouse at (200, 300). One frame per
        // step lets the drag follow the pointer instead of jumping to the bin.
        in->move_mouse(from + (to - from) * (i / 10.0));
        tree->step_frames(1);
    }
    in->release_mouse_button(mx::BUTTON_LEFT, to);
    tree->step_frames(3);
    // The input singleton outlives this test, so nothing may stay pressed for the next one.
    in->release_all();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("UI_Screen:UserInterface collided with (Object) Waste_Liquid"), std::string::npos) << out;
    EXPECT_FALSE(waste->get("visible").to_bool()) << "destroyed in the bin";
}

}  // namespace
