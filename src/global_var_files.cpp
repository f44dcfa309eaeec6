// `global_var`, files, images and sounds: file and folder helpers, image load, crop and
// save, screenshots, the splash image, sounds and music, bit masks and dictionary search.
#include "src/global_var.h"

#include "engine/core/Print.h"
#include "engine/canvas/Viewport.h"
#include "engine/io/DirAccess.h"
#include "engine/io/FileAccess.h"
#include "engine/io/ResourceLoader.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "src/Singletons.h"
#include "src/lib/Lib_java.h"
#include "src/global_var_util.h"

using mx::Array;
using mx::Dictionary;
using mx::String;
using mx::Variant;
using mx::print_line;
using namespace global_var_detail;

bool global_var::file_exist(const String& filePath) const {
    if (filePath.empty()) return false;
    return mx::ResourceLoader::exists(filePath) || mx::FileAccess::file_exists(filePath);
}

// Zero has several meanings here: the file is missing, cannot be opened, or is smaller than one
// megabyte. The division drops the rest, so 1,999,999 bytes gives 1 and 999,999 gives 0. The file
// is opened only to prove it is readable; the size itself is asked for by path.
int global_var::file_size(const String& filePath) const {
    if (!mx::FileAccess::file_exists(filePath)) return 0;
    auto f = mx::FileAccess::open(filePath, mx::FileAccess::READ);
    if (!f) {
        print_line("Global_var: Error check file_size:" + filePath);
        return 0;
    }
    int64_t bytes = mx::FileAccess::get_file_size(filePath);
    return bytes > 0 ? int(bytes / 1000000) : 0;
}

void global_var::file_delete(const String& filePath) {
    if (mx::DirAccess::remove(filePath) != mx::OK)
        print_line("Lib_io_load_save:file_delete:Error while deleting file " + filePath);
}

void global_var::dir_create(const String& dirPath) {
    if (mx::DirAccess::make_dir_recursive(dirPath) != mx::OK)
        print_line("Lib_io_load_save:dir_create:Error while creating dir " + dirPath);
}

bool global_var::dir_exist(const String& dirPath) const { return mx::DirAccess::dir_exists(dirPath); }

Array global_var::dir_contents(const String& path) const {
    Array out;
    std::vector<mx::DirAccess::Entry> entries;
    if (!mx::DirAccess::list(path, entries)) {
        print_line("An error occurred when trying to access the path.");
        return out;
    }
    for (const auto& e : entries) {
        if (e.name == ".git" || e.name == ".import") continue;
        if (e.is_dir) {
            Array sub = dir_contents(path + e.name + "/");
            for (int i = 0; i < sub.size(); ++i) out.push_back(sub[i]);
        } else {
            out.push_back(path + e.name);
        }
    }
    return out;
}

// Tries the path as a resource first. If that is absent, or loads as something other than a
// texture, the path is read as a plain image file and wrapped in a new texture. Nil means both
// ways failed, so callers must test for it.
Variant global_var::loadImageFile(const String& imgFile) const {
    if (mx::ResourceLoader::exists(imgFile))
        if (auto tex = std::dynamic_pointer_cast<mx::Texture>(mx::ResourceLoader::load(imgFile)))
            return Variant(std::static_pointer_cast<mx::Object>(tex));
    if (!mx::FileAccess::file_exists(imgFile)) return Variant();
    mx::Ref<mx::Image> img = mx::Image::load_from_file(imgFile);
    if (!img) return Variant();
    return Variant(std::static_pointer_cast<mx::Object>(mx::ImageTexture::from_image(img)));
}

Variant global_var::crop_texture(const Variant& texture, mx::Rect2 region) const {
    auto tex = std::dynamic_pointer_cast<mx::Texture>(texture.to_shared_object());
    if (!tex) return Variant();
    return Variant(std::static_pointer_cast<mx::Object>(mx::AtlasTexture::make(tex, region)));
}

void global_var::saveImageFile(const Variant& imageTexture, const String& savePath) const {
    auto tex = std::dynamic_pointer_cast<mx::Texture>(imageTexture.to_shared_object());
    // A value that is not a texture ends up as a null image here, so one check below covers both a
    // wrong type and missing pixels.
    mx::Ref<mx::Image> src = tex ? tex->get_data() : nullptr;
    if (!src || src->is_empty()) {
        print_line("global_var:saveImageFile() no image to save to " + savePath);
        return;
    }
    // A copy, so the texture's own pixels keep their format.
    mx::Ref<mx::Image> img = src->get_rect(mx::Rect2(mx::Vector2(), src->get_size()));
    img->convert(mx::Image::FORMAT_RGBA8);
    img->save_png(savePath);
}

void global_var::takeScreenshot() {
    print_line("Screenshot");
    mx::Ref<mx::Image> img = mx::Viewport::get_singleton()->get_texture_data();
    if (!img) {
        print_line("global_var:takeScreenshot() nothing has been drawn yet");
        return;
    }
    img->convert(mx::Image::FORMAT_RGB8);
    // The read-back comes bottom row first.
    img->flip_y();
    // The name is fixed, so every screenshot goes to the same file.
    img->save_png("user://screenshot.png");
}

void global_var::splashScreenImage(const String& imgFile) {
    if (!mx::FileAccess::file_exists(imgFile) && !mx::ResourceLoader::exists(imgFile)) {
        print_line("splashScreenImage: File not exist: " + imgFile);
        return;
    }
    mx::Node* splash = screenSplash.get();
    if (!splash) return;
    // The image is loaded before the node is touched, so a failed load leaves the current splash
    // as it was.
    Variant tex = loadImageFile(imgFile);
    if (tex.is_nil()) return;
    if (splash->has_property("texture")) splash->set("texture", tex);
    mx::Vector2 size = node_size(splash);
    // Leaves an eighth of the free space on the left and top instead of centring. With a 1000x800
    // project and a 200x400 splash the position is (100, 50); a splash larger than the project
    // gets a negative one.
    set_node_position(splash, (projectResolution - size) / 8.0);
    set_node_position(splash->get_node("TextureButton"), mx::Vector2(size.x, 0));
    set_node_visible(splash, true);
}

void global_var::splashScreenImage_Http(const String& imgFileUrl) {
    mx::Node* layer = get_singleton("network_DataLayer");
    if (!layer || !layer->has_method("download")) {
        print_line("global_var:splashScreenImage_Http() no network_DataLayer");
        return;
    }
    // The handler is passed by name, so renaming it means changing this text too. The array
    // carries the target path, which the handler reads back as its first argument.
    layer->call("download", imgFileUrl, TEMP_IMAGE_DOWNLOAD_FILE, this, "splashScreenImage_HttpHandler",
                Array{TEMP_IMAGE_DOWNLOAD_FILE});
}

// Expects the saved image's path first and the request dictionary last, whatever stands between
// them. Any result other than the network layer's success value leaves the splash and the access
// date alone.
void global_var::splashScreenImage_HttpHandler(const Array& args) {
    if (args.size() == 0) return;
    Dictionary request = args[args.size() - 1].to_dictionary();
    mx::Node* layer = get_singleton("network_DataLayer");
    Variant success = layer && layer->has_property("RESULT_SUCCESS") ? layer->get("RESULT_SUCCESS") : Variant(0);
    if (request.get("result_code") != success) return;
    splashScreenImage(args[0].to_string());
    USERLASTDATEACCESS = today_yyyymmdd();
}

// Chooses which of two children draws the unit: "AnimatedSprite" if it has frames assigned,
// otherwise "AnimatedSpriteSheet". The other is hidden so the two never show together. Either
// child may be absent, so the returned node can be null.
mx::Node* global_var::configureGrfxNode(mx::Node* node) const {
    if (!node) return nullptr;
    mx::Node* frames = node->get_node("AnimatedSprite");
    mx::Node* sheet = node->get_node("AnimatedSpriteSheet");
    bool usable = frames && frames->has_property("frames") && !frames->get("frames").is_nil();
    if (usable) {
        set_node_visible(frames, true);
        set_node_visible(sheet, false);
        return frames;
    }
    set_node_visible(sheet, true);
    set_node_visible(frames, false);
    return sheet;
}

void global_var::playSound(const Variant& sound) {
    mx::Node* player = audioPlayer.get();
    if (!player || !AUDIO_EVENTS || sound.is_nil()) return;
    player->call("execute", sound, Variant(), this, Variant(), Variant());
}

// Same guards as playSound; only the player method called differs.
void global_var::playSoundFast(const Variant& sound) {
    mx::Node* player = audioPlayer.get();
    if (!player || !AUDIO_EVENTS || sound.is_nil()) return;
    player->call("executeFast", sound, Variant(), this, Variant(), Variant());
}

// AUDIO_BACKGROUND is read only when music is about to start, so switching it off later does not
// stop a running track through this method.
void global_var::playBackgroundMusic() {
    mx::Node* music = backgroundMusic.get();
    if (!music || !AUDIO_BACKGROUND) return;
    // A player without a stream has nothing to start.
    if (music->has_property("stream") && music->get("stream").is_nil()) return;
    if (music->has_method("play")) music->call("play", 0.0);
}

// Valid indexes are 0 to 62. Bit 63 is the sign bit and is left out, and a negative or too large
// shift would be undefined, so such an index reads as false. Mask 5 (binary 101) has bits 0 and 2
// set.
bool global_var::bitmask_bit_istrue(int64_t mask, int index) const {
    return index >= 0 && index < 63 && ((mask >> index) & 1) != 0;
}

// An index out of range returns the mask unchanged. Enabling bit 1 in 5 gives 7.
int64_t global_var::bitmask_bit_enable(int64_t mask, int index) const {
    return index >= 0 && index < 63 ? mask | (int64_t(1) << index) : mask;
}

// The inverted single-bit mask keeps every other bit: disabling bit 1 in 7 gives 5.
int64_t global_var::bitmask_bit_disable(int64_t mask, int index) const {
    return index >= 0 && index < 63 ? mask & ~(int64_t(1) << index) : mask;
}

// Writes the highest bit first, so mask 5 with size 4 becomes "0101". Positions from 63 up print
// as 0, and a size of zero or less gives an empty text.
String global_var::bitmask_to_string(int64_t mask, int size) const {
    String out;
    for (int i = size - 1; i >= 0; --i) out += bitmask_bit_istrue(mask, i) ? '1' : '0';
    return out;
}

namespace {

// Depth-first search that tests an entry's own label before going below it, so the first match in
// key order wins. `needle` must already be upper case, since only the labels are converted here.
// The label of the dictionary passed in is not tested, only those of its entries.
Variant find_dict_node(const Dictionary& d, const String& needle) {
    Array keys = d.keys();
    for (int i = 0; i < keys.size(); ++i) {
        if (keys[i].is_string() && keys[i].to_string() == "<json>") continue;
        Variant v = d[keys[i]];
        if (!v.is_dictionary()) continue;
        Dictionary node = v.to_dictionary();
        // A part of the label is enough: "TANK" finds "Heavy Tank". An entry without a label is
        // tested as empty text, and its children are still searched.
        if (Lib_java::to_upper(node.get("Label", "").to_string()).find(needle) != String::npos) return v;
        Variant below = find_dict_node(node, needle);
        if (!below.is_nil()) return below;
    }
    return Variant();
}

}  // namespace

Variant global_var::findDictNodeInDictionary(const Dictionary& dictionary, const String& strValue) {
    // Clears the shared selection before searching, so it stays nil whether or not a match is
    // found. The match is only returned, not stored here.
    sharedMemoryDictionary["userDataModelSelectedObject"] = Variant();
    return find_dict_node(dictionary, Lib_java::to_upper(strValue));
}

void global_var::printDictionaryTree(const Dictionary& dictionary, const String& tabStr) const {
    if (dictionary.size() == 0) {
        print_line("The dictionary is null!");
        return;
    }
    Array keys = dictionary.keys();
    for (int i = 0; i < keys.size(); ++i) {
        String key = keys[i].to_string();
        Variant v = dictionary[keys[i]];
        String type = std::to_string(int(v.get_type()));
        if (v.is_dictionary()) {
            Dictionary sub = v.to_dictionary();
            print_line(tabStr + key + " type (Dict):" + type + " size=" + std::to_string(sub.size()));
            // Empty sub-dictionaries are not entered, so the message above appears only when the
            // outermost dictionary is empty. Each level indents by two more spaces.
            if (sub.size() > 0) printDictionaryTree(sub, tabStr + "  ");
        } else if (key == "txtContent") {
            print_line(tabStr + key + "=" + "blah blah" + " type:" + type);
        } else {
            print_line(tabStr + key + "=" + v.to_string() + " type:" + type);
        }
    }
}
