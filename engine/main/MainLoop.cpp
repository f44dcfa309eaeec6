// run_main: from the command-line options to the exit code.
#include "engine/main/MainLoop.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "engine/core/Clock.h"
#include "engine/io/OS.h"
#include "engine/io/Paths.h"
#include "engine/io/ProjectSettings.h"
#include "engine/io/ResourceLoader.h"
#include "engine/io/ResourcePack.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneClassCheck.h"

namespace mx {

namespace {

// Built at its first use, so a module can install its factory during static initialisation,
// whatever the order. While empty it tests false, and run_main takes the default platform.
PlatformFactory& factory() {
    static PlatformFactory f;
    return f;
}

// Without a window: a fixed step in headless runs, real time paced to 60 frames a second
// otherwise.
class DefaultPlatform : public Platform {
public:
    explicit DefaultPlatform(bool headless) : headless_(headless) {}
    // The fixed step makes headless runs independent of the machine's speed.
    double frame_delta() override { return headless_ ? 1.0 / 60.0 : pacer_.next(); }

private:
    bool headless_;
    FramePacer pacer_;
};

}  // namespace

// If the last call ended at 0 ms, a call at 5 ms sleeps until about 16.7 ms and gives about
// 0.0167. A call at 40 ms does not sleep and gives 0.040; the next target is then 56.7 ms, so lost
// time is not made up with short frames.
double FramePacer::next() {
    using clock = std::chrono::steady_clock;
    auto target = last_ + std::chrono::microseconds(16667);
    auto now = clock::now();
    if (now < target) {
        std::this_thread::sleep_until(target);
        // Read again because a sleep can last longer than asked; the delta must hold the real
        // time.
        now = clock::now();
    }
    // Before the first call last_ is the time of construction, so the measured span would include
    // all the loading since.
    double delta = first_ ? 1.0 / 60.0 : std::chrono::duration<double>(now - last_).count();
    first_ = false;
    last_ = now;
    return delta;
}

bool Platform::save_screenshot(SceneTree&, const String& path) {
    std::printf("No renderer is available: screenshot %s not saved.\n", path.c_str());
    std::fflush(stdout);
    return false;
}

void set_platform_factory(PlatformFactory f) { factory() = std::move(f); }

int run_main(const RunOptions& options) {
    if (!Paths::find_resource_root(options.res_dir)) {
        // A folder that was asked for and not found ends the run; with none given, the run goes on
        // with a message.
        if (!options.res_dir.empty()) return 1;
        print_error("Using the current directory as the resource root.");
    }
    OS::set_headless(options.headless);
    if (options.headless) Clock::set_virtual(true);

    ProjectSettings& settings = ProjectSettings::get_singleton();
    Error perr = settings.load("res://project.cfg");
    // Only a settings file that cannot be parsed ends the run; after other errors it goes on.
    if (perr == ERR_PARSE_ERROR) return 1;
    Paths::set_app_name(settings.get_config_name());
    if (!options.user_dir.empty()) Paths::set_user_dir(options.user_dir);
    settings.register_input_actions();

    String scene_path = options.scene.empty() ? settings.get_main_scene() : options.scene;
    if (scene_path.empty()) {
        print_error("No scene to run: give --scene or set run/main_scene in project.cfg.");
        return 1;
    }
    if (!ResourceLoader::exists(scene_path)) {
        print_error("Scene not found: " + scene_path);
        return 1;
    }
    // A class a scene names but the program lacks shows now, with its scene.
    report_missing_scene_classes("res://scenes", "user://scene_classes.index");

    std::unique_ptr<Platform> platform = factory() ? factory()(options) : nullptr;
    // Covers both no factory and a factory that gave null.
    if (!platform) platform = std::make_unique<DefaultPlatform>(options.headless);
    if (!platform->init(options)) return 1;

    int exit_code = 0;
    {
        // The inner block destroys the tree before the cache is cleared and the platform shut
        // down.
        SceneTree tree;
        Node* root = tree.get_root();
        bool ok = true;
        // Singletons first, in order: each one may use those before it when it enters.
        for (const auto& [name, cls] : settings.get_autoloads()) {
            Object* obj = ClassDB::instantiate(cls);
            // Null for an unknown class and for an object that is not a node; in the second case
            // the object exists and is freed below.
            Node* node = dynamic_cast<Node*>(obj);
            if (!node) {
                print_error("Singleton " + name + ": class '" + cls + "' is not a registered node class.");
                if (obj) obj->free();
                ok = false;
                break;
            }
            // Named before it is added, so the name is already there when the node enters the
            // tree.
            node->set_name(name);
            root->add_child(node);
        }
        Node* scene = nullptr;
        if (ok) {
            Ref<PackedScene> packed = ResourceLoader::load_as<PackedScene>(scene_path);
            scene = packed ? packed->instance() : nullptr;
            if (!scene) {
                print_error("Cannot run the scene " + scene_path + ".");
                ok = false;
            }
        }
        if (ok) {
            // Added after the singletons, so the scene finds them in the tree when it enters.
            root->add_child(scene);
            tree.set_current_scene(scene);
            double virtual_time = 0;
            // A negative count runs until the tree quits. With 0 no frame runs, yet a requested
            // screenshot is still tried.
            for (int frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
                // A closed window does not leave the loop here: the frame still goes through
                // iteration(), whose result ends it.
                if (!platform->poll_events(tree)) tree.quit(0);
                double delta = platform->frame_delta();
                if (Clock::is_virtual()) {
                    // Whole microseconds from the running total, so 1/60 s frames do not drift.
                    auto before = uint64_t(std::llround(virtual_time * 1e6));
                    // The clock moves before iteration(), so the frame sees its own time. The
                    // first three frames add 16667, 16666 and 16667 microseconds, 50000 in all;
                    // rounding each step alone would give 50001.
                    virtual_time += delta;
                    Clock::advance_usec(uint64_t(std::llround(virtual_time * 1e6)) - before);
                }
                bool go_on = tree.iteration(delta);
                OS::reap_children();
                if (!go_on) break;
                platform->present(tree);
            }
            // Done while the scene is still in the tree, before it is taken apart.
            if (!options.screenshot.empty()) platform->save_screenshot(tree, options.screenshot);
            exit_code = tree.get_exit_code();
        } else {
            exit_code = 1;
        }
        // The scene goes first, then the singletons in the reverse of their creation, so
        // each one can still reach those it was created after while it leaves.
        while (root->get_child_count() > 0) {
            // Failed starts come through here too, which frees the singletons added before the
            // failure. The count is read afresh each turn, since a leaving node may change its
            // siblings.
            Node* last = root->get_child(root->get_child_count() - 1);
            root->remove_child(last);
            last->free();
        }
    }
    // Cached resources are let go before the platform shuts down.
    ResourceLoader::clear_cache();
    ResourcePack::unmount_all();
    platform->shutdown();
    return exit_code;
}

}  // namespace mx
