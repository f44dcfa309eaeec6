// The OpenStreetMap layer's renderer: a tile file or relation file drawn into the layer's
// child containers as filled polygons, lines and labels, with the land background: a
// province boundary's merged outline, or the tile's own square.
#include <algorithm>
#include <cmath>

#include "engine/canvas/Line2D.h"
#include "engine/canvas/Polygon2D.h"
#include "engine/core/Print.h"
#include "engine/io/DirAccess.h"
#include "engine/io/FileAccess.h"
#include "engine/ui/Label.h"
#include "src/Singletons.h"
#include "src/global_var.h"
#include "src/lib/Lib_io_jsonParser.h"
#include "src/lib/OpenStreetMap/Lib_openstreetmap_osm.h"

using mx::Array;
using mx::Color;
using mx::Dictionary;
using mx::String;
using mx::Variant;
using mx::Vector2;

namespace {

const Color BUILDING = Color::html("d8c294"), WALL = Color::html("e6e6e5"), ROAD = Color::html("bfbfbb"),
            GRASS = Color::html("c6d8b2"), WATER = Color::html("99b3cc"), ROCK = Color::html("6d4227"),
            FOREST = Color::html("585d40"), SAND = Color::html("ffcc00"), LAND = Color::html("fff5cc"),
            BORDER_A = Color::html("ff9900"), BORDER_B = Color::html("ffffff");

// Takes the subtype stored by the converter, which is the bare tag value. The match is exact, so
// "riverbank" is not a watercourse and is filled as an area.
bool is_watercourse(const String& kind) {
    for (const char* k : {"river", "stream", "canal", "drain", "ditch", "brook", "tidal_channel", "waterfall"})
        if (kind == k) return true;
    return false;
}

// Asks for exactly equal end points, not near ones. The size test comes first, so front() and
// back() are not called on an empty list.
bool closed(const std::vector<Vector2>& pts) { return pts.size() >= 3 && pts.front() == pts.back(); }

void add_polygon(mx::Node* box, const std::vector<Vector2>& pts, const Color& c) {
    // Without the container nothing is drawn. The test stands before the allocation, so no node is
    // created that would have no parent.
    if (!box) return;
    auto* p = new mx::Polygon2D();
    p->set_polygon(pts);
    p->set_color(c);
    box->add_child(p);
}

// Points and width are both in pixels here; callers convert them first.
void add_line(mx::Node* box, const std::vector<Vector2>& pts, const Color& c, double width) {
    if (!box) return;
    auto* l = new mx::Line2D();
    l->set_points(pts);
    l->set_default_color(c);
    l->set_width(width);
    box->add_child(l);
}

}  // namespace

// Draws a tile, or with y equal to -1 a relation. A tile call may call this method again for a
// relation, but relation mode does not reach that branch, so the nesting stops at one level.
void Lib_openstreetmap_osm::render_tile_json(const String& dir, const Variant& x, double y) {
    const bool relation_mode = y == -1;
    const double T = TILE_SIZE_WORLDCOORD;
    String sx = x.get_type() == Variant::STRING ? x.to_string() : num_text(std::floor(x.to_real()));
    String file = relation_mode ? relation_file(dir, sx, ".json") : tile_file(dir, x.to_real(), y, ".json");
    if (file.empty()) {
        mx::print_line("render_tile_json: relation id '" + sx + "' is not a number, nothing drawn");
        return;
    }
    double tx = relation_mode ? 0 : std::floor(x.to_real()), ty = relation_mode ? 0 : std::floor(y);
    // Offset of this tile from the window's first tile in world units: one column to the right of
    // tile_x gives 1221.96875. In relation mode it is zero because pixel() already places points
    // relative to the window.
    Vector2 d = relation_mode ? Vector2() : Vector2((tx - tile_x) * T, (ty - tile_y) * T);
    // For a relation this is the whole window, against which the merge rule below tests its
    // points.
    Vector2 area_size = relation_mode ? getSize_2tileWorldCoord() : Vector2(T, T);
    global_var* g = get_global_var();
    if (g)
        g->printDebug("render_tile_json: " + file + " RECT " + mx::str(mx::Rect2(d, area_size)));
    Variant parsed = jsonParser()->json_2_dictionary(file);
    // Leaving here comes before the background step, so no square is drawn and no marker is set; a
    // later call can still draw the tile.
    if (parsed.get_type() != Variant::DICTIONARY) return;
    Dictionary data = parsed.to_dictionary();

    // A point of the file in pixels of the layer.
    auto pixel = [&](const Variant& p) {
        Array a = p.to_array();
        // A missing coordinate counts as 0.
        Vector2 v(a.get(0, 0.0).to_real(), a.get(1, 0.0).to_real());
        if (relation_mode) v = (lonLatpos_2tile(v.x, v.y) - Vector2(tile_x, tile_y)) * T;
        v += d;
        return tileWorldCoord_2pixel(v.x, v.y);
    };
    auto pixels = [&](const Variant& list) {
        std::vector<Vector2> out;
        for (const Variant& p : list.to_array()) out.push_back(pixel(p));
        return out;
    };
    // Line widths are given in world units and scaled like an x distance, so roads keep their
    // proportion to the tile.
    auto width = [&](double world) { return tileWorldCoord_2pixel(world, 0).x; };
    // One marker for each tile, such as RELATION_BACKGROUND_RENDERED_35042_24352. It is set either
    // by a relation that takes over the land background or by the square drawn at the end.
    const String background = "RELATION_BACKGROUND_RENDERED_" + sx + "_" + num_text(ty);

    for (const auto& section : data) {
        String name = mx::str(section.first);
        Array entries = section.second.get_type() == Variant::ARRAY ? section.second.to_array() : Array();
        if (entries.empty()) continue;
        if (name == "buildings") {
            for (const Variant& ev : entries) {
                Dictionary e = ev.to_dictionary();
                std::vector<Vector2> pts = pixels(e.get("polygon", Array()));
                add_polygon(container("Buildings"), pts, BUILDING);
                // The outline has already been added, so switching off both label settings hides
                // only the text.
                if (!tileRender_Name && !tileRender_Type) continue;
                String text = e.has("name") ? mx::str(e["name"]) + " (" + mx::str(e.get("type", "")) + ")" : "";
                // With the id in front, a named building reads like "12:Hall (church)" and an
                // unnamed one "12:".
                if (DEBUG_RENDERING) text = mx::str(e.get("id", "")) + ":" + text;
                Vector2 at;
                for (const Vector2& p : pts) at += p;
                // The label goes to the mean of the corner points; without points it stays at the
                // origin instead of dividing by zero.
                if (!pts.empty()) at /= double(pts.size());
                if (mx::Node* box = container("Labels")) {
                    auto* l = new mx::Label();
                    l->set_text(text);
                    l->set_position(at);
                    box->add_child(l);
                }
            }
        } else if (name == "walls") {
            for (const Variant& e : entries) add_line(container("Walls"), pixels(e.to_dictionary().get("nodes", Array())), WALL, width(3));
        } else if (name == "roads") {
            for (const Variant& ev : entries) {
                Dictionary e = ev.to_dictionary();
                String t = mx::str(e.get("type", ""));
                // Types are compared whole, so "primary_link" belongs to the others and not to
                // level 1.
                bool draw = tileRender_Road_All || (tileRender_Road_Lv1 && t == "primary") ||
                            (tileRender_Road_Lv2 && t == "secondary") || (tileRender_Road_Lv3 && t == "tertiary") ||
                            (tileRender_Road_Others && t != "primary" && t != "secondary" && t != "tertiary");
                if (draw) add_line(container("Roads"), pixels(e.get("nodes", Array())), ROAD, width(5));
            }
        } else if (name == "grasslands" || name == "rocks" || name == "forest" || name == "sand") {
            const char* box = name == "grasslands" ? "Grass" : name == "rocks" ? "Rocks" : name == "forest" ? "Forest" : "Sand";
            const Color& c = name == "grasslands" ? GRASS : name == "rocks" ? ROCK : name == "forest" ? FOREST : SAND;
            for (const Variant& e : entries) add_polygon(container(box), pixels(e.to_dictionary().get("polygon", Array())), c);
        } else if (name == "water") {
            for (const Variant& ev : entries) {
                Dictionary e = ev.to_dictionary();
                std::vector<Vector2> pts = pixels(e.get("polygon", Array()));
                // The converter drops the closing point of areas, so a lake reaches here open:
                // water of three or more points is filled unless its kind is a watercourse.
                if (closed(pts) || (pts.size() >= 3 && !is_watercourse(mx::str(e.get("type", ""))))) add_polygon(container("Water"), pts, WATER);
                else add_line(container("Water"), pts, WATER, width(10));
            }
        } else if (name == "boundaries") {
            // Flips after each boundary way drawn, so that successive lines take turns between the
            // two border colours.
            bool flag = false;
            std::vector<Vector2> merged;  // world units
            int merged_ways = 0;
            double max_step = 0;
            // Stays -1 if the relation's own entry is not in the file; it affects only the closing
            // message.
            int own_ways = -1;
            String own_name;
            for (const Variant& ev : entries) {
                Dictionary e = ev.to_dictionary();
                String osmType = mx::str(e.get("osmType", ""));
                String id = mx::str(e.get("id", ""));
                int64_t level = e.get("admin_level", 0).to_int();
                Array nodes = e.get("nodes", Array()).to_array();
                // Only relations without known outer ways come in here; their outline has to come
                // from a relation file of their own.
                if (!relation_mode && osmType == "relation" && (level == 6 || level == 8) && nodes.empty()) {
                    // From now on the tile's square is held back, even if the outline cannot be
                    // drawn during this call.
                    if (!has_marker(background)) add_marker(background);
                    if (!is_safe_id(id)) {
                        mx::print_line("render_tile_json: relation id '" + id + "' is not a number, skipped");
                        continue;
                    }
                    String json = relation_file(USER_DIR, id, ".json"), xml = relation_file(USER_DIR, id, ".xml");
                    // Each call moves a relation one step on: with neither file it is requested,
                    // with the .xml it is converted, and with the .json it is drawn. A broken .xml
                    // is deleted by is_complete_osm, so the next call requests it again.
                    if (!mx::FileAccess::file_exists(json)) {
                        if (!mx::FileAccess::file_exists(xml)) {
                            download_tile_relation_xml(id);
                        } else if (is_complete_osm(xml)) {
                            cache_tile_json(xml, USER_DIR, id, -1);
                            // Must follow the conversion, which reads this file. From here the
                            // .json stands for the relation and keeps it from being fetched again.
                            mx::DirAccess::remove(xml);
                        }
                    } else if (!has_marker(id)) {
                        // Several tiles can name the same relation; the marker lets the first one
                        // draw it and the others pass.
                        add_marker(id);
                        render_tile_json(USER_DIR, id, -1);
                    }
                } else if (relation_mode && osmType == "way") {
                    // Merge rule: the way runs on from the end of the outline in its nearer
                    // direction; outside the layer area only steps of 1000 to 5000 units are kept.
                    std::vector<Vector2> pts;
                    // Converted to world units and not to pixels, because the step limits below
                    // are world distances.
                    for (const Variant& p : nodes) {
                        Array a = p.to_array();
                        pts.push_back((lonLatpos_2tile(a.get(0, 0.0).to_real(), a.get(1, 0.0).to_real()) -
                                       Vector2(tile_x, tile_y)) * T);
                    }
                    // Both stay 0 for the first way, which therefore keeps its direction. If the
                    // outline ends at (0,0) and a way runs from (900,0) to (100,0), F is 900 and L
                    // is 100, so it is reversed and joins at (100,0).
                    double F = 0, L = 0;
                    if (!merged.empty() && !pts.empty()) {
                        F = pts.front().distance_to(merged.back());
                        L = pts.back().distance_to(merged.back());
                    }
                    ++merged_ways;
                    if (F > L) std::reverse(pts.begin(), pts.end());
                    for (const Vector2& p : pts) {
                        // With no outline yet, this value passes the step test, so the first point
                        // is taken even outside the window.
                        double s = 1000;
                        // Measured from the last point kept, not the last one seen. Outside the
                        // window, points 400 units apart in a straight line are skipped at 400 and
                        // 800 and kept at 1200, which thins out the distant outline.
                        if (!merged.empty()) s = p.distance_to(merged.back());
                        bool inside = p.x >= 0 && p.y >= 0 && p.x < area_size.x && p.y < area_size.y;
                        if (inside || (s >= 1000 && s <= 5000)) {
                            merged.push_back(p);
                            max_step = std::max(max_step, s);
                        }
                    }
                } else if (!relation_mode && osmType == "way") {
                    if (nodes.size() < 3) continue;
                    std::vector<Vector2> pts = pixels(nodes);
                    if (closed(pts)) add_polygon(container("Boundary"), pts, LAND);
                    else add_line(container("Boundary"), pts, flag ? BORDER_B : BORDER_A, 1);
                    flag = !flag;
                } else if (relation_mode && osmType == "relation" && id == sx) {
                    // For a relation's own entry the list holds way ids, so this is its number of
                    // outer ways.
                    own_ways = nodes.size();
                    own_name = mx::str(e.get("name", ""));
                }
            }
            // A marker apart from the bare id set by the calling tile, so the outline is filled
            // once however the relation was reached.
            if (relation_mode && !has_marker(sx + "_RENDERED")) {
                add_marker(sx + "_RENDERED");
                // Ways that do not meet leave the outline open; repeating the first point closes
                // it, as closed() demands before the fill.
                if (!merged.empty() && merged.front() != merged.back()) merged.push_back(merged.front());
                if (closed(merged)) {
                    std::vector<Vector2> px;
                    for (const Vector2& p : merged) px.push_back(tileWorldCoord_2pixel(p.x, p.y));
                    add_polygon(container("Boundary"), px, LAND);
                }
                if (own_ways >= 3)
                    mx::print_line("- Final Merged Relation " + sx + " " + own_name + " relations=" +
                                   std::to_string(entries.size() - 1) + " ways=" + std::to_string(merged_ways) +
                                   " vertixes " + std::to_string(merged.size()) + " maxDistance=" + num_text(max_step));
                else
                    mx::print_line("- Final Merged Relation (Not defined in json) " + sx + " ways=" +
                                   std::to_string(merged_ways) + " vertixes " + std::to_string(merged.size()));
            }
        }
    }
    // The fallback for a tile that no relation has claimed. The marker set below keeps a second
    // call from adding another square.
    if (!relation_mode && !has_marker(background)) {
        Vector2 a = tileWorldCoord_2pixel(d.x, d.y), b = tileWorldCoord_2pixel(d.x + T, d.y + T);
        add_polygon(container("Boundary"), {a, Vector2(b.x, a.y), b, Vector2(a.x, b.y)}, LAND);
        add_marker(background);
        if (g) g->printDebug("Rendering Background ");
    }
}
