// Loads resources by path through loaders registered by file extension, with a cache by
// normalised path. Scenes are named without their extension: "scenes/UI/Bar" loads
// "scenes/UI/Bar.scene". Files without a loader load as a TextResource.
#pragma once

#include <functional>

#include "engine/io/Resource.h"

namespace mx {

class ResourceLoader {
public:
    // `path` is normalised ("res://a/b.png", "user://x"); read it through FileAccess so packs
    // are seen. A null result means failure; the loader prints its own line.
    using LoadFn = std::function<Ref<Resource>(const String& path)>;
    // Registers a loader for an extension (lower case, without the dot); a later one replaces it.
    static void add_loader(const String& extension, LoadFn fn);

    // The resource at `path`, from the cache when loaded before. With a type hint the
    // result must be of that class (or derived). nullptr and one line on failure.
    static Ref<Resource> load(const String& path, const String& type_hint = "", bool use_cache = true);
    template <class T>
    static Ref<T> load_as(const String& path) {
        return std::dynamic_pointer_cast<T>(load(path, T::class_name_static()));
    }
    static bool exists(const String& path);
    // The normalised file path a load of `path` would read; "" when there is no such file.
    static String resolve(const String& path);

    // True while the resource at this resolved path is being loaded (a reference back to it
    // would be a cycle).
    static bool is_loading(const String& resolved_path);

    static bool has_cached(const String& path);
    static void remove_from_cache(const String& path);
    static void clear_cache();
    static int get_cache_size();

    // Engine internal: after a pack is mounted, cached resources it now overrides are dropped.
    static void _forget_cached_from_packs();
};

}  // namespace mx
