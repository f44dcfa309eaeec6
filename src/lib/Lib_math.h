// Maths library `math`: random numbers, cubes, range statistics, normalisation, distinct
// values, distributions, row sorting, k-means and entropy over plain lists.
// Numbers keep their own arithmetic: whole numbers divide as whole numbers (truncated).
#pragma once

#include <random>

#include "engine/scene/Node.h"

class Lib_math : public mx::Node {
    MX_CLASS(Lib_math, mx::Node)
public:
    // 64,000: the starting minimum of the statistics and the callers' "unreachable".
    static constexpr int64_t Double_MAX_VALUE = 64000;
    static constexpr int64_t Integer_MAX_VALUE = 64000;

    bool DEBUG = true;           // the distribution prints its classes
    bool DEBUG_CLUSTER = false;  // the clustering prints its iterations

    Lib_math();

    // vmin + (a 32-bit random number modulo (vmax - vmin + 1)); vmin when vmax < vmin.
    int64_t rand(int64_t vmin, int64_t vmax);
    // Restarts the random numbers from a seed, so a run can be repeated.
    void seed(int64_t value) { rng_.seed(uint32_t(uint64_t(value))); }
    mx::Array newMatrix_3D(int dim, const mx::Variant& value) const;
    mx::Array matrix3D_2_Array(const mx::Array& cube, int low, int high) const;
    mx::Array newMatrix_3D_duplicate(const mx::Array& cube) const;
    // [average, minimum, maximum] of list[start..end) (numbers, or 2D vectors by length);
    // [null, null, null] for an empty list or range.
    mx::Array average(const mx::Array& list, int startIndexIncluded, int endIndexNotIncluded) const;
    // The same over one column (rows are lists, or 2D vectors with columns 0 and 1); null
    // for an empty table.
    mx::Variant average_2D(const mx::Array& table, int column, int startIndexIncluded, int endIndexNotIncluded) const;
    mx::Variant sum(const mx::Array& list, int startIndexIncluded, int endIndexNotIncluded) const;
    mx::Variant sum_2D(const mx::Array& table, int column, int startIndexIncluded, int endIndexNotIncluded) const;
    mx::Array calcStatVector_2D(const mx::Array& table) const;
    // In place: (cell - min) / (max - min) in real arithmetic; 0 where min equals max.
    mx::Array processNormalizationRow(const mx::Array& row, const mx::Array& statVector_2D) const;
    void processNormalization_2D(const mx::Array& table, const mx::Array& statVector_2D) const;
    mx::Array calcPossibleValuesCol(const mx::Array& table, int column) const;
    mx::Array calcPossibleValues(const mx::Array& table) const;
    // k + 1 counters; the class of a value is (value - min) / ((max - min) / k), at most k.
    mx::Array calcDistribution(const mx::Array& list, int startIndexIncluded, int endIndexNotIncluded, int classes) const;
    // Sorts rows left..right (both included) in place by the column.
    void quickSort(const mx::Array& table, int column, int left, int right, bool ascending) const;
    // [final centres, cluster index of each datum].
    mx::Array calcClusteringKmeans(const mx::Array& data, int noofclusters, const mx::Array& centroid) const;
    void processString2NumericValues(const mx::Array& table, const mx::Array& dataColDistinctValues) const;
    void processString2NumericValuesCol(const mx::Array& table, int column, const mx::Array& colDistinctValues) const;
    mx::Array calcStrDatasetDistributionCol(const mx::Array& table, int column) const;
    double calcStrDatasetEntropy(const mx::Array& table) const;
    void test() const;

private:
    void _ready();
    int64_t get_Double_MAX_VALUE() const { return Double_MAX_VALUE; }
    int64_t get_Integer_MAX_VALUE() const { return Integer_MAX_VALUE; }

    std::mt19937 rng_;
};
