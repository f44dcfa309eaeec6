// The start-up look over scene files for classes the program lacks.
#include "engine/scene/SceneClassCheck.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/io/DirAccess.h"
#include "engine/io/FileAccess.h"
#include "engine/io/Paths.h"
#include "tests/support/TestEnv.h"

namespace mx {

namespace {

class SceneClassCheckTest : public testing::Test {
protected:
    void SetUp() override {
        res_ = test::make_temp_dir("classcheck");
        Paths::set_resource_root(res_);
    }
    // Makes the file's folder first, so a test may name a nested path such as
    // scenes/UI/Deep/B.scene without preparing it.
    void write(const String& rel, const String& text) {
        ASSERT_EQ(DirAccess::make_dir_recursive(Paths::get_base_dir(res_ + "/" + rel)), OK);
        ASSERT_EQ(FileAccess::write_file_atomic(res_ + "/" + rel, text), OK) << rel;
    }
    test::PathsGuard paths_;
    String res_;
};

TEST_F(SceneClassCheckTest, FindsMissingClassesInEverySceneBelowTheFolder) {
    write("scenes/A.scene",
          "; [node name=\"Commented\" class=\"NotAClass1\"]\n"
          "[node name=\"A\" class=\"Node\"]\n"
          "\n"
          "[node name=\"Bar\" parent=\".\" class=\"NotAClass2\" groups=[ \"class\" ]]\n"
          "text = \"class=\\\"NotAClass3\\\"\"\n"
          "[node name=\"Sub\" parent=\".\" instance=\"scenes/UI/Deep/B\"]\n"
          "[connection from=\"Bar\" signal=\"pressed\" to=\".\" method=\"class\"]\n");
    write("scenes/UI/Deep/B.scene", "[node name=\"B\" class=\"Node2D\"]\n[node name=\"C\" parent=\".\" class=\"NotAClass4\"]\n");
    // Has the form of a scene but not the extension, so it must not be looked at.
    write("scenes/UI/notes.txt", "[node name=\"X\" class=\"NotAClass5\"]\n");
    // The second header is cut off. The class on the line before it is still to be reported.
    write("scenes/Broken.scene", "[node name=\"Broken\" class=\"NotAClass6\"]\n[node name=\n");
    // Lies outside the folder that is searched, so its class must stay out of the result.
    write("other/C.scene", "[node name=\"C\" class=\"NotAClass7\"]\n");

    std::vector<MissingSceneClass> found = find_missing_scene_classes("res://scenes");
    // Asserted, because the lines below index the list.
    ASSERT_EQ(found.size(), 3u);
    // Name order, folders included; a malformed file gives what comes before its fault.
    EXPECT_EQ(found[0].scene, "scenes/A.scene");
    EXPECT_EQ(found[0].line, 4);
    EXPECT_EQ(found[0].class_name, "NotAClass2");
    EXPECT_EQ(found[1].scene, "scenes/Broken.scene");
    EXPECT_EQ(found[1].class_name, "NotAClass6");
    EXPECT_EQ(found[2].scene, "scenes/UI/Deep/B.scene");
    EXPECT_EQ(found[2].line, 2);
    EXPECT_EQ(found[2].class_name, "NotAClass4");

    testing::internal::CaptureStderr();
    // The return value is the number of classes found. The printed path stays relative to the
    // resource root although the search starts in scenes/UI.
    EXPECT_EQ(report_missing_scene_classes("res://scenes/UI"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "scenes/UI/Deep/B.scene:2: class 'NotAClass4' is not in this program\n");

    EXPECT_TRUE(find_missing_scene_classes("res://nowhere").empty());
}

TEST_F(SceneClassCheckTest, AnIndexKeepsUnchangedFilesFromBeingReadAgain) {
    const String index = res_ + "/classes.index";
    const String pad(2 << 20, 'x');  // a large scene file
    write("scenes/A.scene", "[node name=\"A\" class=\"NotAClassA\"]\n");
    write("scenes/Big.scene", "; " + pad + "\n[node name=\"Big\" class=\"NotAClass1\"]\n");
    // Joins the findings into one text of scene:line:class entries, so a single comparison covers
    // content, order and count.
    auto names = [&]() {
        String out;
        for (const auto& m : find_missing_scene_classes("res://scenes", index))
            out += m.scene + ":" + std::to_string(m.line) + ":" + m.class_name + " ";
        return out;
    };
    EXPECT_EQ(names(), "scenes/A.scene:1:NotAClassA scenes/Big.scene:2:NotAClass1 ");
    // The same size and change time: the index answers for the file, which is not read.
    const std::filesystem::path big = std::string(res_ + "/scenes/Big.scene");
    // The time is saved before the rewrite and set back after it. NotAClass1 and NotAClass2 are
    // equally long, so the size is the same too and nothing but the content differs.
    const auto time = std::filesystem::last_write_time(big);
    write("scenes/Big.scene", "; " + pad + "\n[node name=\"Big\" class=\"NotAClass2\"]\n");
    std::filesystem::last_write_time(big, time);
    // The old name NotAClass1 is the proof that the index answered; reading the file would give
    // NotAClass2.
    EXPECT_EQ(names(), "scenes/A.scene:1:NotAClassA scenes/Big.scene:2:NotAClass1 ");
    // A changed file is read again; a removed one is gone.
    write("scenes/A.scene", "[node name=\"A\" class=\"Node\"]\n[node name=\"B\" parent=\".\" class=\"NotAClassB\"]\n");
    ASSERT_EQ(DirAccess::remove(res_ + "/scenes/Big.scene"), OK);
    EXPECT_EQ(names(), "scenes/A.scene:2:NotAClassB ");
    // Without an index every file is read.
    write("scenes/Big.scene", "[node name=\"Big\" class=\"NotAClass3\"]\n");
    // The two are NotAClassB in A and NotAClass3 in the new Big.
    EXPECT_EQ(find_missing_scene_classes("res://scenes").size(), 2u);
}

}  // namespace

}  // namespace mx
