// Case retrieval: similarity, the single best and the k best (including counts above the
// number of cases), the trace, and the demonstration on the play-tennis table.
#include "src/lib/AI/Lib_AI_CBR.h"

#include <gtest/gtest.h>

using mx::Array;
using mx::String;
using mx::Variant;

namespace {

// Attributes in columns 0 and 1, an output in column 2.
Array base() {
    return Array{Array{0.0, 0.0, 7}, Array{0.5, 0.5, 8}, Array{1.0, 1.0, 9}, Array{0.5, 0.5, 10}, Array{0.9, 0.0, 11}};
}

TEST(Lib_AI_CBR, Similarity) {
    Lib_AI_CBR cbr;
    Array w{2, 3};
    EXPECT_EQ(cbr.similarityEuclideanDistance(Array{0.5, 0.5, 1}, Array{0.5, 0.5, 99}, Variant(), w, 2), 5.0);
    EXPECT_DOUBLE_EQ(cbr.similarityEuclideanDistance(Array{0.0, 1.0}, Array{0.5, 0.0}, Variant(), w, 2),
                     5 - (2 * 0.25 + 3 * 1.0));
    // Only the attribute columns count; a missing weight counts as 1.
    EXPECT_EQ(cbr.similarityEuclideanDistance(Array{0.0, 0.0, 0}, Array{0.0, 0.0, 50}, Variant(), Array{1}, 2), 2.0);
}

TEST(Lib_AI_CBR, SingleBest) {
    Lib_AI_CBR cbr;
    Array db = base();
    Array w{1, 1};
    Array res = cbr.retrieveFromDataSet(Array{1.0, 1.0, 0}, db, w, 1, 2);
    ASSERT_EQ(res.size(), 1);
    EXPECT_TRUE(res[0].as_array_ref().same_as(db[2].as_array_ref()));  // the stored row itself
    // Equally similar cases: the earlier one.
    EXPECT_EQ(cbr.retrieveFromDataSet(Array{0.5, 0.5}, db, w, 0, 2)[0].as_array_ref()[2], Variant(8));
    // Nothing scores above 0: the first case, for a count of 0 or 1 only.
    Array far{Array{5.0, 5.0}, Array{6.0, 6.0}, Array{7.0, 7.0}};
    EXPECT_EQ(cbr.retrieveFromDataSet(Array{0.0, 0.0}, far, w, 1, 2), (Array{Array{5.0, 5.0}}));
    EXPECT_TRUE(cbr.retrieveFromDataSet(Array{0.0, 0.0}, far, w, 3, 2).empty());
    EXPECT_TRUE(cbr.retrieveFromDataSet(Array{0.0, 0.0}, Array{}, w, 1, 2).empty());
    EXPECT_TRUE(cbr.retrieveFromDataSet(Array{0.0, 0.0}, Array{}, w, -1, 2).empty());
}

TEST(Lib_AI_CBR, SeveralBestMostSimilarFirst) {
    Lib_AI_CBR cbr;
    Array db = base();
    Array w{1, 1};
    Array q{0.5, 0.5};
    // Similarities: 1.5, 2, 1.5, 2, 1.66 -> outputs 8, 10, 11, 7, 9.
    struct Case { int count; Array outputs; };
    const Case cases[] = {
        {2, Array{8, 10}},
        {3, Array{8, 10, 11}},
        {-1, Array{8, 10, 11, 7, 9}},
        {5, Array{8, 10, 11, 7, 9}},
        {7, Array{8, 10, 11, 7, 9}},   // more than there are: all of them
        {10, Array{8, 10, 11, 7, 9}},
    };
    for (const Case& c : cases) {
        Array res = cbr.retrieveFromDataSet(q, db, w, c.count, 2);
        Array outs;
        for (const Variant& r : res) outs.push_back(r.as_array_ref()[2]);
        EXPECT_EQ(outs, c.outputs) << "count " << c.count;
    }
    // Cases scoring 0 or less are left out.
    Array mixed{Array{0.0, 0.0}, Array{3.0, 3.0}, Array{0.2, 0.0}};
    EXPECT_EQ(cbr.retrieveFromDataSet(Array{0.0, 0.0}, mixed, w, 9, 2), (Array{Array{0.0, 0.0}, Array{0.2, 0.0}}));
}

TEST(Lib_AI_CBR, Trace) {
    Lib_AI_CBR cbr;
    cbr.DEBUG = true;
    testing::internal::CaptureStdout();
    cbr.retrieveFromDataSet(Array{0.0, 1}, Array{Array{0.0, 1}, Array{0.0, 1}}, Array{1}, 1, 1);
    String out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(" CBRengine.retrieve "), String::npos) << out;
    EXPECT_NE(out.find("Starting from newcase:0,1,\n"), String::npos) << out;
    EXPECT_NE(out.find("Case0 0,1, (Similarity=1) ***************\nCase1 0,1, (Similarity=1)\n"), String::npos) << out;
}

TEST(Lib_AI_CBR, Demonstration) {
    Lib_AI_CBR cbr;
    testing::internal::CaptureStdout();
    cbr.test();
    String out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("INPUT DATA:[[Sunny, Hot, High, Weak, No], "), String::npos) << out;
    EXPECT_NE(out.find("STAT VECTOR:[[1, 0, 2], "), String::npos) << out;
    EXPECT_NE(out.find("INPUT newcase:[1, 2, 0, 0, 0]\n"), String::npos) << out;
    EXPECT_NE(out.find("INPUT newcase NORM:[0.5, 1, 0, 0, 0]\n"), String::npos) << out;
    EXPECT_NE(out.find("Lib_AI_CBR:RES [[0.5, 0, 0, 0, 1]]\n"), String::npos) << out;
}

}  // namespace
