/*
 * Cuts a sprite sheet into PNG files and builds sprite frame animations, with matching animation
 * tracks, from such files. Setting a switch property goes through run_switch, which binds the
 * nodes if needed and runs one job to its end. Both jobs first call frame_size, which checks the
 * nodes and the grid that the later steps rely on. Export writes numbered single frames, direction
 * strips or both; import looks for the same names in the same folders, so the PNGs must exist
 * before it runs. Both jobs move the sheet's current frame to find cell coordinates and put it
 * back when they finish.
 */
#include "scenes/Tools/Tool_SpriteSheet.h"

#include <cmath>
#include <vector>

#include "engine/anim/AnimationPlayer.h"
#include "engine/canvas/Sprite2D.h"
#include "engine/io/FileAccess.h"
#include "engine/io/Paths.h"
#include "engine/scene/EditorHost.h"
#include "src/lib/Lib_io_load_save.h"

using mx::EditorHost;
using mx::print_line;
using mx::String;
using mx::Variant;

MX_REGISTER_CLASS(Tool_SpriteSheet)
void Tool_SpriteSheet::_bind(mx::ClassBinder<Tool_SpriteSheet>& b) {
    b.property("spriteSheetNodeToImport", &Tool_SpriteSheet::spriteSheetNodeToImport);
    b.property("scratchAll", &Tool_SpriteSheet::scratchAll);
    b.property("splitSingleFrame", &Tool_SpriteSheet::splitSingleFrame);
    b.property("splitForDirection", &Tool_SpriteSheet::splitForDirection);
    b.property("animStartEndIndexArray_dict", &Tool_SpriteSheet::animStartEndIndexArray_dict);
    // Assigning either switch calls its setter, so the whole job runs inside the assignment. The
    // getters only report the flag.
    b.property("runExport", &Tool_SpriteSheet::get_runExport, &Tool_SpriteSheet::runExport);
    b.property("run", &Tool_SpriteSheet::get_run, &Tool_SpriteSheet::run_tool);
    b.method("init_tool", &Tool_SpriteSheet::init_tool);
    b.method("run_tool", &Tool_SpriteSheet::run_tool);
    b.ready(&Tool_SpriteSheet::_ready);
}

namespace {

String pair_text(double a, double b) { return "(" + mx::str(Variant(a)) + ", " + mx::str(Variant(b)) + ")"; }

// Files go only under the project's resources or the user directory.
bool writable_folder(const String& folder) {
    // The prefix tests work on the normalized path; rfind with position 0 is a starts-with test.
    String n = mx::Paths::normalize(folder);
    return mx::Paths::is_res_path(n) || n.rfind("user://", 0) == 0;
}

}  // namespace

Tool_SpriteSheet::Tool_SpriteSheet() {
    using mx::Array;
    // Each row holds first frame, last frame, step and seconds per frame, keyed by the part of the
    // animation name before the first underscore. Frames count down a direction strip from 0 and
    // both ends are included. A negative step plays backwards: Damage runs 22, 21, 20.
    animStartEndIndexArray_dict = mx::Dictionary{{"Idle", Array{1, 2, 1, 0.3}},   {"Move", Array{3, 8, 1, 0.2}},
                                                 {"Attack", Array{10, 18, 1, 0.1}}, {"Die", Array{20, 25, 1, 0.2}},
                                                 {"Damage", Array{22, 20, -1, 0.2}}, {"Default", Array{0, 0, 1, 0.2}}};
}

void Tool_SpriteSheet::_ready() {
    if (EditorHost::is_in_editor() && !sheet_.get()) init_tool();
}

// A bound node of another type casts to null here, so frame_size reports it as missing.
mx::Sprite2D* Tool_SpriteSheet::sheet() const { return dynamic_cast<mx::Sprite2D*>(sheet_.get()); }
mx::AnimationPlayer* Tool_SpriteSheet::player() const { return dynamic_cast<mx::AnimationPlayer*>(player_.get()); }

// Both nodes are looked up from the tool's parent, so they must be reachable from there. Since
// run_switch calls this only while no sheet is held, a changed spriteSheetNodeToImport takes
// effect at the next explicit init_tool call.
void Tool_SpriteSheet::init_tool() {
    mx::Node* parent = get_parent();
    sheet_ = parent ? parent->get_node(spriteSheetNodeToImport) : nullptr;
    player_ = parent ? parent->get_node("AnimationPlayer") : nullptr;
    services_.make();
    print_line("Tool inited");
}

bool Tool_SpriteSheet::frame_size(mx::Vector2& size) {
    mx::Sprite2D* s = sheet();
    auto tex = s ? s->get_texture() : nullptr;
    if (!tex || !player()) {
        EditorHost::report_job_failed("Tool_SpriteSheet: no sheet node " + spriteSheetNodeToImport +
                                      " with a texture, or no AnimationPlayer beside the tool");
        return false;
    }
    const int w = tex->get_width(), h = tex->get_height(), cols = s->get_hframes(), rows = s->get_vframes();
    // A grid count of zero gives size 0 instead of a division by zero, so the line below can still
    // print the grid before it is refused.
    size = mx::Vector2(cols > 0 ? double(w / cols) : 0, rows > 0 ? double(h / rows) : 0);
    print_line("Animated Sprite texture " + pair_text(w, h) + " grid=" + pair_text(cols, rows) +
               " frameSize=" + pair_text(size.x, size.y));
    // The counts are tested before the remainders, which would otherwise divide by zero. A 512
    // pixel width with 8 columns gives 64 pixel frames; 500 pixels leaves a remainder of 4 and is
    // refused, as the cuts would drift off the cells.
    if (cols <= 0 || rows <= 0 || w % cols != 0 || h % rows != 0) {
        EditorHost::report_job_failed("Tool_SpriteSheet: the " + std::to_string(w) + " x " + std::to_string(h) +
                                      " sheet does not divide into " + std::to_string(cols) + " x " +
                                      std::to_string(rows) + " frames; nothing done");
        return false;
    }
    return true;
}

String Tool_SpriteSheet::sheet_folder() const {
    const String path = sheet()->get_texture()->get_path();
    const size_t slash = path.rfind('/');
    return slash == String::npos ? String() : path.substr(0, slash);
}

// Outside the editor nothing happens, not even a change of the flag. The flag is true only while
// the job runs, so the switch reads as off again afterwards. Setting it to false runs no job and
// just prints the end line.
void Tool_SpriteSheet::run_switch(bool value, bool& flag, bool (Tool_SpriteSheet::*job)(), const char* end_line) {
    if (!EditorHost::is_in_editor()) return;
    if (!sheet_.get()) init_tool();
    if (value) {
        flag = true;
        if (!(this->*job)()) {  // stopped: the switch goes off without the end line
            flag = false;
            return;
        }
    }
    flag = false;
    print_line(end_line);
}

void Tool_SpriteSheet::runExport(bool value) {
    run_switch(value, runExport_, &Tool_SpriteSheet::export_frames, "Stop run_exportFramesPng");
}
void Tool_SpriteSheet::run_tool(bool value) { run_switch(value, run, &Tool_SpriteSheet::import_frames, "Stop tool"); }

bool Tool_SpriteSheet::export_frames() {
    print_line("Run run_exportFramesPng on background on " + spriteSheetNodeToImport);
    mx::Vector2 fs;
    if (!frame_size(fs)) return false;
    mx::Sprite2D* s = sheet();
    // The loop below changes the sheet's frame to read coordinates, so the visible one is kept for
    // restoring.
    const int shown = s->get_frame();
    const String folder = sheet_folder();
    print_line("Animated Sprite texture path: " + folder);
    if (!writable_folder(folder)) {
        EditorHost::report_job_failed("Tool_SpriteSheet: " + folder +
                                      " lies outside the project's resources and the user directory; nothing exported");
        return false;
    }
    global_var* gv = services_.gv;
    const Variant texture(std::static_pointer_cast<mx::Object>(s->get_texture()));
    auto save = [&](const Variant& region, const String& file) {
        // With scratchAll off, files already on disk are kept and only missing ones are written.
        if (!scratchAll && mx::FileAccess::file_exists(file)) return;
        gv->saveImageFile(region, file);
        print_line("Animation frame saved:" + file);
    };
    if (splitSingleFrame) {
        for (const Variant& nv : player()->get_animation_list()) {
            const String name = nv.to_string();
            if (!Lib_io_load_save::is_scenario_file_name(name)) {
                print_line("Tool_SpriteSheet: the animation name " + name + " is unfit for a folder; skipped");
                continue;
            }
            auto anim = player()->get_animation(name);
            const String dir = folder + "/" + name;
            if (!gv->dir_exist(dir)) gv->dir_create(dir);
            // An animation without this track counts as having zero keys: its folder is created
            // but no single frames are written.
            const int track = anim ? anim->find_track("AnimatedSpriteSheet:frame") : -1;
            const int keys = track >= 0 ? anim->track_get_key_count(track) : 0;
            print_line("Animation " + name + " track keys:" + std::to_string(keys));
            for (int k = 0; k < keys; ++k) {
                // The key's value picks the sheet cell, and the sprite turns it into column and
                // row. At coordinates (2, 1) with 64 x 64 frames the region starts at (128, 64).
                // The file is named after the key index, not the sheet frame, because import looks
                // it up by that index.
                s->set_frame(int(anim->track_get_key_value(track, k).to_int()));
                const mx::Vector2 c = s->get_frame_coords();
                save(gv->crop_texture(texture, mx::Rect2(c.x * fs.x, c.y * fs.y, fs.x, fs.y)),
                     dir + "/" + std::to_string(k) + ".png");
            }
        }
    }
    // The strips go beside the sheet; with single frames too, also into each animation's
    // folder, where the import then reads them.
    std::vector<String> strip_folders;
    if (splitForDirection) strip_folders.push_back(folder);
    if (splitForDirection && splitSingleFrame)
        for (const Variant& nv : player()->get_animation_list())
            if (Lib_io_load_save::is_scenario_file_name(nv.to_string())) strip_folders.push_back(folder + "/" + nv.to_string());
    // Each strip is one sheet column at full height: column d belongs to DIRECTIONS[d], so the
    // order of that table must match the columns of the sheet.
    for (const String& dir : strip_folders)
        for (int d = 0; d < 8; ++d)
            save(gv->crop_texture(texture, mx::Rect2(d * fs.x, 0, fs.x, s->get_texture()->get_height())),
                 dir + "/pack_" + DIRECTIONS[d] + ".png");
    s->set_frame(shown);
    return true;
}

bool Tool_SpriteSheet::import_frames() {
    print_line("Run tool on background on " + spriteSheetNodeToImport);
    mx::Vector2 fs;
    if (!frame_size(fs)) return false;
    mx::Sprite2D* s = sheet();
    const int shown = s->get_frame();
    global_var* gv = services_.gv;
    // A node without sprite frames gets a new set; otherwise the existing set is extended.
    if (!get_sprite_frames()) set_sprite_frames(std::make_shared<mx::SpriteFrames>());
    mx::Ref<mx::SpriteFrames> frames = get_sprite_frames();
    if (scratchAll)
        for (const Variant& a : frames->get_animation_names()) frames->remove_animation(a.to_string());
    auto stop = [&](const String& line) {
        EditorHost::report_job_failed(line);
        return false;
    };
    const String self = get_name();
    for (const Variant& nv : player()->get_animation_list()) {
        const String name = nv.to_string();
        // Animations already in the set are left alone, tracks included. To rebuild one, remove it
        // first or switch on scratchAll, which empties the set above.
        if (frames->has_animation(name)) continue;
        auto anim = player()->get_animation(name);
        frames->add_animation(name);
        // Earlier tracks for this node are dropped so that a rebuild does not stack a second pair.
        // The index is looked up anew for each path, since removing a track can shift the others.
        for (const String& p : {self + ":animation", self + ":frame"})
            if (int t = anim->find_track(p); t >= 0) anim->remove_track(t);
        const int anim_track = anim->add_track(mx::Animation::TYPE_VALUE);
        anim->track_set_path(anim_track, self + ":animation");
        anim->track_set_interpolation_type(anim_track, mx::Animation::INTERPOLATION_NEAREST);
        const int frame_track = anim->add_track(mx::Animation::TYPE_VALUE);
        anim->track_set_path(frame_track, self + ":frame");
        // Frame numbers step from key to key, never blended or wrapped.
        anim->track_set_interpolation_type(frame_track, mx::Animation::INTERPOLATION_NEAREST);
        // The key at time 0 selects the sprite animation of the same name, to which the frame
        // numbers below refer.
        anim->track_insert_key(anim_track, 0, name);
        String folder = sheet_folder();
        if (splitSingleFrame) {
            if (!Lib_io_load_save::is_scenario_file_name(name))
                return stop("Stop tool error: dir does not exists:" + folder + "/" + name);
            folder += "/" + name;
            if (!gv->dir_exist(folder)) return stop("Stop tool error: dir does not exists:" + folder);
            const int track = anim->find_track("AnimatedSpriteSheet:frame");
            const int keys = track >= 0 ? anim->track_get_key_count(track) : 0;
            print_line("Animation " + name + " track keys:" + std::to_string(keys));
            for (int k = 0; k < keys; ++k) {
                const Variant value = anim->track_get_key_value(track, k);
                const double t = anim->track_get_key_time(track, k);
                s->set_frame(int(value.to_int()));
                const mx::Vector2 c = s->get_frame_coords();
                print_line("Animation " + name + " track_key_index=" + std::to_string(k) + " track_key_time:" +
                           mx::str(Variant(t)) + " track value:" + mx::str(value) + " frameCoord=" + pair_text(c.x, c.y));
                const String file = folder + "/" + std::to_string(k) + ".png";
                Variant img = gv->loadImageFile(file);
                if (img.is_nil()) return stop("Stop tool error: file does not exists:" + file);
                frames->add_frame(name, std::dynamic_pointer_cast<mx::Texture>(img.to_shared_object()), k);
                // The key holds the index within the new animation, not the sheet's frame number,
                // while keeping the original key time.
                anim->track_insert_key(frame_track, t, int64_t(k));
                // The last key's time sets the speed. The test for t > 0 avoids dividing by zero,
                // so a single key at time 0 leaves speed and loop unset here.
                if (k == keys - 1 && t > 0) {
                    frames->set_animation_speed(name, keys / t);
                    frames->set_animation_loop(name, anim->has_loop());
                }
            }
        }
        if (splitForDirection) {
            // Only the first underscore splits: Move_up_left gives label Move and direction
            // up_left. A name without one serves as both label and direction.
            const size_t us = name.find('_');
            const String label = us == String::npos ? name : name.substr(0, us);
            const String direction = us == String::npos ? name : name.substr(us + 1);
            const Variant row = animStartEndIndexArray_dict.get(label);
            print_line("Processing " + label + " - " + direction + " animFrameIndexVect=" + mx::str(row));
            const mx::Array r = row.is_array() ? row.to_array() : mx::Array();
            // A missing label yields an empty array and stops here. The size is tested before r[2]
            // is read, and a zero step is refused because it divides the range below.
            if (r.size() < 4 || r[2].to_int() == 0)
                return stop("Stop tool error: no frame row for " + label + " in animStartEndIndexArray_dict");
            if (!Lib_io_load_save::is_scenario_file_name("pack_" + direction + ".png"))
                return stop("Stop tool error: file does not exists:" + folder + "/pack_" + direction + ".png");
            const String file = folder + "/pack_" + direction + ".png";
            Variant strip = gv->loadImageFile(file);
            if (strip.is_nil()) return stop("Stop tool error: file does not exists:" + file);
            const int64_t first = r[0].to_int(), last = r[1].to_int(), step = r[2].to_int();
            const double seconds = r[3].to_float();
            // Both ends count: Attack gives (18 - 10) / 1 + 1 = 9 frames, Damage (20 - 22) / -1 +
            // 1 = 3.
            const int64_t n = (last - first) / step + 1;
            for (int64_t j = 0; j < n; ++j) {
                const int64_t f = first + j * step;
                if (step < 0) print_line("Processing " + label + " - " + direction + " animFrameIndexVect=" + mx::str(row) + " frame " + std::to_string(f));
                // The strip is one frame wide, so x stays 0 and the frame number alone sets the
                // height: frame 10 at 64 pixels starts at y = 640.
                Variant region = gv->crop_texture(strip, mx::Rect2(0, double(f) * fs.y, fs.x, fs.y));
                frames->add_frame(name, std::dynamic_pointer_cast<mx::Texture>(region.to_shared_object()), int(j));
                // Keys are evenly spaced from 0; the three Damage frames fall at 0, 0.2 and 0.4
                // seconds.
                const double t = double(j) * seconds;
                anim->track_insert_key(frame_track, t, j);
                if (j == n - 1 && t > 0) {
                    frames->set_animation_speed(name, double(n) / t);
                    frames->set_animation_loop(name, anim->has_loop());
                }
            }
        }
    }
    s->set_frame(shown);
    set_sprite_frames(frames);  // the node shows the new frames
    return true;
}
