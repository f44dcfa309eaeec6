// The editor tools' speed: the PNG import of a 1,024 x 1,024 picture against a plain loop
// writing the same tile ids into a bare tile layer (goal: at most 2 times its time), the
// import's growth from 320 x 320 to 1,012 x 1,012 pixels, about ten times the pixels (goal:
// at most 12 times the time), and the scene writer saving a 10,000-node tree against the
// scene reader loading it (goal: at most 1.5 times its time).
// The run ends with one goal line per goal (bench/BenchGoals.h).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

#include "bench/BenchGoals.h"
#include "engine/io/Paths.h"
#include "engine/io/ResourceLoader.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/scene/EditorHost.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneWriter.h"
#include "engine/tilemap/TileMap.h"
#include "scenes/Tools/Tool_Map_ImportPng.h"

namespace {

// The tool's eight default colours and one it does not know, in stripes and blocks.
const uint32_t COLOURS[9] = {0x98b3caff, 0xb3c2baff, 0xdddeb4ff, 0xbdc79cff, 0x9aab81ff,
                             0x7e8e6aff, 0x647154ff, 0xe8e7c9ff, 0x123456ff};

mx::Ref<mx::Image> picture(int side) {
    auto img = mx::Image::create_image(side, side);
    uint8_t* p = img->ptrw();
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x, p += 4) {
            const uint32_t c = COLOURS[((x / 7) + (y / 5) * 3) % 9];
            p[0] = uint8_t(c >> 24), p[1] = uint8_t(c >> 16), p[2] = uint8_t(c >> 8), p[3] = uint8_t(c);
        }
    return img;
}

struct Host {
    mx::Node* root = nullptr;
    Tool_Map_ImportPng* tool = nullptr;
    mx::TileMap* layer = nullptr;
    explicit Host(int side) {
        mx::EditorHost::set_in_editor(true);
        root = mx::ResourceLoader::load_as<mx::PackedScene>("scenes/Tools/MapImportPng")->instance();
        tool = dynamic_cast<Tool_Map_ImportPng*>(root->get_node("Tools/Tool_Map_ImportPng"));
        layer = dynamic_cast<mx::TileMap*>(root->get_node("World/Map/TileMap_Geo/TileMap_Editor"));
        root->get_node("World/Map/Background")->set("texture", mx::Variant(std::static_pointer_cast<mx::Object>(mx::ImageTexture::from_image(picture(side)))));
        mx::bench::QuietStdout quiet;
        tool->init_tool();
    }
    ~Host() { root->free(); }
};

void BM_PngImport(benchmark::State& state) {
    Host h(int(state.range(0)));
    for (auto _ : state) {
        mx::bench::QuietStdout quiet;
        h.tool->set("run", true);
    }
    state.counters["cells"] = h.layer->get_used_cell_count();
}
BENCHMARK(BM_PngImport)->Arg(320)->Arg(1012)->Arg(1024)->Unit(benchmark::kMillisecond);

// The same tile ids, known beforehand, written by a plain loop into a bare layer.
void BM_PlainTileLoop(benchmark::State& state) {
    const int side = int(state.range(0));
    Host h(side);
    {
        mx::bench::QuietStdout quiet;
        h.tool->set("run", true);
    }
    std::vector<int> ids(size_t(side) * size_t(side));
    for (int x = 0; x < side; ++x)
        for (int y = 0; y < side; ++y) ids[size_t(x) * size_t(side) + size_t(y)] = h.layer->get_cell(x, y);
    mx::TileMap bare;
    bare.set_tileset(h.layer->get_tileset());
    for (auto _ : state)
        for (int x = 0; x < side; ++x)
            for (int y = 0; y < side; ++y) bare.set_cell(x, y, ids[size_t(x) * size_t(side) + size_t(y)]);
}
BENCHMARK(BM_PlainTileLoop)->Arg(1024)->Unit(benchmark::kMillisecond);

mx::String big_scene_text() {
    mx::String t = "[node name=\"Big\" class=\"Node2D\"]\n";
    for (int b = 0; b < 100; ++b) {
        const mx::String branch = "Row" + std::to_string(b);
        t += "[node name=\"" + branch + "\" parent=\".\" class=\"Node2D\"]\nposition = Vector2( 0, " + std::to_string(b * 64) + " )\n";
        for (int l = 0; l < 99; ++l)
            t += "[node name=\"Cell" + std::to_string(l) + "\" parent=\"" + branch + "\" class=\"Node2D\" groups=[ \"cells\" ]]\n"
                 "position = Vector2( " + std::to_string(l * 64) + ", 0 )\nz_index = " + std::to_string(l % 4) + "\n";
    }
    return t;  // 1 + 100 + 9,900 = 10,001 nodes
}

void BM_LoadBigScene(benchmark::State& state) {
    const mx::String text = big_scene_text();
    for (auto _ : state) {
        auto scene = mx::PackedScene::parse(text, "res://bench/Big.scene");
        mx::Node* root = scene->instance();
        benchmark::DoNotOptimize(root);
        root->free();
    }
}
BENCHMARK(BM_LoadBigScene)->Unit(benchmark::kMillisecond);

void BM_SaveBigScene(benchmark::State& state) {
    auto scene = mx::PackedScene::parse(big_scene_text(), "res://bench/Big.scene");
    mx::Node* root = scene->instance();
    size_t bytes = 0;
    for (auto _ : state) {
        mx::String text = mx::SceneWriter::write(root, scene.get());
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["bytes"] = double(bytes);
    root->free();
}
BENCHMARK(BM_SaveBigScene)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    mx::Paths::set_resource_root(MOTORIX_SOURCE_DIR);
    benchmark::Initialize(&argc, argv);
    mx::bench::TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double png = reporter.time_of_run("BM_PngImport/1024"), plain = reporter.time_of_run("BM_PlainTileLoop/1024");
    const double small = reporter.time_of_run("BM_PngImport/320"), large = reporter.time_of_run("BM_PngImport/1012");
    const double save = reporter.time_of("BM_SaveBigScene"), load = reporter.time_of("BM_LoadBigScene");
    auto ratio = [](double a, double b) { return a > 0 && b > 0 ? a / b : NAN; };
    mx::bench::Goals goals;
    goals.add("png_import_vs_plain_tile_loop", ratio(png, plain), "<=", 2.0);
    goals.add("png_import_growth_320_to_1012", ratio(large, small), "<=", 12.0);
    goals.add("scene_save_vs_load_10000_nodes", ratio(save, load), "<=", 1.5);
    goals.print();
    mx::EditorHost::set_in_editor(false);
    return 0;
}
