// One node of a decision tree: its split, its answer, its children and, when the tree
// keeps tables, the rows that reach it. Saved as its state dictionary.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Object.h"

class Lib_AI_DecisionTreeNode : public mx::Object {
    MX_CLASS(Lib_AI_DecisionTreeNode, mx::Object)
public:
    using Ptr = std::shared_ptr<Lib_AI_DecisionTreeNode>;

    mx::String splitOn;            // column this node splits on; "" on a leaf
    mx::String label;
    mx::Variant outPut{-1.0};      // most frequent output of the rows (the answer)
    bool isLeaf = true;
    int64_t level = 0;
    double entropy = 0;
    int64_t childIndex = 0;        // position among the parent's children
    mx::Array childrenValues;      // split value leading to each child, in child order
    std::vector<Ptr> children;
    mx::Variant dataColNames;      // columns of the rows reaching the node (none when loaded)
    mx::Variant table;             // kept rows, or none
    mx::WeakRef<Lib_AI_DecisionTreeNode> parent;
    mx::Dictionary data_dict;

    static Ptr create() { return std::make_shared<Lib_AI_DecisionTreeNode>(); }

    // "Liv_0" for the root, then "_" and the child index at every level below.
    mx::String getKey() const;
    void updateLabel();
    // The nine saved fields (children refreshed the same way), then any other entries.
    mx::Dictionary get_state();
    // Copies the entries and rebuilds the children from "children".
    void set_state(const mx::Dictionary& data);

    // The state dictionary from the fields, taking the children's dictionaries as they are.
    void refresh_state_shallow();
    mx::Array get_children() const;
    mx::Variant get_parent() const { return mx::Variant(parent.get()); }
    int table_rows() const { return table.is_array() ? table.as_array_ref().size() : 0; }
};
