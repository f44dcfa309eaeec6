// The OpenStreetMap layer's converter: one file of OpenStreetMap XML (a tile's or a
// relation's) into the tile JSON the renderer draws, ways sorted by their tags.
//
// The XML goes through the engine's pull reader (libxml2) rather than libosmium: the rules
// act on the element stream as it stands (tags in file order, a member looked up in the index
// at the moment it is read, an error page recognised by its root), the reader is already in
// the build, and it starts no threads of its own.
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/core/Print.h"
#include "engine/io/DirAccess.h"
#include "engine/io/FileAccess.h"
#include "engine/io/XMLParser.h"
#include "src/Singletons.h"
#include "src/lib/Lib_AutomaticTextParser.h"
#include "src/lib/Lib_io_jsonParser.h"
#include "src/lib/OpenStreetMap/Lib_openstreetmap_osm.h"

using mx::Array;
using mx::Dictionary;
using mx::String;
using mx::Variant;
using mx::Vector2;

namespace {

// A way or relation as read; nodes keep only their point.
struct Element {
    String id;
    bool isRelation = false;
    // Stays true until a member is met whose id has not been read. After that the remaining
    // members are ignored, and finish() takes false as the sign that the relation may have to be
    // fetched by itself.
    bool relationIsFull = true;
    // World units from the tile's corner for a tile file, but plain longitude and latitude in
    // relation mode.
    std::vector<Vector2> points;  // a way's points
    std::vector<String> outer;    // a relation's outer-way ids
    // An empty type means no tag rule matched, and finish() then writes nothing for the element.
    String type, subType, defName, date, historic, tourism;
    int64_t admin_level = 0;
    // Tells a missing lanes tag, written as 1 lane, from one whose text reads as 0.
    bool has_lanes = false;
    int64_t lanes = 0;
};

enum Kind : uint8_t { K_NODE, K_WAY, K_RELATION };
// A slot is a position in a vector, not a pointer, because both vectors grow while the file is
// read and may move their contents.
struct IndexEntry {
    Kind kind;
    int slot;  // node: index into node points; way/relation: index into elements
};

// Reads leading digits and reports no error: "2;3" gives 2 and "abc" gives 0.
int64_t whole(const String& v) { return std::strtoll(v.c_str(), nullptr, 10); }

// Each point becomes a two-element array [x, y], the form the renderer's pixel() expects.
Array point_list(const std::vector<Vector2>& pts, bool fix) {
    // At most one point is dropped: a square stored as five points with the first repeated comes
    // out as four. A single point is at distance 0 from itself, so with fix set it leaves an empty
    // list.
    size_t n = pts.size();
    // fix_polygon of the geometry library: drop a last point within 0.5 of the first.
    if (fix && n > 0 && pts[0].distance_to(pts[n - 1]) < 0.5) --n;
    Array out;
    for (size_t i = 0; i < n; ++i) out.push_back(Array{pts[i].x, pts[i].y});
    return out;
}

// Called once for each tag in file order, and a later tag that gives a class replaces the earlier
// type and subtype. highway=primary followed by waterway=river ends as water of type river; in the
// reverse order it ends as a road of type primary.
void way_tag(Element& e, const String& k, const String& v) {
    if (k == "name") e.defName = v;
    if (k == "building") {
        e.type = "building";
        // A plain "yes" leaves the subtype empty, so a historic tag can still fill it:
        // building=yes with historic=church gives a building of type church.
        if (v != "yes") e.subType = v;
    }
    if (k == "historic") {
        e.historic = v;
        // Fills a gap but does not replace: building=house with historic=manor stays house.
        if (e.subType.empty()) e.subType = v;
    }
    if (k == "start_date") e.date = v;
    if (k == "tourism") e.tourism = v;
    // The first match in this chain wins, so special values must stand ahead of the general ones:
    // highway=pedestrian is tested before highway, which would make it a road. The landuse values
    // excluded from grassland are picked up further down as forest, water or rock.
    const char* cls = nullptr;
    if (k == "natural" && v == "grassland") cls = "grassland";
    else if (k == "landuse" && v != "forest" && v != "basin" && v != "quarry" && e.subType.empty()) cls = "grassland";
    else if (k == "leisure" && v == "park") cls = "grassland";
    else if (k == "amenity" && v == "grave_yard") cls = "grassland";
    else if ((k == "natural" && v == "water") || k == "waterway" || k == "water" || (k == "landuse" && v == "basin"))
        cls = "water";
    else if ((k == "natural" || k == "landuse") && v == "forest") cls = "forest";
    else if (k == "natural" && (v == "sand" || v == "beach")) cls = "sand";
    else if (k == "landuse" && v == "quarry") cls = "rock";
    else if (k == "highway" && v == "pedestrian") cls = "grassland";
    else if (k == "highway") cls = "road";
    else if (k == "barrier" || (k == "historic" && (v == "castle_wall" || v == "citywalls"))) cls = "wall";
    else if (k == "natural" && v == "coastline") cls = "boundary";
    else if (k == "boundary" && (v == "administrative" || v == "historic" || v == "national_park")) cls = "boundary";
    else if (k == "place" && v == "islet") cls = "boundary";
    else if (k == "admin_level") e.admin_level = whole(v);
    else if (k == "lanes") {
        // cls stays null for lanes and admin_level, so these tags add a number without disturbing
        // the type already found.
        e.has_lanes = true;
        e.lanes = whole(v);
    }
    // Type and subtype change together, so the subtype is the value of the tag that gave the
    // class. The renderer relies on this when it tells a river from a lake.
    if (cls) {
        e.type = cls;
        e.subType = v;
    }
}

// "exclude" takes effect only if the peninsula tag comes before any tag that sets a type. Once set
// it holds against the rules below, and finish() drops the relation because its type is not
// "boundary".
void relation_tag(Element& e, const String& k, const String& v) {
    if (k == "name") e.defName = v;
    if (k == "place" && v == "peninsula" && e.type.empty()) e.type = "exclude";
    else if (k == "type" && v == "multipolygon" && e.type != "exclude") {
        // The three boundary rules can follow one another and the last one read gives the subtype:
        // type=multipolygon and then boundary=administrative ends as administrative.
        e.type = "boundary";
        e.subType = "multipolygon";
    } else if (k == "boundary" && v == "administrative" && e.type != "exclude") {
        e.type = "boundary";
        e.subType = "administrative";
    } else if (k == "boundary" && v == "land_area" && e.type != "exclude") {
        e.type = "boundary";
        e.subType = "land_area";
    } else if (k == "admin_level")
        e.admin_level = whole(v);
}

}  // namespace

String Lib_openstreetmap_osm::convert_osm_xml(const String& in_file, const String& x, double y) {
    // With y equal to -1, x is a relation id instead of a column, and points are kept as longitude
    // and latitude because a relation belongs to no single tile.
    const bool relation_mode = y == -1;
    const double T = TILE_SIZE_WORLDCOORD;
    const double tx = relation_mode ? 0 : std::strtod(x.c_str(), nullptr);
    Dictionary header;
    header["version"] = 0;
    header["filename"] = in_file;
    // These remain the number 0 unless a bounds element is read, which replaces them with the
    // attribute text.
    for (const char* k : {"minlat", "minlon", "maxlat", "maxlon"}) header[k] = 0;
    header["x"] = relation_mode ? int64_t(0) : int64_t(tx);
    header["y"] = relation_mode ? int64_t(0) : int64_t(y);
    Array buildings, grasslands, water, walls, roads, rocks, forest, sand, boundaries;

    std::vector<Vector2> node_pos;
    std::vector<Element> elems;
    std::unordered_map<String, IndexEntry> index;
    // Open elements: -1 for an element that carries nothing here, else its slot in elems.
    std::vector<int> stack;

    // Runs when an element closes, since its class and points are known only after its children
    // have been read.
    auto finish = [&](int slot) {
        Element& e = elems[size_t(slot)];
        if (!e.isRelation) {
            const String& c = e.type;
            // Area classes are written in both modes, before the relation-mode return below.
            Array* area = nullptr;
            if (c == "grassland") area = &grasslands;
            else if (c == "water") area = &water;
            else if (c == "forest") area = &forest;
            else if (c == "sand") area = &sand;
            else if (c == "rock") area = &rocks;
            if (area) {
                Dictionary r;
                r["id"] = e.id;
                r["name"] = e.defName;
                r["osmType"] = "way";
                r["type"] = e.subType;
                r["polygon"] = point_list(e.points, true);
                area->push_back(r);
                return;
            }
            // A relation's outline ways are not written here. They wait for the relation itself,
            // which picks out its outer ways in member order.
            if (relation_mode) return;
            if (c == "building") {
                Dictionary r;
                r["id"] = e.id;
                r["osmType"] = "way";
                r["type"] = e.subType;
                r["polygon"] = point_list(e.points, true);
                // Optional keys are left out when empty; the renderer tests for "name" to decide
                // what the label says.
                if (!e.defName.empty()) r["name"] = e.defName;
                if (!e.historic.empty()) r["historic"] = e.historic;
                if (!e.tourism.empty()) r["tourism"] = e.tourism;
                if (!e.date.empty()) r["date"] = e.date;
                buildings.push_back(r);
            } else if (c == "boundary" || c == "wall" || c == "road") {
                if (c == "road") {
                    // A road is written when at least one of its points lies in this tile. The
                    // square is half open, so a point at exactly T counts for the next tile and
                    // not for this one.
                    bool inside = false;
                    for (const Vector2& p : e.points)
                        if (p.x >= 0 && p.x < T && p.y >= 0 && p.y < T) {
                            inside = true;
                            break;
                        }
                    if (!inside) return;
                }
                Dictionary r;
                r["id"] = e.id;
                r["name"] = e.defName;
                r["osmType"] = "way";
                r["type"] = e.subType;
                // Walls and roads keep a repeated last point, so a ring wall or a roundabout
                // remains a closed line.
                r["nodes"] = point_list(e.points, c == "boundary");
                if (c == "road") r["lanes"] = e.has_lanes ? e.lanes : int64_t(1);
                (c == "boundary" ? boundaries : c == "wall" ? walls : roads).push_back(r);
            }
            return;
        }
        if (e.type != "boundary") return;
        // Only the requested relation brings its ways along. They are written ahead of its own
        // entry and in member order, which matters because the renderer joins each way to the end
        // of the previous ones.
        if (relation_mode && e.id == x) {
            for (const String& wid : e.outer) {
                auto it = index.find(wid);
                // The ids were known ways when the member was read; the lookup is repeated because
                // only the id was stored.
                if (it == index.end() || it->second.kind != K_WAY) continue;
                const Element& w = elems[size_t(it->second.slot)];
                Dictionary r;
                r["id"] = w.id;
                r["name"] = w.defName;
                r["osmType"] = "way";
                r["type"] = w.subType;
                r["admin_level"] = w.admin_level;
                // The last point is kept here, since neighbouring ways meet at their end points
                // and the renderer measures from them.
                r["nodes"] = point_list(w.points, false);
                boundaries.push_back(r);
            }
        }
        Dictionary r;
        r["id"] = e.id;
        r["name"] = e.defName;
        r["osmType"] = "relation";
        r["type"] = e.subType;
        r["admin_level"] = e.admin_level;
        // For a relation "nodes" holds way ids, not points. An empty list tells the renderer that
        // this file has no outer ways for it, so it turns to the relation's own file.
        Array ids;
        for (const String& wid : e.outer) ids.push_back(wid);
        r["nodes"] = ids;
        boundaries.push_back(r);
        // A relation already converted is not fetched again: the renderer deletes the XML
        // once it has made the relation file.
        if (!e.relationIsFull && e.admin_level == 6 && is_safe_id(e.id) &&
            !mx::FileAccess::file_exists(relation_file(USER_DIR, e.id, ".xml")) &&
            !mx::FileAccess::file_exists(relation_file(USER_DIR, e.id, ".json"))) {
            if (DEBUG_PARSER)
                mx::print_line("Relation " + e.id + " Type:" + e.type + "-" + e.subType + " downloading");
            // Reached only for level 6 relations with a member that had not been read. The
            // renderer looks for the same two file names and converts the .xml once it is there.
            download_tile_relation_xml(e.id);
        }
    };

    mx::XMLParser xml;
    // If the file is missing or cannot be opened the loop is skipped, and the result is still a
    // full tile JSON with empty lists. Reading stops at the first result other than OK, keeping
    // what was finished before it.
    if (mx::FileAccess::file_exists(in_file) && xml.open(in_file) == mx::OK) {
        while (xml.read() == mx::OK) {
            int type = xml.get_node_type();
            if (type == mx::XMLParser::NODE_ELEMENT_END) {
                // An end tag with nothing open is ignored, since there is no slot to take from the
                // stack.
                if (stack.empty()) continue;
                int slot = stack.back();
                stack.pop_back();
                if (slot >= 0) finish(slot);
                continue;
            }
            if (type != mx::XMLParser::NODE_ELEMENT) continue;
            const String& name = xml.get_node_name();
            // The innermost open element. Nodes are pushed as -1, so tags inside a node find no
            // parent and are passed over.
            int parent = stack.empty() ? -1 : stack.back();
            int slot = -1;
            if (name == "node") {
                double lon = std::strtod(xml.get_named_attribute_value("lon").c_str(), nullptr);
                double lat = std::strtod(xml.get_named_attribute_value("lat").c_str(), nullptr);
                Vector2 pos(lon, lat);
                // The fraction of a tile is scaled to world units: a node at tile position
                // 35042.25, 24352.5 in tile 35042, 24352 lands at 305.4921875, 610.984375. Points
                // outside the tile get negative values or values above T and are kept.
                if (!relation_mode) pos = (lonLatpos_2tile(lon, lat) - Vector2(tx, y)) * T;
                // The size is taken before the push, so it is the slot the new point receives.
                index[xml.get_named_attribute_value("id")] = IndexEntry{K_NODE, int(node_pos.size())};
                node_pos.push_back(pos);
            } else if (name == "way" || name == "relation") {
                Element e;
                e.id = xml.get_named_attribute_value("id");
                e.isRelation = name == "relation";
                if (!e.isRelation && relation_mode) {
                    // A default for untagged outline pieces; the way's own tags may still replace
                    // it through way_tag.
                    e.type = "boundary";
                    e.subType = "polygon";
                }
                slot = int(elems.size());
                // Entered on opening, and while e still holds its id, because the next step moves
                // it away.
                index[e.id] = IndexEntry{e.isRelation ? K_RELATION : K_WAY, slot};
                elems.push_back(std::move(e));
            } else if (parent >= 0) {
                // This reference is good only because nothing in this branch adds to elems, which
                // could move the elements.
                Element& p = elems[size_t(parent)];
                if (name == "nd" && !p.isRelation) {
                    // Only nodes read earlier in the file can be found. A reference to any other
                    // is skipped, and the way has one point fewer.
                    auto it = index.find(xml.get_named_attribute_value("ref"));
                    if (it != index.end() && it->second.kind == K_NODE) p.points.push_back(node_pos[size_t(it->second.slot)]);
                } else if (name == "member" && p.isRelation && p.relationIsFull) {
                    // With outer ways 11 and 12 known, 13 unknown and 14 known, outer ends as 11,
                    // 12 and the relation counts as not full. A known member that is not an outer
                    // way is passed over without clearing the flag.
                    String ref = xml.get_named_attribute_value("ref");
                    auto it = index.find(ref);
                    if (it == index.end())
                        p.relationIsFull = false;
                    else if (it->second.kind == K_WAY && xml.get_named_attribute_value("role") == "outer")
                        p.outer.push_back(ref);
                } else if (name == "tag") {
                    String k = xml.get_named_attribute_value("k"), v = xml.get_named_attribute_value("v");
                    if (p.isRelation) relation_tag(p, k, v);
                    else way_tag(p, k, v);
                }
            } else if (name == "osm") {
                header["version"] = xml.has_attribute("version") ? Variant(xml.get_named_attribute_value("version"))
                                                                 : Variant(0);
            } else if (name == "bounds") {
                String s = xml.get_named_attribute_value("minlat"), w = xml.get_named_attribute_value("minlon");
                String n = xml.get_named_attribute_value("maxlat"), e = xml.get_named_attribute_value("maxlon");
                // The header keeps the attribute text as read, so the bounds are not rounded by a
                // trip through a number.
                header["minlat"] = s;
                header["minlon"] = w;
                header["maxlat"] = n;
                header["maxlon"] = e;
                double S = std::strtod(s.c_str(), nullptr), W = std::strtod(w.c_str(), nullptr);
                double N = std::strtod(n.c_str(), nullptr), E = std::strtod(e.c_str(), nullptr);
                Vector2 tmin = lonLatpos_2tile(W, S), tmax = lonLatpos_2tile(E, N);
                mx::print_line("Reading data from OSM file " + in_file);
                mx::print_line("Coords bounds MIN:" + mx::str(Vector2(W, S)) + " MAX:" + mx::str(Vector2(E, N)));
                mx::print_line("Tile bounds MIN:" + mx::str(tmin) + " MAX:" + mx::str(tmax));
                // Tile rows grow southward, so the north-west tile takes its column from the
                // south-west corner and its row from the north-east one.
                String z = std::to_string(ZOOM), tile = num_text(std::floor(tmin.x)) + "/" + num_text(std::floor(tmax.y));
                // These addresses are only printed, to compare the data with published maps;
                // nothing is fetched here.
                mx::print_line("https://tile.openstreetmap.org/" + z + "/" + tile + ".png");
                mx::print_line("https://stamen-tiles.a.ssl.fastly.net/watercolor/" + z + "/" + tile + ".jpg");
                mx::print_line("https://stamen-tiles.a.ssl.fastly.net/terrain-background/" + z + "/" + tile + ".png");
                mx::print_line("https://stamen-tiles.a.ssl.fastly.net/terrain/" + z + "/" + tile + ".png");
                mx::print_line("https://www.openstreetmap.org/#map=" + z + "/" + num_text((S + N) / 2) + "/" +
                               num_text((W + E) / 2));
                mx::print_line("https://api.openstreetmap.org/api/0.6/map?bbox=" + w + "," + s + "," + e + "," + n);
                if (!relation_mode) mx::print_line(tile_xml_url(tx, y));
            }
            // A self-closing element has no end event. Pushing it would leave the stack one too
            // deep and give later children the wrong parent, so it is finished at once.
            if (!xml.is_empty()) stack.push_back(slot);
            else if (slot >= 0) finish(slot);
        }
    }
    Dictionary out;
    // The renderer picks its drawing rule by these key names; it skips the header because that is
    // not an array.
    out["header"] = header;
    out["buildings"] = buildings;
    out["grasslands"] = grasslands;
    out["water"] = water;
    out["walls"] = walls;
    out["roads"] = roads;
    out["rocks"] = rocks;
    out["forest"] = forest;
    out["sand"] = sand;
    out["boundaries"] = boundaries;
    return jsonParser()->dictionary_2_json(out, "");
}

void Lib_openstreetmap_osm::cache_tile_json(const String& in_file, const String& out_dir, const Variant& x, double y) {
    String out;
    // An id given as text is used as it stands; a tile column is cut to its whole number, so
    // 35042.7 becomes "35042".
    String sx = x.get_type() == Variant::STRING ? x.to_string() : num_text(std::floor(x.to_real()));
    if (y == -1) {
        out = relation_file(out_dir, sx, ".json");
        // relation_file returns an empty name for an id that is not all digits, so such an id does
        // not become part of a path.
        if (out.empty()) {
            mx::print_line("cache_tile_json: relation id '" + sx + "' is not a number, nothing written");
            return;
        }
    } else {
        out = tile_file(out_dir, x.to_real(), y, ".json");
    }
    if (DEBUG_PARSER) mx::print_line("Creating osm tile " + out);
    textParser()->writeToTextFile(out, convert_osm_xml(in_file, sx, y == -1 ? -1 : std::floor(y)));
}

bool Lib_openstreetmap_osm::is_valid(const String& path) {
    if (!mx::FileAccess::file_exists(path)) return false;
    mx::XMLParser xml;
    if (xml.open(path) == mx::OK) {
        while (xml.read() == mx::OK) {
            if (xml.get_node_type() != mx::XMLParser::NODE_ELEMENT) continue;
            // The first osm element settles it and the rest is not read, so a file cut short after
            // its root still passes here.
            if (xml.get_node_name() == "osm") return true;
            if (xml.get_node_name() == "html") break;
        }
    }
    mx::print_line("Incorrect OSM file " + path);
    // Removing the file lets a later check for its existence see it as not yet fetched.
    mx::DirAccess::remove(path);
    return false;
}

bool Lib_openstreetmap_osm::is_complete_osm(const String& path) {
    if (!mx::FileAccess::file_exists(path)) return false;
    mx::XMLParser xml;
    bool root_osm = false, closed = false, first = true;
    int depth = 0;
    // Kept outside the loop because the reason it ended counts: only the end-of-file result means
    // the whole text was parsed.
    mx::Error err = xml.open(path);
    if (err == mx::OK) {
        while ((err = xml.read()) == mx::OK) {
            int t = xml.get_node_type();
            if (t == mx::XMLParser::NODE_ELEMENT) {
                if (first) {
                    root_osm = xml.get_node_name() == "osm";
                    first = false;
                    if (!root_osm) break;
                }
                // An empty root such as <osm/> opens and closes in one event, so it has to be
                // marked as closed here.
                if (xml.is_empty()) {
                    if (depth == 0) closed = true;
                } else {
                    ++depth;
                }
            } else if (t == mx::XMLParser::NODE_ELEMENT_END) {
                if (--depth == 0) closed = true;
            }
        }
    }
    // All three are needed. A file cut off after "<osm><node/>" leaves depth at 1 and closed
    // false; an error page breaks out at its root with err still OK. Both are deleted.
    if (root_osm && closed && err == mx::XMLParser::ERR_FILE_EOF) return true;
    mx::print_line("Incorrect OSM file " + path);
    mx::DirAccess::remove(path);
    return false;
}

// The plain mean of the points, not the centre of the area: (0,0), (4,0), (4,2), (0,2) gives
// (2,1), and a repeated closing point would count twice. An empty list skips the division.
Vector2 Lib_openstreetmap_osm::way_center(const Array& points) {
    Vector2 sum;
    for (const Variant& p : points) sum += p.to_vector2();
    return points.empty() ? sum : sum / double(points.size());
}

// A linear search for a near neighbour. With min_dist 2 and (0,0) in the list, (1,0) is left out,
// while (2,0) is added because the comparison is strict.
void Lib_openstreetmap_osm::add_item(Array list, Vector2 point, double min_dist) {
    for (const Variant& p : list)
        if (p.to_vector2().distance_to(point) < min_dist) return;
    list.push_back(point);
}
