// The load-and-save service: a 2,000-cell, 500-unit scenario file read into the battle
// dictionary against a bare libxml2 reader pass over the same file (goal: within 3 times),
// and a save and a load of 2,000 persistent nodes against printing and parsing their
// JSON alone.
// The run ends with one goal line per goal (bench/BenchGoals.h).
#include <benchmark/benchmark.h>
#include <libxml/xmlreader.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "bench/BenchGoals.h"
#include "engine/core/Json.h"
#include "engine/io/FileAccess.h"
#include "engine/io/Paths.h"
#include "engine/scene/SceneTree.h"
#include "src/Singletons.h"
#include "src/lib/Lib_io_load_save.h"
#include "src/lib/Lib_io_xmlParser.h"

using mx::Dictionary;
using mx::Node;
using mx::String;

namespace {

// The global_var members the service uses.
class BenchGlobals : public Node {
    MX_CLASS(BenchGlobals, Node)
public:
    // BM_JsonReadAndParseOf2000States opens this path as a literal string after calling save_game,
    // so the two strings must stay equal.
    String GAME_SAVE_PATH = "user://bench_save.json";
    String gameSession_scenarioName, gameSession_scenarioFullNameDescr;
    Dictionary sharedMemoryDictionary;
};

// Stands in for a persistent game node. Its saved entry holds more than it takes back: set_state
// reads just hp, row and col.
class BenchUnit : public Node {
    MX_CLASS(BenchUnit, Node)
public:
    // Dereferences the parent, so a unit must be attached to one before its state is asked for.
    Dictionary get_state() const {
        return Dictionary{{"filename", "scenes/BenchUnit"}, {"name", get_name()}, {"type", "BenchUnit"},
                          {"parent", get_parent()->get_path()}, {"hp", hp}, {"row", row}, {"col", col},
                          {"player", "ROMAN"}};
    }
    void set_state(const Dictionary& d) {
        hp = d["hp"].to_int();
        row = d["row"].to_int();
        col = d["col"].to_int();
    }
    int64_t hp = 100, row = 0, col = 0;
};

}  // namespace

MX_REGISTER_CLASS(BenchGlobals)
void BenchGlobals::_bind(mx::ClassBinder<BenchGlobals>& b) {
    b.property("GAME_SAVE_PATH", &BenchGlobals::GAME_SAVE_PATH);
    b.property("gameSession_scenarioName", &BenchGlobals::gameSession_scenarioName);
    b.property("gameSession_scenarioFullNameDescr", &BenchGlobals::gameSession_scenarioFullNameDescr);
    b.property("sharedMemoryDictionary", &BenchGlobals::sharedMemoryDictionary);
}
MX_REGISTER_CLASS(BenchUnit)
void BenchUnit::_bind(mx::ClassBinder<BenchUnit>& b) {
    // saved_states calls get_state by its name through Node::call, so this binding must keep the
    // exact string.
    b.method("get_state", &BenchUnit::get_state);
    b.method("set_state", &BenchUnit::set_state);
}

namespace {

// Shared fixture for the benchmarks. It points the process-wide paths at its own temporary
// directory, builds the node tree and writes the scenario file, so its construction must finish
// before a measured call.
struct World {
    World() {
        // The process id keeps two runs at the same time from sharing, and deleting, one
        // directory.
        auto dir = std::filesystem::temp_directory_path() / ("motorix-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        user_dir = dir.string();
        mx::Paths::set_resource_root(MOTORIX_SOURCE_DIR);
        mx::Paths::set_user_dir(user_dir);
        auto* gv = new BenchGlobals();
        gv->set_name("global_var");
        tree.get_root()->add_child(gv);
        Node* scene = add(tree.get_root(), new Node(), "Scene");
        lib = new Lib_io_load_save();
        add(scene, lib, "Lib_IoLoadSave");
        Node* units = add(add(scene, new Node(), "World"), new Node(), "Units");
        for (int i = 0; i < 2000; ++i) {
            auto* u = new BenchUnit();
            // Fifty units to a row: i = 1234 gives row 24 and column 34, and the last unit, 1999,
            // lands on row 39, column 49.
            u->row = i / 50;
            u->col = i % 50;
            // saved_states finds the units through this group, so a unit left out of it would be
            // missing from the JSON reference.
            add(units, u, "Unit" + std::to_string(i))->add_to_group("persistent");
        }
        scenario = user_dir + "/bench_scenario.xml";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is read.
        std::ofstream(scenario, std::ios::binary) << scenario_text();
    }
    ~World() {
        // The error_code overload reports a failed removal without throwing, which matters in a
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(user_dir, ec);
    }
    // Returns the added node so that calls can nest, as when Units is put under World in one
    // expression.
    static Node* add(Node* parent, Node* n, const String& name) {
        n->set_name(name);
        parent->add_child(n);
        return n;
    }
    static String scenario_text() {
        String s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Content name=\"Bench\" rows=\"40\" cols=\"50\" "
                   "actualRow=\"0\" actualCol=\"0\">\n\n<MapDescription>\nA generated battle.\n</MapDescription>\n\n"
                   "<MapCells>\n";
        for (int i = 0; i < 2000; ++i)
            s += "<MapCell name=\"Grass_" + std::to_string(i) + "\" row=\"" + std::to_string(i / 50) + "\" col=\"" +
                 std::to_string(i % 50) + "\" extends=\"Grass\"></MapCell>\n";
        s += "\n</MapCells>\n\n<Units>\n";
        // 500 units at fifty to a row fill rows 0 to 9, and i % 2 alternates them between P0 and
        // P1.
        for (int i = 0; i < 500; ++i)
            s += "<Unit name=\"U" + std::to_string(i) + "\" row=\"" + std::to_string(i / 50) + "\" col=\"" +
                 std::to_string(i % 50) + "\" direction=\"N\" player=\"P" + std::to_string(i % 2) +
                 "\" extends=\"Soldier_ROMAN\"></Unit>\n";
        return s + "</Units>\n\n<Objects>\n</Objects>\n\n</Content>\n";
    }

    mx::SceneTree tree;
    Lib_io_load_save* lib = nullptr;
    String user_dir, scenario;
};


World& world() {
    // Built on the first call. The benchmarks make that call ahead of their timed loops, so the
    // set-up is not measured.
    static World w;
    return w;
}

void BM_BareLibxml2ReaderOfTheFile(benchmark::State& state) {
    const String& path = world().scenario;
    for (auto _ : state) {
        xmlTextReaderPtr r = xmlReaderForFile(path.c_str(), nullptr, XML_PARSE_NONET);
        size_t seen = 0;
        // Read gives 1 for a node, 0 at the end and -1 on an error, so the loop stops on either of
        // the last two.
        while (xmlTextReaderRead(r) == 1) {
            // Asking for names and values makes the reader produce the strings, and the count
            // gives DoNotOptimize a result that depends on them.
            seen += xmlTextReaderConstName(r) ? 1 : 0;
            int n = xmlTextReaderAttributeCount(r);
            for (int i = 0; i < n; ++i) {
                xmlTextReaderMoveToAttributeNo(r, i);
                seen += xmlTextReaderConstValue(r) ? 1 : 0;
            }
            // Attribute moves leave the cursor on an attribute; this returns it to the owning
            // element before the next Read.
            xmlTextReaderMoveToElement(r);
        }
        xmlFreeTextReader(r);
        benchmark::DoNotOptimize(seen);
    }
}
BENCHMARK(BM_BareLibxml2ReaderOfTheFile)->Unit(benchmark::kMillisecond);

// The XML helper's share of the reading.
void BM_xml_2_dictionaryOfTheFile(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) benchmark::DoNotOptimize(xmlParser()->xml_2_dictionary(w.scenario));
}
BENCHMARK(BM_xml_2_dictionaryOfTheFile)->Unit(benchmark::kMillisecond);

void BM_load_game_xmlWargame(benchmark::State& state) {
    World& w = world();
    // Made once outside the loop, so redirecting the output is not part of the measured time.
    mx::bench::QuietStdout quiet;
    for (auto _ : state) w.lib->load_game_xmlWargame(w.scenario, "Bench");
}
BENCHMARK(BM_load_game_xmlWargame)->Unit(benchmark::kMillisecond);

// Maps each persistent node's path to its state, giving the JSON reference the benchmark units'
// own data.
Dictionary saved_states() {
    Dictionary d;
    for (Node* n : world().tree.get_nodes_in_group("persistent")) d[n->get_path()] = n->call("get_state");
    return d;
}

void BM_JsonPrintAndWriteOf2000States(benchmark::State& state) {
    Dictionary d = saved_states();
    // Writes to a file of its own, leaving the save file that the other benchmarks use untouched.
    for (auto _ : state) mx::FileAccess::write_file_atomic("user://bench_ref.json", mx::JSON::print(d) + "\n");
}
BENCHMARK(BM_JsonPrintAndWriteOf2000States)->Unit(benchmark::kMillisecond);

void BM_save_game_2000Nodes(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) w.lib->save_game();
}
BENCHMARK(BM_save_game_2000Nodes)->Unit(benchmark::kMillisecond);

void BM_JsonReadAndParseOf2000States(benchmark::State& state) {
    // Writes the file first, so this benchmark works whatever the filter or run order.
    world().lib->save_game();
    for (auto _ : state)
        benchmark::DoNotOptimize(mx::JSON::parse(mx::FileAccess::get_file_as_string("user://bench_save.json")));
}
BENCHMARK(BM_JsonReadAndParseOf2000States)->Unit(benchmark::kMillisecond);

void BM_load_game_2000Nodes(benchmark::State& state) {
    World& w = world();
    w.lib->save_game();
    mx::bench::QuietStdout quiet;
    for (auto _ : state) w.lib->load_game();
}
BENCHMARK(BM_load_game_2000Nodes)->Unit(benchmark::kMillisecond);

// A save file of 6,000 nested levels, deepest first (each entry's parent is made by the
// entry after it), restored into an empty units container: the seconds load_game takes.
double deep_restore_seconds() {
    constexpr int LEVELS = 6000;
    auto dir = std::filesystem::temp_directory_path() / ("motorix-bench-deep-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "Level.scene") << "[node name=\"Level\" class=\"Node\"]\n";
    // The paths are process-wide, so they are kept here and put back once the deep tree is gone.
    const String saved_root = mx::Paths::get_resource_root(), saved_user = mx::Paths::get_user_dir();
    mx::Paths::set_resource_root(dir.string());
    mx::Paths::set_user_dir(dir.string());
    double seconds = NAN;
    {
        // The inner block destroys this tree before the paths are restored and the directory is
        // removed.
        mx::SceneTree tree;
        auto* gv = new BenchGlobals();
        gv->set_name("global_var");
        gv->GAME_SAVE_PATH = "user://deep.json";
        tree.get_root()->add_child(gv);
        Node* scene = World::add(tree.get_root(), new Node(), "Scene");
        tree.set_current_scene(scene);
        auto* lib = new Lib_io_load_save();
        World::add(scene, lib, "Lib_IoLoadSave");
        Node* units = World::add(World::add(scene, new Node(), "World"), new Node(), "Units");
        std::vector<String> paths{units->get_path()};
        // Index 0 is the units container and index i the node i levels below it. Each level adds
        // two characters, so over 6,000 levels the keys and parents alone take more than 72
        // million characters.
        for (int i = 0; i < LEVELS; ++i) paths.push_back(paths.back() + "/n");
        String text = "{";
        // Counts down so that children precede parents; only the last entry, i = 1, has a parent
        // that already exists, and it closes the object instead of adding a comma.
        for (int i = LEVELS; i >= 1; --i)
            text += "\"" + paths[size_t(i)] + "\":{\"filename\":\"scenes/Level\",\"name\":\"n\",\"parent\":\"" +
                    paths[size_t(i) - 1] + "\"}" + (i > 1 ? "," : "}\n");
        mx::FileAccess::write_file_atomic("user://deep.json", text);
        mx::bench::QuietStdout quiet;
        // The clock starts after the file is written and the output silenced, so only load_game is
        // timed.
        const auto t0 = std::chrono::steady_clock::now();
        lib->load_game();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        Node* n = units;
        // Follows the chain down from units and stops at the first missing level, leaving n null.
        for (int i = 0; i < LEVELS && n; ++i) n = n->get_node("n");
        if (!n) seconds = NAN;  // not every level came back
    }
    mx::Paths::set_resource_root(saved_root);
    mx::Paths::set_user_dir(saved_user);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    // Static storage lets the lambda below read the value without capturing it.
    static double deep = NAN;
    // Runs before the benchmarks create World, whose constructor sets the same process-wide paths.
    deep = deep_restore_seconds();
    return mx::bench::run_benchmarks_with_goals(argc, argv, [](const mx::bench::TimeReporter& rep, mx::bench::Goals& goals) {
        goals.add("deep_save_restore_6000_levels_s", deep, "<=", 1.0, 3);
        // Load time over bare reader time: 12 ms against 5 ms would give 2.4, within the limit of
        // 3.
        const double r = mx::bench::ratio(rep.time_of("BM_load_game_xmlWargame"), rep.time_of("BM_BareLibxml2ReaderOfTheFile"));
        if (!std::isnan(r)) std::printf("scenario file into the battle dictionary: %.2fx the bare libxml2 pass\n", r);
        goals.add("scenario_read_vs_bare_libxml2", r, "<=", 3.0);
    });
}
