// The screen: canvas transform, camera, mouse, and the per-frame drawing of the tree.
#include "engine/canvas/Viewport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/canvas/Camera2D.h"
#include "engine/canvas/CanvasItem.h"
#include "engine/canvas/CanvasLayer.h"
#include "engine/canvas/Parallax.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneTree.h"

namespace mx {

// Turns the node tree into batched triangles for one frame. draw() has a Collector walk the tree
// into a flat list of entries, each with its transform, colour, z and clip already combined from
// its parents; it then refreshes the items' draw lists, sorts the entries and feeds their vertices
// through a Batcher to the renderer. render() adds the end of the frame, while get_screen_image()
// reads pixels back. The viewport also keeps the screen size, the mouse position and the id of the
// current camera. The clip, children and world hooks are shared by the whole program and are
// skipped while null.
MX_REGISTER_CLASS(Viewport)

void Viewport::_bind(ClassBinder<Viewport>& b) {
    b.property("size", &Viewport::get_size, &Viewport::set_size);
    b.property("clear_color", &Viewport::get_clear_color, &Viewport::set_clear_color);
    b.method("get_size", &Viewport::get_size);
    b.method("get_visible_rect", &Viewport::get_visible_rect);
    b.method("get_mouse_position", &Viewport::get_mouse_position);
    b.method("warp_mouse", &Viewport::warp_mouse);
    b.method("get_camera", &Viewport::get_camera);
    b.method("get_screen_image", &Viewport::get_screen_image);
    b.method("get_texture_data", &Viewport::get_texture_data);
    // The list supplies the default of the last argument, shrink.
    b.method("set_screen_stretch", &Viewport::set_screen_stretch, {1.0});
}

namespace {
Viewport::ClipQueryFn g_clip_query = nullptr;
Viewport::ChildrenQueryFn g_children_query = nullptr;
// Fewer children than this are walked without asking.
constexpr size_t CHILDREN_QUERY_MIN = 32;
}  // namespace

void Viewport::set_clip_query(ClipQueryFn fn) { g_clip_query = fn; }
void Viewport::set_children_query(ChildrenQueryFn fn) { g_children_query = fn; }

static Viewport::WorldDrawFn g_world_draw = nullptr;
void Viewport::set_world_draw(WorldDrawFn fn) { g_world_draw = fn; }

Viewport* Viewport::get_singleton() {
    // Lives for the whole program; never freed so late users at exit stay safe.
    static Viewport* vp = new Viewport();
    return vp;
}

void Viewport::set_size(Vector2 size) {
    // Written as negated comparisons so that NaN is refused too.
    if (!(size.x >= 1) || !(size.y >= 1)) {
        std::fprintf(stderr, "Viewport.set_size(): %gx%g refused\n", size.x, size.y);
        return;
    }
    size_ = size.floor();
    if (Renderer* r = Renderer::get_singleton()) r->set_size(int(size_.x), int(size_.y));
}

void Viewport::set_screen_stretch(int mode, int aspect, Vector2 base_size, real_t shrink) {
    stretch_mode_ = mode;
    stretch_aspect_ = aspect;
    if (mode != STRETCH_MODE_DISABLED && base_size.x >= 1 && base_size.y >= 1) {
        Vector2 s = base_size;
        // A shrink of 2 turns a 1024x600 base into 512x300; values of 1 or less change nothing.
        // The mode and aspect are stored even when the size is left alone.
        if (shrink > 1) s = (s / shrink).floor();
        set_size(s);
    }
}

void Viewport::warp_mouse(Vector2 p) { mouse_position_ = p; }

Camera2D* Viewport::get_camera() const {
    // The camera is held by id and looked up on each call, and one that is outside the tree counts
    // as none. Id 0 means no camera is set.
    auto* c = dynamic_cast<Camera2D*>(ObjectDB::get_instance(camera_));
    return c && c->is_inside_tree() ? c : nullptr;
}

void Viewport::_camera_set_current(Camera2D* camera) { camera_ = camera ? camera->get_instance_id() : 0; }

void Viewport::_camera_gone(Camera2D* camera) {
    // Only the current camera clears the slot, so another camera going away does not disturb the
    // view.
    if (camera && camera->get_instance_id() == camera_) camera_ = 0;
}

Transform2D Viewport::get_canvas_transform() const {
    if (Camera2D* c = get_camera()) return c->get_camera_transform();
    return canvas_transform_;
}

// ---- drawing --------------------------------------------------------------------------------

namespace {

// One separately transformed drawing surface. Entries refer to it by its index in
// Collector::canvases; order settles ties between canvases on the same layer.
struct CanvasInfo {
    int layer = 0;
    int order = 0;
    Transform2D xform;
};

// One item ready to draw. xform stops at the canvas; the canvas transform is multiplied in by
// draw(). The item pointer is not owned, so items must stay alive until draw() is done.
struct Entry {
    CanvasItem* item;
    Transform2D xform;
    Color modulate;
    int z;
    int canvas;
    bool has_clip;
    Rect2 clip;  // screen space
};

// What an item hands down to its children. A default one starts a fresh chain: identity transform,
// white, z 0 and no clip.
struct Ctx {
    int canvas = 0;
    bool has_parent_item = false;
    Transform2D xform;
    Color modulate{1, 1, 1, 1};
    int z = 0;
    bool has_clip = false;
    Rect2 clip;
};

Rect2 clip_intersection(const Rect2& a, const Rect2& b) {
    Vector2 p(std::max(a.position.x, b.position.x), std::max(a.position.y, b.position.y));
    Vector2 e(std::min(a.end().x, b.end().x), std::min(a.end().y, b.end().y));
    // Rectangles that do not meet give size 0 rather than a negative one: x ranges 0..10 and
    // 20..30 give width 0, not -10. draw() skips entries with such a clip.
    return Rect2(p, Vector2(std::max<real_t>(0, e.x - p.x), std::max<real_t>(0, e.y - p.y)));
}

// Collects the items to draw in drawing order. The walk keeps its own stack instead of
// recursing, so a node chain of any depth cannot overflow the call stack.
class Collector {
public:
    std::vector<CanvasInfo> canvases;
    std::vector<Entry> entries;
    Vector2 screen;

    void walk_all(Node* root) {
        tasks_.push_back(Task{Task::WALK, root, nullptr, Ctx(), Vector2(), 0});
        while (!tasks_.empty()) {
            // Taken off the stack before it runs, because the handlers push onto the same vector
            // and may move its storage.
            Task t = std::move(tasks_.back());
            tasks_.pop_back();
            switch (t.kind) {
                case Task::WALK: walk(t.node, t.ctx); break;
                case Task::HIDDEN: walk_hidden(t.node, t.ctx.canvas); break;
                case Task::ITEM: walk_item(t.item, t.ctx, t.shift); break;
                case Task::EMIT:
                    // Self modulate is multiplied in here only, so it colours the item but is not
                    // passed to its children as modulate is.
                    entries.push_back(Entry{t.item, t.ctx.xform, t.ctx.modulate * t.item->get_self_modulate(), t.ctx.z,
                                            t.canvas, t.ctx.has_clip, t.ctx.clip});
                    break;
            }
        }
    }

private:
    struct Task {
        // WALK decides what a node is, HIDDEN goes below an invisible item, ITEM places one copy
        // of a mirrored layer, and EMIT adds the item's entry once the children behind it are
        // done.
        enum Kind { WALK, HIDDEN, ITEM, EMIT } kind;
        Node* node;
        CanvasItem* item;
        Ctx ctx;
        Vector2 shift;
        int canvas;
    };
    std::vector<Task> tasks_;  // last pushed runs first: pushes go in reverse order

    void push_walk(Node* n, const Ctx& c) { tasks_.push_back(Task{Task::WALK, n, nullptr, c, Vector2(), 0}); }
    void push_children(Node* n, const Ctx& c) {
        const auto& children = n->get_children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) push_walk(*it, c);
    }

    void walk(Node* n, const Ctx& ctx) {
        if (auto* layer = dynamic_cast<CanvasLayer*>(n)) {
            // A hidden layer drops its whole subtree, unlike a hidden item, below which plain
            // nodes and layers still draw.
            if (!layer->is_visible()) return;
            // Must come before the layer's transform is read below, so that what it changes counts
            // in this frame.
            if (auto* pb = dynamic_cast<ParallaxBackground*>(layer)) pb->follow_camera();
            CanvasInfo ci;
            ci.layer = layer->get_layer();
            ci.order = int(canvases.size());
            ci.xform = layer->get_transform();
            canvases.push_back(ci);
            // Nothing of the outer context is passed on: the layer's children start afresh on the
            // new canvas.
            Ctx c;
            c.canvas = int(canvases.size()) - 1;
            push_children(n, c);
            return;
        }
        auto* item = dynamic_cast<CanvasItem*>(n);
        if (!item) {
            // A plain node starts a new chain of items on the same canvas.
            Ctx c;
            c.canvas = ctx.canvas;
            push_children(n, c);
            return;
        }
        if (!item->is_visible()) {
            Ctx c;
            c.canvas = ctx.canvas;
            tasks_.push_back(Task{Task::HIDDEN, item, nullptr, c, Vector2(), 0});
            return;
        }
        if (auto* pl = dynamic_cast<ParallaxLayer*>(item); pl && (pl->get_mirroring().x > 0 || pl->get_mirroring().y > 0)) {
            walk_mirrored(pl, ctx);
            return;
        }
        walk_item(item, ctx, Vector2());
    }

    // Below a hidden item its chain stays hidden, but plain nodes and layers start new
    // chains that draw as usual.
    void walk_hidden(Node* n, int canvas) {
        const auto& children = n->get_children();
        Ctx c;
        c.canvas = canvas;
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if (dynamic_cast<CanvasItem*>(*it)) tasks_.push_back(Task{Task::HIDDEN, *it, nullptr, c, Vector2(), 0});
            else push_walk(*it, c);
        }
    }

    // The item's children drawn behind it, the item, then its other children.
    void walk_item(CanvasItem* item, const Ctx& ctx, Vector2 shift) {
        Transform2D local = item->get_transform();
        // The shift is zero except for copies of a mirrored layer. Being part of the local
        // transform, it carries the children along.
        local.origin += shift;
        Ctx c;
        c.canvas = ctx.canvas;
        c.has_parent_item = true;
        c.xform = ctx.has_parent_item && !item->is_set_as_toplevel() ? ctx.xform * local : local;
        c.modulate = ctx.modulate * item->get_modulate();
        int z = item->get_z_index();
        // A relative z of 3 under a parent at 2 gives 5. The clamped sum is what children add to,
        // so the limits hold at each level.
        if (item->is_z_relative()) z += ctx.z;
        c.z = std::clamp(z, CanvasItem::Z_MIN, CanvasItem::Z_MAX);
        // Top-level items (popups) leave their parents' clipping as they leave their transform.
        c.has_clip = ctx.has_clip && !item->is_set_as_toplevel();
        c.clip = ctx.clip;
        Rect2 local_clip;
        if (g_clip_query && g_clip_query(item, local_clip)) {
            // Clips are kept in screen space so that those of differently placed ancestors can be
            // intersected. For a turned item this is the bounding box of its clip.
            Rect2 on_screen = (canvases[size_t(ctx.canvas)].xform * c.xform).xform(local_clip);
            c.clip = c.has_clip ? clip_intersection(c.clip, on_screen) : on_screen;
            c.has_clip = true;
        }
        auto behind = [](Node* child) {
            auto* ci = dynamic_cast<CanvasItem*>(child);
            return ci && ci->is_draw_behind_parent_enabled();
        };
        const std::vector<Node*>* kids = &item->get_children();
        // Declared outside the block below because kids may point at it until the end of the
        // method.
        std::vector<Node*> in_view;
        if (c.has_clip && g_children_query && kids->size() >= CHILDREN_QUERY_MIN) {
            Transform2D full = canvases[size_t(ctx.canvas)].xform * c.xform;
            // The clip is taken back from screen space to the item's own space for the query. If
            // the hook returns false, the full child list stays in use.
            if (g_children_query(item, full.affine_inverse().xform(c.clip), in_view)) kids = &in_view;
        }
        const auto& children = *kids;
        // Pushes run in reverse of the drawing order. With children A, B (behind) and C, the
        // pushes are C, A, the item, B, so the result is B, the item, A, C.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (!behind(*it)) push_walk(*it, c);
        tasks_.push_back(Task{Task::EMIT, nullptr, item, c, Vector2(), ctx.canvas});
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (behind(*it)) push_walk(*it, c);
    }

    // Repeats a mirrored parallax layer across the screen, one period at a time.
    void walk_mirrored(ParallaxLayer* pl, const Ctx& ctx) {
        Vector2 m = pl->get_mirroring();
        Vector2 s = pl->get_scale();
        Vector2 step(m.x * s.x, m.y * s.y);
        Transform2D parent = ctx.has_parent_item ? ctx.xform : Transform2D();
        Vector2 origin = (parent * pl->get_transform()).get_origin();
        int nx = 1, ny = 1;
        Vector2 start;
        if (step.x > 0) {
            // Shifts the first copy to lie at or just before the left edge. With origin 130 and
            // step 100 the shift is -200, so copies start at -70; on a screen 1024 wide nx is
            // ceil(1094 / 100) + 1 = 12.
            start.x = -std::ceil((origin.x) / step.x) * step.x;
            nx = int(std::ceil((screen.x - origin.x - start.x) / step.x)) + 1;
        }
        if (step.y > 0) {
            start.y = -std::ceil((origin.y) / step.y) * step.y;
            ny = int(std::ceil((screen.y - origin.y - start.y) / step.y)) + 1;
        }
        // Caps the copies at 64 per axis, so a tiny period cannot flood the entry list. An axis
        // without mirroring keeps a single unshifted copy.
        nx = std::clamp(nx, 1, 64);
        ny = std::clamp(ny, 1, 64);
        // Each period whole (its children included) before the next, in row order.
        for (int j = ny - 1; j >= 0; --j)
            for (int i = nx - 1; i >= 0; --i)
                tasks_.push_back(Task{Task::ITEM, nullptr, pl, ctx, start + Vector2(i * step.x, j * step.y), 0});
    }
};

// Gathers triangles that share a texture and a clip so that they go out in one draw call. Vertices
// are stored already transformed to screen space.
struct Batcher {
    Renderer* r = nullptr;
    const ImageTexture* texture = nullptr;
    float inv_w = 1, inv_h = 1;
    std::vector<CanvasVertex> vertices;
    std::vector<int> indices;

    // Has to run before the texture or the renderer's clip changes, since the waiting triangles
    // belong to the old state.
    void flush() {
        if (!indices.empty())
            r->draw_triangles(texture, vertices.data(), int(vertices.size()), indices.data(), int(indices.size()));
        vertices.clear();
        indices.clear();
    }
    void use(const ImageTexture* t) {
        // The vertex limit is tested only between commands, so a batch can pass 60000 by the size
        // of its last command.
        if (t == texture && vertices.size() < 60000) return;
        flush();
        texture = t;
        // Commands give u and v in texture pixels; these factors bring them to 0..1, so u 64 in an
        // image 256 wide becomes 0.25. Without an image they stay 1 and leave the values as they
        // are.
        inv_w = inv_h = 1;
        if (t && t->get_image_ptr()) {
            inv_w = 1.0f / float(t->get_image_ptr()->get_width());
            inv_h = 1.0f / float(t->get_image_ptr()->get_height());
        }
    }
};

// Scales a colour byte, rounding to nearest and clamping: 101 * 0.5 gives 51, and 200 * 1.5 gives
// 255 instead of wrapping round.
uint8_t mul8(uint8_t a, float m) {
    float v = a * m;
    return v >= 255 ? 255 : v <= 0 ? 0 : uint8_t(v + 0.5f);
}

}  // namespace

// Without a renderer nothing happens; without a root the frame is still cleared. The frame is left
// open, so the caller must end it, as render() does.
void Viewport::draw(Node* root, Renderer* renderer) {
    if (!renderer) renderer = Renderer::get_singleton();
    if (!root) {
        SceneTree* tree = SceneTree::get_singleton();
        root = tree ? tree->get_root() : nullptr;
    }
    if (!renderer) return;
    Collector col;
    col.screen = size_;
    // Canvas 0 is the default canvas, drawn through the camera.
    col.canvases.push_back(CanvasInfo{0, -1, get_canvas_transform()});
    // Canvas 0 has to be in the list by now, because a default Ctx refers to it. Its order of -1
    // puts it before other canvases on layer 0.
    if (root) col.walk_all(root);
    for (Entry& e : col.entries) e.item->_refresh_draw_list();

    // Compares layer, then canvas, then z, so z never lifts an item out of its canvas. The sort
    // must be stable: entries with equal z keep the order in which the walk emitted them.
    std::stable_sort(col.entries.begin(), col.entries.end(), [&](const Entry& a, const Entry& b) {
        const CanvasInfo& ca = col.canvases[size_t(a.canvas)];
        const CanvasInfo& cb = col.canvases[size_t(b.canvas)];
        if (ca.layer != cb.layer) return ca.layer < cb.layer;
        if (ca.order != cb.order) return ca.order < cb.order;
        return a.z < b.z;
    });

    renderer->begin_frame(clear_color_);
    // Runs after the frame has begun and before any canvas item, which places the world
    // underneath.
    if (g_world_draw) g_world_draw(root, renderer, size_);
    Renderer::Stats& st = renderer->stats();
    Rect2 screen(Vector2(), size_);
    Batcher batch;
    batch.r = renderer;
    batch.vertices.reserve(4096);
    batch.indices.reserve(6144);
    bool clipping = false;
    Rect2 current_clip;
    for (const Entry& e : col.entries) {
        const DrawList& list = e.item->_get_draw_list();
        if (list.empty() || e.modulate.a <= 0) continue;
        Transform2D full = col.canvases[size_t(e.canvas)].xform * e.xform;
        if (e.has_clip && (e.clip.size.x <= 0 || e.clip.size.y <= 0)) continue;  // clipped away
        if (e.has_clip != clipping || (e.has_clip && e.clip != current_clip)) {
            // Triangles gathered so far belong to the old clip and must be drawn before it is
            // replaced.
            batch.flush();
            clipping = e.has_clip;
            current_clip = e.clip;
            renderer->set_clip_rect(clipping ? &current_clip : nullptr);
        }
        Rect2 view = e.has_clip ? clip_intersection(screen, e.clip) : screen;
        // Tests the whole list against the visible part, with one unit of slack on each side,
        // before any vertex is touched.
        if (!full.xform(list.bounds).intersects(view.grow(1))) {
            st.commands_culled += int(list.commands.size());
            continue;
        }
        st.items++;
        bool tint = e.modulate != Color(1, 1, 1, 1);
        float mr = float(e.modulate.r), mg = float(e.modulate.g), mb = float(e.modulate.b), ma = float(e.modulate.a);
        // A list with one command has just been tested as a whole, so testing the command again
        // would gain nothing.
        bool check_each = list.commands.size() > 1;
        float xx = float(full.x.x), xy = float(full.x.y), yx = float(full.y.x), yy = float(full.y.y);
        float ox = float(full.origin.x), oy = float(full.origin.y);
        for (const DrawCommand& cmd : list.commands) {
            if (check_each && !full.xform(cmd.bounds).intersects(view.grow(1))) {
                st.commands_culled++;
                continue;
            }
            batch.use(cmd.texture);
            // Read after use(), which may flush and empty the vertex list. Indices count from the
            // command's own first vertex, so with base 8 the indices 0, 1, 2 become 8, 9, 10.
            int base = int(batch.vertices.size());
            const CanvasVertex* src = list.vertices.data() + cmd.first_vertex;
            for (uint32_t i = 0; i < cmd.vertex_count; ++i) {
                CanvasVertex v = src[i];
                float px = v.x, py = v.y;
                v.x = xx * px + yx * py + ox;
                v.y = xy * px + yy * py + oy;
                v.u *= batch.inv_w;
                v.v *= batch.inv_h;
                if (tint) {
                    v.r = mul8(v.r, mr);
                    v.g = mul8(v.g, mg);
                    v.b = mul8(v.b, mb);
                    v.a = mul8(v.a, ma);
                }
                batch.vertices.push_back(v);
            }
            const uint32_t* idx = list.indices.data() + cmd.first_index;
            for (uint32_t i = 0; i < cmd.index_count; ++i) batch.indices.push_back(base + int(idx[i]));
        }
    }
    // The last batch goes out while its clip is still set; only then is the clip removed, so that
    // it does not carry over to later drawing.
    batch.flush();
    if (clipping) renderer->set_clip_rect(nullptr);
}

void Viewport::render(Node* root, Renderer* renderer) {
    if (!renderer) renderer = Renderer::get_singleton();
    // Checked here as well as in draw(), because end_frame() is called on the same pointer.
    if (!renderer) return;
    draw(root, renderer);
    renderer->end_frame();
}

Ref<Image> Viewport::get_screen_image() const {
    Renderer* r = Renderer::get_singleton();
    if (!r) return nullptr;
    if (r->get_kind() == Renderer::WINDOW) {
        // A window's back buffer is gone after presenting: draw the frame again and read it.
        const_cast<Viewport*>(this)->draw(nullptr, r);
        // The read has to fall between drawing and end_frame(), which presents the picture. The
        // redraw uses the running scene tree, whatever root was last passed to render().
        Ref<Image> img = r->read_pixels();
        r->end_frame();
        return img;
    }
    return r->read_pixels();
}

Ref<Image> Viewport::get_texture_data() const {
    Ref<Image> img = get_screen_image();
    // Turns the top-row-first picture over, which gives the bottom-row-first order callers expect
    // here.
    if (img) img->flip_y();
    return img;
}

}  // namespace mx
