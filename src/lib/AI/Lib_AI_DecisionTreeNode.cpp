// Decision-tree node: key, label and the state dictionary the tree file holds.
#include "src/lib/AI/Lib_AI_DecisionTreeNode.h"

using mx::Array;
using mx::Dictionary;
using mx::String;
using mx::Variant;

namespace {

// Must name each key that refresh_state_shallow writes. One left out here would be copied from the
// old dictionary over its fresh value.
const char* const SAVED_KEYS[] = {"splitOn", "label",    "outPut",         "isLeaf",  "level",
                                  "entropy", "childIndex", "childrenValues", "children"};

bool is_saved_key(const Variant& k) {
    if (!k.is_string()) return false;
    for (const char* s : SAVED_KEYS)
        if (k.as_string_ref() == s) return true;
    return false;
}

}  // namespace

MX_REGISTER_CLASS(Lib_AI_DecisionTreeNode)

void Lib_AI_DecisionTreeNode::_bind(mx::ClassBinder<Lib_AI_DecisionTreeNode>& b) {
    b.property("splitOn", &Lib_AI_DecisionTreeNode::splitOn);
    b.property("label", &Lib_AI_DecisionTreeNode::label);
    b.property("outPut", &Lib_AI_DecisionTreeNode::outPut);
    b.property("isLeaf", &Lib_AI_DecisionTreeNode::isLeaf);
    b.property("level", &Lib_AI_DecisionTreeNode::level);
    b.property("entropy", &Lib_AI_DecisionTreeNode::entropy);
    b.property("childIndex", &Lib_AI_DecisionTreeNode::childIndex);
    b.property("childrenValues", &Lib_AI_DecisionTreeNode::childrenValues);
    b.property("children", &Lib_AI_DecisionTreeNode::get_children);
    b.property("dataColNames", &Lib_AI_DecisionTreeNode::dataColNames);
    b.property("table", &Lib_AI_DecisionTreeNode::table);
    b.property("parent", &Lib_AI_DecisionTreeNode::get_parent);
    b.property("data_dict", &Lib_AI_DecisionTreeNode::data_dict);
    b.method("getKey", &Lib_AI_DecisionTreeNode::getKey);
    b.method("updateLabel", &Lib_AI_DecisionTreeNode::updateLabel);
    b.method("get_state", &Lib_AI_DecisionTreeNode::get_state);
    b.method("set_state", &Lib_AI_DecisionTreeNode::set_state);
}

// Builds a new list at each call, so adding to the result does not add a child to the node.
Array Lib_AI_DecisionTreeNode::get_children() const {
    Array out;
    for (const Ptr& c : children) out.push_back(Variant(std::static_pointer_cast<mx::Object>(c)));
    return out;
}

// The path from the root, made of child indexes: under a root with index 0, the first child of the
// second child is "Liv_0_1_0".
String Lib_AI_DecisionTreeNode::getKey() const {
    const Lib_AI_DecisionTreeNode* p = parent.get();
    String own = std::to_string(childIndex);
    return p ? p->getKey() + "_" + own : "Liv_" + own;
}

// Uses the other fields as they stand, so they must be set first, along with the parent's split
// and values. The row count appears only in nodes that keep their rows.
void Lib_AI_DecisionTreeNode::updateLabel() {
    String out = getKey();
    if (const Lib_AI_DecisionTreeNode* p = parent.get()) {
        Variant value = p->childrenValues.get(int(childIndex), Variant());
        if (!value.is_nil()) out += ":" + p->splitOn + "=" + mx::str(value);
    }
    if (!isLeaf) out += ":SplitsOn " + splitOn;
    if (table.is_array()) out += " data:" + std::to_string(table_rows());
    out += " E:" + mx::str(entropy);
    out += " Out:" + mx::str(outPut);
    label = out;
}

// Takes the children's dictionaries as they are, without renewing them. The builders call it after
// the children are complete, and get_state after it has visited them.
void Lib_AI_DecisionTreeNode::refresh_state_shallow() {
    Array kids;
    for (const Ptr& c : children) kids.push_back(c->data_dict);
    // A fresh dictionary puts the saved keys first and in their fixed order, whatever
    // order a loaded file had; other entries follow.
    Dictionary d;
    d["splitOn"] = splitOn;
    d["label"] = label;
    d["outPut"] = outPut;
    d["isLeaf"] = isLeaf;
    d["level"] = level;
    d["entropy"] = entropy;
    d["childIndex"] = childIndex;
    d["childrenValues"] = childrenValues;
    d["children"] = kids;
    for (const auto& [k, v] : data_dict)
        if (!is_saved_key(k)) d[k] = v;
    // The node now has a different dictionary, while its parent's state still lists the former
    // one. That is why a change deep down needs get_state from the root.
    data_dict = d;
}

Dictionary Lib_AI_DecisionTreeNode::get_state() {
    // Children go first, because the refresh below stores the dictionaries they end up with.
    for (const Ptr& c : children) c->get_state();
    refresh_state_shallow();
    return data_dict;
}

void Lib_AI_DecisionTreeNode::set_state(const Dictionary& data) {
    // Entries are merged, so unknown keys survive a later save, and a key absent from the data
    // keeps the value it had.
    for (const auto& [k, v] : data) data_dict[k] = v;
    splitOn = mx::str(data_dict.get("splitOn", ""));
    label = mx::str(data_dict.get("label", ""));
    // Defaults cover keys absent from both: the output falls back to -1.0, as for an empty table,
    // and the node counts as a leaf, which ends a lookup there.
    outPut = data_dict.get("outPut", -1.0);
    isLeaf = data_dict.get("isLeaf", true).to_bool();
    level = data_dict.get("level", 0).to_int();
    entropy = data_dict.get("entropy", 0.0).to_real();
    childIndex = data_dict.get("childIndex", 0).to_int();
    Variant values = data_dict.get("childrenValues", Array());
    childrenValues = values.is_array() ? values.as_array_ref() : Array();
    // Former children are dropped, so that loading twice does not add to the list.
    children.clear();
    Variant kids = data_dict.get("children", Array());
    if (kids.is_array()) {
        for (const Variant& k : kids.as_array_ref()) {
            Ptr child = create();
            // Parent links let a loaded node give its key; tables and names stay unknown.
            child->parent = this;
            child->set_state(k.to_dictionary());
            children.push_back(child);
        }
    }
}
