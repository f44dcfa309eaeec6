// The OpenStreetMap layer: tile maths, file names and addresses, the conversion of map data
// to tile JSON (tag rules, key order, roads, boundaries), the drawing records, the historical
// places table, and the cache-first downloads against the local stand-ins of the map-data
// query service and the raster tile server, with their failures.
#include "src/lib/OpenStreetMap/Lib_openstreetmap_osm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/canvas/Line2D.h"
#include "engine/canvas/Node2D.h"
#include "engine/canvas/Polygon2D.h"
#include "engine/core/Json.h"
#include "engine/io/DirAccess.h"
#include "engine/io/FileAccess.h"
#include "engine/io/Paths.h"
#include "engine/net/HTTPRequest.h"
#include "engine/ui/Label.h"
#include "tests/support/NetQueueTree.h"
#include "tests/support/TestEnv.h"

using mx::Array;
using mx::Color;
using mx::Dictionary;
using mx::String;
using mx::Variant;
using mx::Vector2;

namespace {

// Zoom goes into every tile number and cache name of these tests. File names such as
// osm_tile_16_35042_24352 are written out by hand further down, so a change here must be carried
// into them.
constexpr int Z = 16;
// Held as double because the layer's tile methods also take fractions: tile_file() is tried with
// TX + 0.7. Rows count southwards, and the Rome point 12.4922, 41.8902 used below lies in this
// column but two rows further down, in row 24354.
constexpr double TX = 35042, TY = 24352;  // Rome, near the Colosseum
const char* CONTAINERS[] = {"Roads", "Walls", "Buildings", "Water", "Grass", "Rocks", "Forest", "Sand", "Boundary", "Labels"};

// A layer at zoom 16 on the fixture's tiles, with its containers; not in a tree.
Lib_openstreetmap_osm* make_layer(int q = 2) {
    // The caller owns the layer. The unit tests put it in a unique_ptr, while the network tests
    // hand it to the tree through add_child().
    auto* l = new Lib_openstreetmap_osm();
    l->set_name("Osm");
    l->ZOOM = Z;
    // Drawing divides by this size to turn world units into pixels, so it has to match ZOOM. A
    // test that changes one must set the other as well.
    l->TILE_SIZE_WORLDCOORD = Lib_openstreetmap_osm::tile_size_worldcoord(Z);
    l->tile_x = TX;
    l->tile_y = TY;
    // Number of tiles along one side of the area: 2 makes a pass cover four tiles from (TX, TY) to
    // (TX + 1, TY + 1), and 1 keeps it to the single tile (TX, TY).
    l->cell_quadrant_size = q;
    // The containers are found by name, both here in drawn() and in the road test, so they are
    // made before the layer is used or joins a tree.
    for (const char* c : CONTAINERS) {
        auto* n = new mx::Node2D();
        n->set_name(c);
        l->add_child(n);
    }
    return l;
}

// Takes the result without looking at an error, so a text that fails to parse shows up in the
// checks on the dictionary's content and not here.
Dictionary parse(const String& json) { return mx::JSON::parse(json).result.to_dictionary(); }

// Picks the children of one container that have type T, in child order. Lines and polygons share a
// container such as Water or Boundary, so an index into the result counts only nodes of the asked
// type. A container that is not found gives an empty list.
template <class T>
std::vector<T*> drawn(mx::Node* layer, const char* box) {
    std::vector<T*> out;
    mx::Node* c = layer->get_node(box);
    for (int i = 0; c && i < c->get_child_count(); ++i)
        if (auto* t = dynamic_cast<T*>(c->get_child(i))) out.push_back(t);
    return out;
}

// Compares as text against six lower-case hex digits, so alpha takes no part and small rounding
// differences between colour channels vanish.
bool same(Color a, const char* hex) { return a.to_html(false) == String(hex); }

// ---- tile maths, names and addresses ----------------------------------------------------------

TEST(OsmTileMaths, CoordinatesBoxesPixelsAndSizes) {
    // A bare layer without containers is enough here, because the maths reads only fields. Each
    // group of checks sets the fields it depends on, so their order matters.
    std::unique_ptr<Lib_openstreetmap_osm> l(new Lib_openstreetmap_osm());
    l->ZOOM = 15;
    EXPECT_DOUBLE_EQ(Lib_openstreetmap_osm::tile_size_worldcoord(15), 1221.96875);
    // At zoom 15 the world is 32768 tiles wide, so longitude 0 and latitude 0 fall on the corner
    // at 32768 / 2 = 16384 on both axes.
    Vector2 t = l->lonLatpos_2tile(0, 0);
    EXPECT_NEAR(t.x, 16384, 1e-9);
    EXPECT_NEAR(t.y, 16384, 1e-9);
    Vector2 g = l->tile_2LonLatpos(16384, 16384);
    EXPECT_NEAR(g.x, 0, 1e-12);
    EXPECT_NEAR(g.y, 0, 1e-12);
    // Round trip in Rome, and neighbouring boxes share their edges.
    l->ZOOM = Z;
    // The column follows from the longitude: (12.4922 + 180) / 360 * 65536 is about 35042.14,
    // whose floor is TX. The fraction is kept, which is what lets the way back return the same
    // point to nine decimals.
    Vector2 rome = l->lonLatpos_2tile(12.4922, 41.8902);
    EXPECT_EQ(std::floor(rome.x), 35042);
    Vector2 back = l->tile_2LonLatpos(rome.x, rome.y);
    EXPECT_NEAR(back.x, 12.4922, 1e-9);
    EXPECT_NEAR(back.y, 41.8902, 1e-9);
    // Splits a box into its four numbers as text. The piece after the last comma is added once the
    // loop has ended, so three commas give four parts.
    auto parts = [](const String& s) {
        std::vector<String> v;
        size_t a = 0, b;
        while ((b = s.find(',', a)) != String::npos) v.push_back(s.substr(a, b - a)), a = b + 1;
        v.push_back(s.substr(a));
        return v;
    };
    // The parts come as south, west, north, east. They are compared as text, so neighbours must
    // print a shared edge with identical digits; a rounding difference in the last decimal would
    // fail.
    auto here = parts(l->tile_lat_long_bbox(TX, TY)), north = parts(l->tile_lat_long_bbox(TX, TY - 1));
    auto east = parts(l->tile_lat_long_bbox(TX + 1, TY));
    ASSERT_EQ(here.size(), 4u);
    EXPECT_EQ(here[2], north[0]);  // north of (x, y) = south of (x, y - 1)
    EXPECT_EQ(east[1], here[3]);   // west of (x + 1, y) = east of (x, y)
    EXPECT_EQ(l->tile_lat_long_bbox(TX, TY), "41.898188,12.491455,41.902277,12.496948");
    // The same box with longitude first: west, south, east, north. Mixing up the two orders would
    // still give four valid numbers, hence the exact texts for both.
    EXPECT_EQ(l->tile_long_lat_bbox(TX, TY), "12.491455,41.898188,12.496948,41.902277");

    l->tile_x = TX;
    l->tile_y = TY;
    // A tile is 256 pixels wide, so 255 is still in TX and 256 is the first pixel of the next one.
    // Negative pixels need a floor: -1 belongs to TX - 1, where truncation would give TX. For y,
    // 700 / 256 is about 2.7 and gives TY + 2.
    struct { double x, y, tx, ty; } px[] = {{0, 0, TX, TY}, {255, 0, TX, TY}, {256, 0, TX + 1, TY}, {-1, -1, TX - 1, TY - 1}, {511, 700, TX + 1, TY + 2}};
    for (auto& c : px) EXPECT_EQ(l->pixel2tileRelativeCoord(c.x, c.y), Vector2(c.tx, c.ty)) << c.x << "," << c.y;
    // At rendering zoom 2 a tile covers 512 pixels, so pixel 511, which was in the next tile a
    // moment ago, is now the last one of TX.
    l->zoom_rendering = 2;
    EXPECT_EQ(l->pixel2tileRelativeCoord(511, 0), Vector2(TX, TY));
    // Put back to 1 because the pixel sizes checked below assume 256 pixels for each tile.
    l->zoom_rendering = 1;
    l->cell_quadrant_size = 16;
    l->TILE_SIZE_WORLDCOORD = 1221.96875;
    EXPECT_EQ(l->getSize_2tileRelativeCoord(), Vector2(16, 16));
    EXPECT_EQ(l->getSize_2tileWorldCoord(), Vector2(16 * 1221.96875, 16 * 1221.96875));
    EXPECT_NEAR(l->getSize_2pixel().x, 16 * 256, 1e-9);
    // World units scale by 256 / TILE_SIZE_WORLDCOORD: 10 * 256 / 1221.96875 is about 2.095
    // pixels.
    EXPECT_NEAR(l->tileWorldCoord_2pixel(10, 0).x, 2.095, 1e-3);
    // The differences are 3 and 4, so the squared distance is 9 + 16 = 25, and the plain distance
    // checked next is its root, 5.
    EXPECT_EQ(Lib_openstreetmap_osm::getDistanceMapQ(Vector2(1, 2), Vector2(4, 6)), 25);
    EXPECT_EQ(Lib_openstreetmap_osm::getDistanceMap(Vector2(1, 2), Vector2(4, 6)), 5);
}

// Names and queries are built from text that may come from downloaded data, so an id that is not a
// plain number must yield an empty result here, before it can become a path or part of a query.
TEST(OsmTileMaths, FileNamesAndAddressesTakeOnlyNumbers) {
    std::unique_ptr<Lib_openstreetmap_osm> l(make_layer());
    // This address has no slash at the end, while the tile server's has one: the query path is
    // added with its own slash, the tile path without.
    l->overpassServer = "https://osm.example";
    l->tileMapServer = "https://tiles.example/terrain/";
    l->tileMapServerFileType = ".jpg";
    EXPECT_EQ(l->tile_file("user://", TX, TY, ".xml"), "user://osm_tile_16_35042_24352.xml");
    EXPECT_EQ(l->tile_file("/tmp/d", TX + 0.7, TY, ".json"), "/tmp/d/osm_tile_16_35042_24352.json");
    EXPECT_EQ(l->tile_image_url(TX, TY), "https://tiles.example/terrain/16/35042/24352.jpg");
    EXPECT_EQ(Lib_openstreetmap_osm::relation_file("user://", "41485", ".xml"), "user://osm_relation_41485.xml");
    // Decoded, the query reads (node(box);(way(box);>;);relation(box););out; with the box in
    // latitude-first order. The > step adds the nodes of the ways, also those outside the box. It
    // is not applied to the relations, so a relation arrives without its members.
    EXPECT_EQ(l->tile_xml_url(TX, TY),
              "https://osm.example/api/interpreter?data=%28node%2841.898188%2C12.491455%2C41.902277%2C12.496948%29%3B"
              "%28way%2841.898188%2C12.491455%2C41.902277%2C12.496948%29%3B%3E%3B%29%3Brelation%2841.898188%2C12."
              "491455%2C41.902277%2C12.496948%29%3B%29%3Bout%3B");
    // For a single relation the > step is applied to the relation itself, which brings in its ways
    // and their nodes. That is why a boundary needs this second query after the tile's own.
    EXPECT_EQ(l->relation_xml_url("41485"), "https://osm.example/api/interpreter?data=%28relation%2841485%29%3B%3E%3B%29%3Bout%3B");
    // Each entry breaks the rule in its own way: no digits, path steps, a letter at the end, a
    // sign, a space inside, query syntax, and a number too large for 64 bits.
    for (const char* bad : {"", "1/../../x", "12a", "-5", "4 1", "1;out;", "99999999999999999999999"}) {
        EXPECT_EQ(Lib_openstreetmap_osm::relation_file("user://", bad, ".xml"), "") << bad;
        EXPECT_EQ(l->relation_xml_url(bad), "") << bad;
    }
    // Numbers are written without trailing zeros or a needless decimal point, and a tiny negative
    // value that rounds away becomes 0 and not -0.
    EXPECT_EQ(Lib_openstreetmap_osm::num_text(41.9), "41.9");
    EXPECT_EQ(Lib_openstreetmap_osm::num_text(-0.0000001), "0");
    EXPECT_EQ(Lib_openstreetmap_osm::num_text(35042), "35042");
}

// ---- map data to tile JSON ----------------------------------------------------------------------

// Map data of tile (TX, TY): nodes 1..9 on a grid inside the tile (lon, lat), ways as given.
String tile_xml(const String& ways, const String& head = "<bounds minlat=\"41.8\" minlon=\"12.4\" maxlat=\"41.9\" maxlon=\"12.5\"/>") {
    String s = "<?xml version=\"1.0\"?>\n<osm version=\"0.6\">" + head;
    int id = 1;
    // The outer loop moves south and the inner one east, so nodes 1 to 3 form the northern row, 5
    // is the centre and 9 is in the south-east. The factors 0.004089 and 0.005493 are the tile's
    // height and width in degrees, taken from its box: 41.902277 - 41.898188 and 12.496948 -
    // 12.491455.
    for (double v : {0.2, 0.5, 0.8})
        for (double u : {0.2, 0.5, 0.8})
            s += "<node id=\"" + std::to_string(id++) + "\" lat=\"" + std::to_string(41.902277 - v * 0.004089) +
                 "\" lon=\"" + std::to_string(12.491455 + u * 0.005493) + "\"/>";
    s += "<node id=\"10\" lat=\"41.95\" lon=\"12.40\"/><node id=\"11\" lat=\"41.96\" lon=\"12.41\"/>";  // outside
    return s + ways + "</osm>";
}
// Each character of `nds` is one node reference: digits stand for nodes 1 to 9, a and b for the
// outside nodes 10 and 11. So "12541" is a closed ring and "1254" the same ring left open. Tag
// texts go in unescaped, which the entity test uses to place a reference in a name.
String way(int id, const String& nds, const std::vector<std::pair<String, String>>& tags) {
    String s = "<way id=\"" + std::to_string(id) + "\">";
    for (char c : nds) s += String("<nd ref=\"") + (c == 'a' ? "10" : c == 'b' ? "11" : String(1, c)) + "\"/>";
    for (auto& [k, v] : tags) s += "<tag k=\"" + k + "\" v=\"" + v + "\"/>";
    return s + "</way>";
}

// Result of one conversion, with a search by id across its lists, so a test can ask where a way
// ended up without knowing the list beforehand.
struct Converted {
    Dictionary out;
    // The list and record holding way `id`.
    std::pair<String, Dictionary> find(const String& id) const {
        // The first match wins, in the order of the output's keys. Ids are compared as text, and
        // an id found nowhere gives an empty record.
        for (const auto& [k, v] : out) {
            // The header is a dictionary, not a list of records, and is passed over here.
            if (v.get_type() != Variant::ARRAY) continue;
            for (const Variant& r : v.to_array())
                if (mx::str(r.to_dictionary().get("id", "")) == id) return {mx::str(k), r.to_dictionary()};
        }
        return {"", Dictionary()};
    }
};

// Runs the conversion on a file in a new temporary directory and parses the JSON text it returns.
// `x` is text because the same parameter carries a relation id when `y` is -1; with the defaults
// the data is treated as the tile (TX, TY).
Converted convert(Lib_openstreetmap_osm* l, const String& xml, const String& x = "35042", double y = TY) {
    String file = mx::test::make_temp_dir("osmxml") + "/in.xml";
    mx::test::write_file(file, xml);
    return {parse(l->convert_osm_xml(file, x, y))};
}

TEST(OsmToJson, TagRulesSortWaysIntoTheirLists) {
    std::unique_ptr<Lib_openstreetmap_osm> l(make_layer());
    l->DEBUG_PARSER = false;
    // Each row gives the tags in file order, then the expected list and type. The pairs show the
    // precedence: building=yes gives way to landuse=residential, but building=house holds against
    // it. Among highways, pedestrian counts as an area and primary as a road.
    struct Case {
        std::vector<std::pair<String, String>> tags;
        const char* list;
        const char* type;
    } cases[] = {
        {{{"building", "yes"}}, "buildings", ""},
        {{{"building", "church"}}, "buildings", "church"},
        {{{"building", "yes"}, {"historic", "ruins"}}, "buildings", "ruins"},
        {{{"building", "yes"}, {"landuse", "residential"}}, "grasslands", "residential"},
        {{{"building", "house"}, {"landuse", "residential"}}, "buildings", "house"},
        {{{"landuse", "forest"}}, "forest", "forest"},
        {{{"landuse", "basin"}}, "water", "basin"},
        {{{"landuse", "quarry"}}, "rocks", "quarry"},
        {{{"natural", "grassland"}}, "grasslands", "grassland"},
        {{{"leisure", "park"}}, "grasslands", "park"},
        {{{"amenity", "grave_yard"}}, "grasslands", "grave_yard"},
        {{{"natural", "water"}}, "water", "water"},
        {{{"waterway", "canal"}}, "water", "canal"},
        {{{"natural", "beach"}}, "sand", "beach"},
        {{{"highway", "pedestrian"}}, "grasslands", "pedestrian"},
        {{{"highway", "primary"}}, "roads", "primary"},
        {{{"barrier", "fence"}}, "walls", "fence"},
        {{{"historic", "citywalls"}}, "walls", "citywalls"},
        {{{"natural", "coastline"}}, "boundaries", "coastline"},
        {{{"boundary", "national_park"}}, "boundaries", "national_park"},
        {{{"place", "islet"}}, "boundaries", "islet"},
        {{{"natural", "forest"}, {"natural", "sand"}}, "sand", "sand"},  // a later class wins
        {{{"name", "Nothing"}}, "", ""},
    };
    String ways;
    int id = 100;
    // The ways get the ids 100, 101 and so on in table order, and the counter restarts below so
    // that the checking loop pairs each row with its way. All use the same four inner nodes, so
    // the tags alone decide the list.
    for (auto& c : cases) ways += way(id++, "1254", c.tags);
    Converted r = convert(l.get(), tile_xml(ways));
    id = 100;
    for (auto& c : cases) {
        auto [list, rec] = r.find(std::to_string(id++));
        EXPECT_EQ(list, c.list) << c.tags[0].first << "=" << c.tags[0].second;
        // A row without a list expects the way to be dropped; find() then returns an empty record,
        // which has no type to compare.
        if (*c.list) {
            EXPECT_EQ(mx::str(rec["type"]), c.type) << c.tags[0].first << "=" << c.tags[0].second;
        }
    }
}

// Comparing the key arrays checks order as well as presence, so adding or moving a key in the
// converter's records has to be matched here.
TEST(OsmToJson, KeyOrderPointsRoadsAndTheClosingPoint) {
    std::unique_ptr<Lib_openstreetmap_osm> l(make_layer());
    l->DEBUG_PARSER = false;
    // Ways have ids of their own: the index is shared by nodes, ways and relations.
    String ways = way(101, "12541", {{"building", "yes"}, {"name", "Casa"}, {"historic", "palace"}, {"start_date", "1600"}}) +
                  way(102, "12541", {{"barrier", "wall"}}) + way(103, "ab", {{"highway", "primary"}}) +
                  way(104, "a5", {{"highway", "secondary"}, {"lanes", "3"}}) + way(105, "12541", {{"leisure", "park"}}) +
                  "<node id=\"20\" lat=\"41.9\" lon=\"12.495\"><tag k=\"amenity\" v=\"fountain\"/></node>";
    Converted r = convert(l.get(), tile_xml(ways));
    // The whole key sequence is compared, so a list must be present even when nothing was sorted
    // into it, as with rocks, forest and sand here.
    Array keys = r.out.keys();
    Array want{"header", "buildings", "grasslands", "water", "walls", "roads", "rocks", "forest", "sand", "boundaries"};
    EXPECT_EQ(keys, want);
    Dictionary h = r.out["header"].to_dictionary();
    EXPECT_EQ(h.keys(), (Array{"version", "filename", "minlat", "minlon", "maxlat", "maxlon", "x", "y"}));
    EXPECT_EQ(mx::str(h["version"]), "0.6");
    EXPECT_EQ(mx::str(h["minlat"]), "41.8");
    EXPECT_EQ(h["x"].to_int(), 35042);

    auto [bl, b] = r.find("101");
    // Buildings have an order of their own: the polygon comes before the name, and start_date
    // appears as "date". The other records put the name right after the id.
    EXPECT_EQ(b.keys(), (Array{"id", "osmType", "type", "polygon", "name", "historic", "date"}));
    EXPECT_EQ(mx::str(b["type"]), "palace");
    EXPECT_EQ(b["polygon"].to_array().size(), 4);  // the repeated first point dropped
    auto [wl, w] = r.find("102");
    EXPECT_EQ(w.keys(), (Array{"id", "name", "osmType", "type", "nodes"}));
    EXPECT_EQ(w["nodes"].to_array().size(), 5);  // walls keep it
    EXPECT_EQ(r.find("103").first, "");             // a road wholly outside the tile
    auto [rl, road] = r.find("104");
    EXPECT_EQ(road.keys(), (Array{"id", "name", "osmType", "type", "nodes", "lanes"}));
    // The lanes tag is text in the XML and must read back as the number 3.
    EXPECT_EQ(road["lanes"].to_int(), 3);
    EXPECT_EQ(road["nodes"].to_array().size(), 2);  // one point inside is enough
    auto [al, area] = r.find("105");
    EXPECT_EQ(area.keys(), (Array{"id", "name", "osmType", "type", "polygon"}));
    EXPECT_EQ(r.find("20").first, "");  // nodes never reach the output
    // Points are world units of the tile: node 1 lies a fifth into it on both axes.
    Array p0 = b["polygon"].to_array()[0].to_array();
    // Points count from the tile's north-west corner with y growing southwards. Node 1 was placed
    // 0.2 of the height below the north edge, so both coordinates are near 0.2 * T. The tolerance
    // covers the six decimals that the degrees were written with.
    double T = l->TILE_SIZE_WORLDCOORD;
    EXPECT_NEAR(p0[0].to_real(), 0.2 * T, 0.5);
    EXPECT_NEAR(p0[1].to_real(), 0.2 * T, 2);

    // No such file, or an error page: the header's initial values and empty lists.
    Converted none = convert(l.get(), "<html><body>runtime error</body></html>");
    EXPECT_EQ(mx::str(none.out["header"].to_dictionary()["version"]), "0");
    // Starts at 1 because want[0] is the header. Readers of the JSON can thus rely on every list
    // being there even when the input was no map data.
    for (int i = 1; i < want.size(); ++i) EXPECT_TRUE(none.out[want[i]].to_array().empty());
}

// The way itself is well formed and would be listed as a building; the entity declaration alone
// has to make the whole document count as no map data.
TEST(OsmToJson, MapDataDeclaringEntitiesIsRefusedWithOneLine) {
    std::unique_ptr<Lib_openstreetmap_osm> l(make_layer());
    l->DEBUG_PARSER = false;
    String xml = tile_xml(way(101, "12541", {{"building", "yes"}, {"name", "&ent;"}}));
    // The declaration goes between the XML header and the root element, the place where a document
    // type is allowed. The entity is used in the name of way 101, so expanding it would put
    // "Planted" into the output.
    xml.insert(xml.find("<osm"), "<!DOCTYPE osm [<!ENTITY ent \"Planted\">]>\n");
    Converted r = convert(l.get(), xml);
    EXPECT_EQ(r.find("101").first, "");
    // Searches the printed form of the whole result, so the text would be noticed in any list or
    // field and not only under the way's own id.
    EXPECT_EQ(mx::JSON::print(r.out).find("Planted"), String::npos);
    // A separate file, because is_complete_osm() deletes what it refuses; the last check depends
    // on that. A refused file left in the cache would be taken for a finished download on the next
    // pass.
    String file = mx::test::make_temp_dir("osmxml") + "/dtd.xml";
    mx::test::write_file(file, xml);
    // Capturing surrounds just this one call, so the comparison proves that exactly one line is
    // printed for the refusal.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(l->is_complete_osm(file));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Incorrect OSM file " + file + "\n");
    EXPECT_FALSE(mx::FileAccess::file_exists(file));
}

// The expected text is compared as a whole, so number format, key order and record order all
// count.
TEST(OsmToJson, RelationsTheirMembersAndTheRelationFileExactly) {
    std::unique_ptr<Lib_openstreetmap_osm> l(make_layer());
    l->DEBUG_PARSER = false;
    // Relation mode: points stay in degrees; outer ways first, then the relation.
    String xml =
        "<osm version=\"0.6\"><node id=\"1\" lat=\"41\" lon=\"12\"/><node id=\"2\" lat=\"42\" lon=\"12\"/>"
        "<node id=\"3\" lat=\"42\" lon=\"13\"/>"
        "<way id=\"7\"><nd ref=\"1\"/><nd ref=\"2\"/><tag k=\"admin_level\" v=\"6\"/></way>"
        "<way id=\"8\"><nd ref=\"2\"/><nd ref=\"3\"/></way>"
        "<way id=\"9\"><nd ref=\"1\"/><nd ref=\"3\"/><nd ref=\"2\"/><tag k=\"natural\" v=\"water\"/></way>"
        "<relation id=\"55\"><member type=\"way\" ref=\"8\" role=\"outer\"/><member type=\"way\" ref=\"9\" role=\"inner\"/>"
        "<member type=\"way\" ref=\"7\" role=\"outer\"/><tag k=\"name\" v=\"Provincia\"/><tag k=\"boundary\" v=\"administrative\"/>"
        "<tag k=\"admin_level\" v=\"6\"/></relation>"
        "<relation id=\"56\"><tag k=\"place\" v=\"peninsula\"/><tag k=\"type\" v=\"multipolygon\"/></relation>"
        "<relation id=\"57\"><tag k=\"type\" v=\"multipolygon\"/><tag k=\"place\" v=\"peninsula\"/></relation></osm>";
    String file = mx::test::make_temp_dir("osmrel") + "/in.xml";
    mx::test::write_file(file, xml);
    // A y of -1 selects relation mode, with the id in place of x. Ways 8 and 7 follow the member
    // order of relation 55, not the file order, and an absent admin_level becomes 0. Way 9 is an
    // inner member, so it is not in the relation's nodes, yet its own tag still puts it under
    // water. Relations 56 and 57 carry the same two tags in opposite order, and only 57, whose
    // place tag comes last, is listed.
    EXPECT_EQ(l->convert_osm_xml(file, "55", -1),
              "{\"header\":{\"version\":\"0.6\",\"filename\":\"" + file +
                  "\",\"minlat\":0,\"minlon\":0,\"maxlat\":0,\"maxlon\":0,\"x\":0,\"y\":0},\"buildings\":[],"
                  "\"grasslands\":[],\"water\":[{\"id\":\"9\",\"name\":\"\",\"osmType\":\"way\",\"type\":\"water\","
                  "\"polygon\":[[12,41],[13,42],[12,42]]}],\"walls\":[],\"roads\":[],\"rocks\":[],\"forest\":[],\"sand\":[],"
                  "\"boundaries\":[{\"id\":\"8\",\"name\":\"\",\"osmType\":\"way\",\"type\":\"polygon\",\"admin_level\":0,"
                  "\"nodes\":[[12,42],[13,42]]},{\"id\":\"7\",\"name\":\"\",\"osmType\":\"way\",\"type\":\"polygon\","
                  "\"admin_level\":6,\"nodes\":[[12,41],[12,42]]},{\"id\":\"55\",\"name\":\"Provincia\",\"osmType\":"
                  "\"relation\",\"type\":\"administrative\",\"admin_level\":6,\"nodes\":[\"8\",\"7\"]},{\"id\":\"57\","
                  "\"name\":\"\",\"osmType\":\"relation\",\"type\":\"multipolygon\",\"admin_level\":0,\"nodes\":[]}]}");
}

// ---- a tree with the network queue, the stand-ins and a fresh user directory --------------------

mx::test::TestWebServer* server = nullptr;

// Runs the layer against one local web server shared by the suite, while each test gets its own
// user directory and network queue. A test sets the server addresses, adds a layer to the tree,
// waits for idle() and then looks at files, drawn nodes and recorded requests.
class OsmNetTest : public testing::Test, protected mx::test::NetQueueTree {
protected:
    static void SetUpTestSuite() {
        server = new mx::test::TestWebServer();
        ASSERT_TRUE(server->start());
        // The requests go over https, so the local server's certificate authority must be
        // registered before the first one. The setting is global, which is why the suite's
        // teardown clears it again.
        mx::HTTPRequest::set_default_ca_file(server->ca_file);
    }
    static void TearDownTestSuite() {
        mx::HTTPRequest::set_default_ca_file("");
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so a server that did not
        // start gives this one clear failure and not a row of misleading ones.
        ASSERT_TRUE(server && server->running());
        server->clear_requests();
        base_ = mx::test::make_temp_dir("osmnet");
        // The user directory lies two levels down, so a name that climbs out of it still lands
        // inside base_, where the test can see it: osm_relation_1/../../x would end up in base_/a.
        std::filesystem::create_directories(base_ + "/a/b");
        mx::Paths::set_user_dir(base_ + "/a/b");
        add_network_queue();
        // Shortened so that the replies that stall in the failure test end after about a second of
        // silence.
        net->stall_timeout_sec = 1;
    }
    // A layer on the stand-ins in `mode`, added to the tree (so its first pass runs).
    Lib_openstreetmap_osm* layer(const String& osm_mode = "ok", const String& tile_mode = "ok") {
        // The addresses are set before add_child(), because joining the tree already starts a
        // pass. From then on the tree owns the layer, and the returned pointer is only for looking
        // at it.
        auto* l = make_layer();
        l->overpassServer = server->https("/osm/" + osm_mode);
        l->tileMapServer = server->https("/tiles/" + tile_mode + "/");
        tree.get_root()->add_child(l);
        return l;
    }
    bool user_file(const String& name) const { return mx::FileAccess::file_exists("user://" + name); }
    std::vector<Dictionary> requests_to(const String& prefix) const {
        std::vector<Dictionary> out;
        // Comparing rfind() from position 0 with 0 is a starts-with test, so a prefix matches at
        // the beginning of the path only.
        for (auto& r : server->requests())
            if (mx::str(r["path"]).rfind(prefix, 0) == 0) out.push_back(r);
        return out;
    }
    mx::test::PathsGuard paths_;
    std::string base_;
};

TEST_F(OsmNetTest, CacheFirstASecondPassMakesNoRequest) {
    Lib_openstreetmap_osm* l = layer();
    ASSERT_TRUE(idle());
    // Four tiles: an image and the map data of each, and the province boundary that every
    // tile names without its members, fetched once.
    EXPECT_EQ(requests_to("/tiles/").size(), 4u);
    EXPECT_EQ(requests_to("/osm/").size(), 5u);
    // Each tile must leave its image, its map data and the converted JSON in the cache; the later
    // passes without requests depend on all three.
    for (double x : {TX, TX + 1})
        for (double y : {TY, TY + 1})
            for (const char* ext : {".png", ".xml", ".json"})
                EXPECT_TRUE(user_file(l->tile_file("", x, y, ext))) << x << "," << y << ext;
    EXPECT_TRUE(user_file("osm_relation_41485.xml"));
    EXPECT_TRUE(user_file("osm_relation_41485.json"));
    auto q = requests_to("/osm/")[0];
    EXPECT_EQ(mx::str(q["path"]), "/osm/ok/api/interpreter");
    // The first map request is a tile query, which begins with a node clause. The relation can be
    // asked for only after a tile naming it has arrived.
    EXPECT_EQ(mx::str(q["query"]).rfind("data=%28node%28", 0), 0u) << mx::str(q["query"]);
    // The images are the tile cells, the map data is drawn.
    EXPECT_NE(l->get_cell(0, 0), -1);
    // Cells are counted from the layer's own first tile, so with two tiles a side they run from 0
    // to 1, and -1 marks a cell without an image.
    EXPECT_NE(l->get_cell(1, 1), -1);
    EXPECT_TRUE(l->getCellTileTexture_fromMapCoord(Vector2(1, 0)).is_object());
    EXPECT_TRUE(l->getCellTileTexture_fromMapCoord(Vector2(5, 5)).is_nil());
    EXPECT_GE(drawn<mx::Polygon2D>(l, "Buildings").size(), 3u);
    EXPECT_FALSE(drawn<mx::Polygon2D>(l, "Forest").empty());
    EXPECT_FALSE(drawn<mx::Line2D>(l, "Roads").empty());
    // The province outline, merged from its four ways: a square one tile beyond the area.
    bool outline = false;
    // The background squares in the same container have four points, so the count of nine singles
    // out the merged outline. Its first corner is at (-256, -256), one tile north-west of the
    // area, within a pixel.
    for (auto* p : drawn<mx::Polygon2D>(l, "Boundary"))
        if (p->get_polygon().size() == 9 && std::abs(p->get_polygon()[0].x + 256) < 1 && std::abs(p->get_polygon()[0].y + 256) < 1)
            outline = true;
    EXPECT_TRUE(outline);
    EXPECT_EQ(l->updatedTilesList.size(), 4);

    // Another pass and a new layer over the same caches ask for nothing.
    server->clear_requests();
    // Called by hand on the existing layer, while the new layer below runs its own first pass when
    // it joins the tree. Both must be served from files, since the request log was emptied just
    // before.
    l->updateTileMapAll();
    Lib_openstreetmap_osm* again = layer();
    ASSERT_TRUE(idle());
    EXPECT_TRUE(server->requests().empty());
    EXPECT_NE(again->get_cell(1, 1), -1);
    EXPECT_FALSE(drawn<mx::Polygon2D>(again, "Buildings").empty());

    // With only the XML cached, the XML is converted without a request and stays.
    String json = "user://" + l->tile_file("", TX, TY, ".json");
    // Removes only the converted file of one tile, so the third layer has to rebuild it from the
    // cached XML.
    ASSERT_EQ(mx::DirAccess::remove(json), mx::OK);
    Lib_openstreetmap_osm* third = layer();
    ASSERT_TRUE(idle());
    EXPECT_TRUE(server->requests().empty());
    EXPECT_TRUE(mx::FileAccess::file_exists(json));
    EXPECT_TRUE(user_file(l->tile_file("", TX, TY, ".xml")));
    (void)third;
}

TEST_F(OsmNetTest, RepliesThatAreNotMapDataAreDroppedAndAskedAgain) {
    // Each row names a reply mode of the local server for map data and images. A port other than 0
    // merely selects a refused connection; the number comes from closed_port().
    struct Case {
        const char* osm;
        const char* tiles;
        int port;  // 0: the stand-in; else a refused port
    } cases[] = {{"error", "error", 0}, {"status", "status", 0}, {"cut", "cut", 0}, {"stall", "stall", 0}, {"ok", "ok", -1}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.osm);
        // Every case needs an empty cache: the case before ended with a successful download, and
        // those files would keep this one from asking at all.
        mx::Paths::set_user_dir(mx::test::make_temp_dir("osmfail"));
        server->clear_requests();
        auto* l = make_layer(1);
        l->overpassServer = server->https(String("/osm/") + c.osm);
        l->tileMapServer = server->https(String("/tiles/") + c.tiles + "/");
        if (c.port) {
            String refused = "https://127.0.0.1:" + std::to_string(mx::test::closed_port());
            l->overpassServer = refused;
            l->tileMapServer = refused + "/tiles/";
        }
        tree.get_root()->add_child(l);
        ASSERT_TRUE(idle());
        // Nothing may stay on disk after a failure, not even a part of the reply, because a file
        // that exists counts as cached and would stop the tile from being requested again.
        for (const char* ext : {".xml", ".json", ".png"}) EXPECT_FALSE(user_file(l->tile_file("", TX, TY, ext))) << ext;
        // A failed tile must not be listed as updated either.
        EXPECT_TRUE(l->updatedTilesList.empty());
        EXPECT_EQ(l->get_cell(0, 0), -1);
        // The next pass asks again; with the service mended the tile arrives.
        l->overpassServer = server->https("/osm/ok");
        l->tileMapServer = server->https("/tiles/ok/");
        // The same layer runs the second pass, so this also shows that it keeps no memory of the
        // failure that would block a retry.
        l->updateTileMapAll();
        ASSERT_TRUE(idle());
        EXPECT_TRUE(user_file(l->tile_file("", TX, TY, ".json")));
        EXPECT_NE(l->get_cell(0, 0), -1);
        // queue_free() only marks the layer; stepping a frame lets it go before the next case
        // changes the user directory.
        l->queue_free();
        tree.step_frames(1);
    }
}

// An id read from map data is plain text until it is checked, and this test follows one with path
// steps through conversion, drawing and download.
TEST_F(OsmNetTest, DownloadedIdsThatAreNotNumbersNeverReachFilesOrQueries) {
    // Map data naming a province relation by a planted id, and a cached relation file.
    String bad = "1/../../x";
    String xml = tile_xml("<relation id=\"" + bad + "\"><member type=\"way\" ref=\"404\" role=\"outer\"/>"
                          "<tag k=\"boundary\" v=\"administrative\"/><tag k=\"admin_level\" v=\"6\"/></relation>");
    // With the XML already cached, the tile is converted without a request, so a map request seen
    // later could only come from the relation.
    mx::test::write_file(base_ + "/a/b/osm_tile_16_35042_24352.xml", xml);
    mx::test::write_file(base_ + "/a/b/osm_tile_16_35042_24352.png", "not a picture");
    mx::test::write_file(base_ + "/x.json", "{\"boundaries\":[]}");
    auto* l = make_layer(1);
    l->tileDrawFromServer = false;
    // The service would answer normally, so the empty request log below is due to the refused id
    // and not to a failed connection.
    l->overpassServer = server->https("/osm/ok");
    tree.get_root()->add_child(l);
    ASSERT_TRUE(idle());
    // The three entry points that take a relation id are also called directly, with -1 as y for
    // relation mode, so that each has to refuse the id without relying on an earlier check.
    l->cache_tile_json(base_ + "/a/b/osm_tile_16_35042_24352.xml", "user://", bad, -1);
    l->render_tile_json("user://", bad, -1);
    l->download_tile_relation_xml(bad);
    ASSERT_TRUE(idle());
    EXPECT_TRUE(requests_to("/osm/").empty());
    // Nothing new outside the user directory, and the planted file is untouched.
    std::vector<std::string> outside;
    for (auto& e : std::filesystem::recursive_directory_iterator(base_))
        if (e.path().string().rfind(base_ + "/a/b", 0) != 0 && e.is_regular_file()) outside.push_back(e.path().string());
    // The scan covers all of base_ except the user directory, and the exact list allows only the
    // file planted above. Its content is then compared too, since an overwrite would leave the
    // list unchanged.
    EXPECT_EQ(outside, std::vector<std::string>{base_ + "/x.json"});
    EXPECT_EQ(mx::test::read_file(base_ + "/x.json"), "{\"boundaries\":[]}");
    // The tile itself converted: the relation is listed, its id as text, nothing fetched.
    Dictionary tile = parse(mx::test::read_file(base_ + "/a/b/osm_tile_16_35042_24352.json"));
    // The id is refused only where it would form a file name or a query. As data it stays in the
    // JSON unchanged.
    EXPECT_EQ(mx::str(tile["boundaries"].to_array()[0].to_dictionary()["id"]), bad);
}

// ---- drawing --------------------------------------------------------------------------------------

class OsmRenderTest : public testing::Test {
protected:
    // The layer never joins a tree here, so no pass runs by itself and only the explicit calls
    // draw. Nodes stay in their containers between calls, and a test that draws twice sees both
    // results.
    void SetUp() override {
        mx::Paths::set_user_dir(mx::test::make_temp_dir("osmrender"));
        l.reset(make_layer(2));
        l->DEBUG_PARSER = false;
    }
    void write(const String& name, const String& json) { mx::test::write_file(mx::Paths::globalize("user://" + name), json); }
    // Stores the JSON under the cache name of tile (TX, TY) and draws that tile, so the tests
    // choose the drawing input without any conversion.
    void render_tile(const String& json) {
        write("osm_tile_16_35042_24352.json", json);
        l->render_tile_json("user://", TX, TY);
    }
    mx::test::PathsGuard paths_;
    std::unique_ptr<Lib_openstreetmap_osm> l;
};

TEST_F(OsmRenderTest, ColoursWidthsContainersAndTheBackground) {
    render_tile(
        "{\"header\":{},\"buildings\":[{\"id\":\"1\",\"osmType\":\"way\",\"type\":\"church\",\"polygon\":[[0,0],[100,0],[100,100]],\"name\":\"San Pietro\"},"
        "{\"id\":\"2\",\"osmType\":\"way\",\"type\":\"\",\"polygon\":[]}],"
        "\"walls\":[{\"id\":\"3\",\"nodes\":[[0,0],[10,10]]}],\"roads\":[{\"id\":\"4\",\"type\":\"primary\",\"nodes\":[[0,0],[611,0]]}],"
        "\"grasslands\":[{\"polygon\":[[0,0],[5,0],[5,5]]}],\"rocks\":[{\"polygon\":[[0,0],[5,0],[5,5]]}],"
        "\"forest\":[{\"polygon\":[[0,0],[5,0],[5,5]]}],\"sand\":[{\"polygon\":[[0,0],[5,0],[5,5]]}],"
        "\"water\":[{\"polygon\":[[0,0],[50,0],[50,50],[0,0]]},{\"type\":\"river\",\"polygon\":[[0,0],[50,0],[50,50]]},"
        "{\"type\":\"pond\",\"polygon\":[[0,0],[50,0],[50,50]]},{\"type\":\"pond\",\"polygon\":[[0,0],[50,0]]}],"
        "\"boundaries\":[{\"osmType\":\"way\",\"nodes\":[[0,0],[10,0],[20,0]]},{\"osmType\":\"way\",\"nodes\":[[0,0],[10,0],[10,10],[0,0]]},"
        "{\"osmType\":\"way\",\"nodes\":[[0,0],[10,0],[20,5]]},{\"osmType\":\"way\",\"nodes\":[[0,0],[10,0]]}]}");
    // Pixels for one world unit. Positions and the widths of walls, roads and watercourses are
    // given in world units, so the expected values are all multiplied by it.
    double k = 256.0 / l->TILE_SIZE_WORLDCOORD;
    auto b = drawn<mx::Polygon2D>(l.get(), "Buildings");
    // The second building has no points but still gets its polygon node and a label, so the two
    // lists stay in step.
    ASSERT_EQ(b.size(), 2u);
    EXPECT_TRUE(same(b[0]->get_color(), "d8c294"));
    EXPECT_NEAR(b[0]->get_polygon()[1].x, 100 * k, 1e-9);
    auto labels = drawn<mx::Label>(l.get(), "Labels");
    ASSERT_EQ(labels.size(), 2u);
    // A label reads id, colon, name, then the type in brackets. Parts that are absent leave
    // nothing behind, as the second label shows.
    EXPECT_EQ(labels[0]->get_text(), "1:San Pietro (church)");
    EXPECT_EQ(labels[1]->get_text(), "2:");
    // The label sits at the mean of the corners: (0 + 100 + 100) / 3 world units, turned into
    // pixels.
    EXPECT_NEAR(labels[0]->get_position().x, 200 * k / 3, 1e-6);
    auto walls = drawn<mx::Line2D>(l.get(), "Walls");
    ASSERT_EQ(walls.size(), 1u);
    EXPECT_TRUE(same(walls[0]->get_default_color(), "e6e6e5"));
    EXPECT_NEAR(walls[0]->get_width(), 3 * k, 1e-9);
    auto roads = drawn<mx::Line2D>(l.get(), "Roads");
    ASSERT_EQ(roads.size(), 1u);
    EXPECT_TRUE(same(roads[0]->get_default_color(), "bfbfbb"));
    EXPECT_NEAR(roads[0]->get_width(), 5 * k, 1e-9);
    struct { const char* box; const char* colour; } areas[] = {{"Grass", "c6d8b2"}, {"Rocks", "6d4227"}, {"Forest", "585d40"}, {"Sand", "ffcc00"}};
    for (auto& a : areas) {
        auto p = drawn<mx::Polygon2D>(l.get(), a.box);
        ASSERT_EQ(p.size(), 1u) << a.box;
        EXPECT_TRUE(same(p[0]->get_color(), a.colour)) << a.box;
    }
    // Water: a closed list is filled, and so is an area that the converter left open (three
    // or more points of a kind that is no watercourse); a river or a shorter list is a line
    // 10 units wide.
    ASSERT_EQ(drawn<mx::Polygon2D>(l.get(), "Water").size(), 2u);
    // Of the four water records the first and third become polygons: the first repeats its
    // starting point, the third is an open pond with three points. The river and the two-point
    // pond are the lines.
    EXPECT_TRUE(same(drawn<mx::Polygon2D>(l.get(), "Water")[0]->get_color(), "99b3cc"));
    ASSERT_EQ(drawn<mx::Line2D>(l.get(), "Water").size(), 2u);
    EXPECT_NEAR(drawn<mx::Line2D>(l.get(), "Water")[0]->get_width(), 10 * k, 1e-9);
    // Boundary ways: a line, a polygon (taking the white turn), a line; a short way is skipped.
    auto lines = drawn<mx::Line2D>(l.get(), "Boundary");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(same(lines[0]->get_default_color(), "ff9900"));
    EXPECT_TRUE(same(lines[1]->get_default_color(), "ff9900"));  // the polygon between took the white turn
    // Boundary lines are one pixel wide at any scale, so k takes no part here.
    EXPECT_EQ(lines[0]->get_width(), 1);
    auto polys = drawn<mx::Polygon2D>(l.get(), "Boundary");
    ASSERT_EQ(polys.size(), 2u);  // the closed way, then the background square
    EXPECT_TRUE(same(polys[1]->get_color(), "fff5cc"));
    // The square covers exactly one tile, with its corner at the origin because (TX, TY) is the
    // layer's first tile.
    EXPECT_EQ(polys[1]->get_polygon(), (std::vector<Vector2>{{0, 0}, {256, 0}, {256, 256}, {0, 256}}));
    // Drawing again in the same pass adds no second background square; a new pass does.
    l->render_tile_json("user://", TX, TY);
    // The second call draws the closed way again, which makes 2 + 1 = 3; a repeated background
    // square would have made 4.
    EXPECT_EQ(drawn<mx::Polygon2D>(l.get(), "Boundary").size(), 3u);
    // Emptying this list is how the test begins a new pass; what it holds keeps the background
    // square from being drawn twice.
    l->renderedRelations.clear();
    l->render_tile_json("user://", TX + 1, TY + 1);  // no file: only its square, one tile on
    auto all = drawn<mx::Polygon2D>(l.get(), "Boundary");
    EXPECT_EQ(all.back()->get_polygon()[0], Vector2(256, 256));
}

TEST_F(OsmRenderTest, RoadSwitches) {
    // One road for each of the four separate switches, so the number of lines drawn equals the
    // number of those switches that are on. The "all" switch overrides them and draws the four
    // even when the others are off.
    String json = "{\"roads\":[{\"type\":\"primary\",\"nodes\":[[0,0],[1,1]]},{\"type\":\"secondary\",\"nodes\":[[0,0],[1,1]]},"
                  "{\"type\":\"tertiary\",\"nodes\":[[0,0],[1,1]]},{\"type\":\"residential\",\"nodes\":[[0,0],[1,1]]}]}";
    write("osm_tile_16_35042_24352.json", json);
    struct { bool all, lv1, lv2, lv3, others; int drawn; } cases[] = {
        {true, false, false, false, false, 4}, {false, true, false, false, false, 1}, {false, false, false, false, true, 1},
        {false, true, true, true, false, 3}, {false, false, false, false, false, 0}};
    for (auto& c : cases) {
        // Goes from the last child to the first, so removing one does not shift those still to
        // come. A removed child belongs to the caller and is deleted here; lines left over from
        // the case before would add to the count.
        for (int i = l->get_node("Roads")->get_child_count() - 1; i >= 0; --i) {
            mx::Node* n = l->get_node("Roads")->get_child(i);
            l->get_node("Roads")->remove_child(n);
            delete n;
        }
        l->tileRender_Road_All = c.all;
        l->tileRender_Road_Lv1 = c.lv1;
        l->tileRender_Road_Lv2 = c.lv2;
        l->tileRender_Road_Lv3 = c.lv3;
        l->tileRender_Road_Others = c.others;
        l->render_tile_json("user://", TX, TY);
        EXPECT_EQ(int(drawn<mx::Line2D>(l.get(), "Roads").size()), c.drawn) << c.all << c.lv1 << c.others;
    }
}

// Covers the path where the tile only names the province and the outline comes from the relation's
// own file, whose points are in degrees.
TEST_F(OsmRenderTest, ProvinceRelationsAreConvertedDrawnAndMergedOnDemand) {
    // A tile naming a province relation without its ways: no background square of its own.
    String tile = "{\"boundaries\":[{\"id\":\"77\",\"osmType\":\"relation\",\"admin_level\":6,\"nodes\":[]}]}";
    double T = l->TILE_SIZE_WORLDCOORD;
    // Turns a position in world units, counted from the corner of tile (TX, TY), into a [lon,lat]
    // pair as text. Fifteen decimals are needed because the points lie within a thousandth of a
    // unit of the limits being tested.
    auto deg = [&](double wx, double wy) {
        Vector2 g = l->tile_2LonLatpos(TX + wx / T, TY + wy / T);
        char buf[80];
        std::snprintf(buf, sizeof buf, "[%.15f,%.15f]", g.x, g.y);
        return String(buf);
    };
    // Way 1 runs east above the area (side 2 T, outside it): a step of 999 units is dropped,
    // one just over 1000 kept. Way 2 is taken in reverse (its end is nearer), its steps just
    // under 5000 kept; way 3's single point, 5001 units on, is dropped.
    String rel = "{\"boundaries\":[{\"id\":\"1\",\"osmType\":\"way\",\"nodes\":[" + deg(-1000, -1000) + "," + deg(-1, -1000) + "," +
                 deg(0.001, -1000) + "," + deg(3999, -1000) + "]},{\"id\":\"2\",\"osmType\":\"way\",\"nodes\":[" +
                 deg(-1000, 3999.999) + "," + deg(3999, 3999.999) + "]},{\"id\":\"3\",\"osmType\":\"way\",\"nodes\":[" +
                 deg(-1000, 9001) + "]},{\"id\":\"77\",\"name\":\"P\",\"osmType\":\"relation\",\"admin_level\":6,"
                 "\"nodes\":[\"1\",\"2\",\"3\"]}]}";
    // Stored before drawing, so the relation is found in the cache when the tile names it.
    write("osm_relation_77.json", rel);
    render_tile(tile);
    EXPECT_TRUE(drawn<mx::Polygon2D>(l.get(), "Boundary").size() == 1u);  // only the outline
    auto out = drawn<mx::Polygon2D>(l.get(), "Boundary")[0]->get_polygon();
    // Steps are measured from the last point kept: -1 is 999 units from -1000 and is dropped, then
    // 0.001 is 1000.001 from -1000 and stays. Way 2 begins with its eastern end, 4999.999 units
    // from the last corner. The starting point is repeated at the end to close the ring.
    std::vector<Vector2> want_world{{-1000, -1000}, {0.001, -1000}, {3999, -1000}, {3999, 3999.999}, {-1000, 3999.999}, {-1000, -1000}};
    ASSERT_EQ(out.size(), want_world.size());
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_NEAR(out[i].x, want_world[i].x * 256 / T, 1e-3) << i;
        EXPECT_NEAR(out[i].y, want_world[i].y * 256 / T, 1e-3) << i;
    }
    // Drawn once per pass, however many tiles name it.
    write("osm_tile_16_35043_24352.json", tile);
    // A second tile naming the same relation adds neither another outline nor a background square,
    // so the count stays at 1.
    l->render_tile_json("user://", TX + 1, TY);
    EXPECT_EQ(drawn<mx::Polygon2D>(l.get(), "Boundary").size(), 1u);
}

// ---- historical places -------------------------------------------------------------------------------

TEST(OsmPlaces, TableToPerTilePlaceFiles) {
    std::string dir = mx::test::make_temp_dir("places");
    // The columns are name, latitude, longitude, latest year, earliest year and type. A decimal
    // comma is accepted as well as a point. The row with only five fields and the blank line are
    // skipped.
    mx::test::write_file(dir + "/AncientLocations.csv.txt",
                         "Roma;41,8902;12,4922;476;-753;city\nOstia;41.7558;12.2918;400;-620;port\nShort;41;12;1;2\n\n"
                         "Roma;41.8903;12.4923;500;-700;capital\n");
    std::unique_ptr<Lib_openstreetmap_osm> l(make_layer());
    l->cache_tile_hystoricalLocationCsv_json(String(dir));
    Dictionary all = parse(mx::test::read_file(dir + "/AncientLocations.json"));
    // The keys are zoom, column and row, in the order in which the tiles first occur in the table.
    // Both Roma rows fall into one tile, so there are two keys for three usable rows.
    EXPECT_EQ(all.keys(), (Array{"16_35042_24354", "16_35005_24387"}));
    // Two levels down: the tile holds its places by name, and the name holds the record. A name is
    // therefore unique only within its tile.
    Dictionary rome = all["16_35042_24354"].to_dictionary()["Roma"].to_dictionary();
    EXPECT_EQ(rome.keys(), (Array{"name", "lat", "long", "minDate", "maxDate", "type"}));
    EXPECT_EQ(mx::str(rome["type"]), "capital");  // the later row of the same name and tile
    EXPECT_DOUBLE_EQ(rome["lat"].to_real(), 41.8903);
    EXPECT_EQ(rome["minDate"].to_int(), -700);
    EXPECT_EQ(rome["maxDate"].to_int(), 500);
    // The file of a single tile holds the places directly by name, without the tile key that the
    // collected file has around them.
    EXPECT_EQ(mx::test::read_file(dir + "/places_tile_16_35005_24387.json"),
              "{\"Ostia\":{\"name\":\"Ostia\",\"lat\":41.7558,\"long\":12.2918,\"minDate\":-620,\"maxDate\":400,\"type\":\"port\"}}");
    // With the collected file present nothing is written, not even a missing tile file.
    std::filesystem::remove(dir + "/places_tile_16_35005_24387.json");
    // The collected file alone decides whether the table is read again, so after a change to the
    // table it has to be deleted for the place files to be rebuilt.
    l->cache_tile_hystoricalLocationCsv_json(String(dir));
    EXPECT_FALSE(std::filesystem::exists(dir + "/places_tile_16_35005_24387.json"));
}

}  // namespace
