// A tree for the expert-system screen tests: global_var and the network queue, the problem
// store put in shared memory, and one of the expert system's scenes as the current scene.
// Header-only.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Json.h"
#include "engine/ui/Label.h"
#include "engine/ui/Tree.h"
#include "scenes/UI/TreeView/TreeView.h"
#include "src/Applications/AI_ExpertSystem/ProblemStore.h"
#include "tests/support/GameTree.h"
#include "tests/support/ServiceTree.h"

namespace mx::test {

struct ExpertTree : NetQueueTree {
    Node* scene = nullptr;

    // The store (a JSON text) in shared memory, then the scene as the current scene.
    Node* open(const String& scene_path, const String& store_json = "{}") {
        if (!gv) add_network_queue();
        gv->sharedMemoryDictionary[problem_store::STORE_KEY] = JSON::parse(store_json).result;
        scene = add_scene(tree, scene_path);
        EXPECT_TRUE(scene) << scene_path;
        tree.step_frames(1);
        return scene;
    }
    Dictionary store() const { return gv->sharedMemoryDictionary[problem_store::STORE_KEY].to_dictionary(); }
    Variant selected() const { return gv->sharedMemoryDictionary.get(problem_store::SELECTED_KEY, Variant()); }
    void select_node(const Variant& node) { gv->sharedMemoryDictionary[problem_store::SELECTED_KEY] = node; }
    String alert() const {
        Node* box = gv->msgBox.get();
        auto* l = box ? dynamic_cast<Label*>(box->get_node("Label")) : nullptr;
        return l ? l->get_text() : String();
    }
    TreeView* tree_view() const {
        return dynamic_cast<TreeView*>(
            tree.get_root()->get_node("Scene/UserInterface/UserInterfaceCanvasLayer/HSeparator/Middle/Tree_Panel"));
    }
    // The items' texts in walk order, two blanks of indent a level.
    std::vector<String> items() const {
        std::vector<String> out;
        TreeView* tv = tree_view();
        TreeItem* root = tv ? tv->rootItem.get() : nullptr;
        std::function<void(TreeItem*, int)> walk = [&](TreeItem* it, int depth) {
            for (int i = 0; i < it->get_child_count(); ++i) {
                TreeItem* c = it->get_child(i);
                out.push_back(String(size_t(depth * 2), ' ') + c->get_text(0));
                walk(c, depth + 1);
            }
        };
        if (root) walk(root, 0);
        return out;
    }
    // The first item with this text, or nullptr.
    TreeItem* item(const String& text) const {
        TreeView* tv = tree_view();
        for (const Variant& v : tv ? tv->nodeArray : Array()) {
            auto* it = dynamic_cast<TreeItem*>(v.to_object());
            if (it && it->get_text(0) == text) return it;
        }
        return nullptr;
    }
    // Picks an item as a click does.
    void pick(const String& text) {
        TreeItem* it = item(text);
        ASSERT_TRUE(it) << text;
        it->select(0);
        tree_view()->_on_Tree_item_selected();
    }
};

}  // namespace mx::test
