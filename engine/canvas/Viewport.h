// The screen the canvas is drawn on: its size (the stretch base size), the canvas
// transform of the current camera, the mouse position, and the drawing of the tree each
// frame: canvas layers in order, then z order, then tree order.
#pragma once

#include <vector>

#include "engine/canvas/Transform2D.h"
#include "engine/core/Object.h"

namespace mx {

class Camera2D;
class Image;
class Node;
class Renderer;

class Viewport : public Object {
    MX_CLASS(Viewport, Object)
public:
    enum StretchMode { STRETCH_MODE_DISABLED = 0, STRETCH_MODE_2D = 1, STRETCH_MODE_VIEWPORT = 2 };
    enum StretchAspect {
        STRETCH_ASPECT_IGNORE = 0,
        STRETCH_ASPECT_KEEP = 1,
        STRETCH_ASPECT_KEEP_WIDTH = 2,
        STRETCH_ASPECT_KEEP_HEIGHT = 3,
        STRETCH_ASPECT_EXPAND = 4
    };
    static constexpr int DEFAULT_WIDTH = 1024;
    static constexpr int DEFAULT_HEIGHT = 600;

    // The one viewport of the program (the screen).
    static Viewport* get_singleton();

    // The visible area in canvas units: the stretch base size (the project window size).
    Vector2 get_size() const { return size_; }
    void set_size(Vector2 size);  // also resizes the renderer's drawing size
    Rect2 get_visible_rect() const { return Rect2(Vector2(), size_); }
    // Sets the drawing size; the picture is scaled to the window keeping the aspect.
    void set_screen_stretch(int mode, int aspect, Vector2 base_size, real_t shrink = 1.0);
    int get_stretch_mode() const { return stretch_mode_; }
    int get_stretch_aspect() const { return stretch_aspect_; }

    // Default canvas transform: the current camera's view, else what was set.
    Transform2D get_canvas_transform() const;
    void set_canvas_transform(const Transform2D& xform) { canvas_transform_ = xform; }
    Camera2D* get_camera() const;
    // The mouse in screen units (of the stretch base size). The window and the input
    // module's injected events keep it.
    Vector2 get_mouse_position() const { return mouse_position_; }
    void set_mouse_position(Vector2 p) { mouse_position_ = p; }
    void warp_mouse(Vector2 p);

    Color get_clear_color() const { return clear_color_; }
    void set_clear_color(const Color& c) { clear_color_ = c; }

    // The last drawn frame, top row first (RGBA8); nullptr before any frame.
    Ref<Image> get_screen_image() const;
    // The last drawn frame as the GPU read-back gives it: bottom row first, so callers
    // flip it vertically before saving.
    Ref<Image> get_texture_data() const;

    // Draws the tree of `root` with the renderer (both default to the running ones) and
    // finishes the frame (a window shows it).
    void render(Node* root = nullptr, Renderer* renderer = nullptr);
    // Draws without finishing the frame (to read it back first).
    void draw(Node* root = nullptr, Renderer* renderer = nullptr);

    // Items that clip what they and their child items draw (UI controls with clipping on)
    // answer through this hook with the rectangle in their own space.
    using ClipQueryFn = bool (*)(const class CanvasItem* item, Rect2& local_rect);
    static void set_clip_query(ClipQueryFn fn);
    // Items that place many children in a row (box containers) can name, for a clipped
    // view given in their own space, the children that may show there, in child order;
    // the others are not drawn. False: every child is drawn.
    using ChildrenQueryFn = bool (*)(const class CanvasItem* item, const Rect2& local_view, std::vector<Node*>& out);
    static void set_children_query(ChildrenQueryFn fn);
    // The 3D module draws the world's view through this hook, as the frame's bottom layer.
    using WorldDrawFn = void (*)(Node* root, Renderer* renderer, Vector2 size);
    static void set_world_draw(WorldDrawFn fn);

    // Camera bookkeeping (Camera2D).
    void _camera_set_current(Camera2D* camera);
    void _camera_gone(Camera2D* camera);

private:
    Vector2 size_{DEFAULT_WIDTH, DEFAULT_HEIGHT};
    int stretch_mode_ = STRETCH_MODE_DISABLED;
    int stretch_aspect_ = STRETCH_ASPECT_IGNORE;
    Transform2D canvas_transform_;
    ObjectID camera_ = 0;
    Vector2 mouse_position_;
    Color clear_color_{0.3, 0.3, 0.3, 1};
};

}  // namespace mx
