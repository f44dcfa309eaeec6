// Case-based retrieval: the stored cases most like a new case. A case is a row of
// numbers; its first `colStartOutput` columns are compared with weights, the rest are
// outputs carried along.
#pragma once

#include "engine/scene/Node.h"

class Lib_AI_CBR : public mx::Node {
    MX_CLASS(Lib_AI_CBR, mx::Node)
public:
    bool DEBUG = false;
    // Where the demonstration reads its dataset.
    mx::String examplesFolder = "assets/data/AI_MachineLearning/";

    // Sum of the weights less the weighted sum of squared differences of the attributes.
    // A missing weight counts as 1. `caseDb` is not read.
    double similarityEuclideanDistance(const mx::Array& newcase, const mx::Array& oldCaseInLibrary,
                                       const mx::Variant& caseDb, const mx::Array& weights,
                                       int colStartOutput) const;
    // The very rows of the case base: the single best for a count of 0 or 1, else up to
    // `numero` of the best with a similarity above 0, best first (-1 or a count above the
    // number of cases: all of them).
    mx::Array retrieveFromDataSet(const mx::Array& newcase, const mx::Array& caseDb, const mx::Array& attributeWeights,
                                  int numero, int colStartOutput) const;
    void test();

private:
    void print_trace_case(int index, const mx::Array& row, double similarity, bool best) const;
};
