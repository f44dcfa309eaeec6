/*
 * Loads a scene in editor mode without a window, switches on one boolean property of one node, and
 * saves the scene if that went well. Setting the property is what runs the job, so there is no
 * frame loop. Whether it failed is learned from a flag in EditorHost, which is cleared before the
 * job and read right after it. The exit code is 0 when saved, 2 when the resource root, scene,
 * node or switch asked for is not found, and 1 for other failures.
 */
#include "engine/main/ToolRunner.h"

#include "engine/core/Clock.h"
#include "engine/io/OS.h"
#include "engine/io/Paths.h"
#include "engine/io/ProjectSettings.h"
#include "engine/io/ResourceLoader.h"
#include "engine/scene/EditorHost.h"
#include "engine/scene/SceneWriter.h"

namespace mx {

namespace {

// Returns made after editor mode is switched on go through here, or the mode and the cache would
// outlast the run. The nodes are freed first, while editor mode still holds. `root` may be null.
int finish(Node* root, int code) {
    if (root) root->free();
    EditorHost::set_in_editor(false);
    ResourceLoader::clear_cache();
    return code;
}

}  // namespace

int run_tool(const ToolOptions& o) {
    if (!Paths::find_resource_root(o.res_dir)) {
        if (!o.res_dir.empty()) return 2;
        print_error("Using the current directory as the resource root.");
    }
    OS::set_headless(true);
    Clock::set_virtual(true);
    ProjectSettings& settings = ProjectSettings::get_singleton();
    if (settings.load("res://project.cfg") == ERR_PARSE_ERROR) return 1;
    Paths::set_app_name(settings.get_config_name());
    if (!o.user_dir.empty()) Paths::set_user_dir(o.user_dir);

    const String file = ResourceLoader::resolve(o.scene);
    if (file.empty() || !ResourceLoader::exists(o.scene)) {
        print_error("Tool runner: no scene " + o.scene + "; nothing saved");
        return 2;
    }
    // Set before loading, so the nodes are already in editor mode while they are built.
    EditorHost::set_in_editor(true);
    EditorHost::take_job_failed();
    Ref<PackedScene> packed = ResourceLoader::load_as<PackedScene>(o.scene);
    Node* root = packed ? packed->instance() : nullptr;
    if (!root) {
        print_error("Tool runner: the scene " + o.scene + " cannot be built; nothing saved");
        return finish(nullptr, 1);
    }
    Node* tool = o.node == "." ? root : root->get_node(o.node);
    if (!tool) {
        print_error("Tool runner: the scene " + o.scene + " has no node " + o.node + "; nothing saved");
        return finish(root, 2);
    }
    const PropertyInfo* p = tool->get_class_info().find_property(o.switch_name);
    // The tests run in this order so that a missing property or getter is never called. The type
    // is judged by the current value, so the switch must already hold a bool.
    if (!p || !p->set || !p->get || p->get(tool).get_type() != Variant::BOOL) {
        print_error("Tool runner: " + o.node + " (" + tool->get_class() + ") has no switch " + o.switch_name +
                    "; nothing saved");
        return finish(root, 2);
    }
    EditorHost::take_job_failed();  // what opening the scene reported is not the job's
    // The job must be finished when the setter returns: the flag is read at once and no frames
    // follow.
    p->set(tool, Variant(true));
    if (EditorHost::take_job_failed()) {
        print_error("Tool runner: the job of " + o.node + "." + o.switch_name + " failed; nothing saved");
        return finish(root, 1);
    }
    // Without a save path the scene's own file is overwritten.
    const String target = o.save.empty() ? file : o.save;
    if (SceneWriter::save(root, target, packed.get()) != OK) return finish(root, 1);
    print_line("Tool runner: saved " + (Paths::is_res_path(target) ? Paths::res_relative(target) : target));
    return finish(root, 0);
}

}  // namespace mx
