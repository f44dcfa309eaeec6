// `Lib_openstreetmap_osm`: a tile-map layer showing a square window of the OpenStreetMap
// world at one zoom level. Raster tiles become cells; each tile's map data is fetched from
// the Overpass query service, converted to a tile file and drawn as polygons and lines in
// the child containers. Everything fetched or derived is cached in the per-user data
// directory and used again.
//
// Tile maths, requests and caches are in Lib_openstreetmap_osm.cpp, the conversion of map
// data in Lib_openstreetmap_osm_json.cpp, the drawing in Lib_openstreetmap_osm_render.cpp.
#pragma once

#include <set>
#include <utility>

#include "engine/render/Texture.h"
#include "engine/tilemap/TileMap.h"

class Lib_openstreetmap_osm : public mx::TileMap {
    MX_CLASS(Lib_openstreetmap_osm, mx::TileMap)
public:
    Lib_openstreetmap_osm();

    // ---- settings -----------------------------------------------------------------------
    int ZOOM = 15;
    double tile_x = 35042, tile_y = 24352;
    bool tileDrawFromServer = true;
    mx::String tileMapServer = "https://stamen-tiles.a.ssl.fastly.net/terrain/";
    mx::String tileMapServerFileType = ".png";
    mx::String tileMapServerRepository = "";
    mx::String tileMapLocalPackageRepository = "";
    // Scheme and host of the Overpass query service, without a trailing "/".
    mx::String overpassServer = "https://overpass-api.de";
    bool tileRender = true;
    double zoom_rendering = 1;
    bool tileRender_Road_All = true, tileRender_Road_Lv1 = true, tileRender_Road_Lv2 = true,
         tileRender_Road_Lv3 = true, tileRender_Road_Others = true;
    bool tileRender_Name = true, tileRender_Type = true;
    // Cells per side of the window (Q).
    int cell_quadrant_size = 4;

    // ---- constants and state --------------------------------------------------------------
    double TILE_SIZE_WORLDCOORD = 1221.96875;
    bool DEBUG_PARSER = true;
    static constexpr bool DEBUG_RENDERING = true;
    inline static const mx::String USER_DIR = "user://";

    mx::Array updatedTilesList;
    mx::Array renderedRelations;
    int drawTileCounter = 0;
    int tileMapServerRepositoryDefaultTile = -2;  // -2: not looked up yet

    // ---- coordinates ----------------------------------------------------------------------
    static double tile_size_worldcoord(int zoom) { return 256.0 * 156412.0 / double(int64_t(1) << zoom); }
    mx::Vector2 lonLatpos_2tile(double lon, double lat) const;
    mx::Vector2 tile_2LonLatpos(double x, double y) const;
    mx::String tile_lat_long_bbox(double x, double y) const;
    mx::String tile_long_lat_bbox(double x, double y) const;
    mx::Vector2 tileWorldCoord_2pixel(double x, double y) const;
    mx::Vector2 tileRelative_2WorldCoords(double x, double y) const;
    mx::Vector2 tileWorld_2RelativeCoords(double x, double y) const;
    mx::Vector2 pixel2tileRelativeCoord(double x, double y) const;
    mx::Vector2 getSize_2tileRelativeCoord() const;
    mx::Vector2 getSize_2tileWorldCoord() const;
    mx::Vector2 getSize_2pixel() const;

    // ---- file names and addresses -----------------------------------------------------------
    // Whole tile indices as decimal text; reals in plain decimal with at most six decimals.
    static mx::String num_text(double v);
    // True when the id is a non-empty run of ASCII digits: only such ids reach file names
    // and queries, since they come from downloaded data.
    static bool is_safe_id(const mx::String& id);
    mx::String tile_file(const mx::String& dir, double x, double y, const mx::String& ext) const;
    // "" for an id that is not all digits.
    static mx::String relation_file(const mx::String& dir, const mx::String& id, const mx::String& ext);
    mx::String tile_xml_url(double x, double y) const;
    mx::String relation_xml_url(const mx::String& id) const;
    mx::String tile_image_url(double x, double y) const;

    // ---- fetching ------------------------------------------------------------------------
    void download_tile_xml(double x, double y);
    void download_tile_relation_xml(const mx::String& id);
    void download_tile_image(double x, double y);
    void download_tile_xml_HttpHandler(const mx::Array& parameters);

    // ---- update and cells ---------------------------------------------------------------------
    void updateTileMapAll();
    void updateTileMap(double x, double y);
    void drawTileMap(double x, double y);
    // A PNG that ends with its last chunk, a JPEG with its end marker: a picture cut short
    // is not taken.
    static bool is_complete_image(const mx::String& path);
    static mx::Ref<mx::Texture> load_tile_image(const mx::String& path);
    mx::Variant getCellTileTexture_fromMapCoord(mx::Vector2 cell) const;
    mx::Variant getCellTileName_fromMapCoord(mx::Vector2 cell) const;
    static double getDistanceMapQ(mx::Vector2 a, mx::Vector2 b);
    static double getDistanceMap(mx::Vector2 a, mx::Vector2 b);

    // ---- historical places -------------------------------------------------------------------
    void cache_tile_hystoricalLocationCsv_json(const mx::String& out_dir);
    void test();

    // ---- map data to tile JSON (Lib_openstreetmap_osm_json.cpp) --------------------------------
    void cache_tile_json(const mx::String& in_file, const mx::String& out_dir, const mx::Variant& x, double y);
    bool is_valid(const mx::String& path);
    // Stricter than is_valid: the whole file parses and its root is "osm". A reply cut short
    // or an error page is not map data; such a file is deleted.
    bool is_complete_osm(const mx::String& path);
    static mx::Vector2 way_center(const mx::Array& points);
    static void add_item(mx::Array list, mx::Vector2 point, double min_dist);
    // The conversion as text (no file written): the JSON of the tile or relation file.
    mx::String convert_osm_xml(const mx::String& in_file, const mx::String& x, double y);

    // ---- drawing (Lib_openstreetmap_osm_render.cpp) ---------------------------------------------
    void render_tile_json(const mx::String& dir, const mx::Variant& x, double y);

private:
    void _ready();
    void _input(const mx::InputEventRef& event);
    mx::Node* container(const mx::String& name) const { return get_node(name); }
    bool has_marker(const mx::String& m) const;
    void add_marker(const mx::String& m) { renderedRelations.push_back(m); }
    void forget_tile(double x, double y);
    std::set<std::pair<int64_t, int64_t>> handled_;
};
