// Folders in both roots: listing (resource folders include the entries of mounted packs),
// creating, removing, renaming and copying.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace mx {

class DirAccess {
public:
    struct Entry {
        String name;
        bool is_dir = false;
    };

    // A handle on a folder for listing; nullptr (err set) when it does not exist.
    static std::unique_ptr<DirAccess> open(const String& path, Error* err = nullptr);
    const String& get_current_dir() const { return path_; }

    // Listing in name order; "." and ".." come first unless skipped.
    Error list_dir_begin(bool skip_navigational = false, bool skip_hidden = false);
    String get_next();  // "" at the end
    bool current_is_dir() const { return current_is_dir_; }
    void list_dir_end();
    std::vector<String> get_files();
    std::vector<String> get_directories();

    // The entries of a folder, hidden ones included, without "." and ".."; false when the
    // folder cannot be read.
    static bool list(const String& path, std::vector<Entry>& out);
    static bool dir_exists(const String& path);
    static Error make_dir(const String& path);
    static Error make_dir_recursive(const String& path);
    // A file or an empty folder.
    static Error remove(const String& path);
    // Atomic on one filesystem (an existing target file is replaced); across filesystems
    // the file is copied and the original removed.
    static Error rename(const String& from, const String& to);
    // Copies a file (also one from a pack) through a temporary file renamed into place.
    // `file_mode` -1 keeps the source's mode (0644 for a file in a pack).
    static Error copy(const String& from, const String& to, int file_mode = -1);

private:
    String path_;
    std::vector<Entry> entries_;
    size_t next_ = 0;
    bool listing_ = false;
    bool current_is_dir_ = false;
};

}  // namespace mx
