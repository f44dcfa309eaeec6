// ID3-style decision tree over tables of text: the last column is the output. Builds a
// tree from rows, answers a row by walking from the root, learns single rows by
// rebuilding only the part the row contradicts, and is saved as a ".dtree" JSON file.
#pragma once

#include "engine/scene/Node.h"
#include "src/lib/AI/Lib_AI_DecisionTreeNode.h"

class Lib_AI_DecisionTree : public mx::Node {
    MX_CLASS(Lib_AI_DecisionTree, mx::Node)
public:
    using NodePtr = Lib_AI_DecisionTreeNode::Ptr;

    NodePtr rootPtr;
    bool isDynamicUpdatingDecisionTree = false;  // keep the rows reaching every node
    bool DEBUG = false;
    int64_t treeLevel = 0;
    // Where the demonstration reads its dataset and writes its tree.
    mx::String examplesFolder = "assets/data/AI_MachineLearning/";

    // A new tree (nodePtr none) or `nodePtr` rebuilt in place; none for an empty table.
    NodePtr buildDecisionTree(const mx::Array& table, NodePtr nodePtr, const mx::Array& dataColNames);
    NodePtr updateDecisionTree(const mx::Array& event, NodePtr rootDecisionTreeNode, const mx::Array& table,
                               const mx::Array& dataColNames);
    // Learns the event with its output replaced by the action's `fullDefinition`.
    void learn(const mx::Array& event, const mx::Variant& action, const mx::Array& table,
               const mx::Array& dataColNames);
    NodePtr calcOutputNode(const mx::Array& inputDataEvent, NodePtr rootDecisionTreeNode,
                           const mx::Array& dataColNames) const;
    mx::Variant calcOutput(const mx::Array& inputDataEvent, NodePtr rootDecisionTreeNode,
                           const mx::Array& dataColNames) const;
    double calcOutputAccuracy(const mx::Array& testData, NodePtr nodePtr, const mx::Array& dataColNames,
                              int outputColIndex) const;
    void saveDecisionTree(NodePtr rootDecisionTreeNode, const mx::String& fileName) const;
    // None (and a line) for a missing file or one that is not a JSON object.
    NodePtr loadDecisionTree(const mx::String& fileName) const;
    void printDecisionTree(const mx::String& prefix, bool isTail, NodePtr nodePtr) const;
    mx::Dictionary getDebugDictionary(NodePtr nodePtr, mx::Dictionary dic) const;

    mx::Variant returnMostFrequentOutput(const mx::Array& table) const;
    bool isHomogeneous(const mx::Array& table) const;
    mx::String decideSplittingColumn(const mx::Array& table, const mx::Array& dataColNames) const;
    double calcColEntropy(const mx::Array& table, int colIndex) const;
    // Rows whose cell in the named column equals the value, less that column.
    mx::Array pruneTable(const mx::Array& table, const mx::Array& dataColNames, const mx::String& colName,
                         const mx::Variant& value) const;

    void test();

private:
    void _ready();
    void build_into(const mx::Array& table, Lib_AI_DecisionTreeNode& node, const mx::Array& names);
    // The same building over cells coded per column, for tables of rows as wide as their
    // distinct column names; false (nothing built) for any other table.
    struct CodedTable;
    bool build_coded(const mx::Array& table, Lib_AI_DecisionTreeNode& node, const mx::Array& names);
    void build_coded_node(const CodedTable& t, const std::vector<int>& rows, const std::vector<int>& cols,
                          const mx::Array& names, Lib_AI_DecisionTreeNode& node);
    void recompute(Lib_AI_DecisionTreeNode& node) const;
    void debug(const mx::String& line) const;
};
