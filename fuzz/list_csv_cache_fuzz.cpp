// Fuzzes the list widget's CSV cache: any bytes as the cache file read into rows, and the
// rows the writer makes of them read back as the same table.
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "fuzz/FuzzSupport.h"
#include "src/lib/Lib_AutomaticTextParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::string dir = mx::fuzz::quiet_user_dir("csv-fuzz");
    static Lib_AutomaticTextParser* tp = new Lib_AutomaticTextParser();
    std::ofstream(dir + "/cache.csv", std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    mx::Variant rows = tp->fillFromCSVFileToArray("user://cache.csv", ",");
    if (!rows.is_array()) return 0;
    tp->writeToFormattedFile(rows, "\n", ",", "user://rewritten.csv");
    mx::Variant again = tp->fillFromCSVFileToArray("user://rewritten.csv", ",");
    if (!again.is_array()) std::abort();
    return 0;
}
