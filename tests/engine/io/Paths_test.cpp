// The two roots and the folding of resource and user paths.
#include "engine/io/Paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "tests/support/TestEnv.h"

namespace mx {
namespace {

TEST(Paths, NormalizeFoldsDotsAndRefusesEscapes) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"res://a/b", "res://a/b"},
        {"a/b", "res://a/b"},
        {"./a//b/", "res://a/b"},
        {"res://a/./c/../b", "res://a/b"},
        {"res://", "res://"},
        {"res://../x", ""},
        {"a/../../x", ""},
        {"..", ""},
        {"user://x/./y", "user://x/y"},
        {"user://a/../b", "user://b"},
        {"user://../etc/passwd", ""},
        {"/tmp/../etc/hosts", "/etc/hosts"},
    };
    for (const auto& c : cases) EXPECT_EQ(Paths::normalize(c.in), c.out) << c.in;
}

TEST(Paths, GlobalizeMapsBothRoots) {
    // The expected paths are built from the current roots, since both differ between machines and
    // runs.
    String res = Paths::get_resource_root();
    String user = Paths::get_user_dir();
    EXPECT_EQ(Paths::globalize("res://scenes/TreeAlive.scene"), res + "/scenes/TreeAlive.scene");
    EXPECT_EQ(Paths::globalize("project.cfg"), res + "/project.cfg");
    EXPECT_EQ(Paths::globalize("user://config.cfg"), user + "/config.cfg");
    // A bare root maps to the folder without a trailing slash.
    EXPECT_EQ(Paths::globalize("user://"), user);
    EXPECT_EQ(Paths::globalize("/etc/hosts"), "/etc/hosts");
    // A path that climbs out of its root gives empty text and a message on stderr, so a caller has
    // to check for "" before using the result.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Paths::globalize("res://../../etc/passwd"), "");
    EXPECT_EQ(Paths::globalize("user://../../x"), "");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("refused"), String::npos);
}

TEST(Paths, TextHelpers) {
    EXPECT_EQ(Paths::get_extension("res://a.b/c.png"), "png");
    // Only the last part of the path is searched for a dot, so the one in the folder "a.b" does
    // not count. A dot that begins the name, as in ".hidden", starts no extension either.
    EXPECT_EQ(Paths::get_extension("res://a.b/c"), "");
    EXPECT_EQ(Paths::get_extension(".hidden"), "");
    // Keeps the folders and drops only the extension, whereas get_file below does the reverse.
    EXPECT_EQ(Paths::get_basename("scenes/UI/Bar.scene"), "scenes/UI/Bar");
    EXPECT_EQ(Paths::get_file("user://dir/f.txt"), "f.txt");
    EXPECT_EQ(Paths::get_base_dir("user://dir/f.txt"), "user://dir");
    // The slashes of a root are part of it: cutting at the last slash in the ordinary way would
    // leave "user:/", which names no root.
    EXPECT_EQ(Paths::get_base_dir("user://f.txt"), "user://");
}

// Restores the environment and the roots a test changes.
class PathsRoots : public testing::Test {
protected:
    // Everything is saved before the test body runs, because the tests change both the environment
    // and the roots, which the whole process shares.
    void SetUp() override {
        saved_user_ = Paths::get_user_dir();
        saved_res_ = Paths::get_resource_root();
        save_env("XDG_DATA_HOME");
        save_env("HOME");
        save_env("MOTORIX_RES_DIR");
    }
    void TearDown() override {
        // A variable that did not exist is removed again, not left behind as empty text.
        for (auto& [name, value, had] : env_) {
            if (had) ::setenv(name.c_str(), value.c_str(), 1);
            else ::unsetenv(name.c_str());
        }
        Paths::set_user_dir(saved_user_);
        Paths::set_resource_root(saved_res_);
        // The name has no saved copy; it goes back to this fixed value.
        Paths::set_app_name("Motorix");
    }
    // Must run before the variable is changed. A missing variable is stored as "" with `had`
    // false, because a String cannot be built from a null pointer.
    void save_env(const char* name) {
        const char* v = std::getenv(name);
        env_.push_back({name, v ? v : "", v != nullptr});
    }
    struct Env {
        String name, value;
        bool had;
    };
    std::vector<Env> env_;
    String saved_user_, saved_res_;
};

TEST_F(PathsRoots, UserDirFollowsXdgThenHomeAndIsCreated) {
    String base = test::make_temp_dir("xdg");
    // Empty text drops the explicit folder. With one still set, neither XDG_DATA_HOME nor HOME
    // would be consulted.
    Paths::set_user_dir("");
    Paths::set_app_name("Bellatrox - Vetera");
    ::setenv("XDG_DATA_HOME", base.c_str(), 1);
    // The getter itself creates the folder: nothing else has been called when stat finds it below.
    EXPECT_EQ(Paths::get_user_dir(), base + "/Bellatrox - Vetera");
    struct stat st{};
    EXPECT_EQ(::stat((base + "/Bellatrox - Vetera").c_str(), &st), 0);

    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", base.c_str(), 1);
    // The same getter now gives another path, so the environment is read again on each call. The
    // missing ".local/share" levels are created along with the last folder.
    EXPECT_EQ(Paths::get_user_dir(), base + "/.local/share/Bellatrox - Vetera");
    EXPECT_EQ(::stat((base + "/.local/share/Bellatrox - Vetera").c_str(), &st), 0);

    // HOME is still set here, so an explicit folder ranks above it. Its trailing slash is dropped,
    // which keeps joined paths free of double slashes.
    Paths::set_user_dir(base + "/explicit/");
    EXPECT_EQ(Paths::get_user_dir(), base + "/explicit");
}

TEST_F(PathsRoots, ResourceRootFromOptionThenEnvironment) {
    String dir = test::make_temp_dir("res");
    // Being an existing folder is enough: no project.cfg has been put there.
    EXPECT_TRUE(Paths::find_resource_root(dir));
    EXPECT_EQ(Paths::get_resource_root(), dir);

    testing::internal::CaptureStderr();
    EXPECT_FALSE(Paths::find_resource_root(dir + "/missing"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("does not exist"), String::npos);
    EXPECT_EQ(Paths::get_resource_root(), dir);  // unchanged after a failure

    ::setenv("MOTORIX_RES_DIR", MOTORIX_SOURCE_DIR, 1);
    // Without an argument the variable decides, even though the earlier call has already set a
    // root.
    EXPECT_TRUE(Paths::find_resource_root());
    EXPECT_EQ(Paths::get_resource_root(), MOTORIX_SOURCE_DIR);
}

}  // namespace
}  // namespace mx
