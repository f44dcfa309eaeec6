// Maths library `math`: numeric routines shared by the map generators, the AI and the war game.
#include "src/lib/Lib_math.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Clock.h"
#include "engine/core/Print.h"

using mx::Array;
using mx::String;
using mx::Variant;
using mx::Vector2;

namespace {

using mx::print_line;

// Does its arithmetic on loosely typed values: whole numbers, reals and 2D vectors pass through
// the same small helpers, which the statistics, histogram and clustering methods share. Tables are
// lists of rows, and the column methods either pull a column out with column_of or walk the rows
// themselves. Two chains run in order: calcStatVector_2D produces the per-column statistics that
// normalisation takes, and calcPossibleValues produces the lists by which cells are turned into
// numbers. The table methods that return nothing work by writing into elements of the table passed
// in. The random generator is the only member state changed here.
bool is_whole(const Variant& v) { return v.get_type() == Variant::INT || v.get_type() == Variant::BOOL; }
bool is_vec(const Variant& v) { return v.get_type() == Variant::VECTOR2; }

// Arithmetic in the values' own kind: whole with whole stays whole, vectors stay vectors.
Variant add(const Variant& a, const Variant& b) {
    // The vector test comes first, so one vector operand is enough to make the result a vector.
    // One real operand likewise makes a numeric result real: 1 + 2.5 = 3.5.
    if (is_vec(a) || is_vec(b)) return a.to_vector2() + b.to_vector2();
    if (is_whole(a) && is_whole(b)) return a.to_int() + b.to_int();
    return a.to_real() + b.to_real();
}

Variant sub(const Variant& a, const Variant& b) {
    if (is_vec(a) || is_vec(b)) return a.to_vector2() - b.to_vector2();
    if (is_whole(a) && is_whole(b)) return a.to_int() - b.to_int();
    return a.to_real() - b.to_real();
}

// Division by a whole count (never 0 here): truncated toward zero for whole numbers.
Variant div_count(const Variant& a, int64_t n) {
    if (is_vec(a)) return a.to_vector2() / double(n);
    // Whole division drops the fraction: 7 / 2 gives 3 and -7 / 2 gives -3. Averages and cluster
    // centres of whole numbers inherit this.
    if (is_whole(a)) return a.to_int() / n;
    return a.to_real() / double(n);
}

// Vectors compare by length.
double magnitude(const Variant& v) { return is_vec(v) ? v.to_vector2().length() : v.to_real(); }

// Straight-line distance for vectors, absolute difference for numbers; calcClusteringKmeans works
// on either kind through this one function.
double distance(const Variant& a, const Variant& b) {
    if (is_vec(a) || is_vec(b)) return a.to_vector2().distance_to(b.to_vector2());
    return std::fabs(a.to_real() - b.to_real());
}

// Cell `column` of a row: a list's element, or a vector's x (0) or y (1).
Variant cell(const Variant& row, int column) {
    if (row.is_array()) return row.as_array_ref().get(column, Variant());
    if (is_vec(row)) {
        if (column == 0) return row.to_vector2().x;
        if (column == 1) return row.to_vector2().y;
    }
    return Variant();
}

// Gives one entry for each row, also for rows without such a cell, so row ranges passed to
// average_2D and sum_2D still point at the same rows.
Array column_of(const Array& table, int column) {
    Array out;
    for (const Variant& row : table) out.push_back(cell(row, column));
    return out;
}

// Clamps [start, end) to the list.
bool clamp_range(int size, int& start, int& end) {
    // `start` is settled first because it is the lower bound for `end`. With size 5, (-2, 99)
    // becomes (0, 5), and (4, 2) becomes (4, 4), which is reported as empty. Both arguments are
    // changed in the caller.
    start = std::clamp(start, 0, size);
    end = std::clamp(end, start, size);
    return end > start;
}

// A linear search, so building a list of distinct values costs rows times distinct values. The
// returned index doubles as the numeric code of a value.
int find_equal(const Array& values, const Variant& v) {
    for (int i = 0; i < values.size(); ++i)
        if (values[i] == v) return i;
    return -1;
}

}  // namespace

MX_REGISTER_CLASS(Lib_math)

void Lib_math::_bind(mx::ClassBinder<Lib_math>& b) {
    b.property("Double_MAX_VALUE", &Lib_math::get_Double_MAX_VALUE);
    b.property("Integer_MAX_VALUE", &Lib_math::get_Integer_MAX_VALUE);
    b.property("DEBUG", &Lib_math::DEBUG);
    b.property("DEBUG_CLUSTER", &Lib_math::DEBUG_CLUSTER);
    b.method("rand", &Lib_math::rand);
    b.method("seed", &Lib_math::seed);
    b.method("newMatrix_3D", &Lib_math::newMatrix_3D);
    b.method("matrix3D_2_Array", &Lib_math::matrix3D_2_Array);
    b.method("newMatrix_3D_duplicate", &Lib_math::newMatrix_3D_duplicate);
    b.method("average", &Lib_math::average);
    b.method("average_2D", &Lib_math::average_2D);
    b.method("sum", &Lib_math::sum);
    b.method("sum_2D", &Lib_math::sum_2D);
    b.method("calcStatVector_2D", &Lib_math::calcStatVector_2D);
    b.method("processNormalizationRow", &Lib_math::processNormalizationRow);
    b.method("processNormalization_2D", &Lib_math::processNormalization_2D);
    b.method("calcPossibleValuesCol", &Lib_math::calcPossibleValuesCol);
    b.method("calcPossibleValues", &Lib_math::calcPossibleValues);
    b.method("calcDistribution", &Lib_math::calcDistribution);
    b.method("quickSort", &Lib_math::quickSort);
    b.method("calcClusteringKmeans", &Lib_math::calcClusteringKmeans);
    b.method("processString2NumericValues", &Lib_math::processString2NumericValues);
    b.method("processString2NumericValuesCol", &Lib_math::processString2NumericValuesCol);
    b.method("calcStrDatasetDistributionCol", &Lib_math::calcStrDatasetDistributionCol);
    b.method("calcStrDatasetEntropy", &Lib_math::calcStrDatasetEntropy);
    b.method("test", &Lib_math::test);
    b.ready(&Lib_math::_ready);
}

// Seeded here as well as in _ready, so that rand does not start from a fixed default before _ready
// has run.
Lib_math::Lib_math() : rng_(uint32_t(mx::Clock::ticks_usec() ^ uint64_t(mx::Clock::system_time_msecs()))) {}

// Replaces the generator's state, so a repeatable sequence has to be seeded after this has run.
void Lib_math::_ready() { rng_.seed(uint32_t(mx::Clock::ticks_usec() ^ uint64_t(mx::Clock::system_time_msecs()))); }

int64_t Lib_math::rand(int64_t vmin, int64_t vmax) {
    if (vmax < vmin) return vmin;
    // The + 1 makes `vmax` a possible result. For rand(1, 6) the span is 6, and a raw draw of 20
    // gives 1 + 20 % 6 = 3.
    uint64_t span = uint64_t(vmax - vmin) + 1;
    return vmin + int64_t(uint64_t(rng_()) % span);
}

Array Lib_math::newMatrix_3D(int dim, const Variant& value) const {
    Array cube;
    for (int x = 0; x < dim; ++x) {
        Array plane;
        for (int y = 0; y < dim; ++y) {
            // The line is created inside the loop so that each one is a list of its own. A `dim`
            // of 0 or less gives an empty cube.
            Array line;
            line.resize(dim);
            for (int z = 0; z < dim; ++z) line[z] = value;
            plane.push_back(line);
        }
        cube.push_back(plane);
    }
    return cube;
}

// Flattens the block from `low` up to, but not including, `high` on all three axes, with z
// changing fastest. Bounds 0 and 2 give 8 values, in the order (0,0,0), (0,0,1), (0,1,0) and so
// on.
Array Lib_math::matrix3D_2_Array(const Array& cube, int low, int high) const {
    Array out;
    for (int x = low; x < high; ++x) {
        Array plane = cube.get(x, Variant()).to_array();
        for (int y = low; y < high; ++y) {
            Array line = plane.get(y, Variant()).to_array();
            for (int z = low; z < high; ++z) out.push_back(line.get(z, Variant()));
        }
    }
    return out;
}

Array Lib_math::newMatrix_3D_duplicate(const Array& cube) const {
    Array out;
    for (const Variant& plane : cube) {
        Array p;
        // The outer two levels are rebuilt by the loops, so only the innermost lists need
        // duplicating; cells of the copy can then be set without touching the source cube.
        for (const Variant& line : plane.to_array()) p.push_back(line.to_array().duplicate(false));
        out.push_back(p);
    }
    return out;
}

Array Lib_math::average(const Array& list, int start, int end) const {
    // An empty range answers three nulls rather than zeros; processNormalizationRow and
    // calcDistribution test for them.
    if (!clamp_range(list.size(), start, end)) return Array{Variant(), Variant(), Variant()};
    // The first element in range decides whether the totals start as a vector or as a whole 0.
    // Starting from a whole 0 lets a list of whole numbers keep a whole average: 1, 2, 2 gives 5 /
    // 3 = 1.
    bool vectors = is_vec(list[start]);
    Variant total = vectors ? Variant(Vector2()) : Variant(int64_t(0));
    Variant maxv = vectors ? Variant(Vector2()) : Variant(int64_t(0));
    Variant minv = vectors ? Variant(Vector2(Double_MAX_VALUE, Double_MAX_VALUE)) : Variant(Double_MAX_VALUE);
    for (int i = start; i < end; ++i) {
        const Variant& e = list[i];
        total = add(total, e);
        // Written as "not greater", so the later of two equal magnitudes wins: (3, 4) followed by
        // (0, 5), both of length 5, leaves (0, 5).
        if (!(magnitude(maxv) > magnitude(e))) maxv = e;
        if (!(magnitude(minv) < magnitude(e))) minv = e;
    }
    // The order average, minimum, maximum is relied on by index in processNormalizationRow and
    // calcDistribution.
    return Array{div_count(total, end - start), minv, maxv};
}

// Despite the Variant type, a table with rows gives the three-entry list of average; an empty
// table gives a single null.
Variant Lib_math::average_2D(const Array& table, int column, int start, int end) const {
    if (table.empty()) return Variant();
    return average(column_of(table, column), start, end);
}

Variant Lib_math::sum(const Array& list, int start, int end) const {
    // Unlike average, an empty range is a plain whole 0 here, so callers can add the result
    // without a null check.
    if (!clamp_range(list.size(), start, end)) return int64_t(0);
    Variant total = is_vec(list[start]) ? Variant(Vector2()) : Variant(int64_t(0));
    for (int i = start; i < end; ++i) total = add(total, list[i]);
    return total;
}

Variant Lib_math::sum_2D(const Array& table, int column, int start, int end) const {
    if (table.empty()) return int64_t(0);
    return sum(column_of(table, column), start, end);
}

Array Lib_math::calcStatVector_2D(const Array& table) const {
    Array out;
    if (table.empty()) return out;
    // The first row sets the number of columns, so extra cells in longer rows get no statistics.
    // Entry `c` describes column `c`, the pairing processNormalizationRow expects.
    int cols = table[0].to_array().size();
    for (int c = 0; c < cols; ++c) out.push_back(average_2D(table, c, 0, table.size()));
    return out;
}

Array Lib_math::processNormalizationRow(const Array& row, const Array& statVector_2D) const {
    Array r = row;
    int n = std::min(r.size(), statVector_2D.size());
    for (int i = 0; i < n; ++i) {
        Array stat = statVector_2D[i].to_array();
        // A column without usable statistics keeps its original value, as do cells beyond the end
        // of the statistics list. Otherwise, with minimum 2 and maximum 10, a cell of 4 becomes (4
        // - 2) / (10 - 2) = 0.25.
        if (stat.size() < 3 || stat[1].is_nil() || stat[2].is_nil()) continue;
        double lo = stat[1].to_real(), hi = stat[2].to_real();
        // A constant column has no spread: every cell sits at its minimum, 0.
        r[i] = hi == lo ? 0.0 : (r[i].to_real() - lo) / (hi - lo);
    }
    return r;
}

// The returned rows are dropped, so the new values reach the caller only through elements that
// processNormalizationRow's `r` shares with the row. Making `r` a separate copy would turn this
// method into a no-op.
void Lib_math::processNormalization_2D(const Array& table, const Array& statVector_2D) const {
    for (const Variant& row : table)
        if (row.is_array()) processNormalizationRow(row.as_array_ref(), statVector_2D);
}

Array Lib_math::calcPossibleValuesCol(const Array& table, int column) const {
    Array values;
    for (const Variant& row : table) {
        if (!row.is_array() || column < 0 || column >= row.as_array_ref().size()) continue;
        Variant v = row.as_array_ref()[column];
        // Values stay in the order they are first met, and that order matters:
        // processString2NumericValuesCol uses the position as the code. A column a, b, a gives [a,
        // b].
        if (find_equal(values, v) < 0) values.push_back(v);
    }
    return values;
}

Array Lib_math::calcPossibleValues(const Array& table) const {
    Array out;
    if (table.empty()) return out;
    int cols = table[0].to_array().size();
    for (int c = 0; c < cols; ++c) out.push_back(calcPossibleValuesCol(table, c));
    return out;
}

Array Lib_math::calcDistribution(const Array& list, int start, int end, int classes) const {
    Array counts;
    if (classes < 0) return counts;
    // One counter more than `classes`, because the maximum itself falls in the class at index
    // `classes` when the width divides evenly: with values 0 to 6 and three classes, the width is
    // 2 and 6 / 2 = 3.
    counts.resize(classes + 1);
    for (int i = 0; i <= classes; ++i) counts[i] = int64_t(0);
    Array stat = average(list, start, end);
    if (stat[0].is_nil()) return counts;
    // average clamped its own copies of the range, so the bounds must be clamped again here before
    // `list` is indexed.
    clamp_range(list.size(), start, end);
    const Variant& minv = stat[1];
    const Variant& maxv = stat[2];
    Variant spread = sub(maxv, minv);
    // A whole spread gives a whole, truncated width. For values 1 to 8 and three classes, 7 / 3
    // gives width 2, so 3 lands in class (3 - 1) / 2 = 1 and 8 in class 7 / 2 = 3.
    Variant width = classes == 0 ? spread : (is_whole(spread) ? Variant(spread.to_int() / classes)
                                                               : Variant(spread.to_real() / classes));
    std::vector<Array> members(size_t(classes) + 1);
    for (int i = start; i < end; ++i) {
        const Variant& e = list[i];
        // Classes are counted from the minimum. When the width truncates to 0, the offset is
        // scaled by the spread instead: values 0, 1, 2 with four classes have spread 2 and go to
        // classes 0, 2 and 4.
        Variant offset = sub(e, minv);
        int64_t cls;
        if (width.to_real() != 0) {
            if (is_whole(offset) && is_whole(width)) cls = offset.to_int() / width.to_int();
            else cls = int64_t(std::trunc(offset.to_real() / width.to_real()));
        } else if (spread.to_real() != 0) {
            // Whole numbers spread over fewer units than classes: a truncated width of 0.
            cls = int64_t(std::trunc(offset.to_real() * classes / spread.to_real()));
        } else {
            // All values in range are equal, so they share the first class and no division by 0
            // takes place.
            cls = 0;
        }
        // The truncated width of whole numbers can put the top values past class k.
        cls = std::clamp<int64_t>(cls, 0, classes);
        counts[int(cls)] = counts[int(cls)].to_int() + 1;
        // The members are collected only for the debug printout; the result is the counts alone.
        members[size_t(cls)].push_back(e);
    }
    if (DEBUG) {
        for (int i = 0; i <= classes; ++i) {
            Variant lower = i == 0 ? minv : (is_whole(width) ? Variant(width.to_int() * i) : Variant(width.to_real() * i));
            Variant upper = is_whole(width) ? Variant(width.to_int() * (i + 1)) : Variant(width.to_real() * (i + 1));
            print_line("CLASS[" + std::to_string(i) + "] limits:" + mx::str(lower) + "->" + mx::str(upper) + " ");
            print_line("CLASS[" + std::to_string(i) + "]:" + mx::str(counts[i]) + " elements");
            String line = "CLASS[" + std::to_string(i) + "]=(";
            for (const Variant& m : members[size_t(i)]) line += mx::str(m) + ",";
            print_line(line + ")\n");
        }
    }
    return counts;
}

// Sorts whole rows by one column between `left` and `right`, both included. Nothing is returned:
// the order reaches the caller, and the recursive calls build on it, only through elements that
// `t` shares with `table`, so a deep copy there would lose the sort.
void Lib_math::quickSort(const Array& table, int column, int left, int right, bool ascending) const {
    if (table.empty()) return;
    left = std::max(left, 0);
    right = std::min(right, table.size() - 1);
    if (left >= right) return;
    Array t = table;
    auto key = [&](int i) { return cell(t[i], column); };
    // Must stay strict. The scans then stop at keys equal to the pivot, which keeps them from
    // running over the whole range, but it also means that rows with equal keys may change their
    // relative order.
    auto before = [&](const Variant& a, const Variant& b) { return ascending ? a < b : b < a; };
    int i = left, j = right;
    // The pivot is held as a value, not an index, since the swaps below may move its row.
    Variant pivot = key((left + right) / 2);
    while (i <= j) {
        while (i <= right && before(key(i), pivot)) ++i;
        while (j >= left && before(pivot, key(j))) --j;
        if (i <= j) {
            Variant tmp = t[i];
            t[i] = t[j];
            t[j] = tmp;
            ++i;
            --j;
        }
    }
    // The scans have crossed: rows before `i` do not belong after the pivot and rows from `i` on
    // do not belong before it, so the two parts can be sorted separately.
    if (left < i - 1) quickSort(t, column, left, i - 1, ascending);
    if (i < right) quickSort(t, column, i, right, ascending);
}

Array Lib_math::calcClusteringKmeans(const Array& data, int noofclusters, const Array& centroid) const {
    // A cluster needs a starting centre, so the number of clusters is limited by the length of
    // `centroid`.
    int k = std::min(noofclusters, centroid.size());
    Array assignment;
    assignment.resize(data.size());
    if (k <= 0) {
        // Without clusters, each item is marked -1 and the list of centres is empty, but the
        // result keeps its two-part shape.
        for (int i = 0; i < data.size(); ++i) assignment[i] = int64_t(-1);
        return Array{Array(), assignment};
    }
    Array current;
    // The starting centres are copied into a separate list because `centroid` is still needed as
    // the fallback for clusters that become empty.
    for (int c = 0; c < k; ++c) current.push_back(centroid[c]);
    Array next;
    // At most 20 passes, each assigning items and then recomputing centres. Data 1, 2, 9, 10 with
    // centres 1 and 9 is assigned 0, 0, 1, 1; the whole-number centres are 3 / 2 = 1 and 19 / 2 =
    // 9, unchanged, so the first pass is the last.
    for (int iter = 0; iter < 20; ++iter) {
        for (int i = 0; i < data.size(); ++i) {
            int best = 0;
            double bestd = distance(data[i], current[0]);
            for (int c = 1; c < k; ++c) {
                double d = distance(data[i], current[c]);
                if (d < bestd) {  // ties stay with the lower cluster
                    best = c;
                    bestd = d;
                }
            }
            assignment[i] = int64_t(best);
        }
        next = Array();
        bool settled = true;
        for (int c = 0; c < k; ++c) {
            Variant total;
            int64_t count = 0;
            for (int i = 0; i < data.size(); ++i) {
                if (assignment[i].to_int() != c) continue;
                // The sum starts from the first member rather than from 0, so it takes the data's
                // own kind, number or vector.
                total = count == 0 ? data[i] : add(total, data[i]);
                ++count;
            }
            // An empty cluster goes back to its starting centre, not the last one.
            Variant centre = count == 0 ? centroid[c] : div_count(total, count);
            next.push_back(centre);
            if (!(centre == current[c])) settled = false;
        }
        if (DEBUG_CLUSTER) print_line("calcClusteringKmeans iteration " + std::to_string(iter) + " centres:" + mx::str(next));
        if (settled) break;
        current = next;
    }
    // If the passes run out before the centres settle, the assignment belongs to the centres
    // before the final update, not to the ones returned beside it.
    return Array{next, assignment};
}

// List `c` codes column `c`, the layout calcPossibleValues returns. Build those lists before
// converting: afterwards the cells hold numbers and the original values are gone.
void Lib_math::processString2NumericValues(const Array& table, const Array& dataColDistinctValues) const {
    for (int c = 0; c < dataColDistinctValues.size(); ++c)
        processString2NumericValuesCol(table, c, dataColDistinctValues[c].to_array());
}

void Lib_math::processString2NumericValuesCol(const Array& table, int column, const Array& colDistinctValues) const {
    for (const Variant& row : table) {
        if (!row.is_array()) continue;
        Array r = row.as_array_ref();
        if (column < 0 || column >= r.size()) continue;
        // The code is the value's position, stored as a real: with [a, b], "b" becomes 1.0. A
        // value not in the list becomes -1.0.
        r[column] = double(find_equal(colDistinctValues, r[column]));
    }
}

// Counts by distinct value, in the order the values are first met, as in calcPossibleValuesCol.
// The values are not returned, so pair the counts with that method's result for the same column.
Array Lib_math::calcStrDatasetDistributionCol(const Array& table, int column) const {
    Array values, counts;
    for (const Variant& row : table) {
        if (!row.is_array() || column < 0 || column >= row.as_array_ref().size()) continue;
        Variant v = row.as_array_ref()[column];
        int at = find_equal(values, v);
        if (at < 0) {
            values.push_back(v);
            counts.push_back(int64_t(1));
        } else {
            counts[at] = counts[at].to_int() + 1;
        }
    }
    return counts;
}

double Lib_math::calcStrDatasetEntropy(const Array& table) const {
    if (table.empty()) return 0.0;
    // The last column, as counted in the first row, is the one measured.
    int last = table[0].to_array().size() - 1;
    if (last < 0) return 0.0;
    Array counts = calcStrDatasetDistributionCol(table, last);
    double total = 0;
    for (const Variant& c : counts) total += c.to_real();
    double h = 0;
    for (const Variant& c : counts) {
        // Each count is at least 1, so `p` is above 0 and the logarithm is finite. Dividing by
        // log(2) gives bits: counts 2 and 2 give 1.0, and a single distinct value gives 0.
        double p = c.to_real() / total;
        h -= p * (std::log(p) / std::log(2.0));
    }
    return h == 0 ? 0.0 : h;
}

void Lib_math::test() const {
    Array input{1, 1, 2, 2, 2, 3, 4, 5, 6, 7, 8};
    print_line("INPUT:" + mx::str(input));
    // The expected counts are 5, 2, 2, 2: the values 1 and 2 share class 0, then 3 and 4, 5 and 6,
    // and 7 and 8 form the others.
    print_line(mx::str(calcDistribution(input, 0, input.size(), 3)));
}
