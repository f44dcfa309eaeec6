// Files and folders in the per-user root: modes, lines, sizes, atomic writes, listings.
#include "engine/io/FileAccess.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/io/DirAccess.h"
#include "engine/io/Paths.h"

namespace mx {
namespace {

class FileAccessTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = "user://fa_" + String(testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_EQ(DirAccess::make_dir_recursive(dir_), OK);
    }
    String path(const String& name) const { return dir_ + "/" + name; }
    String dir_;
};

TEST_F(FileAccessTest, LinesLengthAndEndOfFile) {
    {
        // The inner block ends the writing handle before the file is opened again for reading.
        auto f = FileAccess::open(path("lines.txt"), FileAccess::WRITE);
        ASSERT_TRUE(f);
        f->store_string("one\r\ntwo\n\nlast");
    }
    auto f = FileAccess::open(path("lines.txt"), FileAccess::READ);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->get_len(), 14);
    // Both kinds of line ending are stripped, so a file with "\r\n" reads like one with "\n".
    EXPECT_EQ(f->get_line(), "one");
    EXPECT_EQ(f->get_line(), "two");
    EXPECT_EQ(f->get_line(), "");
    EXPECT_FALSE(f->eof_reached());
    EXPECT_EQ(f->get_line(), "last");
    // The last line has no line break, so reading it runs into the end of the file. An empty line
    // alone is no sign of the end, as the third read shows.
    EXPECT_TRUE(f->eof_reached());
    EXPECT_EQ(f->get_as_text(), "one\r\ntwo\n\nlast");  // whole text whatever the position
    // Seeking clears the end-of-file state. Offset 3 is the "\r" after "one", and get_buffer
    // returns the bytes as stored, line endings included.
    f->seek(3);
    EXPECT_FALSE(f->eof_reached());
    EXPECT_EQ(f->get_buffer(3), (PackedByteArray{'\r', '\n', 't'}));
}

TEST_F(FileAccessTest, OpenModes) {
    Error err = OK;
    EXPECT_FALSE(FileAccess::open(path("missing"), FileAccess::READ, &err));
    EXPECT_EQ(err, ERR_FILE_NOT_FOUND);
    // READ_WRITE needs an existing file; WRITE_READ below creates one.
    EXPECT_FALSE(FileAccess::open(path("missing"), FileAccess::READ_WRITE, &err));
    EXPECT_FALSE(FileAccess::open(dir_, FileAccess::READ, &err));  // a folder is not a file
    EXPECT_EQ(err, ERR_FILE_CANT_OPEN);
    // A path that climbs out of the user root is refused as a bad parameter, even in a mode that
    // creates files.
    EXPECT_FALSE(FileAccess::open("user://../../escape", FileAccess::WRITE, &err));
    EXPECT_EQ(err, ERR_INVALID_PARAMETER);

    auto f = FileAccess::open(path("rw.bin"), FileAccess::WRITE_READ, &err);
    ASSERT_TRUE(f);
    f->store_buffer(PackedByteArray{1, 2, 3, 4});
    f->seek(1);
    EXPECT_EQ(f->get_8(), 2);
    f->close();

    f = FileAccess::open(path("rw.bin"), FileAccess::READ_WRITE);
    ASSERT_TRUE(f);
    // The offset counts from the end, so -1 in four bytes is index 3: the 4 is overwritten with 9
    // and the size stays 4.
    f->seek_end(-1);
    f->store_8(9);
    f->close();
    EXPECT_EQ(FileAccess::get_file_as_bytes(path("rw.bin")), (PackedByteArray{1, 2, 3, 9}));
    EXPECT_EQ(FileAccess::get_file_size(path("rw.bin")), 4);
    // -1 tells a missing file from an empty one, whose size is 0.
    EXPECT_EQ(FileAccess::get_file_size(path("missing")), -1);

    // A read-only handle does not write.
    f = FileAccess::open(path("rw.bin"), FileAccess::READ);
    f->store_8(1);
    // Opening succeeds and the refused write is found only by asking the handle for its error.
    EXPECT_EQ(f->get_error(), ERR_FILE_CANT_WRITE);
}

TEST_F(FileAccessTest, AtomicWriteReplacesWholeWithMode) {
    ASSERT_EQ(FileAccess::write_file_atomic(path("config.cfg"), String("old"), 0644), OK);
    // The second write has to replace both the text and the mode, or the file would keep the wider
    // 0644.
    ASSERT_EQ(FileAccess::write_file_atomic(path("config.cfg"), String("new text"), 0600), OK);
    EXPECT_EQ(FileAccess::get_file_as_string(path("config.cfg")), "new text");
    struct stat st{};
    ASSERT_EQ(::stat(Paths::globalize(path("config.cfg")).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::vector<DirAccess::Entry> entries;
    ASSERT_TRUE(DirAccess::list(dir_, entries));
    ASSERT_EQ(entries.size(), 1u);  // no temporary file left behind
    EXPECT_EQ(entries[0].name, "config.cfg");

    // A target in a missing folder fails and leaves nothing.
    EXPECT_NE(FileAccess::write_file_atomic(path("no/such/dir/x"), String("x")), OK);
    EXPECT_FALSE(FileAccess::file_exists(path("no/such/dir/x")));
}

TEST_F(FileAccessTest, FoldersListCreateRenameCopyRemove) {
    ASSERT_EQ(DirAccess::make_dir_recursive(path("a/b/c")), OK);
    EXPECT_TRUE(DirAccess::dir_exists(path("a/b/c")));
    EXPECT_EQ(DirAccess::make_dir(path("a")), ERR_ALREADY_EXISTS);
    ASSERT_EQ(FileAccess::write_file_atomic(path("a/z.xml"), String("z")), OK);
    ASSERT_EQ(FileAccess::write_file_atomic(path("a/.hidden"), String("h")), OK);
    // The mode is set to 0640 on purpose, so the copy further down can show that it carried the
    // mode over.
    ASSERT_EQ(FileAccess::write_file_atomic(path("a/m.xml"), String("m"), 0640), OK);

    auto d = DirAccess::open(path("a"));
    ASSERT_TRUE(d);
    ASSERT_EQ(d->list_dir_begin(), OK);
    std::vector<std::pair<String, bool>> seen;
    // An empty name ends the listing. current_is_dir speaks of the entry get_next returned last,
    // so it is asked before the next one is fetched.
    for (String n = d->get_next(); !n.empty(); n = d->get_next()) seen.emplace_back(n, d->current_is_dir());
    d->list_dir_end();
    // Entries come sorted by name, hidden ones included, and c is absent because the listing does
    // not go down into b.
    std::vector<std::pair<String, bool>> expected = {
        {".", true}, {"..", true}, {".hidden", false}, {"b", true}, {"m.xml", false}, {"z.xml", false}};
    EXPECT_EQ(seen, expected);
    // Unlike the step-by-step listing, get_files and get_directories leave out "." and "..".
    EXPECT_EQ(d->get_files(), (std::vector<String>{".hidden", "m.xml", "z.xml"}));
    EXPECT_EQ(d->get_directories(), (std::vector<String>{"b"}));
    EXPECT_FALSE(DirAccess::open(path("nope")));

    // Copy keeps the bytes and the mode; rename replaces an existing target.
    ASSERT_EQ(DirAccess::copy(path("a/m.xml"), path("copy.xml")), OK);
    EXPECT_EQ(FileAccess::get_file_as_string(path("copy.xml")), "m");
    struct stat st{};
    ::stat(Paths::globalize(path("copy.xml")).c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // The target holds "m" from the copy; reading "z" afterwards proves it was replaced.
    ASSERT_EQ(DirAccess::rename(path("a/z.xml"), path("copy.xml")), OK);
    EXPECT_EQ(FileAccess::get_file_as_string(path("copy.xml")), "z");
    EXPECT_FALSE(FileAccess::file_exists(path("a/z.xml")));
    EXPECT_EQ(DirAccess::rename(path("a/z.xml"), path("x")), ERR_FILE_NOT_FOUND);

    // remove: files and empty folders only.
    EXPECT_NE(DirAccess::remove(path("a")), OK);
    EXPECT_EQ(DirAccess::remove(path("a/b/c")), OK);
    EXPECT_FALSE(DirAccess::dir_exists(path("a/b/c")));
    EXPECT_EQ(DirAccess::remove(path("copy.xml")), OK);
    EXPECT_EQ(DirAccess::remove(path("copy.xml")), ERR_FILE_NOT_FOUND);
}

TEST(FileAccessResources, ReadsTheProjectsFiles) {
    EXPECT_TRUE(FileAccess::file_exists("project.cfg"));
    EXPECT_TRUE(FileAccess::file_exists("res://scenes/TreeAlive.scene"));
    EXPECT_FALSE(FileAccess::file_exists("res://scenes"));  // a folder
    // The path leaves the resource root, so the answer is no, whatever lies there.
    EXPECT_FALSE(FileAccess::file_exists("res://../main/project.cfg"));
    EXPECT_NE(FileAccess::get_file_as_string("res://project.cfg").find("config/name"), String::npos);
    EXPECT_TRUE(DirAccess::dir_exists("res://scenes"));
}

}  // namespace
}  // namespace mx
