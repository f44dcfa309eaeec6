// The map overlay's drawing step; see MapCanvas.h.
#include "src/AppGames/MapCanvas.h"

#include <cmath>
#include <map>

#include "src/AppGames/Map.h"
#include "src/AppGames/Map_support.h"
#include "src/global_var.h"

using mx::Array;
using mx::Color;
using mx::Dictionary;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;
using namespace map_support;

// One block of the overlay: the part of the record that falls in it, drawn as it stands.
// The view culls an item by the bounds of its drawing, so a large map's overlay costs a
// frame only for the blocks on screen, as the tile layers' quadrants do.
class MapCanvasBlock : public mx::Node2D {
    MX_CLASS(MapCanvasBlock, mx::Node2D)
public:
    // The block holds its own ops, handed over by MapCanvas::_on_draw_recorded, so it can be
    // redrawn without the canvas's record. Whoever changes them must call update() for the change
    // to show.
    std::vector<MapCanvas::DrawOp> ops;
    mx::Ref<mx::Font> font;

protected:
    void _draw() override {
        // Ops are drawn in stored order, so a later one covers an earlier one. The field a serves
        // as line start, circle centre or text position, depending on the kind.
        for (const MapCanvas::DrawOp& op : ops) {
            switch (op.kind) {
                case MapCanvas::DrawOp::LINE: draw_line(op.a, op.b, op.color, op.width, op.antialiased); break;
                case MapCanvas::DrawOp::CIRCLE: draw_circle(op.a, op.radius, op.color); break;
                case MapCanvas::DrawOp::TEXT: draw_string(font, op.a, op.text, op.color); break;
            }
        }
    }
};
MX_REGISTER_CLASS(MapCanvasBlock)
void MapCanvasBlock::_bind(mx::ClassBinder<MapCanvasBlock>&) {}

MX_REGISTER_CLASS(MapCanvas)

void MapCanvas::_bind(mx::ClassBinder<MapCanvas>& b) {
    b.property("THIN_LINE_WIDTH", &MapCanvas::get_THIN_LINE_WIDTH);
    b.property("BASE_LINE_WIDTH", &MapCanvas::get_BASE_LINE_WIDTH);
    b.property("DRAW_COLOR_WHITE", &MapCanvas::constant_<&MapCanvas::DRAW_COLOR_WHITE>);
    b.property("DRAW_COLOR_GRAY", &MapCanvas::constant_<&MapCanvas::DRAW_COLOR_GRAY>);
    b.property("DRAW_COLOR_RED", &MapCanvas::constant_<&MapCanvas::DRAW_COLOR_RED>);
    b.property("DRAW_COLOR_GREEN", &MapCanvas::constant_<&MapCanvas::DRAW_COLOR_GREEN>);
    b.property("DRAW_COLOR_BROWN", &MapCanvas::constant_<&MapCanvas::DRAW_COLOR_BROWN>);
    b.property("DRAW_COLOR_BLUE", &MapCanvas::constant_<&MapCanvas::DRAW_COLOR_BLUE>);
    b.property("DRAW_COLOR_VIOLET", &MapCanvas::constant_<&MapCanvas::DRAW_COLOR_VIOLET>);
    b.property("DRAW_COLOR_LIGHT_GREY", &MapCanvas::constant_<&MapCanvas::DRAW_COLOR_LIGHT_GREY>);
    b.property("show_only_selectedPlayer", &MapCanvas::show_only_selectedPlayer);
    b.property("show_only_selectedSprite", &MapCanvas::show_only_selectedSprite);
    b.property("show_playerDecision", &MapCanvas::show_playerDecision);
    b.property("font", &MapCanvas::font);
    b.property("map", &MapCanvas::map);
    b.property("cell_size", &MapCanvas::cell_size);
    b.property("_half_cell_size", &MapCanvas::_half_cell_size);
    b.method("pixel2tileRelativeCoord", &MapCanvas::pixel2tileRelativeCoord);
    // The list holds the default for the last argument, so script callers may leave it out; the
    // C++ method ignores that argument.
    b.method("draw_empty_circle", &MapCanvas::draw_empty_circle, {Variant()});
    b.method("_draw_SpriteInfo", &MapCanvas::_draw_SpriteInfo);
    b.method("getDrawRecord", &MapCanvas::getDrawRecord);
    // This must stay bound under exactly this name, because _ready connects the draw signal to it
    // by string.
    b.method("_on_draw_recorded", &MapCanvas::_on_draw_recorded);
    b.ready(&MapCanvas::_ready);
}

// Accepts a Color as it is, or text with or without the leading '#': "ff0000" and "#ff0000" give
// the same colour. Empty text is passed to Color::html unchanged.
Color MapCanvas::color_of(const Variant& c) {
    if (c.get_type() == Variant::COLOR) return c.to_color();
    String s = mx::str(c);
    if (!s.empty() && s[0] != '#') s = "#" + s;
    return Color::html(s);
}

void MapCanvas::_ready() {
    // The check keeps a repeated _ready from connecting the signal a second time.
    if (!is_connected("draw", this, "_on_draw_recorded")) connect("draw", this, "_on_draw_recorded");
    map = get_parent();
    if (Node* m = map.get(); m && m->has_property("cell_size")) {
        // Read here so that pixel2tileRelativeCoord has a cell size to divide by before the first
        // draw; _draw refreshes it from the map each time it gets that far.
        cell_size = m->get("cell_size").to_vector2();
        _half_cell_size = cell_size / 2;
    }
}

Vector2 MapCanvas::pixel2tileRelativeCoord(double x, double y) const {
    // Uses floor, not a cast, so that positions left of or above the origin land in negative
    // cells: with 64-pixel cells, x = -10 gives -1, where a cast would give 0.
    return Vector2(std::floor(x / cell_size.x), std::floor(y / cell_size.y));
}

// Only appends to the record, as do circle and text; nothing reaches the screen until
// _on_draw_recorded has sorted the record into blocks.
void MapCanvas::line(Vector2 from, Vector2 to, Color color, double width, bool antialiased) {
    DrawOp op;
    op.kind = DrawOp::LINE;
    op.a = from;
    op.b = to;
    op.color = color;
    op.width = width;
    op.antialiased = antialiased;
    record_.push_back(op);
}

void MapCanvas::circle(Vector2 center, double radius, Color color) {
    DrawOp op;
    op.kind = DrawOp::CIRCLE;
    op.a = center;
    op.radius = radius;
    op.color = color;
    record_.push_back(op);
}

void MapCanvas::text(Vector2 pos, const String& s, Color color) {
    DrawOp op;
    op.kind = DrawOp::TEXT;
    op.a = pos;
    op.text = s;
    op.color = color;
    // Without a font of its own the canvas writes with the default one.
    if (!text_font_) text_font_ = font ? font : mx::Font::get_default();
    // The measured width is only information for getDrawRecord; drawing a text does not use it. It
    // is 0 when there is no font at all.
    op.width = text_font_ ? text_font_->get_string_size(s).x : 0;
    record_.push_back(op);
}

void MapCanvas::draw_empty_circle(Vector2 center, const Variant& radius, const Variant& color, const Variant&) {
    // A Vector2 radius gives an ellipse, a plain number a circle.
    const Vector2 r = radius.get_type() == Variant::VECTOR2 ? radius.to_vector2()
                                                             : Vector2(radius.to_real(), radius.to_real());
    const Color c = color_of(color);
    Vector2 prev;
    // 33 points make 32 segments, as the first point has nothing to join to. Integer division
    // turns step 1 into 11 degrees (from 11.25), so it lies at -79. Step 32 gives 270, the same
    // direction as the start at -90, which closes the ring.
    for (int i = 0; i <= 32; ++i) {
        // Whole degrees, as the angle step is cut before it is turned.
        const double deg = double(i * 360 / 32) - 90;
        const double rad = deg * M_PI / 180.0;
        Vector2 p = center + Vector2(std::cos(rad) * r.x, std::sin(rad) * r.y);
        // Drawn without antialiasing, so _on_draw_recorded never takes a horizontal or vertical
        // segment for a grid line.
        if (i > 0) line(prev, p, c, 1.0, false);
        prev = p;
    }
}

// Returns the ops of the latest _draw in drawing order, one dictionary per op. A grid line appears
// whole here, since it is cut into blocks only in copies.
Array MapCanvas::getDrawRecord() const {
    Array out;
    for (const DrawOp& op : record_) {
        Dictionary d;
        switch (op.kind) {
            case DrawOp::LINE:
                d["op"] = "line";
                d["from"] = op.a;
                d["to"] = op.b;
                d["width"] = op.width;
                break;
            case DrawOp::CIRCLE:
                d["op"] = "circle";
                d["center"] = op.a;
                d["radius"] = op.radius;
                break;
            case DrawOp::TEXT:
                d["op"] = "text";
                d["pos"] = op.a;
                d["text"] = op.text;
                d["width"] = op.width;
                break;
        }
        d["color"] = op.color;
        out.push_back(d);
    }
    return out;
}

void MapCanvas::_draw() {
    // The record is cleared before the early returns below. During a pause, after the game's end
    // or without a Map as parent it therefore stays empty, and _on_draw_recorded empties the
    // blocks, which wipes the overlay rather than freezing it.
    record_.clear();
    text_font_ = font;
    global_var* g = get_global_var();
    if (g && (g->GAME_PAUSE || g->GAME_END)) return;
    Map* m = dynamic_cast<Map*>(map.get());
    if (!m) return;
    const int rows = m->getRowCount(), cols = m->getColCount();
    cell_size = m->get_cell_size();
    _half_cell_size = cell_size / 2;
    const double w = cell_size.x, h = cell_size.y;

    Node* cam = g ? g->current_camera.get() : nullptr;
    Vector2 cam_cell;
    if (m->draw_map_useCameraRef && cam) {
        // Takes the best centre the camera can offer: its own global centre method, then the
        // screen centre method, and last the plain node position.
        Vector2 centre = cam->has_method("get_global_center_position")
                             ? cam->call("get_global_center_position").to_vector2()
                             : (cam->has_method("get_camera_screen_center")
                                    ? cam->call("get_camera_screen_center").to_vector2()
                                    : node_position(cam));
        cam_cell = pixel2tileRelativeCoord(centre.x, centre.y);
    }
    int r0 = 0, r1 = rows, c0 = 0, c1 = cols;  // rows r0..r1-1, columns c0..c1-1
    // In camera mode the window reaches a full map size to either side of the camera's cell: with
    // 20 rows and the camera in row 5 it runs from -15 to 24. It can thus cover negative cells and
    // cells past the map's edge.
    if (m->draw_map_useCameraRef) {
        r0 = int(cam_cell.y) - rows;
        r1 = int(cam_cell.y) + rows;
        c0 = int(cam_cell.x) - cols;
        c1 = int(cam_cell.x) + cols;
    }
    const int end_col = m->draw_map_useCameraRef ? int(cam_cell.x) + cols : cols;
    const int end_row = m->draw_map_useCameraRef ? int(cam_cell.y) + rows : rows;

    if (m->draw_map_grid) {
        double zoom = cam && cam->has_property("zoom") ? cam->get("zoom").to_vector2().x : 0;
        // Dividing by the zoom makes the world width shrink as the zoom value grows: a zoom of 2
        // halves it. A missing or zero zoom falls back to the plain width, which also avoids the
        // division by zero.
        const double width = zoom != 0 ? THIN_LINE_WIDTH / zoom : THIN_LINE_WIDTH;
        const Color grey = color_of(DRAW_COLOR_LIGHT_GREY);
        // _on_draw_recorded recognises grid lines by this grey together with antialiasing. Change
        // either here without changing the test there and the lines are no longer cut into blocks
        // but land whole in the top layer.
        for (int r = r0; r < r1; ++r) line(Vector2(c0 * w, r * h), Vector2(end_col * w, r * h), grey, width, true);
        for (int c = c0; c < c1; ++c) line(Vector2(c * w, r0 * h), Vector2(c * w, end_row * h), grey, width, true);
    }
    if (m->draw_map_coords) {
        const Color grey = color_of(DRAW_COLOR_LIGHT_GREY);
        for (int r = r0; r < r1; ++r)
            for (int c = c0; c < c1; ++c)
                text(Vector2(c * w + 10, r * h + 30), std::to_string(c) + "," + std::to_string(r), grey);
    }

    // These lists hold cells, not pixels, so half a cell is added to reach the middle: with
    // 64-pixel cells, cell (2, 1) gets its dot at (160, 96).
    auto sites = [&](const Array& list, const String& colour) {
        const Color col = color_of(colour);
        for (const Variant& v : list) {
            Vector2 c = v.to_vector2();
            circle(Vector2(c.x * w + w / 2, c.y * h + h / 2), 5 * BASE_LINE_WIDTH, col);
        }
    };
    sites(m->cells_pointOfInterest_City, DRAW_COLOR_RED);
    sites(m->cells_resource_consumer_Food, DRAW_COLOR_GREEN);
    sites(m->cells_resource_consumer_Meat, DRAW_COLOR_GREEN);
    sites(m->cells_resource_consumer_Fish, DRAW_COLOR_GREEN);
    sites(m->cells_resource_consumer_Wood, DRAW_COLOR_BROWN);
    sites(m->cells_resource_consumer_Mineral, DRAW_COLOR_VIOLET);

    Node* selected = m->userSelectedUnit.get();
    Variant selected_player = selected ? prop(selected, "ownerPlayer") : Variant();
    Node* sel_player = as_node(selected_player);

    if (g && g->DEBUG && (g->debugMoveMode || g->debugActionMode)) {
        for (const Variant& v : m->getUnits()) {
            Node* s = as_node(v);
            if (!s || !s->has_method("getType")) continue;
            // With this filter on and nothing selected, no unit passes, since a live node never
            // equals the null selection.
            if (show_only_selectedSprite && s != selected) continue;
            if (show_only_selectedPlayer && as_node(prop(s, "ownerPlayer")) != sel_player) continue;
            _draw_SpriteInfo(s);
        }
        // Unlike the site lists, these points are used as pixel positions with no conversion from
        // cells.
        for (const Variant& p : m->collisionsToDrawDebugMode)
            circle(p.to_vector2(), 2 * BASE_LINE_WIDTH, color_of(DRAW_COLOR_RED));
    }

    for (const Variant& v : m->getMapCellBuildings()) {
        Node* b = as_node(v);
        if (!b || !b->has_method("getType") || !prop(b, "drawRangeDistMapCell").to_bool()) continue;
        // The ring's radius is the map's min_dist_poi_px, the same for each flagged building. The
        // flag is cleared by Map::deselectAllUserSelected.
        draw_empty_circle(node_position(b), m->min_dist_poi_px, DRAW_COLOR_RED, Variant());
    }

    if (show_playerDecision) {
        for (const Variant& v : m->getPlayers()) {
            Node* p = as_node(v);
            if (!p) continue;
            // Both lines start at the player's home, so a player without one is skipped. Green
            // leads to the place to defend, red to the place to attack.
            Node* home = as_node(prop(p, "playerHome"));
            if (!home) continue;
            if (Node* d = as_node(prop(p, "fkLocToDefend")))
                line(node_position(home), node_position(d), color_of(DRAW_COLOR_GREEN), BASE_LINE_WIDTH, true);
            if (Node* a = as_node(prop(p, "fkLocToAttack")))
                line(node_position(home), node_position(a), color_of(DRAW_COLOR_RED), BASE_LINE_WIDTH, true);
        }
    }
}

void MapCanvas::_on_draw_recorded() {
    static const char* const NAMES[3] = {"_GridBlocks", "_TextBlocks", "_Top"};
    for (int i = 0; i < 3; ++i) {
        // The three layers are made once and reused; one that is gone is made again. They are
        // added in the order grid, texts, top, which is what puts the top items above the others.
        if (layers_[i].get()) continue;
        auto* layer = new mx::Node2D();
        layer->set_name(NAMES[i]);
        add_child(layer);
        layers_[i] = layer;
    }
    // Grid lines and texts go by block (a line is cut at the block edges); the rest stays
    // in one item above them.
    const double bw = cell_size.x * BLOCK_CELLS, bh = cell_size.y * BLOCK_CELLS;
    std::map<std::pair<int64_t, int64_t>, std::vector<DrawOp>> grid, texts;
    std::vector<DrawOp> top;
    // Floor keeps the blocks even across zero, so that a point just left of the origin falls in
    // block -1 and not in block 0.
    auto block_of = [&](Vector2 p) {
        return std::make_pair(int64_t(std::floor(p.x / bw)), int64_t(std::floor(p.y / bh)));
    };
    const Color grey = color_of(DRAW_COLOR_LIGHT_GREY);
    for (const DrawOp& op : record_) {
        // Besides colour and antialiasing, the line must be exactly horizontal or vertical,
        // because the cutting below works along one axis.
        const bool grid_line = op.kind == DrawOp::LINE && op.antialiased && op.color == grey &&
                               (op.a.x == op.b.x || op.a.y == op.b.y);
        if (grid_line) {
            const bool across = op.a.y == op.b.y;
            const double from = across ? std::min(op.a.x, op.b.x) : std::min(op.a.y, op.b.y);
            const double to = across ? std::max(op.a.x, op.b.x) : std::max(op.a.y, op.b.y);
            const double step = across ? bw : bh;
            // Cuts the line at the block edges. With blocks 1000 wide, a line from -500 to 1200
            // becomes -500 to 0, 0 to 1000 and 1000 to 1200. The next edge lies beyond s, so the
            // loop moves on with each piece.
            for (double s = from; s < to;) {
                const double e = std::min(to, (std::floor(s / step) + 1) * step);
                DrawOp part = op;
                part.a = across ? Vector2(s, op.a.y) : Vector2(op.a.x, s);
                part.b = across ? Vector2(e, op.a.y) : Vector2(op.a.x, e);
                // The middle of the piece picks the block, because an end can lie right on an
                // edge: the piece 0 to 1000 ends at a point that already counts as block 1, while
                // its middle, 500, gives block 0.
                grid[block_of((part.a + part.b) / 2)].push_back(part);
                s = e;
            }
        } else if (op.kind == DrawOp::TEXT) {
            texts[block_of(op.a)].push_back(op);
        } else {
            top.push_back(op);
        }
    }
    auto fill = [&](Node* layer, std::map<std::pair<int64_t, int64_t>, std::vector<DrawOp>>& blocks) {
        // Blocks are kept between redraws; one that gets nothing is emptied.
        std::map<std::pair<int64_t, int64_t>, MapCanvasBlock*> have;
        for (Node* c : layer->get_children())
            if (auto* b = dynamic_cast<MapCanvasBlock*>(c)) {
                // The block's grid position is kept as metadata on the node, which lets a later
                // redraw find it again by key.
                have[{b->get_meta("bx").to_int(), b->get_meta("by").to_int()}] = b;
                // Blocks that are already empty are left alone, so they cost no redraw.
                if (!b->ops.empty()) {
                    b->ops.clear();
                    b->update();
                }
            }
        for (auto& [key, ops] : blocks) {
            // A reference into the map, so a newly made block is also stored under its key.
            MapCanvasBlock*& b = have[key];
            if (!b) {
                b = new MapCanvasBlock();
                b->set_meta("bx", key.first);
                b->set_meta("by", key.second);
                layer->add_child(b);
            }
            // The ops are moved out, so the map passed in is used up by this call. The font goes
            // along with them because the block draws its texts by itself.
            b->ops = std::move(ops);
            b->font = text_font_;
            b->update();
        }
    };
    fill(layers_[0].get(), grid);
    fill(layers_[1].get(), texts);
    // Everything else goes into a single block under the key (0, 0), wherever it lies, which keeps
    // the recorded order between circles and lines. With nothing to draw the map stays empty, and
    // fill then clears the block left from the last time.
    std::map<std::pair<int64_t, int64_t>, std::vector<DrawOp>> one;
    if (!top.empty()) one[{0, 0}] = std::move(top);
    fill(layers_[2].get(), one);
}

// Adds the unit's lines to the record and also changes the unit itself: its reference rectangle
// and label are made visible, and nothing here hides them again when debugging is switched off.
void MapCanvas::_draw_SpriteInfo(Node* sprite) {
    if (!sprite) return;
    Node* rect = as_node(prop(sprite, "node_referenceRect"));
    // Skipped when the rectangle is the unit's image itself. For a separate one, editor_only has
    // to be off as well, or being visible would not make it show in the running game.
    if (rect && rect != as_node(prop(sprite, "node_image"))) {
        if (rect->has_property("editor_only")) rect->set("editor_only", false);
        rect->set("visible", true);
    }
    const Vector2 pos = node_position(sprite);
    Variant target = prop(sprite, "fkTargetPos");
    // The target counts only when it is really a Vector2; any other value means no line.
    if (target.get_type() == Variant::VECTOR2)
        line(pos, target.to_vector2(), color_of(DRAW_COLOR_BLUE), BASE_LINE_WIDTH, true);
    if (Node* f = as_node(prop(sprite, "fkSpriteToFollow")))
        line(pos, node_position(f), color_of(DRAW_COLOR_GREEN), BASE_LINE_WIDTH, true);
    if (Node* a = as_node(prop(sprite, "fkSpriteToAttack")))
        line(pos, node_position(a), color_of(DRAW_COLOR_RED), BASE_LINE_WIDTH, true);
    if (Node* label = as_node(prop(sprite, "node_label")); label && !label->get("visible").to_bool())
        label->set("visible", true);
    Variant path = prop(sprite, "fkTargetListPos");
    if (path.is_array() && !path.to_array().empty()) {
        Array pts = path.to_array();
        // Starting from the first point makes the first segment zero long, so a path of 4 points
        // shows 3 lines and 4 dots. The emptiness test above is what makes reading pts[0]
        // possible.
        Vector2 prev = pts[0].to_vector2();
        for (const Variant& p : pts) {
            Vector2 q = p.to_vector2();
            line(prev, q, color_of(DRAW_COLOR_WHITE), BASE_LINE_WIDTH, true);
            circle(q, 2 * BASE_LINE_WIDTH, color_of(DRAW_COLOR_GREEN));
            prev = q;
        }
    }
}
