// run_main: singletons in order before the first scene, frames, quit codes, and the
// order of the end.
#include "engine/main/MainLoop.h"

#include <gtest/gtest.h>

#include "engine/io/DirAccess.h"
#include "engine/io/FileAccess.h"
#include "engine/io/Paths.h"
#include "engine/io/ProjectSettings.h"
#include "engine/io/ResourceLoader.h"
#include "tests/support/TestEnv.h"

namespace mx {

namespace {
// The nodes are created by class name inside run_main, so a test holds no pointer to them and they
// report through this shared list. It grows from run to run until a test clears it.
std::vector<String>& run_log() {
    static std::vector<String> log;
    return log;
}
}  // namespace

// Both autoload entries in the test project name this class, so its log lines are told apart only
// by the node's name.
class MainLoopTestSingleton : public Node {
    MX_CLASS(MainLoopTestSingleton, Node)
    void _enter_tree() {
        // How many singletons are under the root when this one enters.
        run_log().push_back(get_name() + " enter " + std::to_string(get_tree()->get_root()->get_child_count()));
    }
    void _exit_tree() { run_log().push_back(get_name() + " exit"); }
};
// The project file refers to the class by its name as text, which can only be resolved for a
// registered class.
MX_REGISTER_CLASS(MainLoopTestSingleton)
void MainLoopTestSingleton::_bind(ClassBinder<MainLoopTestSingleton>& b) {
    // Ties the two logging methods to the node's entry into the tree and its exit.
    b.enter_tree(&MainLoopTestSingleton::_enter_tree);
    b.exit_tree(&MainLoopTestSingleton::_exit_tree);
}

class MainLoopTestScene : public Node {
    MX_CLASS(MainLoopTestScene, Node)
public:
    // The count is at least 1 when it is compared, so -1 never matches and the scene does not quit
    // by itself.
    int quit_at = -1;
    int frames = 0;
    void _ready() {
        // Records whether the tree already treats this node as its current scene when _ready runs,
        // which scene code may rely on.
        bool current = get_tree()->get_current_scene() == this;
        run_log().push_back(String("scene ready") + (current ? " (current)" : ""));
    }
    void _process(double) {
        // The count goes up before the comparison, so quit_at = 3 asks to quit during the third
        // frame. The 7 is an arbitrary code that the test expects back from run_main.
        if (++frames == quit_at) get_tree()->quit(7);
    }
    void _exit_tree() { run_log().push_back("scene exit after " + std::to_string(frames)); }
};
MX_REGISTER_CLASS(MainLoopTestScene)
void MainLoopTestScene::_bind(ClassBinder<MainLoopTestScene>& b) {
    // Makes the field settable from a scene file, which is how "quit_at = 3" in Quit.scene reaches
    // it.
    b.property("quit_at", &MainLoopTestScene::quit_at);
    b.ready(&MainLoopTestScene::_ready);
    b.process(&MainLoopTestScene::_process);
    b.exit_tree(&MainLoopTestScene::_exit_tree);
}

namespace {

class MainLoopTest : public testing::Test {
protected:
    void SetUp() override {
        // run_main points both roots at the folders given in its options, for the whole process,
        // so the old ones are kept for TearDown.
        saved_root_ = Paths::get_resource_root();
        saved_user_ = Paths::get_user_dir();
        res_ = test::make_temp_dir("mainres");
        ASSERT_EQ(DirAccess::make_dir_recursive(res_ + "/scenes"), OK);
        run_log().clear();
        write("scenes/Run.scene", "[node name=\"Run\" class=\"MainLoopTestScene\"]\n");
        write("scenes/Quit.scene", "[node name=\"Quit\" class=\"MainLoopTestScene\"]\nquit_at = 3\n");
        // Two autoloads of the same class let the tests check the order of entering and leaving.
        write("project.cfg",
              "[application]\nconfig/name=\"LoopTest\"\nrun/main_scene=\"scenes/Run\"\n"
              "[autoload]\nFirst=\"MainLoopTestSingleton\"\nSecond=\"MainLoopTestSingleton\"\n");
    }
    void TearDown() override {
        Paths::set_resource_root(saved_root_);
        Paths::set_user_dir(saved_user_);
        // A run takes the application name from its project file, so it has to be put back as
        // well.
        Paths::set_app_name("Motorix");
        ProjectSettings::get_singleton().reset();
        ResourceLoader::clear_cache();
    }
    // Replaces a file that already exists, which the tests use to swap project.cfg between two
    // runs.
    void write(const String& rel, const String& text) {
        ASSERT_EQ(FileAccess::write_file_atomic(res_ + "/" + rel, text), OK) << rel;
    }
    // With an empty scene name the project's run/main_scene is used, and with -1 frames the run
    // has no frame limit. Each call makes a new user folder, so runs do not share user files.
    RunOptions options(int frames, const String& scene = "") {
        RunOptions o;
        o.headless = true;
        o.frames = frames;
        o.scene = scene;
        o.res_dir = res_;
        o.user_dir = test::make_temp_dir("mainuser");
        return o;
    }
    String saved_root_, saved_user_, res_;
};

TEST_F(MainLoopTest, SingletonsComeFirstAndLeaveLast) {
    EXPECT_EQ(run_main(options(5)), 0);
    // The counts 1 and 2 show that each singleton is already under the root when it enters, and
    // that the scene is not there yet. At the end the order is reversed: the scene leaves first,
    // then Second, then First.
    std::vector<String> expected = {"First enter 1",      "Second enter 2",   "scene ready (current)",
                                    "scene exit after 5", "Second exit",               "First exit"};
    EXPECT_EQ(run_log(), expected);
    EXPECT_EQ(Paths::get_app_name(), "LoopTest");
}

TEST_F(MainLoopTest, QuitEndsTheRunWithItsCode) {
    // No frame limit applies here, so only the scene's own quit in frame 3 can end the run.
    EXPECT_EQ(run_main(options(-1, "scenes/Quit")), 7);
    ASSERT_FALSE(run_log().empty());
    // The last three entries are the scene's exit followed by those of the two singletons, so the
    // scene's stands at size - 3.
    EXPECT_EQ(run_log()[run_log().size() - 3], "scene exit after 3");
}

TEST_F(MainLoopTest, FailuresToStart) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(run_main(options(1, "scenes/Nope")), 1);
    String err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Scene not found: scenes/Nope"), String::npos) << err;

    // This file stays in place for the next run too, which starts another scene and must still
    // report it.
    write("scenes/Bad.scene", "[node name=\"Bad\" class=\"Nothing\"]\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(run_main(options(1, "scenes/Bad")), 1);
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("scenes/Bad.scene:1: unknown class 'Nothing'"), String::npos) << err;
    // Any other scene's missing class shows at start-up too, before the first scene runs.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    // A broken scene that is not the one being started is reported but does not stop the run.
    EXPECT_EQ(run_main(options(1, "scenes/Run")), 0);
    testing::internal::GetCapturedStdout();
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("scenes/Bad.scene:1: class 'Nothing' is not in this program"), String::npos) << err;
    // "unknown class" is the message given on loading the scene, as seen above. Its absence shows
    // that Bad.scene was only checked and not loaded.
    EXPECT_EQ(err.find("unknown class"), String::npos) << err;
    ASSERT_EQ(DirAccess::remove(res_ + "/scenes/Bad.scene"), OK);

    // Replaces the whole project file, so First and Second are gone and the unknown class is the
    // only autoload.
    write("project.cfg", "[autoload]\nglobal_var=\"NoSuchSingleton\"\n");
    // The earlier runs have filled the log, and the check for an empty one below needs a fresh
    // start.
    run_log().clear();
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_EQ(run_main(options(1, "scenes/Run")), 1);
    testing::internal::GetCapturedStdout();
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Singleton global_var: class 'NoSuchSingleton' is not a registered node class."), String::npos)
        << err;
    EXPECT_TRUE(run_log().empty());  // no scene was made

    // With or without a renderer, --screenshot never makes the run fail.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    RunOptions o = options(2);
    o.screenshot = res_ + "/shot.png";
    // Takes out the unknown singleton, which would end this run with 1. The scene name in the
    // options is empty, so run/main_scene has to name one.
    write("project.cfg", "[application]\nrun/main_scene=\"scenes/Run\"\n");
    EXPECT_EQ(run_main(o), 0);
    // Both streams are joined because the message about the picture may come on either, depending
    // on whether it could be saved.
    String out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("shot.png"), String::npos) << out;
}

TEST(Platform, DefaultHasNoRenderer) {
    // The base class is used directly, so these are the answers a platform gives when it overrides
    // nothing.
    Platform p;
    SceneTree tree;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(p.save_screenshot(tree, "x.png"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "No renderer is available: screenshot x.png not saved.\n");
    // A fixed step, not a measured one: sixty frames make one second of engine time however fast
    // they run.
    EXPECT_DOUBLE_EQ(p.frame_delta(), 1.0 / 60.0);
}

}  // namespace
}  // namespace mx
