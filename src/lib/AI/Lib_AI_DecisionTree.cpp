// ID3-style decision tree: building, incremental learning, lookup, accuracy, drawing and
// the ".dtree" file.
#include "src/lib/AI/Lib_AI_DecisionTree.h"

#include <cmath>
#include <functional>
#include <unordered_map>

#include "engine/core/Print.h"
#include "src/Singletons.h"
#include "src/lib/Lib_AutomaticTextParser.h"
#include "src/lib/Lib_io_jsonParser.h"
#include "src/lib/Lib_math.h"
#include "src/lib/Lib_math_dataset.h"

using mx::Array;
using mx::Dictionary;
using mx::String;
using mx::Variant;
using NodePtr = Lib_AI_DecisionTree::NodePtr;

namespace {

using mx::print_line;

// Groups cells by plain equality (1 equals 1.0, a number never equals a text).
struct CellHash {
    size_t operator()(const Variant& v) const {
        // Equal keys must hash alike, so numbers of either kind hash as doubles: 1 and 1.0 fall in
        // one bucket, where CellEq then finds them equal.
        return v.is_num() ? std::hash<double>()(v.to_real()) : size_t(v.hash());
    }
};
struct CellEq {
    bool operator()(const Variant& a, const Variant& b) const { return a == b; }
};

// Distinct values in order of first appearance, and the position of each in that order.
struct Groups {
    std::vector<Variant> values;
    std::unordered_map<Variant, int, CellHash, CellEq> index;
    // Returns the position of the value, new or known: adding a, b, a gives 0, 1, 0. Callers that
    // keep a vector beside the groups spot a new value by a position equal to that vector's size,
    // and then grow it by one.
    int add(const Variant& v) {
        auto [it, fresh] = index.try_emplace(v, int(values.size()));
        if (fresh) values.push_back(v);
        return it->second;
    }
};

// The output of a row. Anything that is not a row, and a row without cells, gives nil, so such
// rows are counted together as one output.
Variant last_cell(const Variant& row) {
    if (!row.is_array()) return Variant();
    const Array r = row.as_array_ref();
    return r.empty() ? Variant() : r[r.size() - 1];
}

// Shannon entropy in bits. Counts 9 and 5 of 14 give about 0.940, two equal counts give 1, and a
// single output gives 0.
double entropy_of_counts(const std::vector<int>& counts, int total) {
    double h = 0;
    for (int c : counts) {
        // An output that does not occur adds nothing; taking its logarithm would turn the sum into
        // NaN.
        if (c == 0) continue;
        double p = double(c) / total;
        h -= p * (std::log(p) / std::log(2.0));
    }
    return h == 0 ? 0.0 : h;
}

// Copies the row less one column and leaves the source as it was. A column of -1 matches no cell,
// so the copy is then complete.
Array without(const Array& row, int col) {
    Array out;
    // For an empty row the size less one would be -1, a huge number once it is cast to size_t.
    out.items().reserve(size_t(std::max(row.size() - 1, 0)));
    for (int i = 0; i < row.size(); ++i)
        if (i != col) out.push_back(row[i]);
    return out;
}

int column_of(const Array& names, const String& name) { return names.find(Variant(name)); }

// An inner node for the i-th value of the parent's split, over the remaining columns.
NodePtr new_child(Lib_AI_DecisionTreeNode& parent, size_t i, const Array& names) {
    NodePtr child = Lib_AI_DecisionTreeNode::create();
    child->isLeaf = false;
    child->parent = &parent;
    // The index is the child's place in both `children` and `childrenValues` of the parent. The
    // child's label reads its split value through it, so the two lists must stay in step.
    child->childIndex = int64_t(i);
    child->dataColNames = names;
    return child;
}

}  // namespace

MX_REGISTER_CLASS(Lib_AI_DecisionTree)

void Lib_AI_DecisionTree::_bind(mx::ClassBinder<Lib_AI_DecisionTree>& b) {
    b.property("rootPtr", &Lib_AI_DecisionTree::rootPtr);
    b.property("isDynamicUpdatingDecisionTree", &Lib_AI_DecisionTree::isDynamicUpdatingDecisionTree);
    b.property("DEBUG", &Lib_AI_DecisionTree::DEBUG);
    b.property("treeLevel", &Lib_AI_DecisionTree::treeLevel);
    b.property("examplesFolder", &Lib_AI_DecisionTree::examplesFolder);
    b.method("buildDecisionTree", &Lib_AI_DecisionTree::buildDecisionTree);
    b.method("updateDecisionTree", &Lib_AI_DecisionTree::updateDecisionTree);
    b.method("learn", &Lib_AI_DecisionTree::learn);
    b.method("calcOutputNode", &Lib_AI_DecisionTree::calcOutputNode);
    b.method("calcOutput", &Lib_AI_DecisionTree::calcOutput);
    b.method("calcOutputAccuracy", &Lib_AI_DecisionTree::calcOutputAccuracy);
    b.method("saveDecisionTree", &Lib_AI_DecisionTree::saveDecisionTree);
    b.method("loadDecisionTree", &Lib_AI_DecisionTree::loadDecisionTree);
    b.method("printDecisionTree", &Lib_AI_DecisionTree::printDecisionTree);
    b.method("getDebugDictionary", &Lib_AI_DecisionTree::getDebugDictionary);
    b.method("returnMostFrequentOutput", &Lib_AI_DecisionTree::returnMostFrequentOutput);
    b.method("isHomogeneous", &Lib_AI_DecisionTree::isHomogeneous);
    b.method("decideSplittingColumn", &Lib_AI_DecisionTree::decideSplittingColumn);
    b.method("calcColEntropy", &Lib_AI_DecisionTree::calcColEntropy);
    b.method("pruneTable", &Lib_AI_DecisionTree::pruneTable);
    b.method("test", &Lib_AI_DecisionTree::test);
    b.ready(&Lib_AI_DecisionTree::_ready);
}

// The ready callback runs the demonstration, which replaces rootPtr, switches
// isDynamicUpdatingDecisionTree on and writes a tree file.
void Lib_AI_DecisionTree::_ready() { test(); }

void Lib_AI_DecisionTree::debug(const String& line) const {
    if (DEBUG) print_line(line);
}

// ---- building ------------------------------------------------------------------------

Variant Lib_AI_DecisionTree::returnMostFrequentOutput(const Array& table) const {
    if (table.empty()) return -1.0;
    Groups g;
    std::vector<int> counts;
    for (const Variant& row : table) {
        int at = g.add(last_cell(row));
        // A position one past the end means a first occurrence, which needs a new counter.
        if (at == int(counts.size())) counts.push_back(0);
        ++counts[size_t(at)];
    }
    // Ties go to the value that appeared last.
    int best = 0, bestCount = 0;
    for (size_t i = 0; i < counts.size(); ++i) {
        // The order is that of first appearance, so for the outputs yes, no, no, yes the counts
        // are 2 and 2 and the answer is no.
        if (counts[i] >= bestCount) {
            best = int(i);
            bestCount = counts[i];
        }
    }
    return g.values[size_t(best)];
}

bool Lib_AI_DecisionTree::isHomogeneous(const Array& table) const {
    if (table.empty()) return true;
    // Rows with only the output left have no attribute to split on. They count as homogeneous even
    // if their outputs differ, which makes build_into end in a leaf.
    if (table[0].to_array().size() <= 1) return true;
    Variant first = last_cell(table[0]);
    for (const Variant& row : table)
        if (!(last_cell(row) == first)) return false;
    return true;
}

// Splits the rows by the column's value and averages the entropy of the parts, weighted by their
// size. If a has outputs yes, yes and b has yes, no, the result is (2 * 0 + 2 * 1) / 4 = 0.5.
// Lower means that the column separates the outputs better.
double Lib_AI_DecisionTree::calcColEntropy(const Array& table, int colIndex) const {
    if (table.empty()) return 0.0;
    // Per value of the column, the counts of each output: the entropy of the rows pruned
    // on that value, without building them.
    Groups values, outputs;
    std::vector<std::vector<int>> counts;
    std::vector<int> totals;
    for (const Variant& row : table) {
        const Array r = row.to_array();
        // Rows too short to have this column form a group of their own under nil.
        int v = values.add(r.get(colIndex, Variant()));
        int o = outputs.add(r.empty() ? Variant() : r[r.size() - 1]);
        if (v == int(counts.size())) {
            counts.emplace_back();
            totals.push_back(0);
        }
        auto& c = counts[size_t(v)];
        // Output positions are shared by all values of the column, so a value can meet output 2
        // before it has counters for 0 and 1. The gap is filled with zeros, which the entropy
        // skips.
        if (size_t(o) >= c.size()) c.resize(size_t(o) + 1, 0);
        ++c[size_t(o)];
        ++totals[size_t(v)];
    }
    double sum = 0;
    for (size_t v = 0; v < counts.size(); ++v) sum += totals[v] * entropy_of_counts(counts[v], totals[v]);
    return sum / table.size();
}

String Lib_AI_DecisionTree::decideSplittingColumn(const Array& table, const Array& dataColNames) const {
    int cols = table.empty() ? 0 : table[0].to_array().size();
    int chosen = 0;
    // With two columns or fewer there is nothing to compare, and the first column is taken.
    if (cols > 2) {
        double best = double(Lib_math::Double_MAX_VALUE);
        // The last column is the output and is never a candidate.
        for (int c = 0; c + 1 < cols; ++c) {
            double e = calcColEntropy(table, c);
            debug("Lib_AI_DecisionTree: column " + mx::str(dataColNames.get(c, Variant())) +
                  " weighted entropy=" + mx::str(e));
            // At least as good wins, so the rightmost of equal columns is taken; the margin
            // keeps rounding in the sums from deciding between equal columns.
            if (e <= best + 1e-12) {
                // Keeping the lower of the two stops the margin from adding up: a row of columns,
                // each a hair worse than the one before, cannot drag the bound upwards.
                best = std::min(best, e);
                chosen = c;
            }
        }
    }
    String name = mx::str(dataColNames.get(chosen, Variant("")));
    debug("Lib_AI_DecisionTree: split on " + name);
    return name;
}

Array Lib_AI_DecisionTree::pruneTable(const Array& table, const Array& dataColNames, const String& colName,
                                      const Variant& value) const {
    Array out;
    int col = column_of(dataColNames, colName);
    if (col >= 0) {
        for (const Variant& row : table) {
            const Array r = row.to_array();
            if (r.get(col, Variant()) == value) out.push_back(without(r, col));
        }
    }
    // Reached for an unknown column as well as for a value that no row has; the caller still gets
    // an empty table.
    if (out.empty()) print_line("ERROR: prunedTable.size() = 0!!!");
    return out;
}

NodePtr Lib_AI_DecisionTree::buildDecisionTree(const Array& table, NodePtr nodePtr, const Array& dataColNames) {
    if (table.empty()) return nullptr;
    // A node passed in keeps its parent and childIndex, and its level is taken from treeLevel, so
    // a caller that rebuilds a subtree must set treeLevel first.
    if (!nodePtr) {
        treeLevel = 0;
        nodePtr = Lib_AI_DecisionTreeNode::create();
        nodePtr->level = 0;
        nodePtr->isLeaf = false;
        nodePtr->dataColNames = dataColNames;
        nodePtr->outPut = returnMostFrequentOutput(table);
        // The caller's own list: rows the root learns later grow the caller's dataset.
        if (isDynamicUpdatingDecisionTree) nodePtr->table = table;
    }
    build_into(table, *nodePtr, dataColNames);
    return nodePtr;
}

void Lib_AI_DecisionTree::build_into(const Array& table, Lib_AI_DecisionTreeNode& node, const Array& names) {
    // The coded path takes regular tables. What follows handles the others, such as rows of uneven
    // width, repeated names or names that are not text.
    if (build_coded(table, node, names)) return;
    node.children.clear();
    node.childrenValues = Array();  // a new list: the old one may be shared with a saved state
    node.level = treeLevel;
    // Entropy, leaf flag, split and output are all set before updateLabel, because the label is
    // put together from them.
    node.entropy = math()->calcStrDatasetEntropy(table);
    if (isHomogeneous(table)) {
        node.isLeaf = true;
        node.outPut = last_cell(table[0]);
        node.splitOn = "";
        node.updateLabel();
        debug("Lib_AI_DecisionTree: leaf " + node.label);
    } else {
        node.isLeaf = false;
        node.splitOn = decideSplittingColumn(table, names);
        node.outPut = returnMostFrequentOutput(table);
        node.updateLabel();
        debug("Lib_AI_DecisionTree: node " + node.label);
        int col = column_of(names, node.splitOn);
        Array childNames = without(names, col);
        // One pass deals the rows out by their value in the split column, dropping that column as
        // it goes. Parts and values keep the order of first appearance, so part i belongs to value
        // i.
        Groups values;
        std::vector<Array> parts;
        for (const Variant& row : table) {
            const Array r = row.to_array();
            int v = values.add(r.get(col, Variant()));
            if (v == int(parts.size())) parts.emplace_back();
            parts[size_t(v)].push_back(without(r, col));
        }
        for (size_t i = 0; i < parts.size(); ++i) {
            NodePtr child = new_child(node, i, childNames);
            if (isDynamicUpdatingDecisionTree) child->table = parts[i];
            // The value must be in the list before the child is built, since the child's label
            // looks it up in the parent.
            node.childrenValues.push_back(values.values[i]);
            node.children.push_back(child);
            // treeLevel is a member that serves as the depth of the recursion. Each step down must
            // be undone, or the siblings that follow would get too high a level.
            ++treeLevel;
            build_into(parts[i], *child, childNames);
            --treeLevel;
        }
    }
    // This comes after the children, because it collects the state dictionaries they have just
    // filled.
    node.refresh_state_shallow();
}

// ---- building over coded cells -------------------------------------------------------
//
// Every cell is replaced once by the position of its value among the distinct values of its
// column (plain equality), so the splits, counts and entropies below compare whole numbers.
// The results are those of build_into: values and answers are the rows' own cells, orders
// are those of first appearance among the rows reaching a node, and the sums run in the
// same order.

struct Lib_AI_DecisionTree::CodedTable {
    // Points at the caller's table, so a CodedTable must not outlive the build_coded call that
    // fills it.
    const Array* rows = nullptr;
    std::vector<std::vector<int>> code;  // [column][row]
    std::vector<int> distinct;           // per column, the number of distinct values
    // Gives back the original cell behind a code. Neither index is checked here; build_coded has
    // already made sure that each row is an array of full width.
    const Variant& cell(int row, int col) const { return (*rows)[row].as_array_ref()[col]; }
};

namespace {

// Positions in order of first appearance: local[code] is -1 until the code is first met.
struct FirstSeen {
    // `firstRow` holds, per position, the row where the code was first met, so that the real cell
    // can be fetched later. `local` has room for all codes of the whole column, which lets a plain
    // index replace hashing.
    std::vector<int> local, firstRow;
    explicit FirstSeen(int codes) : local(size_t(codes), -1) {}
    int add(int code, int row) {
        int& at = local[size_t(code)];
        if (at < 0) {
            at = int(firstRow.size());
            firstRow.push_back(row);
        }
        return at;
    }
    int size() const { return int(firstRow.size()); }
};

}  // namespace

// All checks come before the first change to the node, so after false the caller can build the
// same node in another way.
bool Lib_AI_DecisionTree::build_coded(const Array& table, Lib_AI_DecisionTreeNode& node, const Array& names) {
    const int width = names.size();
    if (width < 1 || table.empty()) return false;
    for (int i = 0; i < width; ++i) {
        if (!names[i].is_string()) return false;
        // build_into finds the split column by name and the coded path by position. With repeated
        // names the two could pick different columns, so such tables are refused.
        for (int j = 0; j < i; ++j)
            if (names[j] == names[i]) return false;
    }
    for (const Variant& row : table)
        if (!row.is_array() || row.as_array_ref().size() != width) return false;

    CodedTable t;
    t.rows = &table;
    t.code.assign(size_t(width), std::vector<int>(size_t(table.size())));
    t.distinct.assign(size_t(width), 0);
    // Codes are given per column over the whole table: cells a, b, a become 0, 1, 0 with 2
    // distinct values. Codes of different columns have nothing to do with each other.
    for (int c = 0; c < width; ++c) {
        Groups g;
        for (int r = 0; r < table.size(); ++r) t.code[size_t(c)][size_t(r)] = g.add(t.cell(r, c));
        t.distinct[size_t(c)] = int(g.values.size());
    }
    // The recursion narrows these two index lists in place of copying cells. Both start out
    // complete: every row and every column.
    std::vector<int> rows(static_cast<size_t>(table.size())), cols(static_cast<size_t>(width));
    for (int r = 0; r < table.size(); ++r) rows[size_t(r)] = r;
    for (int c = 0; c < width; ++c) cols[size_t(c)] = c;
    build_coded_node(t, rows, cols, names, node);
    return true;
}

// Builds one node from the rows and columns that reach it. `names` and `cols` run in parallel,
// `rows` is never empty, and the last entry of `cols` is the output column at every depth, since
// no split picks it.
void Lib_AI_DecisionTree::build_coded_node(const CodedTable& t, const std::vector<int>& rows,
                                           const std::vector<int>& cols, const Array& names,
                                           Lib_AI_DecisionTreeNode& node) {
    node.children.clear();
    node.childrenValues = Array();
    node.level = treeLevel;

    const int outCol = cols.back();
    const std::vector<int>& outCode = t.code[size_t(outCol)];
    // Renumbers the outputs by first appearance among this node's rows, because the order over the
    // whole table can differ and would change how ties are settled.
    FirstSeen outputs(t.distinct[size_t(outCol)]);
    std::vector<int> outCount;
    for (int r : rows) {
        int o = outputs.add(outCode[size_t(r)], r);
        if (o == int(outCount.size())) outCount.push_back(0);
        ++outCount[size_t(o)];
    }
    node.entropy = entropy_of_counts(outCount, int(rows.size()));

    // A leaf is due when only the output column is left or when all rows agree. If no attribute is
    // left and the outputs differ, the first row's output is the answer, as in build_into.
    if (cols.size() <= 1 || outputs.size() == 1) {
        node.isLeaf = true;
        node.outPut = t.cell(rows[0], outCol);
        node.splitOn = "";
        node.updateLabel();
        debug("Lib_AI_DecisionTree: leaf " + node.label);
        node.refresh_state_shallow();
        return;
    }

    // The split: at least as good wins, so the rightmost of equal columns is taken.
    int chosen = 0;
    if (cols.size() > 2) {
        double best = double(Lib_math::Double_MAX_VALUE);
        const int no = outputs.size();
        // `counts` is a flat table with one block of `no` counters per value of the column. With 2
        // outputs, value 3 and output 1 share the counter at 3 * 2 + 1 = 7.
        std::vector<int> counts, totals;
        for (size_t p = 0; p + 1 < cols.size(); ++p) {
            const std::vector<int>& code = t.code[size_t(cols[p])];
            FirstSeen values(t.distinct[size_t(cols[p])]);
            counts.clear();
            totals.clear();
            for (int r : rows) {
                int v = values.add(code[size_t(r)], r);
                if (v == int(totals.size())) {
                    totals.push_back(0);
                    // A new value appends a whole block of zeros, so the blocks before it keep
                    // their places.
                    counts.resize(counts.size() + size_t(no), 0);
                }
                // `outputs.local` turns the table-wide output code into this node's position. It
                // cannot be -1 here, because `outputs` was filled from the same rows.
                ++counts[size_t(v * no + outputs.local[size_t(outCode[size_t(r)])])];
                ++totals[size_t(v)];
            }
            double sum = 0;
            std::vector<int> one(static_cast<size_t>(no));
            for (size_t v = 0; v < totals.size(); ++v) {
                std::copy(counts.begin() + long(v) * no, counts.begin() + long(v + 1) * no, one.begin());
                sum += totals[v] * entropy_of_counts(one, totals[v]);
            }
            double e = sum / int(rows.size());
            debug("Lib_AI_DecisionTree: column " + mx::str(names[int(p)]) + " weighted entropy=" + mx::str(e));
            // The same margin and bound as in decideSplittingColumn, so that both ways of building
            // choose the same column.
            if (e <= best + 1e-12) {
                best = std::min(best, e);
                chosen = int(p);
            }
        }
    }
    node.isLeaf = false;
    node.splitOn = names[chosen].as_string_ref();
    debug("Lib_AI_DecisionTree: split on " + node.splitOn);
    // Most frequent output: ties go to the value that appeared last.
    int bestOut = 0;
    for (int o = 0, bestCount = 0; o < outputs.size(); ++o) {
        if (outCount[size_t(o)] >= bestCount) {
            bestOut = o;
            bestCount = outCount[size_t(o)];
        }
    }
    // The answer is the cell of the first row that has the winning output, not its code.
    node.outPut = t.cell(outputs.firstRow[size_t(bestOut)], outCol);
    node.updateLabel();
    debug("Lib_AI_DecisionTree: node " + node.label);

    const int splitCol = cols[size_t(chosen)];
    Array childNames = without(names, chosen);
    std::vector<int> childCols = cols;
    // The same position goes from the names and from the column indexes, which keeps the two lists
    // parallel for the children.
    childCols.erase(childCols.begin() + chosen);
    FirstSeen values(t.distinct[size_t(splitCol)]);
    std::vector<std::vector<int>> parts;
    // Row numbers are dealt out in their present order, so first appearance means the same thing
    // at each depth.
    for (int r : rows) {
        int v = values.add(t.code[size_t(splitCol)][size_t(r)], r);
        if (v == int(parts.size())) parts.emplace_back();
        parts[size_t(v)].push_back(r);
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        NodePtr child = new_child(node, i, childNames);
        if (isDynamicUpdatingDecisionTree) {
            // The coded build has no narrowed rows at hand, so they are put together here from the
            // original cells. They form a new list per child, in the child's own columns, which is
            // the shape updateDecisionTree appends to.
            Array kept;
            kept.items().reserve(parts[i].size());
            for (int r : parts[i]) {
                Array row;
                row.items().reserve(childCols.size());
                for (int c : childCols) row.push_back(t.cell(r, c));
                kept.push_back(row);
            }
            child->table = kept;
        }
        // Stored before the recursion for the sake of the child's label, as in build_into.
        node.childrenValues.push_back(t.cell(values.firstRow[i], splitCol));
        node.children.push_back(child);
        ++treeLevel;
        build_coded_node(t, parts[i], childCols, childNames, *child);
        --treeLevel;
    }
    node.refresh_state_shallow();
}

// ---- learning -------------------------------------------------------------------------

void Lib_AI_DecisionTree::recompute(Lib_AI_DecisionTreeNode& node) const {
    Array rows = node.table.to_array();
    node.outPut = returnMostFrequentOutput(rows);
    node.entropy = math()->calcStrDatasetEntropy(rows);
    node.updateLabel();
}

// Learns one row and returns the tree to use from then on. That may be a new root, so the caller
// must keep the result and not the pointer passed in. A row goes to the root and to one child of
// it; what lies deeper changes only through a rebuild.
NodePtr Lib_AI_DecisionTree::updateDecisionTree(const Array& event, NodePtr root, const Array& table,
                                                const Array& dataColNames) {
    Array callerTable = table;
    const Variant output = last_cell(event);
    // A tree read by loadDecisionTree takes this way too, since the file holds no rows.
    if (!root || !root->table.is_array()) {
        // No tree yet, or one that keeps no rows: the whole tree comes from the caller's rows.
        if (root && callerTable.empty()) {
            print_line("Lib_AI_DecisionTree: ERROR the tree keeps no rows and none were given, nothing learned");
            return root;
        }
        if (!callerTable.has(event)) callerTable.push_back(event.duplicate());
        debug("Lib_AI_DecisionTree: update builds a whole tree");
        return buildDecisionTree(callerTable, nullptr, dataColNames);
    }
    Array rootTable = root->table.as_array_ref();
    // Rows are compared as a whole, output included, so the same attributes with another output
    // count as a new row.
    if (rootTable.has(event)) {
        debug("Lib_AI_DecisionTree: update with a known row, nothing changes");
        return root;
    }
    rootTable.push_back(event.duplicate());
    recompute(*root);
    // This decides only for a root without children. Once a child is found for the row, the
    // verdict passes to that child.
    bool markRoot = !(root->outPut == output);
    NodePtr markedChild;
    if (!root->isLeaf && !root->children.empty()) {
        int col = column_of(dataColNames, root->splitOn);
        int at = root->childrenValues.find(event.get(col, Variant()));
        // No branch exists for this value, and adding one could change which column splits best,
        // so the whole tree is rebuilt.
        if (at < 0 || at >= int(root->children.size())) {
            markRoot = true;
            debug("Lib_AI_DecisionTree: update meets a new value of " + root->splitOn);
        } else {
            markRoot = false;
            NodePtr child = root->children[size_t(at)];
            if (!child->table.is_array()) child->table = Array();
            // The child's rows lack the column its parent split on, so the new row must lose it
            // too.
            child->table.as_array_ref().push_back(without(event, col));
            // A leaf is rebuilt only if its refreshed answer differs from the row's output. An
            // inner child is always rebuilt, as the row has not been passed on to its own
            // children.
            if (child->isLeaf) {
                recompute(*child);
                if (!(child->outPut == output)) markedChild = child;
            } else {
                child->updateLabel();
                markedChild = child;
            }
        }
    }
    if (markRoot) {
        debug("Lib_AI_DecisionTree: update rebuilds the whole tree");
        // If the root's rows are the caller's own list, the row was added to it above, and this
        // test keeps it from going in twice.
        if (!callerTable.has(event)) callerTable.push_back(event.duplicate());
        root = buildDecisionTree(callerTable, nullptr, dataColNames);
    } else if (markedChild) {
        debug("Lib_AI_DecisionTree: update rebuilds " + markedChild->getKey());
        // The build numbers levels from treeLevel, so a subtree has to start at its own level; the
        // counter goes back to 0 afterwards.
        treeLevel = markedChild->level;
        Array rows = markedChild->table.as_array_ref().duplicate(false);
        // Rebuilding in place keeps the child's link to its parent, so the root needs no new
        // pointer. The child's own names are passed because its rows are narrower than the
        // caller's.
        buildDecisionTree(rows, markedChild, markedChild->dataColNames.to_array());
        treeLevel = 0;
    } else {
        debug("Lib_AI_DecisionTree: update leaves the tree as it is");
    }
    // The steps above change fields without touching the stored dictionaries of the nodes higher
    // up, so the state is renewed from the bottom for the whole tree.
    root->get_state();
    return root;
}

void Lib_AI_DecisionTree::learn(const Array& event, const Variant& action, const Array& table,
                                const Array& dataColNames) {
    Variant definition;
    // The output is the `fullDefinition` of an object or a dictionary; any other action is taken
    // as the output itself.
    if (mx::Object* o = action.to_object()) definition = o->get("fullDefinition");
    else if (action.is_dictionary()) definition = action.as_dictionary_ref().get("fullDefinition");
    else definition = action;
    // The output is replaced in a copy, which leaves the caller's event unchanged.
    Array row = event.duplicate(false);
    if (row.empty()) row.push_back(definition);
    else row[row.size() - 1] = definition;
    rootPtr = updateDecisionTree(row, rootPtr, table, dataColNames);
}

// ---- lookups ----------------------------------------------------------------------------

NodePtr Lib_AI_DecisionTree::calcOutputNode(const Array& inputDataEvent, NodePtr node,
                                            const Array& dataColNames) const {
    // Follows the row's values down to a leaf. The full column list serves at each depth, because
    // the row is not narrowed and splits are found by name.
    while (node && !node->isLeaf && !node->children.empty()) {
        int col = column_of(dataColNames, node->splitOn);
        int at = node->childrenValues.find(inputDataEvent.get(col, Variant()));
        // An unknown value ends the walk at the inner node, whose most frequent output then
        // becomes the answer. The upper bound covers a loaded file that lists more values than
        // children.
        if (at < 0 || at >= int(node->children.size())) break;
        node = node->children[size_t(at)];
    }
    return node;
}

Variant Lib_AI_DecisionTree::calcOutput(const Array& inputDataEvent, NodePtr root, const Array& dataColNames) const {
    NodePtr node = calcOutputNode(inputDataEvent, root, dataColNames);
    return node ? node->outPut : Variant();
}

double Lib_AI_DecisionTree::calcOutputAccuracy(const Array& testData, NodePtr nodePtr, const Array& dataColNames,
                                               int outputColIndex) const {
    if (testData.empty()) return 0.0;
    int hits = 0;
    for (int i = 0; i < testData.size(); ++i) {
        const Array row = testData[i].to_array();
        Variant answer = calcOutput(row, nodePtr, dataColNames);
        Variant expected = row.get(outputColIndex, Variant());
        if (answer == expected) ++hits;
        else print_line(std::to_string(i) + " -> RES=" + mx::str(answer) + " <> " + mx::str(expected));
    }
    // Multiplying by 100.0 first makes this a floating-point division: 7 hits in 8 rows give 87.5.
    return hits * 100.0 / testData.size();
}

// ---- file, drawing, debug ----------------------------------------------------------------

void Lib_AI_DecisionTree::saveDecisionTree(NodePtr root, const String& fileName) const {
    if (!root) {
        print_line("Lib_AI_DecisionTree: ERROR no tree to save, path=" + fileName);
        return;
    }
    // get_state renews the dictionaries before they are written. The kept rows are not among its
    // saved keys, so a tree that is read back must be given rows before it can learn.
    textParser()->writeToTextFile(fileName, jsonParser()->dictionary_2_json(root->get_state(), ""));
}

NodePtr Lib_AI_DecisionTree::loadDecisionTree(const String& fileName) const {
    Variant text = textParser()->fillFromFileToString(fileName);
    // An unreadable file yields no text and thus a nil result, so a missing file, broken content
    // and an empty object all end in the one error below.
    Variant parsed = text.is_string() ? jsonParser()->jsonStr_2_dictionary(text.as_string_ref()) : Variant();
    if (!parsed.is_dictionary() || parsed.as_dictionary_ref().empty()) {
        print_line("Lib_AI_DecisionTree: ERROR cannot read the tree file, path=" + fileName);
        return nullptr;
    }
    NodePtr root = Lib_AI_DecisionTreeNode::create();
    root->set_state(parsed.as_dictionary_ref());
    return root;
}

void Lib_AI_DecisionTree::printDecisionTree(const String& prefix, bool isTail, NodePtr node) const {
    if (!node) return;
    // Below the last child the vertical bar is left out; both forms are six characters wide, so
    // the branches stay aligned.
    const String indent = isTail ? "      " : "|     ";
    if (node->isLeaf) {
        print_line(prefix + "+---- [" + node->label + "] " + node->splitOn + " -|");
    } else {
        print_line(prefix + "+---- [" + node->label + "] ");
        print_line(prefix + indent + node->splitOn + "+");
    }
    for (size_t i = 0; i < node->children.size(); ++i)
        printDecisionTree(prefix + indent, i + 1 == node->children.size(), node->children[i]);
}

Dictionary Lib_AI_DecisionTree::getDebugDictionary(NodePtr node, Dictionary dic) const {
    if (!node) return dic;
    Dictionary entry;
    entry["Key"] = node->getKey();
    for (const NodePtr& child : node->children) getDebugDictionary(child, entry);
    // Labels start with the node's key, which holds its index, so siblings do not overwrite each
    // other.
    dic[node->label] = entry;
    return dic;
}

// ---- demonstration ----------------------------------------------------------------------

void Lib_AI_DecisionTree::test() {
    Lib_math_dataset dataset;
    dataset.name = "playtennis";
    dataset.loadData(examplesFolder + dataset.name + ".data", true);
    dataset.dataColDistinctValues = math()->calcPossibleValues(dataset.data);
    print_line("COL VALUES:" + mx::str(dataset.dataColDistinctValues));
    // Must be on before the first build, or the nodes would keep no rows for the updates further
    // down.
    isDynamicUpdatingDecisionTree = true;
    const String treeFile = examplesFolder + dataset.name + ".dtree";
    const Array names = dataset.dataColNames;
    const int outCol = names.size() - 1;

    rootPtr = buildDecisionTree(dataset.data, nullptr, names);
    saveDecisionTree(rootPtr, treeFile);
    printDecisionTree("", true, rootPtr);
    print_line("calcOutputAccuracy:" + mx::str(calcOutputAccuracy(dataset.data, rootPtr, names, outCol)) + "%\n");

    if (dataset.data.empty()) return;
    // Starts over from a tree that knows a single row, held in a list of its own so that learning
    // does not begin with the whole dataset.
    rootPtr = buildDecisionTree(Array{dataset.data[0].to_array().duplicate(false)}, nullptr, names);
    const Array rows = dataset.data.duplicate(false);  // the update may grow the dataset
    // The first full rebuild takes its rows from the dataset, so the root then knows all of them
    // and the remaining updates change nothing.
    for (const Variant& row : rows) rootPtr = updateDecisionTree(row.to_array(), rootPtr, dataset.data, names);
    saveDecisionTree(rootPtr, treeFile);
    printDecisionTree("", true, rootPtr);
    print_line("calcOutputAccuracy:" + mx::str(calcOutputAccuracy(dataset.data, rootPtr, names, outCol)) + "%\n");
}
