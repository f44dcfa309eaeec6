// The XML helper on a 2,000-cell, 500-unit scenario text, against a bare libxml2 reader
// pass over the same text that visits every node and attribute (goal: within 3 times).
// The run ends with one goal line per goal (bench/BenchGoals.h).
#include <benchmark/benchmark.h>
#include <libxml/xmlreader.h>

#include <cstdio>

#include "bench/BenchGoals.h"
#include "src/lib/Lib_io_xmlParser.h"

namespace {

// The text is built on the first call and kept for the whole run, so both benchmarks parse
// identical bytes; each calls this before its loop, which keeps the building out of the measured
// time.
const mx::String& scenario() {
    static const mx::String text = [] {
        mx::String s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Content name=\"Bench\" rows=\"40\" cols=\"50\" "
                       "actualRow=\"0\" actualCol=\"0\">\n<MapDescription>\nA generated battle.\n</MapDescription>\n"
                       "<MapCells>\n";
        // Cells go row by row, 50 to a row: i = 1999 gives row 39, col 49, the last cell of the 40
        // x 50 header above.
        for (int i = 0; i < 2000; ++i)
            s += "<MapCell name=\"Grass_" + std::to_string(i) + "\" row=\"" + std::to_string(i / 50) + "\" col=\"" +
                 std::to_string(i % 50) + "\" extends=\"Grass\"></MapCell>\n";
        s += "</MapCells>\n<Units>\n";
        // Units fill the first ten rows (i = 499 gives row 9, col 49) and alternate between
        // players P0 and P1.
        for (int i = 0; i < 500; ++i)
            s += "<Unit name=\"U" + std::to_string(i) + "\" row=\"" + std::to_string(i / 50) + "\" col=\"" +
                 std::to_string(i % 50) + "\" direction=\"N\" player=\"P" + std::to_string(i % 2) +
                 "\" extends=\"Infantry\" lifePoints=\"100.5\"></Unit>\n";
        return s + "</Units>\n<Objects>\n</Objects>\n</Content>\n";
    }();
    return text;
}

void BM_BareLibxml2Reader(benchmark::State& state) {
    const mx::String& text = scenario();
    for (auto _ : state) {
        xmlTextReaderPtr r = xmlReaderForMemory(text.data(), int(text.size()), nullptr, nullptr, XML_PARSE_NONET);
        size_t bytes = 0;
        // The read returns 1 for each node, 0 at the end and a negative value on a parse error, so
        // either of the last two ends the pass.
        while (xmlTextReaderRead(r) == 1) {
            const xmlChar* name = xmlTextReaderConstName(r);
            // Despite its name, `bytes` counts the names and values found; handing it to
            // DoNotOptimize keeps the visits from being dropped as unused.
            bytes += name ? 1 : 0;
            int n = xmlTextReaderAttributeCount(r);
            for (int i = 0; i < n; ++i) {
                xmlTextReaderMoveToAttributeNo(r, i);
                bytes += xmlTextReaderConstValue(r) ? 1 : 0;
            }
            if (n > 0) xmlTextReaderMoveToElement(r);
        }
        xmlFreeTextReader(r);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_BareLibxml2Reader)->Unit(benchmark::kMillisecond);

void BM_XmlHelperToDictionary(benchmark::State& state) {
    const mx::String& text = scenario();
    Lib_io_xmlParser xp;
    for (auto _ : state) {
        // The result dies at the end of each iteration, so releasing it is timed along with
        // building it.
        mx::Variant d = xp.xml_text_2_dictionary(text, "bench.xml");
        benchmark::DoNotOptimize(d);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_XmlHelperToDictionary)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return mx::bench::run_benchmarks_with_goals(argc, argv, [](const mx::bench::TimeReporter& rep, mx::bench::Goals& goals) {
        // The lookup strings must match the registered function names. Times of 6 ms and 2.5 ms
        // give 2.40, within the goal of 3.0.
        const double r = mx::bench::ratio(rep.time_of("BM_XmlHelperToDictionary"), rep.time_of("BM_BareLibxml2Reader"));
        if (!std::isnan(r)) std::printf("XML helper: %.2fx the bare libxml2 pass\n", r);
        goals.add("xml_helper_vs_bare_libxml2", r, "<=", 3.0);
    });
}
