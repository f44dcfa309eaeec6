// Maths library: statistics in the values' own arithmetic, distributions, sorting,
// k-means, normalisation and entropy.
#include "src/lib/Lib_math.h"

#include <gtest/gtest.h>

#include <set>

using mx::Array;
using mx::String;
using mx::Variant;
using mx::Vector2;

namespace {

// Checks the maths helpers on small tables whose results can be worked out by hand. Several
// methods feed one another: the average, minimum and maximum triples of the columns drive
// normalisation, and the lists of distinct values drive the coding of texts as numbers.
// Normalising, coding and sorting change the table they are given, so the tests look at the
// argument afterwards. Values may be integers, reals or vectors, and integer input keeps integer
// division.
TEST(Lib_math, RandStaysInRange) {
    Lib_math m;
    std::set<int64_t> seen;
    for (int i = 0; i < 600; ++i) {
        int64_t v = m.rand(1, 6);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 6);
        seen.insert(v);
    }
    // With 600 draws the chance of missing one of six values is negligible, so this checks that
    // both ends of the range can come up.
    EXPECT_EQ(seen.size(), 6u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(m.rand(4, 4), 4);
    EXPECT_EQ(m.rand(5, 4), 5);  // an empty range: no division by zero
    int64_t big = m.rand(-3000000000LL, 3000000000LL);
    EXPECT_GE(big, -3000000000LL);
}

TEST(Lib_math, StatisticsTriples) {
    Lib_math m;
    // The triple is average, minimum, maximum, and the end index is not included: 15 / 3 = 5.
    EXPECT_EQ(m.average(Array{2, 4, 9}, 0, 3), (Array{5, 2, 9}));
    EXPECT_EQ(m.average(Array{-3, -1}, 0, 2), (Array{-2, -3, 0}));  // the maximum starts at 0
    // The minimum starts at 64000, so larger values never replace it.
    EXPECT_EQ(m.average(Array{70000, 80000}, 0, 2), (Array{75000, 64000, 80000}));
    EXPECT_EQ(m.average(Array{1, 2}, 0, 2)[0].get_type(), Variant::INT);  // 3 / 2 = 1
    EXPECT_EQ(m.average(Array{1, 2}, 0, 2)[0], Variant(1));
    EXPECT_EQ(m.average(Array{1.0, 2}, 0, 2)[0], Variant(1.5));
    EXPECT_EQ(m.average(Array{}, 0, 0), (Array{Variant(), Variant(), Variant()}));
    EXPECT_EQ(m.average(Array{1, 2}, 1, 1), (Array{Variant(), Variant(), Variant()}));
    // The end is cut to the list: (2 + 3) / 2 is 2 in integers.
    EXPECT_EQ(m.average(Array{1, 2, 3}, 1, 99), (Array{2, 2, 3}));
    // Vectors compare by length; among equal lengths the last one wins.
    Array v{Vector2(3, 4), Vector2(1, 0), Vector2(0, 5)};
    // (3, 4) and (0, 5) both have length 5, so the later one is the maximum. The average is taken
    // by component: 4 / 3 and 9 / 3.
    EXPECT_EQ(m.average(v, 0, 3), (Array{Vector2(4.0 / 3, 3), Vector2(1, 0), Vector2(0, 5)}));

    EXPECT_TRUE(m.average_2D(Array{}, 0, 0, 0).is_nil());
    Array table{Array{"a", 1}, Array{"b", 5}, Array{"c", 3}};
    EXPECT_EQ(m.average_2D(table, 1, 0, 3), Variant(Array{3, 1, 5}));
    Array cells{Vector2(2, 10), Vector2(3, 11)};  // (row, column) points: real components
    // Column 0 of a point is its x: (2 + 3) / 2 = 2.5.
    EXPECT_EQ(m.average_2D(cells, 0, 0, 2), Variant(Array{2.5, 2.0, 3.0}));
    EXPECT_EQ(m.calcStatVector_2D(Array{Array{1, 10}, Array{3, 30}}), (Array{Array{2, 1, 3}, Array{20, 10, 30}}));
    EXPECT_TRUE(m.calcStatVector_2D(Array{}).empty());

    EXPECT_EQ(m.sum(Array{1, 2, 3}, 0, 3), Variant(6));
    EXPECT_EQ(m.sum(Array{}, 0, 0), Variant(0));
    EXPECT_EQ(m.sum(Array{Vector2(1, 1), Vector2(2, 2)}, 0, 2), Variant(Vector2(3, 3)));
    // Rows 1 and 2 of column 1 give 5 + 3 = 8.
    EXPECT_EQ(m.sum_2D(table, 1, 1, 3), Variant(8));
    EXPECT_EQ(m.sum_2D(Array{}, 1, 0, 3), Variant(0));
}

TEST(Lib_math, DistributionNeverPassesItsLastCounter) {
    Lib_math m;
    m.DEBUG = false;
    struct Case {
        Array data;
        int k;
        Array want;
    };
    // Asking for k classes gives k + 1 counters. In the first row the values run from 1 to 8, so
    // the width is 7 / 3 = 2 in integers: 1 and 2 fall in class 0, 3 and 4 in class 1, 5 and 6 in
    // class 2, and 7 and 8 in class 3.
    const Case cases[] = {
        {Array{1, 1, 2, 2, 2, 3, 4, 5, 6, 7, 8}, 3, Array{5, 2, 2, 2}},
        {Array{0, 1, 2, 3, 4, 5, 6, 7, 8}, 3, Array{2, 2, 2, 3}},  // width 2: 6, 7 and 8 go to the last class
        {Array{0, 1, 2}, 3, Array{1, 1, 0, 1}},                     // width truncated to 0
        {Array{4, 4, 4}, 2, Array{3, 0, 0}},                        // no spread
        {Array{0.0, 0.5, 1.0}, 2, Array{1, 1, 1}},
        {Array{}, 2, Array{0, 0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(m.calcDistribution(c.data, 0, c.data.size(), c.k), c.want) << mx::str(c.data);
}

TEST(Lib_math, DistributionAndSelfTestPrintTheirClasses) {
    Lib_math m;
    testing::internal::CaptureStdout();
    m.test();
    String out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("INPUT:[1, 1, 2, 2, 2, 3, 4, 5, 6, 7, 8]\n"), String::npos);
    EXPECT_NE(out.find("CLASS[0] limits:1->2 \nCLASS[0]:5 elements\nCLASS[0]=(1,1,2,2,2,)\n"), String::npos);
    EXPECT_NE(out.find("CLASS[3] limits:6->8 \nCLASS[3]:2 elements\nCLASS[3]=(7,8,)\n"), String::npos);
    EXPECT_NE(out.find("[5, 2, 2, 2]"), String::npos);
}

TEST(Lib_math, NormalisationAndCoding) {
    Lib_math m;
    Array table{Array{1, 5, 7}, Array{3, 5, 9}};
    // Each column gets its own triple, here (2, 1, 3), (5, 5, 5) and (8, 7, 9); a cell then
    // becomes (value - minimum) / (maximum - minimum).
    Array stats = m.calcStatVector_2D(table);
    m.processNormalization_2D(table, stats);
    EXPECT_EQ(table, (Array{Array{0.0, 0.0, 0.0}, Array{1.0, 0.0, 1.0}}));  // a constant column gives 0
    Array row{2, 5};
    // The first cell becomes (2 - 1) / (3 - 1) = 0.5. The second has no triple and stays as it is.
    EXPECT_EQ(m.processNormalizationRow(row, Array{Array{2, 1, 3}}), (Array{0.5, 5}));
    EXPECT_EQ(row, (Array{0.5, 5}));  // changed in place

    Array data{Array{"sun", "hot", "yes"}, Array{"rain", "cold", "no"}, Array{"sun", "cold", "yes"}};
    Array distinct = m.calcPossibleValues(data);
    // Distinct values keep the order in which they first appear, and that position is the code
    // used below.
    EXPECT_EQ(distinct, (Array{Array{"sun", "rain"}, Array{"hot", "cold"}, Array{"yes", "no"}}));
    // 1 and 1.0 count as the same value, and the first one met is kept.
    EXPECT_EQ(m.calcPossibleValuesCol(Array{Array{1}, Array{1.0}, Array{2}}, 0), (Array{1, 2}));
    EXPECT_TRUE(m.calcPossibleValues(Array{}).empty());
    EXPECT_EQ(m.calcStrDatasetDistributionCol(data, 0), (Array{2, 1}));

    Array coded = data.duplicate(true);
    m.processString2NumericValues(coded, distinct);
    EXPECT_EQ(coded, (Array{Array{0.0, 0.0, 0.0}, Array{1.0, 1.0, 1.0}, Array{0.0, 1.0, 0.0}}));
    Array col{Array{"x"}, Array{"sun"}};
    m.processString2NumericValuesCol(col, 0, Array{"sun"});
    // A text that is not in the list is coded as -1.
    EXPECT_EQ(col, (Array{Array{-1.0}, Array{0.0}}));
}

TEST(Lib_math, Entropy) {
    Lib_math m;
    // Only the last column is measured, in bits: two values at one half each give 1. The first
    // column, with four different values, would give 2.
    EXPECT_DOUBLE_EQ(m.calcStrDatasetEntropy(Array{Array{1, "a"}, Array{2, "b"}, Array{3, "a"}, Array{4, "b"}}), 1.0);
    EXPECT_DOUBLE_EQ(m.calcStrDatasetEntropy(Array{Array{1, "a"}, Array{2, "a"}}), 0.0);
    // Shares of 1/4, 1/4 and 1/2 give 0.5 + 0.5 + 0.5 = 1.5.
    EXPECT_NEAR(m.calcStrDatasetEntropy(Array{Array{"a"}, Array{"b"}, Array{"c"}, Array{"c"}}), 1.5, 1e-12);
    EXPECT_DOUBLE_EQ(m.calcStrDatasetEntropy(Array{}), 0.0);
}

TEST(Lib_math, QuickSortRows) {
    Lib_math m;
    Array t{Array{"a", 1}, Array{"b", 3}, Array{"c", 2}};
    // The right end is included, hence size() - 1, and false sorts from high to low.
    m.quickSort(t, 1, 0, t.size() - 1, false);
    EXPECT_EQ(m.calcPossibleValuesCol(t, 1), (Array{3, 2, 1}));

    Array big;
    // The keys take only 23 different values over 200 rows, so the sort meets many equal ones.
    for (int i = 0; i < 200; ++i) big.push_back(Array{(i * 37) % 23, i});
    m.quickSort(big, 0, 0, big.size() - 1, true);
    for (int i = 1; i < big.size(); ++i) ASSERT_LE(big[i - 1].get(0).to_int(), big[i].get(0).to_int());
    m.quickSort(big, 0, 5, 500, false);  // a right end past the table is cut to it
    for (int i = 6; i < big.size(); ++i) ASSERT_GE(big[i - 1].get(0).to_int(), big[i].get(0).to_int());
    // An empty table gives a right end of -1, below the left end, and the call must simply return.
    m.quickSort(Array{}, 0, 0, -1, true);
}

TEST(Lib_math, KmeansClusters) {
    Lib_math m;
    // From centres 1 and 2, the first pass puts 2, 10 and 11 together, with the integer mean 23 /
    // 3 = 7. Then 2 moves to the first cluster, and the centres settle at 3 / 2 = 1 and 21 / 2 =
    // 10.
    Array r = m.calcClusteringKmeans(Array{1, 2, 10, 11}, 2, Array{1, 2});
    EXPECT_EQ(r[0], Variant(Array{1, 10}));
    EXPECT_EQ(r[1], Variant(Array{0, 0, 1, 1}));
    // A datum exactly between two centres joins the lower-numbered cluster.
    r = m.calcClusteringKmeans(Array{5}, 2, Array{4, 6});
    EXPECT_EQ(r[1], Variant(Array{0}));
    EXPECT_EQ(r[0], Variant(Array{5, 6}));  // the empty cluster keeps its starting centre
    Array pts{Vector2(0, 0), Vector2(0, 1), Vector2(10, 10), Vector2(10, 11), Vector2(20, 0)};
    r = m.calcClusteringKmeans(pts, 3, Array{Vector2(0, 0), Vector2(9, 9), Vector2(21, 0)});
    EXPECT_EQ(r[1], Variant(Array{0, 0, 1, 1, 2}));
    EXPECT_EQ(r[0], Variant(Array{Vector2(0, 0.5), Vector2(10, 10.5), Vector2(20, 0)}));
    // More clusters asked than centres given: only the given ones.
    r = m.calcClusteringKmeans(Array{1, 2}, 3, Array{1});
    EXPECT_EQ(r[1], Variant(Array{0, 0}));
}

TEST(Lib_math, Cubes) {
    Lib_math m;
    Array cube = m.newMatrix_3D(3, 7);
    ASSERT_EQ(cube.size(), 3);
    EXPECT_EQ(cube[2].get(1).get(0), Variant(7));
    cube[0].to_array()[1].to_array()[1] = 9;
    Array copy = m.newMatrix_3D_duplicate(cube);
    // The original is changed after copying, so a shared inner list would show up as 1 in the
    // copy.
    cube[0].to_array()[1].to_array()[1] = 1;
    EXPECT_EQ(copy[0].get(1).get(1), Variant(9));  // a copy of the shape, not shared lists
    // The bounds 0 to 2, end not included, apply to all three axes: 2 x 2 x 2 = 8 entries.
    Array flat = m.matrix3D_2_Array(copy, 0, 2);
    EXPECT_EQ(flat.size(), 8);
    EXPECT_EQ(flat[1], Variant(7));
    EXPECT_EQ(flat[3], Variant(9));  // z runs fastest: (0, 1, 1) is the fourth entry
}

}  // namespace
