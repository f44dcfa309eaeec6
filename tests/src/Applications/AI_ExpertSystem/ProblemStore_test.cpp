// The problem store's file: reading what can be shown, an unparsable file kept aside, the
// atomic write and its failure, and the names made from a key.
#include "src/Applications/AI_ExpertSystem/ProblemStore.h"

#include <gtest/gtest.h>

#include "engine/io/FileAccess.h"
#include "engine/io/Paths.h"
#include "tests/support/TestEnv.h"

using mx::Dictionary;
using mx::String;
using mx::Variant;
namespace ps = problem_store;

namespace {

// Checks how the problem store moves between a file and a dictionary, and that damaged text is
// never lost on the way. Loading reports odd entries but returns them, while text that is not a
// JSON object gives an empty store and is moved to the same path plus ".bad". Writing makes the
// same move before it replaces unreadable text. The steps share one path and build on the file
// left by the step before, so their order matters. The second test covers the names derived from a
// problem's key.
TEST(ProblemStoreFile, ReadsWhatItCanAndKeepsAnUnparsableFileAside) {
    const String path = "user://store_test_problems.json";
    EXPECT_EQ(ps::load(path), Dictionary());  // missing

    mx::FileAccess::write_file_atomic(path, String("{\"0\": {\"Key\": \"0\", \"Label\": \"Car\"}, \"1\": {\"Label\": \"x\"},"
                                                   " \"a\": {\"Key\": \"a\", \"Label\": \"y\"}, \"t\": 5}"));
    testing::internal::CaptureStdout();
    Dictionary s = ps::load(path);
    String out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(s.size(), 4);  // kept as they are
    EXPECT_NE(out.find("the node /1 lacks \"Key\" or \"Label\""), String::npos) << out;
    EXPECT_NE(out.find("the node /a has the key 'a', not a whole number"), String::npos) << out;
    EXPECT_NE(out.find("the entry /t is not a folder or a problem"), String::npos) << out;

    // The first text breaks off in the middle; the second is valid JSON but an array, and a store
    // must be an object.
    for (const char* text : {"{\"0\": {\"Key\"", "[1, 2]"}) {
        mx::FileAccess::write_file_atomic(path, String(text));
        EXPECT_EQ(ps::load(path), Dictionary()) << text;
        EXPECT_FALSE(mx::FileAccess::file_exists(path));
        EXPECT_EQ(mx::FileAccess::get_file_as_string(path + ".bad"), text);
    }
    // Written over only after the bad text went aside.
    mx::FileAccess::write_file_atomic(path, String("not json"));
    // No load comes between, so the write itself has to notice the bad text and move it aside.
    EXPECT_TRUE(ps::write(path, Dictionary{{"0", Dictionary{{"Key", "0"}, {"Label", "Car"}}}}));
    EXPECT_EQ(mx::FileAccess::get_file_as_string(path + ".bad"), "not json");
    EXPECT_EQ(mx::FileAccess::get_file_as_string(path), R"({"0":{"Key":"0","Label":"Car"}})");
    EXPECT_TRUE(ps::write(path, Dictionary()));
    EXPECT_EQ(mx::FileAccess::get_file_as_string(path), "{}");

    // A write that cannot be made reports it and changes nothing.
    mx::FileAccess::write_file_atomic("user://a_file", String("x"));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ps::write("user://a_file/problems.json", Dictionary()));
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("could not write user://a_file/problems.json, the file keeps what it held"), String::npos) << out;
    EXPECT_EQ(mx::FileAccess::get_file_as_string("user://a_file"), "x");
}

TEST(ProblemStoreNames, CacheFileOnlyForWholeNumberKeys) {
    // Digits given as text are kept as written, so "007" keeps its zeros, while the number 4.0
    // becomes 4. A sign, a letter, a path or no key at all gives an empty name, so a key cannot
    // lead to another folder.
    const std::pair<Variant, const char*> cases[] = {
        {Variant("3"), "user://Solutions.3.tree.json"}, {Variant("007"), "user://Solutions.007.tree.json"},
        {Variant(4.0), "user://Solutions.4.tree.json"}, {Variant("../../x"), ""}, {Variant("3a"), ""},
        {Variant("-1"), ""}, {Variant(""), ""}, {Variant(), ""},
    };
    for (const auto& [key, file] : cases) EXPECT_EQ(ps::solutions_cache_file(key), file) << mx::str(key);
    EXPECT_EQ(ps::service_label("dev-ann", Variant("12")), "dev-ann_12");
}

}  // namespace
