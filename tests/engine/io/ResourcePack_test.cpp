// Zip packs mounted over the resources: precedence, listings, unsafe entries, the cache.
#include "engine/io/ResourcePack.h"

#include <gtest/gtest.h>
#include <zip.h>

#include "engine/io/DirAccess.h"
#include "engine/io/FileAccess.h"
#include "engine/io/Paths.h"
#include "engine/io/ResourceLoader.h"
#include "tests/support/TestEnv.h"

namespace mx {
namespace {

// Writes a zip archive; names ending in '/' are folder entries.
void make_zip(const String& os_path, const std::vector<std::pair<String, String>>& entries) {
    int err = 0;
    // ZIP_TRUNCATE discards an archive already at this path, so the result holds just the given
    // entries.
    zip_t* z = zip_open(os_path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    // A fatal assertion returns from the function it stands in, which is why this helper must
    // return void.
    ASSERT_TRUE(z);
    for (const auto& [name, data] : entries) {
        // Looks at the last character, so no entry name may be empty.
        if (name.back() == '/') {
            ASSERT_GE(zip_dir_add(z, name.c_str(), ZIP_FL_ENC_UTF_8), 0);
            continue;
        }
        // The final 0 tells libzip not to take over the buffer, and the bytes are not copied
        // either. They must stay alive until zip_close, which holds because the caller's list
        // outlives this function.
        zip_source_t* src = zip_source_buffer(z, data.data(), data.size(), 0);
        ASSERT_TRUE(src);
        // Once added, the source belongs to the archive and must not be freed here.
        ASSERT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8), 0) << name;
    }
    // The archive is written to disk only now; until this call succeeds there is nothing to mount.
    ASSERT_EQ(zip_close(z), 0);
}

class ResourcePackTest : public testing::Test {
protected:
    void SetUp() override {
        saved_root_ = Paths::get_resource_root();
        root_ = test::make_temp_dir("packres");
        Paths::set_resource_root(root_);
        ResourceLoader::clear_cache();
        ASSERT_EQ(DirAccess::make_dir_recursive("res://data"), OK);
        // This name exists on disk and in both packs, so its text tells which source won. The next
        // file is in no pack and must stay readable under them.
        ASSERT_EQ(FileAccess::write_file_atomic("res://data/a.txt", String("from disk")), OK);
        ASSERT_EQ(FileAccess::write_file_atomic("res://data/only_disk.txt", String("disk")), OK);
        pack1_ = root_ + "/assets_1.0.pck";
        // The last three names point outside the root; "data/../../escape.txt" does so only after
        // folding, as its second ".." goes above "data". "gfx/" has a folder entry while
        // "gfx/units/" has none and exists only through its file.
        make_zip(pack1_, {{"data/a.txt", "pack1"},
                          {"data/new.txt", "new"},
                          {"gfx/", ""},
                          {"gfx/units/p.png", "png"},
                          {"../evil.txt", "evil"},
                          {"/abs.txt", "abs"},
                          {"data/../../escape.txt", "escape"}});
        // Lies outside the resource root, so it can only be mounted by its system path, unlike the
        // first pack.
        pack2_ = test::make_temp_dir("pack2") + "/second.zip";
        make_zip(pack2_, {{"data/a.txt", "pack2"}});
    }
    void TearDown() override {
        // Packs go before the cache is cleared, so nothing can be loaded from them again, and the
        // root is changed back last.
        ResourcePack::unmount_all();
        ResourceLoader::clear_cache();
        Paths::set_resource_root(saved_root_);
    }
    // Goes through the resource cache, which the direct FileAccess reads in the tests do not show.
    // A failed load becomes "<null>", so the comparison fails with readable text instead of
    // following a null pointer.
    static String text_of(const String& path) {
        auto res = ResourceLoader::load_as<TextResource>(path);
        return res ? res->get_text() : "<null>";
    }
    String saved_root_, root_, pack1_, pack2_;
};

TEST_F(ResourcePackTest, LastMountedPackWinsOverTheFiles) {
    // Also puts the disk text into the cache, without which the later check on the dropped copy
    // would prove nothing.
    EXPECT_EQ(text_of("data/a.txt"), "from disk");

    testing::internal::CaptureStderr();
    ASSERT_TRUE(mount_pack("res://assets_1.0.pck"));
    String err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("3 entries with unsafe names ignored"), String::npos) << err;

    EXPECT_EQ(FileAccess::get_file_as_string("res://data/a.txt"), "pack1");
    EXPECT_EQ(text_of("data/a.txt"), "pack1");  // the cached copy from disk was dropped
    EXPECT_EQ(FileAccess::get_file_as_string("data/only_disk.txt"), "disk");
    EXPECT_EQ(FileAccess::get_file_size("res://gfx/units/p.png"), 3);
    // A file inside a pack opens through the same call as one on disk, and reaches its end after
    // the only line.
    auto f = FileAccess::open("res://data/new.txt", FileAccess::READ);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->get_line(), "new");
    EXPECT_TRUE(f->eof_reached());

    ASSERT_TRUE(ResourcePack::mount(pack2_));
    EXPECT_EQ(FileAccess::get_file_as_string("res://data/a.txt"), "pack2");
    // The second pack lacks this name, so the search goes on to the first: a pack hides single
    // files, not whole folders.
    EXPECT_EQ(FileAccess::get_file_as_string("res://data/new.txt"), "new");

    // Mounting again changes nothing (the root scene mounts its pack on every entry).
    EXPECT_TRUE(mount_pack(pack1_));
    EXPECT_EQ(ResourcePack::get_pack_count(), 2);
    EXPECT_EQ(FileAccess::get_file_as_string("res://data/a.txt"), "pack2");

    // The per-user root is never covered by a pack.
    ASSERT_EQ(FileAccess::write_file_atomic("user://data_a.txt", String("user")), OK);
    EXPECT_EQ(FileAccess::get_file_as_string("user://data_a.txt"), "user");
}

TEST_F(ResourcePackTest, ListingsMergePacksAndFolders) {
    testing::internal::CaptureStderr();
    ASSERT_TRUE(mount_pack(pack1_));
    testing::internal::GetCapturedStderr();
    std::vector<DirAccess::Entry> entries;
    ASSERT_TRUE(DirAccess::list("res://data", entries));
    std::vector<String> names;
    for (auto& e : entries) names.push_back(e.name);
    // "a.txt" is on disk and in the pack but is listed once, and the names from both sources come
    // in one sorted order.
    EXPECT_EQ(names, (std::vector<String>{"a.txt", "new.txt", "only_disk.txt"}));

    EXPECT_TRUE(DirAccess::dir_exists("res://gfx/units"));  // only in the pack, no entry of its own
    ASSERT_TRUE(DirAccess::list("res://gfx", entries));
    // The vector still held three entries from the call before. A size of 1 shows that list
    // replaces its contents and does not append.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "units");
    EXPECT_TRUE(entries[0].is_dir);

    // Unsafe entries are nowhere: not at the root, not outside it.
    for (const char* p : {"res://evil.txt", "res://abs.txt", "res://escape.txt", "evil.txt"})
        EXPECT_FALSE(FileAccess::file_exists(p)) << p;

    // A file of a pack copies out like any other.
    ASSERT_EQ(DirAccess::copy("res://gfx/units/p.png", "user://p.png"), OK);
    EXPECT_EQ(FileAccess::get_file_as_string("user://p.png"), "png");
}

TEST_F(ResourcePackTest, BadArchivesAreRefused) {
    ASSERT_EQ(FileAccess::write_file_atomic("res://broken.zip", String("not a zip at all")), OK);
    testing::internal::CaptureStderr();
    // Three different failures: a file that is no archive, a file that does not exist, and a path
    // that leaves the root. Each returns false and leaves no pack mounted.
    EXPECT_FALSE(mount_pack("res://broken.zip"));
    EXPECT_FALSE(mount_pack("user://missing.zip"));
    EXPECT_FALSE(mount_pack("res://../outside.zip"));
    String err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Cannot mount pack res://broken.zip"), String::npos) << err;
    EXPECT_EQ(ResourcePack::get_pack_count(), 0);
}

}  // namespace
}  // namespace mx
