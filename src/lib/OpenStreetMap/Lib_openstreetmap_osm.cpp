// The OpenStreetMap layer: tile maths, the three download kinds, the cache files and the
// order in which cache and network are tried, the window update, cell look-ups, developer
// keys and the historical places table.
#include "src/lib/OpenStreetMap/Lib_openstreetmap_osm.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Print.h"
#include "engine/input/InputEvents.h"
#include "engine/input/Keys.h"
#include "engine/io/DirAccess.h"
#include "engine/io/FileAccess.h"
#include "engine/io/ResourceLoader.h"
#include "engine/io/ResourcePack.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "src/Singletons.h"
#include "src/global_var.h"
#include "src/lib/Lib_AutomaticTextParser.h"
#include "src/lib/Lib_io_jsonParser.h"
#include "src/lib/Lib_network_DataLayer.h"

using mx::Array;
using mx::Dictionary;
using mx::String;
using mx::Variant;
using mx::Vector2;

// Fills a window of map tiles from files in the user directory and queues downloads for what is
// not there yet. updateTileMapAll picks the window and updateTileMap handles one tile: it queues
// missing files, draws or renders what is cached, and marks the tile in handled_ so later passes
// skip it. Finished transfers come back through download_tile_xml_HttpHandler, which checks the
// file, converts or draws it, and on failure takes the mark back so the tile is asked for again.
// File names and addresses are built from the current ZOOM and whole tile numbers, so the
// coordinate functions and the cache must agree on both.
MX_REGISTER_CLASS(Lib_openstreetmap_osm)
void Lib_openstreetmap_osm::_bind(mx::ClassBinder<Lib_openstreetmap_osm>& b) {
    b.ready(&Lib_openstreetmap_osm::_ready);
    b.input(&Lib_openstreetmap_osm::_input);
    b.property("ZOOM", &Lib_openstreetmap_osm::ZOOM);
    b.property("tile_x", &Lib_openstreetmap_osm::tile_x);
    b.property("tile_y", &Lib_openstreetmap_osm::tile_y);
    b.property("tileDrawFromServer", &Lib_openstreetmap_osm::tileDrawFromServer);
    b.property("tileMapServer", &Lib_openstreetmap_osm::tileMapServer);
    b.property("tileMapServerFileType", &Lib_openstreetmap_osm::tileMapServerFileType);
    b.property("tileMapServerRepository", &Lib_openstreetmap_osm::tileMapServerRepository);
    b.property("tileMapLocalPackageRepository", &Lib_openstreetmap_osm::tileMapLocalPackageRepository);
    b.property("overpassServer", &Lib_openstreetmap_osm::overpassServer);
    b.property("tileRender", &Lib_openstreetmap_osm::tileRender);
    b.property("zoom_rendering", &Lib_openstreetmap_osm::zoom_rendering);
    b.property("tileRender_Road_All", &Lib_openstreetmap_osm::tileRender_Road_All);
    b.property("tileRender_Road_Lv1", &Lib_openstreetmap_osm::tileRender_Road_Lv1);
    b.property("tileRender_Road_Lv2", &Lib_openstreetmap_osm::tileRender_Road_Lv2);
    b.property("tileRender_Road_Lv3", &Lib_openstreetmap_osm::tileRender_Road_Lv3);
    b.property("tileRender_Road_Others", &Lib_openstreetmap_osm::tileRender_Road_Others);
    b.property("tileRender_Name", &Lib_openstreetmap_osm::tileRender_Name);
    b.property("tileRender_Type", &Lib_openstreetmap_osm::tileRender_Type);
    b.property("cell_quadrant_size", &Lib_openstreetmap_osm::cell_quadrant_size);
    b.property("TILE_SIZE_WORLDCOORD", &Lib_openstreetmap_osm::TILE_SIZE_WORLDCOORD);
    b.property("DEBUG_PARSER", &Lib_openstreetmap_osm::DEBUG_PARSER);
    b.property("updatedTilesList", &Lib_openstreetmap_osm::updatedTilesList);
    b.property("renderedRelations", &Lib_openstreetmap_osm::renderedRelations);
    b.property("drawTileCounter", &Lib_openstreetmap_osm::drawTileCounter);
    b.method("lonLatpos_2tile", &Lib_openstreetmap_osm::lonLatpos_2tile);
    b.method("tile_2LonLatpos", &Lib_openstreetmap_osm::tile_2LonLatpos);
    b.method("tile_lat_long_bbox", &Lib_openstreetmap_osm::tile_lat_long_bbox);
    b.method("tile_long_lat_bbox", &Lib_openstreetmap_osm::tile_long_lat_bbox);
    b.method("tileWorldCoord_2pixel", &Lib_openstreetmap_osm::tileWorldCoord_2pixel);
    b.method("tileRelative_2WorldCoords", &Lib_openstreetmap_osm::tileRelative_2WorldCoords);
    b.method("tileWorld_2RelativeCoords", &Lib_openstreetmap_osm::tileWorld_2RelativeCoords);
    b.method("pixel2tileRelativeCoord", &Lib_openstreetmap_osm::pixel2tileRelativeCoord);
    b.method("getSize_2tileRelativeCoord", &Lib_openstreetmap_osm::getSize_2tileRelativeCoord);
    b.method("getSize_2tileWorldCoord", &Lib_openstreetmap_osm::getSize_2tileWorldCoord);
    b.method("getSize_2pixel", &Lib_openstreetmap_osm::getSize_2pixel);
    b.method("download_tile_xml", &Lib_openstreetmap_osm::download_tile_xml);
    b.method("download_tile_relation_xml", &Lib_openstreetmap_osm::download_tile_relation_xml);
    b.method("download_tile_image", &Lib_openstreetmap_osm::download_tile_image);
    // The download queue calls this handler by its text name, so the name here must stay equal to
    // the one passed in queue_download.
    b.method("download_tile_xml_HttpHandler", &Lib_openstreetmap_osm::download_tile_xml_HttpHandler);
    b.method("updateTileMapAll", &Lib_openstreetmap_osm::updateTileMapAll);
    b.method("updateTileMap", &Lib_openstreetmap_osm::updateTileMap);
    b.method("drawTileMap", &Lib_openstreetmap_osm::drawTileMap);
    b.method("getCellTileTexture_fromMapCoord", &Lib_openstreetmap_osm::getCellTileTexture_fromMapCoord);
    b.method("getCellTileName_fromMapCoord", &Lib_openstreetmap_osm::getCellTileName_fromMapCoord);
    // The static helpers are bound through lambdas that unpack the argument array themselves; a
    // missing point counts as (0, 0).
    b.method_v("getDistanceMapQ", [](Lib_openstreetmap_osm&, const Array& a) {
        return Variant(getDistanceMapQ(a.get(0, Vector2()).to_vector2(), a.get(1, Vector2()).to_vector2()));
    });
    b.method_v("getDistanceMap", [](Lib_openstreetmap_osm&, const Array& a) {
        return Variant(getDistanceMap(a.get(0, Vector2()).to_vector2(), a.get(1, Vector2()).to_vector2()));
    });
    b.method("cache_tile_hystoricalLocationCsv_json", &Lib_openstreetmap_osm::cache_tile_hystoricalLocationCsv_json);
    b.method("test", &Lib_openstreetmap_osm::test);
    b.method("cache_tile_json", &Lib_openstreetmap_osm::cache_tile_json);
    b.method("is_valid", &Lib_openstreetmap_osm::is_valid);
    b.method_v("way_center", [](Lib_openstreetmap_osm&, const Array& a) {
        return Variant(way_center(a.get(0, Array()).to_array()));
    });
    b.method_v("add_item", [](Lib_openstreetmap_osm&, const Array& a) {
        add_item(a.get(0, Array()).to_array(), a.get(1, Vector2()).to_vector2(), a.get(2, 0.0).to_real());
        return Variant();
    });
    b.method("render_tile_json", &Lib_openstreetmap_osm::render_tile_json);
}

// Cells are 256 pixels wide, the same tile side the pixel conversions use when zoom_rendering is
// 1.
Lib_openstreetmap_osm::Lib_openstreetmap_osm() { set_cell_size(Vector2(256, 256)); }

// ---- coordinates ---------------------------------------------------------------------------

Vector2 Lib_openstreetmap_osm::lonLatpos_2tile(double lon, double lat) const {
    // Web Mercator projection on a grid of 2^ZOOM by 2^ZOOM tiles, with y counted from the north.
    // The result keeps its fraction, so callers floor it to get a tile number. At ZOOM 1,
    // longitude 0 and latitude 0 give (1, 1), the middle of the map. Latitudes beyond about 85.05
    // degrees fall outside the grid.
    double n = std::ldexp(1.0, ZOOM);
    double phi = lat * M_PI / 180.0;
    return Vector2(n * (lon / 360.0 + 0.5), n * (1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / M_PI) * 0.5);
}

// Inverse of lonLatpos_2tile. Whole tile numbers give the north-west corner of the tile, so its
// opposite corner is found by asking for x + 1, y + 1. The result holds the longitude in x and the
// latitude in y.
Vector2 Lib_openstreetmap_osm::tile_2LonLatpos(double x, double y) const {
    double n = std::ldexp(1.0, ZOOM);
    double lat = std::atan(std::sinh(M_PI * (1.0 - 2.0 * y / n))) * 180.0 / M_PI;
    return Vector2(x * 360.0 / n - 180.0, lat);
}

// Order south, west, north, east, as Overpass expects. Tile y grows southwards, so the corner at y
// + 1 supplies the southern edge.
String Lib_openstreetmap_osm::tile_lat_long_bbox(double x, double y) const {
    Vector2 a = tile_2LonLatpos(x, y), b = tile_2LonLatpos(x + 1, y + 1);
    return num_text(b.y) + "," + num_text(a.x) + "," + num_text(a.y) + "," + num_text(b.x);
}

// The same box in the order west, south, east, north.
String Lib_openstreetmap_osm::tile_long_lat_bbox(double x, double y) const {
    Vector2 a = tile_2LonLatpos(x, y), b = tile_2LonLatpos(x + 1, y + 1);
    return num_text(a.x) + "," + num_text(b.y) + "," + num_text(b.x) + "," + num_text(a.y);
}

Vector2 Lib_openstreetmap_osm::tileWorldCoord_2pixel(double x, double y) const {
    // One tile is TILE_SIZE_WORLDCOORD world units and 256 * zoom_rendering pixels wide, so this
    // is the number of pixels per world unit. TILE_SIZE_WORLDCOORD must not be 0.
    double k = 256.0 * zoom_rendering / TILE_SIZE_WORLDCOORD;
    return Vector2(x * k, y * k);
}

Vector2 Lib_openstreetmap_osm::tileRelative_2WorldCoords(double x, double y) const {
    return Vector2(x * TILE_SIZE_WORLDCOORD, y * TILE_SIZE_WORLDCOORD);
}

Vector2 Lib_openstreetmap_osm::tileWorld_2RelativeCoords(double x, double y) const {
    return Vector2(x / TILE_SIZE_WORLDCOORD, y / TILE_SIZE_WORLDCOORD);
}

// Pixel 0 is the left or top edge of tile (tile_x, tile_y). With zoom_rendering 1 and tile_x 100,
// pixel 300 gives 300 / 256 + 100 = 101.17, so tile 101. Flooring instead of truncating keeps
// tiles left of the origin right: pixel -1 gives 99.
Vector2 Lib_openstreetmap_osm::pixel2tileRelativeCoord(double x, double y) const {
    double side = 256.0 * zoom_rendering;
    return Vector2(std::floor(x / side + tile_x), std::floor(y / side + tile_y));
}

Vector2 Lib_openstreetmap_osm::getSize_2tileRelativeCoord() const {
    return Vector2(cell_quadrant_size, cell_quadrant_size);
}

Vector2 Lib_openstreetmap_osm::getSize_2tileWorldCoord() const {
    return Vector2(cell_quadrant_size * TILE_SIZE_WORLDCOORD, cell_quadrant_size * TILE_SIZE_WORLDCOORD);
}

Vector2 Lib_openstreetmap_osm::getSize_2pixel() const {
    // The world tile size cancels out, leaving cell_quadrant_size * 256 * zoom_rendering pixels
    // per side.
    Vector2 w = getSize_2tileWorldCoord();
    return tileWorldCoord_2pixel(w.x, w.y);
}

// ---- file names and addresses ----------------------------------------------------------------

String Lib_openstreetmap_osm::num_text(double v) {
    // Six decimals with trailing zeros cut: 12.500000 becomes "12.5" and 7.000000 becomes "7".
    // Floored tile numbers therefore appear in file names and addresses without a decimal point.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f", v);
    String s = buf;
    if (s.find('.') != String::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    // A tiny negative value such as -0.0000001 is printed as "-0.000000" and trimmed to "-0"; it
    // must read the same as zero.
    if (s == "-0") s = "0";
    return s;
}

// The id goes into a file name as well as into an Overpass query. Accepting digits only, 20 at
// most, means it can add neither a path separator nor query syntax.
bool Lib_openstreetmap_osm::is_safe_id(const String& id) {
    if (id.empty() || id.size() > 20) return false;
    for (char c : id)
        if (c < '0' || c > '9') return false;
    return true;
}

// Flooring gives every point inside a tile the same file, and the zoom in the name keeps levels
// apart. At ZOOM 16, (35210.7, 21500.2) with ".png" gives "osm_tile_16_35210_21500.png". An empty
// directory gets no slash, so the name stays relative.
String Lib_openstreetmap_osm::tile_file(const String& dir, double x, double y, const String& ext) const {
    return dir + (dir.empty() || dir.back() == '/' ? "" : "/") + "osm_tile_" + std::to_string(ZOOM) + "_" +
           num_text(std::floor(x)) + "_" + num_text(std::floor(y)) + ext;
}

// Gives "" for an id that is not plain digits, so callers check the id before using the path.
String Lib_openstreetmap_osm::relation_file(const String& dir, const String& id, const String& ext) {
    if (!is_safe_id(id)) return "";
    return dir + (dir.empty() || dir.back() == '/' ? "" : "/") + "osm_relation_" + id + ext;
}

String Lib_openstreetmap_osm::tile_xml_url(double x, double y) const {
    String b = tile_lat_long_bbox(x, y);
    // Asks for the nodes in the box, the ways touching it and the relations. The ">" after the
    // ways adds their nodes, including those outside the box, so a way crossing the tile edge
    // arrives with its full geometry. The text contains brackets and semicolons and must be
    // encoded before it goes into the address.
    String query = "(node(" + b + ");(way(" + b + ");>;);relation(" + b + "););out;";
    return overpassServer + "/api/interpreter?data=" + Lib_network_http::urlEncode(query);
}

String Lib_openstreetmap_osm::relation_xml_url(const String& id) const {
    if (!is_safe_id(id)) return "";
    return overpassServer + "/api/interpreter?data=" + Lib_network_http::urlEncode("(relation(" + id + ");>;);out;");
}

// Nothing is inserted before the zoom or after the y number, so tileMapServer has to end with its
// own slash and tileMapServerFileType has to bring its own dot.
String Lib_openstreetmap_osm::tile_image_url(double x, double y) const {
    return tileMapServer + std::to_string(ZOOM) + "/" + num_text(std::floor(x)) + "/" + num_text(std::floor(y)) +
           tileMapServerFileType;
}

// ---- fetching ---------------------------------------------------------------------------------

namespace {
// Ties a transfer to the handler. The queue calls it with `args` followed by the request record,
// which is why the handler finds the kind first and the record last. Without a network layer the
// request is dropped with a printed line and the handler is not called.
void queue_download(Lib_openstreetmap_osm* self, const String& url, const String& file, const Array& args) {
    Lib_network_DataLayer* net = get_network_DataLayer();
    if (!net) {
        mx::print_line("Lib_openstreetmap_osm: no network queue for " + url);
        return;
    }
    net->download(url, file, self, "download_tile_xml_HttpHandler", args);
}
}  // namespace

void Lib_openstreetmap_osm::download_tile_xml(double x, double y) {
    queue_download(this, tile_xml_url(x, y), tile_file(USER_DIR, x, y, ".xml"), Array{"XML", x, y});
}

void Lib_openstreetmap_osm::download_tile_relation_xml(const String& id) {
    if (!is_safe_id(id)) {
        mx::print_line("Lib_openstreetmap_osm: relation id '" + id + "' is not a number, not requested");
        return;
    }
    // The -1 fills the place where tile requests carry y, so the three kinds of request have the
    // same argument layout.
    queue_download(this, relation_xml_url(id), relation_file(USER_DIR, id, ".xml"), Array{"XML_RELATION", id, -1});
}

void Lib_openstreetmap_osm::download_tile_image(double x, double y) {
    String url = tile_image_url(x, y);
    mx::print_line(url);
    queue_download(this, url, tile_file(USER_DIR, x, y, ".png"), Array{"IMAGE", x, y});
}

// Takes back the mark set by updateTileMap, so that a later pass handles the tile again. Both the
// set and the script-visible updatedTilesList have to lose the entry, or they would disagree about
// what is done.
void Lib_openstreetmap_osm::forget_tile(double x, double y) {
    auto key = std::make_pair(int64_t(std::floor(x)), int64_t(std::floor(y)));
    if (!handled_.erase(key)) return;
    Vector2 v(double(key.first), double(key.second));
    // Walks backwards because remove shifts the later entries down; a forward walk would skip the
    // one after each removal.
    for (int i = updatedTilesList.size() - 1; i >= 0; --i)
        if (updatedTilesList[i].to_vector2() == v) updatedTilesList.remove(i);
}

// Expects the array built by queue_download: kind, two values (tile x and y, or relation id and
// -1), then the request record at the end. Tile failures go to forget_tile, while good files are
// converted, rendered or drawn according to their kind.
void Lib_openstreetmap_osm::download_tile_xml_HttpHandler(const Array& parameters) {
    mx::print_line("download_tile_xml_HttpHandler ----------------------");
    if (parameters.empty()) return;
    Dictionary request = parameters[parameters.size() - 1].to_dictionary();
    String id = mx::str(request.get("id", ""));
    for (int i = 1; i < parameters.size() - 1; ++i)
        mx::print_line("download_tile_xml_HttpHandler(" + id + ") PARAM:" + mx::str(parameters[i]));
    String kind = mx::str(parameters.get(0, ""));
    Variant a = parameters.get(1, Variant()), b = parameters.get(2, Variant());
    // A record without a result code counts as failed, as -1 differs from RESULT_SUCCESS. An HTTP
    // status of 400 or more also ends up here as a failure, through RESULT_REQUEST_FAILED.
    bool success = request.get("result_code", -1).to_int() == Lib_network_http::RESULT_SUCCESS;
    String saved = mx::str(request.get("file", ""));
    if (!success) {
        mx::print_line("download_tile_xml_HttpHandler(" + id + ") get or download FAILED for Network error");
        // Asked again on the next pass instead of never in this layer's life.
        if (kind == "XML" || kind == "IMAGE") forget_tile(a.to_real(), b.to_real());
        return;
    }
    if (kind == "XML" || kind == "XML_RELATION") {
        if (!is_complete_osm(saved)) {  // which has said so in its one line
            // Relations are not tracked in handled_, so there is a mark to take back for tiles
            // only.
            if (kind == "XML") forget_tile(a.to_real(), b.to_real());
            return;
        }
        if (kind == "XML") {
            // The JSON has to be written before rendering, because render_tile_json is given the
            // directory and the tile, not the downloaded XML.
            cache_tile_json(saved, USER_DIR, a, b.to_real());
            if (tileRender) render_tile_json(USER_DIR, a, b.to_real());
        } else {
            cache_tile_json(saved, USER_DIR, mx::str(a), -1);
            if (tileRender) render_tile_json(USER_DIR, mx::str(a), -1);
        }
    } else if (kind == "IMAGE") {
        if (!load_tile_image(saved)) {
            mx::print_line("download_tile_xml_HttpHandler(" + id + ") not an image, dropped: " + saved);
            // updateTileMap only asks whether the .png exists. A broken file left in place would
            // pass for a cached tile and keep it from being downloaded again.
            mx::DirAccess::remove(saved);
            forget_tile(a.to_real(), b.to_real());
            return;
        }
        if (tileDrawFromServer) drawTileMap(a.to_real(), b.to_real());
    }
    mx::print_line("download_tile_xml_HttpHandler(" + id + ") download SUCCESS:" + saved);
}

// ---- update and cells ---------------------------------------------------------------------------

void Lib_openstreetmap_osm::updateTileMapAll() {
    // The markers belong to one pass; has_marker looks them up in this list.
    renderedRelations.clear();
    global_var* g = get_global_var();
    mx::Node* cam = g ? g->current_camera.get() : nullptr;
    int q = cell_quadrant_size;
    if (!cam) {
        // Without a camera the window starts at (tile_x, tile_y) and extends right and down by
        // cell_quadrant_size tiles.
        for (int i = 0; i < q; ++i)
            for (int j = 0; j < q; ++j) updateTileMap(tile_x + i, tile_y + j);
        return;
    }
    Vector2 centre = cam->call("get_global_center_position").to_vector2();
    Vector2 c = pixel2tileRelativeCoord(centre.x, centre.y);
    // With a camera the window lies around the tile under its centre. A size of 4 gives h = 2 and
    // offsets -2 to 1, so the centre tile sits just right of and below the middle.
    int h = q / 2;
    for (int i = -h; i < h; ++i)
        for (int j = -h; j < h; ++j) updateTileMap(c.x + i, c.y + j);
}

// Brings one tile up to date from cache or network, in that order. Downloads are merely queued
// here, so drawing and rendering below work with whatever is already on disk, and the handler
// finishes the tile when its file arrives.
void Lib_openstreetmap_osm::updateTileMap(double x, double y) {
    x = std::floor(x);
    y = std::floor(y);
    auto key = std::make_pair(int64_t(x), int64_t(y));
    if (handled_.count(key)) return;
    // With a tile repository configured, pictures are taken from there by drawTileMap and the
    // image server is not asked.
    if (tileDrawFromServer && tileMapServerRepository.empty() &&
        !mx::FileAccess::file_exists(tile_file(USER_DIR, x, y, ".png")))
        download_tile_image(x, y);
    // The .json is the form that counts as cached. A complete .xml from an earlier run is
    // converted without a transfer; an absent or incomplete one is requested again.
    if (tileRender && !mx::FileAccess::file_exists(tile_file(USER_DIR, x, y, ".json"))) {
        String xml = tile_file(USER_DIR, x, y, ".xml");
        if (mx::FileAccess::file_exists(xml) && is_complete_osm(xml))
            cache_tile_json(xml, USER_DIR, x, y);
        else
            download_tile_xml(x, y);
    }
    if (tileDrawFromServer) drawTileMap(x, y);
    if (tileRender) render_tile_json(USER_DIR, x, y);
    // Marked even while downloads are pending, so that the next pass does not request or draw the
    // tile again. A failed transfer removes the mark through forget_tile.
    handled_.insert(key);
    updatedTilesList.push_back(Vector2(x, y));
}

// Loads the tile's picture, registers it in the tile set under a new id and puts that id into the
// cell. If no picture is found, the cell is left untouched, except that a repository can supply
// its default tile instead.
void Lib_openstreetmap_osm::drawTileMap(double x, double y) {
    x = std::floor(x);
    y = std::floor(y);
    mx::print_line("drawTileMap " + num_text(x) + "," + num_text(y));
    if (!get_tileset()) set_tileset(std::make_shared<mx::TileSet>());
    mx::Ref<mx::TileSet> set = get_tileset();
    auto load = [&](const String& path) -> mx::Ref<mx::Texture> { return load_tile_image(path); };
    // -2 stands for "nothing to place" and is checked before set_cell.
    int id = -2;
    mx::Ref<mx::Texture> tex;
    if (tileMapServerRepository.empty()) {
        tex = load(tile_file(USER_DIR, x, y, ".png"));
    } else {
        tex = load(tile_file(tileMapServerRepository, x, y, ".png"));
        if (!tex) {
            // Here -2 means "not looked up yet". The id found is kept, so later tiles without a
            // picture need no further search by name.
            if (tileMapServerRepositoryDefaultTile == -2)
                tileMapServerRepositoryDefaultTile = set->find_tile_by_name("osm_tile_" + std::to_string(ZOOM) + "_DEFAULT");
            id = tileMapServerRepositoryDefaultTile;
        }
    }
    if (tex) {
        // Steps past ids the tile set already uses: with the counter at 4 and tiles 5 and 6
        // present, the new tile gets 7. The counter keeps its value, so the next search continues
        // from there.
        do ++drawTileCounter;
        while (set->has_tile(drawTileCounter));
        id = drawTileCounter;
        set->create_tile(id);
        set->tile_set_texture(id, tex);
        set->tile_set_tile_mode(id, mx::TileSet::SINGLE_TILE);
    }
    if (id == -2) return;
    // Cells count from the window origin while x and y are map-wide tile numbers: tile 105 with
    // tile_x at 100 lands in cell 5.
    set_cell(int(x - std::floor(tile_x)), int(y - std::floor(tile_y)), id, false, false, false);
}

// Detects pictures cut off during a transfer by looking at both ends of the file. PNG and JPEG
// have fixed start and end marks, which are compared without decoding; other formats are judged by
// whether they decode.
bool Lib_openstreetmap_osm::is_complete_image(const String& path) {
    mx::PackedByteArray b = mx::FileAccess::get_file_as_bytes(path);
    auto has = [&](size_t at, std::initializer_list<uint8_t> bytes) {
        // Too short a file gives false here instead of a read past its end.
        if (at + bytes.size() > b.size()) return false;
        size_t i = at;
        for (uint8_t v : bytes)
            if (b[i++] != v) return false;
        return true;
    };
    // The length test comes first because b.size() - 8 is unsigned and would wrap round for a
    // shorter file. 20 bytes are the 8-byte signature plus the 12-byte closing chunk; its type
    // name starts 8 bytes before the end, followed by the checksum.
    if (has(0, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}))
        return b.size() >= 20 && has(b.size() - 8, {'I', 'E', 'N', 'D'});
    if (has(0, {0xff, 0xd8})) return b.size() >= 4 && has(b.size() - 2, {0xff, 0xd9});
    return mx::Image::load_from_file(path) != nullptr;
}

mx::Ref<mx::Texture> Lib_openstreetmap_osm::load_tile_image(const String& path) {
    // Files of the user directory are read afresh: the resource cache would hand back the
    // picture of another run's file of the same name.
    if (mx::FileAccess::file_exists(path)) {
        // Checked before loading, so a truncated download yields no texture and not a partly
        // filled picture.
        if (!is_complete_image(path)) return nullptr;
        mx::Ref<mx::Image> img = mx::Image::load_from_file(path);
        return img ? mx::ImageTexture::from_image(img) : nullptr;
    }
    global_var* g = get_global_var();
    if (!g || !mx::ResourceLoader::exists(path)) return nullptr;
    // Paths that are not plain files go through the resource loader of global_var. The cast gives
    // null when the loaded object is no texture, which callers treat as "no picture".
    return std::dynamic_pointer_cast<mx::Texture>(g->loadImageFile(path).to_shared_object());
}

Variant Lib_openstreetmap_osm::getCellTileTexture_fromMapCoord(Vector2 cell) const {
    int id = get_cell(int(cell.x), int(cell.y));
    // A negative id marks an empty cell. The null Variant covers this case, an absent tile set and
    // a tile without a texture alike.
    if (id < 0 || !get_tileset()) return Variant();
    mx::Ref<mx::Texture> t = get_tileset()->tile_get_texture(id);
    return t ? Variant(std::static_pointer_cast<mx::Object>(t)) : Variant();
}

Variant Lib_openstreetmap_osm::getCellTileName_fromMapCoord(Vector2 cell) const {
    int id = get_cell(int(cell.x), int(cell.y));
    if (id < 0 || !get_tileset()) return Variant();
    return get_tileset()->tile_get_name(id);
}

// Squared distance, enough for comparing which point is nearer and without the cost of a root: (0,
// 0) and (3, 4) give 25, where getDistanceMap gives 5.
double Lib_openstreetmap_osm::getDistanceMapQ(Vector2 a, Vector2 b) {
    return (a.y - b.y) * (a.y - b.y) + (a.x - b.x) * (a.x - b.x);
}

double Lib_openstreetmap_osm::getDistanceMap(Vector2 a, Vector2 b) { return std::sqrt(getDistanceMapQ(a, b)); }

// ---- historical places -----------------------------------------------------------------------------

namespace {
// Keeps empty fields so that column numbers stay fixed: "a;;b" gives "a", "" and "b". An empty
// text gives one empty field, so the result has at least one element.
std::vector<String> split_keep_empty(const String& s, char sep) {
    std::vector<String> out;
    size_t start = 0;
    for (;;) {
        size_t p = s.find(sep, start);
        out.push_back(s.substr(start, p == String::npos ? String::npos : p - start));
        if (p == String::npos) break;
        start = p + 1;
    }
    return out;
}
}  // namespace

// Converts the semicolon table of places into one JSON file for all tiles and one per tile. An
// existing AncientLocations.json stops the whole step, so after a change to the table or to ZOOM
// that file has to be deleted first, along with the per-tile files to be rewritten.
void Lib_openstreetmap_osm::cache_tile_hystoricalLocationCsv_json(const String& out_dir) {
    String table = out_dir + "/AncientLocations.csv.txt";
    String all = out_dir + "/AncientLocations.json";
    if (!mx::FileAccess::file_exists(table) || mx::FileAccess::file_exists(all)) return;
    String text = textParser()->fillFromFileToString(table).as_string_ref();
    Dictionary tiles;
    for (const String& row : split_keep_empty(text, '\n')) {
        if (row.empty()) continue;
        std::vector<String> col = split_keep_empty(row, ';');
        // Columns up to index 5 are read below, so shorter rows are skipped.
        if (col.size() < 6) continue;
        auto real_of = [](String v) {
            // The table may use decimal commas, which strtod would stop at: "41,89" becomes
            // "41.89". The parameter is taken by value, so the column itself stays unchanged.
            for (char& c : v)
                if (c == ',') c = '.';
            return std::strtod(v.c_str(), nullptr);
        };
        double lat = real_of(col[1]), lon = real_of(col[2]);
        Dictionary place;
        place["name"] = col[0];
        place["lat"] = lat;
        place["long"] = lon;
        // The table holds the later date in column 3 and the earlier one in column 4, hence the
        // reversed indexes.
        place["minDate"] = int64_t(std::strtoll(col[4].c_str(), nullptr, 10));
        place["maxDate"] = int64_t(std::strtoll(col[3].c_str(), nullptr, 10));
        place["type"] = col[5];
        Vector2 t = lonLatpos_2tile(lon, lat);
        // The same zoom_x_y form as in the tile file names, so places can be matched to a tile by
        // text.
        String key = std::to_string(ZOOM) + "_" + num_text(std::floor(t.x)) + "_" + num_text(std::floor(t.y));
        if (!tiles.has(key)) tiles[key] = Dictionary();
        Dictionary of_tile = tiles[key].to_dictionary();
        // Places are keyed by name within a tile, so a repeated name replaces the earlier row; the
        // same name in another tile is kept separately.
        of_tile[col[0]] = place;
    }
    textParser()->writeToTextFile(all, jsonParser()->dictionary_2_json(tiles, ""));
    for (const Variant& key : tiles.keys()) {
        String file = out_dir + "/places_tile_" + mx::str(key) + ".json";
        // Per-tile files already present are kept as they are, even when the table now has other
        // places for them.
        if (mx::FileAccess::file_exists(file)) continue;
        textParser()->writeToTextFile(file, jsonParser()->dictionary_2_json(tiles[key], ""));
    }
}

void Lib_openstreetmap_osm::test() { cache_tile_hystoricalLocationCsv_json("res://assets/data/Map_HistoryData"); }

// ---- lifecycle and developer input ---------------------------------------------------------------------

void Lib_openstreetmap_osm::_ready() {
    // The window origin must be a whole tile, as cells are computed relative to it.
    tile_x = std::floor(tile_x);
    tile_y = std::floor(tile_y);
    // Has to be set before the sizes below are computed, because the world and pixel sizes both
    // use it.
    TILE_SIZE_WORLDCOORD = tile_size_worldcoord(ZOOM);
    Vector2 px = getSize_2pixel(), tiles = getSize_2tileRelativeCoord(), world = getSize_2tileWorldCoord();
    mx::print_line("Lib_openstreetmap_osm: window " + mx::str(px) + " px, " + mx::str(tiles) + " tiles, " +
                   mx::str(world) + " world units");
    if (!get_tileset()) set_tileset(std::make_shared<mx::TileSet>());
    // Mounted before the first update, so that tile pictures inside the pack can be found when
    // updateTileMapAll draws.
    if (!tileMapLocalPackageRepository.empty()) {
        mx::print_line("Lib_openstreetmap_osm:Loading external package resource " + tileMapLocalPackageRepository);
        mx::mount_pack(tileMapLocalPackageRepository);
    }
    updateTileMapAll();
}

// Developer keys and pointer read-out, active only with DEBUG_RENDERING. A click prints the tile
// under the pointer with its world and geographic position; the letter keys switch map layers on
// and off.
void Lib_openstreetmap_osm::_input(const mx::InputEventRef& event) {
    if (!DEBUG_RENDERING || !event) return;
    global_var* g = get_global_var();
    if (event->is_action_pressed("click_touch") && g && g->position2D_node.get()) {
        Vector2 p = get_global_mouse_position();
        Vector2 t = pixel2tileRelativeCoord(p.x, p.y);
        mx::print_line("Lib_openstreetmap_osm: pointer " + mx::str(p) + " tile " + mx::str(t) + " world " +
                       mx::str(tileRelative_2WorldCoords(t.x, t.y)) + " lonlat " + mx::str(tile_2LonLatpos(t.x, t.y)));
    }
    auto* key = dynamic_cast<mx::InputEventKey*>(event.get());
    // Repeats from a held key are ignored, or a layer would flicker on and off for as long as the
    // key is down.
    if (!key || key->is_echo()) return;
    const char* layer = nullptr;
    switch (key->scancode) {
        case mx::KEY_Z:
            // Adds 10 to both zoom axes per press and hands the change to the camera's zoomTo;
            // without a camera the key does nothing.
            if (mx::Node* cam = g ? g->current_camera.get() : nullptr) {
                Vector2 z = cam->get("zoom").to_vector2();
                cam->call("zoomTo", z + Vector2(10, 10));
            }
            return;
        case mx::KEY_R: layer = "Roads"; break;
        case mx::KEY_B: layer = "Buildings"; break;
        case mx::KEY_W: layer = "Water"; break;
        case mx::KEY_G: layer = "Grass"; break;
        case mx::KEY_K: layer = "Rocks"; break;
        default: return;
    }
    // The cast also gives null when the container is null or cannot be shown or hidden, and the
    // key then has no effect.
    if (auto* c = dynamic_cast<mx::CanvasItem*>(container(layer))) c->set_visible(!c->is_visible());
}

// Linear search of renderedRelations. The type is tested first, so that an entry of another kind
// whose text happens to look the same is not taken for a marker.
bool Lib_openstreetmap_osm::has_marker(const String& m) const {
    for (const Variant& v : renderedRelations)
        if (v.get_type() == Variant::STRING && v.to_string() == m) return true;
    return false;
}
