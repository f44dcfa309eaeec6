// Case-based retrieval by weighted similarity, and its demonstration on "playtennis".
#include "src/lib/AI/Lib_AI_CBR.h"

#include <algorithm>
#include <vector>

#include "engine/core/Print.h"
#include "src/Singletons.h"
#include "src/lib/Lib_AutomaticTextParser.h"
#include "src/lib/Lib_math.h"

using mx::Array;
using mx::String;
using mx::Variant;

namespace {

using mx::print_line;

String values_text(const Array& row) {
    String out;
    for (const Variant& v : row) out += mx::str(v) + ",";
    return out;
}

const char* const STARS = "****************************************";

}  // namespace

MX_REGISTER_CLASS(Lib_AI_CBR)

void Lib_AI_CBR::_bind(mx::ClassBinder<Lib_AI_CBR>& b) {
    b.property("DEBUG", &Lib_AI_CBR::DEBUG);
    b.property("examplesFolder", &Lib_AI_CBR::examplesFolder);
    b.method("similarityEuclideanDistance", &Lib_AI_CBR::similarityEuclideanDistance);
    b.method("retrieveFromDataSet", &Lib_AI_CBR::retrieveFromDataSet);
    b.method("test", &Lib_AI_CBR::test);
}

double Lib_AI_CBR::similarityEuclideanDistance(const Array& newcase, const Array& oldCase, const Variant&,
                                               const Array& weights, int colStartOutput) const {
    double total = 0, distance = 0;
    // Columns from colStartOutput on take no part. A missing weight counts as 1 and a missing cell
    // as 0.
    for (int i = 0; i < colStartOutput; ++i) {
        double w = i < weights.size() ? weights[i].to_real() : 1.0;
        double d = newcase.get(i, 0.0).to_real() - oldCase.get(i, 0.0).to_real();
        total += w;
        distance += w * d * d;
    }
    // A perfect match scores the sum of the weights, and a distant case can fall below 0. Weights
    // {1, 1} over two columns with differences 0.5 and 1 give 2 - 1.25 = 0.75.
    return total - distance;
}

void Lib_AI_CBR::print_trace_case(int index, const Array& row, double similarity, bool best) const {
    String line = "Case" + std::to_string(index) + " " + values_text(row) + " (Similarity=" + mx::str(similarity) + ")";
    if (best) line += " ***************";
    print_line(line);
}

Array Lib_AI_CBR::retrieveFromDataSet(const Array& newcase, const Array& caseDb, const Array& attributeWeights,
                                      int numero, int colStartOutput) const {
    Array out;
    if (DEBUG) {
        print_line(String(STARS) + " CBRengine.retrieve " + STARS);
        print_line("Starting from newcase:" + values_text(newcase));
    }
    const int n = caseDb.size();
    std::vector<double> similarity(size_t(n), 0.0);
    int best = 0;
    // Starting from 0 means a case has to score above 0 to replace case 0. Scores of -1 and -0.5
    // leave `best` at 0, so a request for one case returns the first, while a request for two
    // returns an empty list.
    double bestSimilarity = 0;
    for (int i = 0; i < n; ++i) {
        const Array row = caseDb[i].to_array();
        similarity[size_t(i)] = similarityEuclideanDistance(newcase, row, caseDb, attributeWeights, colStartOutput);
        bool isBest = similarity[size_t(i)] > bestSimilarity;  // the earliest of equals stays
        if (isBest) {
            best = i;
            bestSimilarity = similarity[size_t(i)];
        }
        // The mark means best so far: scores 0.2, 0.5 and 0.4 mark the first two lines, and the
        // last marked one is the winner.
        if (DEBUG) print_trace_case(i, row, similarity[size_t(i)], isBest);
    }
    if (DEBUG) print_line(STARS);
    // Needed before the single-case branch, which reads caseDb[best].
    if (n == 0) return out;
    // Asking for more cases than there are asks for all of them.
    if (numero == -1 || numero > n) numero = n;
    if (numero > 1) {
        // Positions are sorted rather than rows, so similarity and caseDb stay aligned. Scores
        // 0.2, 0.9, -0.1, 0.9 give the order 1, 3, 0, 2; a numero of 4 then returns three cases,
        // since -0.1 is dropped.
        std::vector<int> order(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) order[size_t(i)] = i;
        // Most similar first; equal similarities keep the case base's order.
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return similarity[size_t(a)] > similarity[size_t(b)]; });
        for (int k = 0; k < numero; ++k) {
            int i = order[size_t(k)];
            if (similarity[size_t(i)] > 0) out.push_back(caseDb[i]);
        }
    } else {
        out.push_back(caseDb[best]);
    }
    return out;
}

void Lib_AI_CBR::test() {
    Variant read = textParser()->fillFromCSVFileToArray(examplesFolder + "playtennis.data",
                                                        Lib_AutomaticTextParser::COLUMNSEPARATOR_CSV);
    Array table = read.is_array() ? read.as_array_ref() : Array();
    Array colNames = table.empty() ? Array() : table[0].to_array();
    // The first row holds the column names and is taken out so that it is not treated as a case.
    if (!table.empty()) table.remove(0);
    print_line("INPUT DATA:" + mx::str(table));
    // The order matters: distinct values are gathered before text is turned into numbers, the
    // statistics need those numbers, and normalization needs the statistics.
    Array distinct = math()->calcPossibleValues(table);
    math()->processString2NumericValues(table, distinct);
    Array stat = math()->calcStatVector_2D(table);
    print_line("STAT VECTOR:" + mx::str(stat));
    math()->processNormalization_2D(table, stat);
    print_line("INPUT DATA NORM:" + mx::str(table));
    Array newcase{1, 2, 0, 0, 0};
    print_line("INPUT newcase:" + mx::str(newcase));
    // Scaled with the table's own statistics; otherwise the differences to its rows would mix two
    // scales.
    math()->processNormalizationRow(newcase, stat);
    print_line("INPUT newcase NORM:" + mx::str(newcase));
    // With colStartOutput 1 just the first column is compared, so a perfect match scores 1.
    Array result = retrieveFromDataSet(newcase, table, Array{1, 1}, 1, 1);
    print_line("Lib_AI_CBR:RES " + mx::str(result));
}
