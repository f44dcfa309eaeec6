// Every scene file of the project, instanced, written back with the scene writer and read
// again, gives the same tree.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/io/ResourceLoader.h"
#include "engine/scene/EditorHost.h"
#include "engine/scene/SceneWriter.h"
#include "tests/support/SceneDescribe.h"

namespace mx {
namespace {

TEST(SceneFilesRoundTrip, EveryLandedSceneReadsBackTheSame) {
    namespace fs = std::filesystem;
    int checked = 0;
    std::vector<String> files;
    for (const char* top : {"scenes", "src"})
        for (const auto& e : fs::recursive_directory_iterator(fs::path(MOTORIX_SOURCE_DIR) / top))
            if (e.path().extension() == ".scene")
                files.push_back(fs::relative(e.path(), MOTORIX_SOURCE_DIR).replace_extension().string());
    std::sort(files.begin(), files.end());
    for (const String& path : files) {
        auto scene = ResourceLoader::load_as<PackedScene>(path);
        if (!scene) continue;  // a scene that does not load alone is the reader's business
        Node* root = scene->instance();
        if (!root) continue;
        String text = SceneWriter::write(root, scene.get());
        auto again = PackedScene::parse(text, "res://" + path + ".scene");
        Node* back = again ? again->instance() : nullptr;
        EXPECT_TRUE(back) << path << "\n" << text;
        if (back) {
            // Containers lay their children out when first asked: ask once before comparing.
            test::describe_tree(back);
            test::describe_tree(root);
            EXPECT_EQ(test::describe_tree(back), test::describe_tree(root)) << path << "\n" << text;
            back->free();
        }
        root->free();
        ++checked;
    }
    EXPECT_GT(checked, 200);
}

}  // namespace
}  // namespace mx
