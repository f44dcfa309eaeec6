// Joins the renderer to the frame loop: a window (or a headless frame), its events, the
// drawing after every frame, the screenshot option, and the loaders for PNG and TrueType files.
#include <SDL.h>

#include <cstdio>
#include <unistd.h>

#include "engine/canvas/Viewport.h"
#include "engine/io/FileAccess.h"
#include "engine/io/ProjectSettings.h"
#include "engine/io/ResourceLoader.h"
#include "engine/main/MainLoop.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenStretch.h"
#include "engine/render/Texture.h"

namespace mx {

namespace {

class RenderPlatform : public Platform {
public:
    bool init(const RunOptions& options) override {
        headless_ = options.headless;
        ProjectSettings& ps = ProjectSettings::get_singleton();
        Vector2 size = ps.get_window_size();
        String title = ps.get_config_name();
        int w = int(size.x), h = int(size.y);
        if (!headless_) {
            renderer_ = Renderer::create_window(title, w, h);
            if (!renderer_) std::fprintf(stderr, "No window could be opened: drawing off-screen instead.\n");
        }
        if (!renderer_) renderer_ = Renderer::create_headless(w, h);
        if (!renderer_) return false;
        renderer_->set_title(title);
        // The project window size is the stretch base size ([display] window/stretch/*;
        // 2D mode with the aspect kept unless the project says otherwise).
        apply_screen_stretch(read_screen_stretch(ps));
        listener_ = Renderer::add_event_listener([](const SDL_Event& e) {
            if (e.type == SDL_MOUSEMOTION)
                Viewport::get_singleton()->set_mouse_position(Vector2(e.motion.x, e.motion.y));
            else if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP)
                Viewport::get_singleton()->set_mouse_position(Vector2(e.button.x, e.button.y));
        });
        return true;
    }

    bool poll_events(SceneTree&) override { return renderer_->poll_events(); }

    void present(SceneTree& tree) override { Viewport::get_singleton()->render(tree.get_root(), renderer_.get()); }

    double frame_delta() override {
        if (headless_) return 1.0 / 60.0;
        // Presenting may wait for the display; the pacer keeps a 60 Hz pace when it does not.
        double delta = pacer_.next();
        return delta > 0.25 ? 0.25 : delta;
    }

    bool save_screenshot(SceneTree& tree, const String& path) override {
        Viewport* vp = Viewport::get_singleton();
        vp->draw(tree.get_root(), renderer_.get());
        Ref<Image> img = renderer_->read_pixels();
        renderer_->end_frame();
        if (!img) {
            std::fprintf(stderr, "Screenshot: nothing was drawn; %s not saved.\n", path.c_str());
            return false;
        }
        img->convert(Image::FORMAT_RGB8);
        // A plain file name on the command line means the current directory, not the resources.
        String target = path;
        if (!target.empty() && target[0] != '/' && target.rfind("user://", 0) != 0 && target.rfind("res://", 0) != 0) {
            char cwd[4096];
            if (getcwd(cwd, sizeof cwd)) target = String(cwd) + "/" + target;
        }
        if (img->save_png(target) != OK) return false;
        std::printf("Screenshot saved to %s\n", target.c_str());
        return true;
    }

    void shutdown() override {
        Renderer::remove_event_listener(listener_);
        renderer_.reset();
    }

private:
    bool headless_ = true;
    int listener_ = 0;
    std::unique_ptr<Renderer> renderer_;
    FramePacer pacer_;
};

const bool platform_installed = [] {
    set_platform_factory([](const RunOptions&) -> std::unique_ptr<Platform> { return std::make_unique<RenderPlatform>(); });
    return true;
}();

const bool loaders_added = [] {
    ResourceLoader::add_loader("png", [](const String& path) -> Ref<Resource> {
        auto tex = std::make_shared<ImageTexture>();
        if (tex->load(path) != OK) return nullptr;
        return tex;
    });
    auto font_loader = [](const String& path) -> Ref<Resource> {
        Ref<Font> f = Font::load(path);
        if (f) f->set_path(path);
        return f;
    };
    ResourceLoader::add_loader("ttf", font_loader);
    ResourceLoader::add_loader("otf", font_loader);
    return true;
}();

}  // namespace

}  // namespace mx
