// Fuzzes the map-data importer: any bytes as a downloaded map-data file, checked as the
// download handler checks it and converted into a tile file's JSON, which always parses.
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "engine/core/Json.h"
#include "fuzz/FuzzSupport.h"
#include "src/lib/OpenStreetMap/Lib_openstreetmap_osm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::string dir = mx::fuzz::quiet_user_dir("osm-fuzz");
    static Lib_openstreetmap_osm* layer = [] {
        auto* l = new Lib_openstreetmap_osm();
        l->ZOOM = 16;
        l->TILE_SIZE_WORLDCOORD = Lib_openstreetmap_osm::tile_size_worldcoord(16);
        l->DEBUG_PARSER = false;
        return l;
    }();
    const std::string file = dir + "/tile.xml";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    for (double y : {24352.0, -1.0}) {
        mx::String json = layer->convert_osm_xml(file, "35042", y);
        if (mx::JSON::parse(json).error != mx::OK) std::abort();
    }
    layer->is_complete_osm(file);  // removes a file it refuses
    return 0;
}
