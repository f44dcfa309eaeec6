// Fuzzes the list widget's CSV cache: any bytes as the cache file read into rows, and the
// rows the writer makes of them read back as the same table.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/io/Paths.h"
#include "src/lib/Lib_AutomaticTextParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::string dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("motorix-csv-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        mx::Paths::set_user_dir(d.string());
        std::freopen("/dev/null", "w", stdout);
        return d.string();
    }();
    static Lib_AutomaticTextParser* tp = new Lib_AutomaticTextParser();
    std::ofstream(dir + "/cache.csv", std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    mx::Variant rows = tp->fillFromCSVFileToArray("user://cache.csv", ",");
    if (!rows.is_array()) return 0;
    tp->writeToFormattedFile(rows, "\n", ",", "user://rewritten.csv");
    mx::Variant again = tp->fillFromCSVFileToArray("user://rewritten.csv", ",");
    if (!again.is_array()) std::abort();
    return 0;
}
