// Singleton accessors: the tree's node by name, else a stand-in that is never null.
#include "src/Singletons.h"

#include <gtest/gtest.h>

#include "engine/scene/SceneTree.h"
#include "src/lib/Lib_io_jsonParser.h"
#include "src/lib/Lib_java.h"
#include "src/lib/Lib_math.h"

namespace {

TEST(Singletons, TreeNodeByNameElseStandIn) {
    Lib_java* standin = java();
    ASSERT_NE(standin, nullptr);
    EXPECT_FALSE(standin->is_inside_tree());
    EXPECT_EQ(java(), standin);
    {
        mx::SceneTree tree;
        auto* j = new Lib_java();
        j->set_name("java");
        tree.get_root()->add_child(j);
        EXPECT_EQ(get_singleton("java"), j);
        EXPECT_EQ(java(), j);
        EXPECT_EQ(get_singleton("global_var"), nullptr);
        EXPECT_NE(math(), nullptr);  // a tree without it: the stand-in
        EXPECT_EQ(jsonParser()->dictionary_2_json(mx::Dictionary{{"a", 1}}, ""), "{\"a\":1}");
    }
    EXPECT_EQ(java(), standin);  // the tree and its node are gone
    EXPECT_EQ(get_singleton("java"), nullptr);
}

}  // namespace
