// Files in both roots: open modes, reading and writing bytes, lines and whole texts.
// Resource reads look in the mounted packs first (the last mounted first).
#pragma once

#include <cstdio>
#include <memory>

#include "engine/core/Object.h"

namespace mx {

class FileAccess {
public:
    enum ModeFlags {
        READ = 1,
        WRITE = 2,       // creates or truncates
        READ_WRITE = 3,  // the file must exist
        WRITE_READ = 7,  // creates or truncates, then reads too
    };

    // nullptr (with err set, and no line printed) when the file cannot be opened.
    static std::unique_ptr<FileAccess> open(const String& path, ModeFlags mode, Error* err = nullptr);
    ~FileAccess();
    FileAccess(const FileAccess&) = delete;
    FileAccess& operator=(const FileAccess&) = delete;

    void close();
    bool is_open() const { return file_ != nullptr || in_memory_; }
    const String& get_path() const { return path_; }            // as opened
    const String& get_path_absolute() const { return os_path_; }  // "" for a file in a pack
    Error get_error() const { return error_; }

    int64_t get_len() const;
    int64_t get_position() const;
    void seek(int64_t position);
    void seek_end(int64_t from_end = 0);
    // True once a read went past the end.
    bool eof_reached() const { return eof_; }

    uint8_t get_8();
    PackedByteArray get_buffer(int64_t length);
    // Up to the next '\n' (not included; a '\r' before it is dropped).
    String get_line();
    // The whole file from its start, whatever the position.
    String get_as_text();

    void store_8(uint8_t b);
    void store_buffer(const PackedByteArray& bytes);
    void store_buffer(const void* data, size_t size);
    void store_string(const String& text);
    void store_line(const String& line) { store_string(line + "\n"); }
    void flush();

    // Whole-file helpers.
    static bool file_exists(const String& path);
    static int64_t get_file_size(const String& path);  // -1 when missing
    static String get_file_as_string(const String& path, Error* err = nullptr);
    static PackedByteArray get_file_as_bytes(const String& path, Error* err = nullptr);
    // Writes a temporary file beside the target, syncs it and renames it into place, so the
    // target is always either the old file or the new one. `file_mode` is applied as given.
    static Error write_file_atomic(const String& path, const void* data, size_t size, int file_mode = 0644);
    static Error write_file_atomic(const String& path, const String& text, int file_mode = 0644) {
        return write_file_atomic(path, text.data(), text.size(), file_mode);
    }
    static Error write_file_atomic(const String& path, const PackedByteArray& bytes, int file_mode = 0644) {
        return write_file_atomic(path, bytes.data(), bytes.size(), file_mode);
    }

private:
    FileAccess() = default;
    size_t read_raw(void* dst, size_t n);

    String path_, os_path_;
    std::FILE* file_ = nullptr;
    bool in_memory_ = false;  // a file read from a pack
    PackedByteArray memory_;
    size_t mem_pos_ = 0;
    bool writable_ = false;
    bool eof_ = false;
    Error error_ = OK;
};

}  // namespace mx
