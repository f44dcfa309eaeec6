// The OpenStreetMap converter on a 5 MB map-data file of one tile (nodes, buildings, roads,
// land cover, water and boundary relations), against a bare pass of the same file through
// the XML reader it is built on that visits every element and attribute
// (goal: conversion within 2.5 times the bare pass).
// The run ends with one goal line per goal (bench/BenchGoals.h).
#include <benchmark/benchmark.h>

#include "bench/BenchGoals.h"

#include <cstdio>
#include <string>

#include "engine/io/FileAccess.h"
#include "engine/io/XMLParser.h"
#include "src/lib/OpenStreetMap/Lib_openstreetmap_osm.h"

namespace {

// At zoom 16 the world is 65536 tiles wide, so column 35042 starts at longitude 35042 / 65536 *
// 360 - 180 = 12.4914, the minlon written into the file. Changing the tile means changing the
// bounds and the node origin below with it.
constexpr double TX = 35042, TY = 24352;  // zoom 16

struct World {
    std::string file, out_dir;
    size_t bytes = 0;
};

const World& world() {
    // Built on the first call and kept for the process; both benchmarks therefore read the same
    // file.
    static World w = [] {
        World w;
        w.out_dir = "/tmp/motorix_osm_bench";
        std::string mk = "mkdir -p " + w.out_dir;
        if (std::system(mk.c_str()) != 0) std::printf("cannot make %s\n", w.out_dir.c_str());
        w.file = w.out_dir + "/in.xml";
        std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<osm version=\"0.6\" generator=\"bench\">\n"
                        "<bounds minlat=\"41.898188\" minlon=\"12.491455\" maxlat=\"41.902277\" maxlon=\"12.496948\"/>\n";
        const int side = 180;  // nodes on a grid over the tile
        char buf[256];
        // Rows run from the north edge southwards and ids from 1 to 32400: j = 1, i = 2 gives id
        // 183. Dividing by side leaves the last row and column one step short of the south and
        // east edges.
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i) {
                std::snprintf(buf, sizeof buf, "  <node id=\"%d\" lat=\"%.7f\" lon=\"%.7f\" version=\"3\" user=\"mapper\"/>\n",
                              1 + j * side + i, 41.902277 - j * 0.004089 / side, 12.491455 + i * 0.005493 / side);
                s += buf;
            }
        const char* kinds[][2] = {{"building", "yes"}, {"building", "church"}, {"highway", "residential"},
                                  {"highway", "primary"}, {"landuse", "grass"}, {"natural", "water"},
                                  {"landuse", "forest"}, {"barrier", "wall"}, {"leisure", "park"}, {"natural", "beach"}};
        int id = 1000000, k = 0;
        // Each way takes a 3 by 3 block of the grid and spans 2 steps of it, so neighbours share
        // no node. The bound gives 59 blocks a side, 3481 ways, and the highest index used is 176.
        for (int j = 0; j + 3 < side; j += 3)
            for (int i = 0; i + 3 < side; i += 3, ++k) {
                auto n = [&](int di, int dj) { return 1 + (j + dj) * side + (i + di); };
                s += "  <way id=\"" + std::to_string(id++) + "\">\n";
                // The first node is repeated at the end, which closes the ring; roads and walls
                // get closed rings too.
                for (int ref : {n(0, 0), n(2, 0), n(2, 2), n(0, 2), n(0, 0)}) s += "    <nd ref=\"" + std::to_string(ref) + "\"/>\n";
                s += std::string("    <tag k=\"") + kinds[k % 10][0] + "\" v=\"" + kinds[k % 10][1] + "\"/>\n";
                s += "    <tag k=\"name\" v=\"Place " + std::to_string(k) + "\"/>\n  </way>\n";
            }
        // Relation r takes the 20 ways from 1000000 + r * 20. The last one ends at 1000799, well
        // below the last way id 1003480, so every member exists and none is shared.
        for (int r = 0; r < 40; ++r) {
            s += "  <relation id=\"" + std::to_string(5000 + r) + "\">\n";
            for (int m = 0; m < 20; ++m)
                s += "    <member type=\"way\" ref=\"" + std::to_string(1000000 + r * 20 + m) + "\" role=\"outer\"/>\n";
            s += "    <tag k=\"type\" v=\"multipolygon\"/>\n    <tag k=\"admin_level\" v=\"8\"/>\n  </relation>\n";
        }
        s += "</osm>\n";
        w.bytes = s.size();
        mx::FileAccess::write_file_atomic(w.file, s);
        return w;
    }();
    return w;
}

void BM_BareReaderPass(benchmark::State& state) {
    const World& w = world();
    for (auto _ : state) {
        // Parser and open stay inside the timed loop, since the converter is also handed just a
        // path on every pass.
        mx::XMLParser xml;
        xml.open(w.file);
        size_t n = 0;
        while (xml.read() == mx::OK) {
            if (xml.get_node_type() != mx::XMLParser::NODE_ELEMENT) continue;
            // The summed lengths, passed to DoNotOptimize, make the result depend on every name
            // and value, so the compiler cannot drop the reads.
            n += xml.get_node_name().size();
            for (int i = 0; i < xml.get_attribute_count(); ++i) n += xml.get_attribute_value(i).size();
        }
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(w.bytes));
}
BENCHMARK(BM_BareReaderPass)->Unit(benchmark::kMillisecond);

void BM_ConvertToTileJson(benchmark::State& state) {
    const World& w = world();
    // One converter serves all iterations and is set up outside the timing. Its zoom and tile size
    // must agree with the zoom of TX and TY.
    Lib_openstreetmap_osm layer;
    layer.ZOOM = 16;
    layer.TILE_SIZE_WORLDCOORD = Lib_openstreetmap_osm::tile_size_worldcoord(16);
    layer.DEBUG_PARSER = false;
    for (auto _ : state) layer.cache_tile_json(w.file, w.out_dir, TX, TY);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(w.bytes));
}
BENCHMARK(BM_ConvertToTileJson)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Calling world() here generates the file before any benchmark starts, keeping that cost out
    // of the first timing.
    std::printf("map data: %zu bytes\n", world().bytes);
    mx::bench::TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ms = [&](const char* name) { return reporter.time_of_run(name) * 1e3; };
    // These names must match the registered functions exactly; with no arguments or fixed
    // iterations, the library adds no suffix.
    const double bare = ms("BM_BareReaderPass"), conv = ms("BM_ConvertToTileJson");
    std::printf("conversion: %.1f ms, bare reader pass: %.1f ms\n", conv, bare);
    mx::bench::Goals goals;
    goals.add("osm_5mb_to_tile_json_vs_bare_reader", mx::bench::ratio(conv, bare), "<=", 2.5);
    goals.print();
    benchmark::Shutdown();
    return 0;
}
