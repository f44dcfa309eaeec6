// Fuzzes the settings file: any bytes as config.cfg, read by the store and by
// global_var's load_settings (which keeps an unreadable file as config.cfg.bad and writes
// the defaults), and the store's own text read back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/io/ConfigFile.h"
#include "engine/io/Paths.h"
#include "src/global_var.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::string dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("motorix-settings-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        mx::Paths::set_user_dir(d.string());
        std::freopen("/dev/null", "w", stdout);  // load_settings talks on every input
        return d.string();
    }();
    static global_var* gv = [] {
        auto* g = new global_var();
        g->load_encryption_settings();
        return g;
    }();
    mx::String text(reinterpret_cast<const char*>(data), size);

    mx::ConfigFile cf;
    if (cf.parse(text) == mx::OK) {
        // What the store writes, it reads back to the same text.
        mx::String out = cf.to_text();
        mx::ConfigFile again;
        if (again.parse(out) != mx::OK || again.to_text() != out) std::abort();
    }

    std::ofstream(dir + "/config.cfg", std::ios::binary | std::ios::trunc) << text;
    gv->load_settings();
    // Whatever the input, a readable settings file is left behind.
    mx::ConfigFile written;
    if (written.load("user://config.cfg") != mx::OK) std::abort();
    return 0;
}
