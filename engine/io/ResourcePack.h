// Resource packs: zip archives mounted over the project's resources. A pack only adds or
// replaces files (data); the last pack mounted wins. Entries with absolute paths or ".."
// are ignored, so a pack can never reach outside the resources.
#pragma once

#include <utility>
#include <vector>

#include "engine/core/MathTypes.h"

namespace mx {

class ResourcePack {
public:
    // `zip_path`: an OS, res:// or user:// path. Mounting a pack already mounted does nothing
    // and succeeds. False (and a line) when the file is not a readable zip archive.
    static bool mount(const String& zip_path);
    static bool is_mounted(const String& zip_path);
    static void unmount_all();
    static int get_pack_count();

    // Names are relative to the resource root ("assets/a.png").
    static bool has_file(const String& rel);
    static bool has_dir(const String& rel);  // "" is the root, present once a pack is mounted
    static int64_t get_file_size(const String& rel);  // -1 when absent
    static bool read_file(const String& rel, PackedByteArray& out);
    // Entries directly below `rel_dir` from every pack, each once: (name, is_dir).
    static std::vector<std::pair<String, bool>> list_dir(const String& rel_dir);
};

// Mounts a zip archive over the resources (the engine's name for ResourcePack::mount).
bool mount_pack(const String& zip_path);

}  // namespace mx
