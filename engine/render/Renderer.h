// The drawing device: one interface with two back ends on SDL2's renderer, a window
// (accelerated, else software) and headless (software renderer on an off-screen surface,
// no display needed). The canvas hands it batches of textured triangles.
#pragma once

#include <functional>
#include <memory>

#include "engine/canvas/DrawList.h"
#include "engine/render/Image.h"

union SDL_Event;

namespace mx {

class ImageTexture;

class Renderer {
public:
    enum Kind { WINDOW, HEADLESS };

    // A window of the size; nullptr (and a line) when no display can be opened.
    static std::unique_ptr<Renderer> create_window(const String& title, int width, int height,
                                                   bool software = false);
    // An off-screen frame of the size.
    static std::unique_ptr<Renderer> create_headless(int width, int height);
    // The renderer created last and still alive (nullptr without one).
    static Renderer* get_singleton();

    virtual ~Renderer();
    virtual Kind get_kind() const = 0;

    // The drawing size (the stretch base size): the canvas is drawn in these units and
    // scaled to the window keeping the aspect ratio (bars fill the rest).
    virtual Vector2 get_size() const = 0;
    virtual void set_size(int width, int height) = 0;
    // Pixels of the output (the window; the frame itself when headless).
    virtual Vector2 get_window_size() const = 0;
    virtual void set_window_size(int width, int height) = 0;
    virtual String get_title() const { return title_; }
    virtual void set_title(const String& title) { title_ = title; }

    // One frame: begin, any number of batches, end (which shows it in a window).
    virtual void begin_frame(const Color& clear) = 0;
    // Triangles of one texture (nullptr: flat colours). Indices are absolute in `vertices`.
    virtual void draw_triangles(const ImageTexture* texture, const CanvasVertex* vertices, int vertex_count,
                                const int* indices, int index_count) = 0;
    // Limits the following batches to a rectangle in drawing units; nullptr lifts it.
    virtual void set_clip_rect(const Rect2* rect) = 0;
    virtual void end_frame() = 0;
    // The last finished frame at drawing size, RGBA8, top row first; nullptr before any frame.
    virtual Ref<Image> read_pixels() = 0;

    // Window events: each one goes to every listener (the input module, the platform) in
    // the order they were added; false once the user asked to close the window.
    // Headless: always true.
    using EventListener = std::function<void(const SDL_Event&)>;
    static int add_event_listener(EventListener listener);  // returns a handle
    static void remove_event_listener(int handle);
    virtual bool poll_events() = 0;

    // Frame statistics of the last frame.
    struct Stats {
        int batches = 0;
        int triangles = 0;
        int items = 0;
        int commands_culled = 0;
    };
    Stats& stats() { return stats_; }

protected:
    Renderer();
    String title_;
    Stats stats_;
};

}  // namespace mx
