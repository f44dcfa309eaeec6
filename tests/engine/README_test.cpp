// engine/README.md's layout table: one row for each folder of engine/, and no other rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/TestEnv.h"

namespace {

// Gathers the directory names and the table's names into two sets and compares them both ways, so
// a missing row and a stale row each fail by name.
TEST(EngineReadme, LayoutTableListsTheFoldersThatExist) {
    const std::string root = MOTORIX_SOURCE_DIR "/engine";
    std::set<std::string> folders, rows;
    // Only direct subfolders count; the added slash matches how the table spells them.
    for (const auto& e : std::filesystem::directory_iterator(root))
        if (e.is_directory()) folders.insert(e.path().filename().string() + "/");
    std::istringstream text(mx::test::read_file(root + "/README.md"));
    for (std::string line; std::getline(text, line);) {
        // "| `core/` | what it holds |"
        if (line.rfind("| `", 0) != 0) continue;
        // For "| `core/` |" end is 8, giving the five characters "core/". Without a closing
        // backtick, substr takes the rest of the line and the npos check below drops it.
        size_t end = line.find('`', 3);
        std::string name = line.substr(3, end - 3);
        if (end != std::string::npos && !name.empty() && name.back() == '/') rows.insert(name);
    }
    for (const auto& f : folders) EXPECT_TRUE(rows.count(f)) << "engine/" << f << " has no row in engine/README.md";
    for (const auto& r : rows) EXPECT_TRUE(folders.count(r)) << "engine/README.md lists " << r << ", not a folder";
}

}  // namespace
