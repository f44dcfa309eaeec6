// File access over the OS files of both roots and the files of mounted packs.
#include "engine/io/FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/io/Paths.h"
#include "engine/io/ResourcePack.h"
#include "engine/io/TempFile.h"

namespace mx {

namespace {

// The pack-relative name when a normalised resource path is served by a pack.
bool in_pack(const String& normalized, String& rel) {
    if (!Paths::is_res_path(normalized) || ResourcePack::get_pack_count() == 0) return false;
    rel = Paths::res_relative(normalized);
    return ResourcePack::has_file(rel);
}

Error errno_to_error(int e, bool writing) {
    if (e == ENOENT || e == ENOTDIR) return ERR_FILE_NOT_FOUND;
    return writing ? ERR_FILE_CANT_WRITE : ERR_FILE_CANT_OPEN;
}

}  // namespace

std::unique_ptr<FileAccess> FileAccess::open(const String& path, ModeFlags mode, Error* err) {
    auto set_err = [err](Error e) {
        if (err) *err = e;
    };
    String n = Paths::normalize(path);
    if (n.empty()) {
        set_err(ERR_INVALID_PARAMETER);
        return nullptr;
    }
    std::unique_ptr<FileAccess> f(new FileAccess());
    f->path_ = path;
    String rel;
    if (mode == READ && in_pack(n, rel)) {
        if (!ResourcePack::read_file(rel, f->memory_)) {
            set_err(ERR_FILE_CANT_READ);
            return nullptr;
        }
        f->in_memory_ = true;
        set_err(OK);
        return f;
    }
    f->os_path_ = Paths::globalize(n);
    const char* fmode = "rb";
    switch (mode) {
        case READ: fmode = "rb"; break;
        case WRITE: fmode = "wb"; break;
        case READ_WRITE: fmode = "r+b"; break;
        case WRITE_READ: fmode = "w+b"; break;
    }
    struct stat st{};
    if (::stat(f->os_path_.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        set_err(ERR_FILE_CANT_OPEN);
        return nullptr;
    }
    f->file_ = std::fopen(f->os_path_.c_str(), fmode);
    if (!f->file_) {
        set_err(errno_to_error(errno, mode != READ));
        return nullptr;
    }
    f->writable_ = mode != READ;
    set_err(OK);
    return f;
}

FileAccess::~FileAccess() { close(); }

void FileAccess::close() {
    if (file_) {
        if (std::fclose(file_) != 0 && writable_) error_ = ERR_FILE_CANT_WRITE;
        file_ = nullptr;
    }
    in_memory_ = false;
    memory_.clear();
}

int64_t FileAccess::get_len() const {
    if (in_memory_) return int64_t(memory_.size());
    if (!file_) return 0;
    std::fflush(file_);
    struct stat st{};
    if (::fstat(fileno(file_), &st) != 0) return 0;
    return int64_t(st.st_size);
}

int64_t FileAccess::get_position() const {
    if (in_memory_) return int64_t(mem_pos_);
    return file_ ? int64_t(std::ftell(file_)) : 0;
}

void FileAccess::seek(int64_t position) {
    eof_ = false;
    if (position < 0) position = 0;
    if (in_memory_) mem_pos_ = size_t(std::min<int64_t>(position, int64_t(memory_.size())));
    else if (file_) std::fseek(file_, long(position), SEEK_SET);
}

void FileAccess::seek_end(int64_t from_end) {
    eof_ = false;
    int64_t len = get_len();
    seek(len + from_end);
}

size_t FileAccess::read_raw(void* dst, size_t n) {
    size_t got = 0;
    if (in_memory_) {
        got = std::min(n, memory_.size() - mem_pos_);
        if (got) std::memcpy(dst, memory_.data() + mem_pos_, got);
        mem_pos_ += got;
    } else if (file_) {
        got = std::fread(dst, 1, n, file_);
    }
    if (got < n) eof_ = true;
    return got;
}

uint8_t FileAccess::get_8() {
    uint8_t b = 0;
    read_raw(&b, 1);
    return b;
}

PackedByteArray FileAccess::get_buffer(int64_t length) {
    PackedByteArray out;
    if (length <= 0) return out;
    out.resize(size_t(length));
    out.resize(read_raw(out.data(), out.size()));
    return out;
}

String FileAccess::get_line() {
    String line;
    for (;;) {
        uint8_t b = 0;
        if (read_raw(&b, 1) == 0) break;
        if (b == '\n') break;
        line += char(b);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

String FileAccess::get_as_text() {
    if (in_memory_) return String(memory_.begin(), memory_.end());
    if (!file_) return "";
    long keep = std::ftell(file_);
    std::fseek(file_, 0, SEEK_SET);
    String out;
    char buf[65536];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, file_)) > 0) out.append(buf, got);
    std::clearerr(file_);
    std::fseek(file_, keep, SEEK_SET);
    return out;
}

void FileAccess::store_buffer(const void* data, size_t size) {
    if (!file_ || !writable_) {
        error_ = ERR_FILE_CANT_WRITE;
        return;
    }
    if (size && std::fwrite(data, 1, size, file_) != size) error_ = ERR_FILE_CANT_WRITE;
}

void FileAccess::store_8(uint8_t b) { store_buffer(&b, 1); }
void FileAccess::store_buffer(const PackedByteArray& bytes) { store_buffer(bytes.data(), bytes.size()); }
void FileAccess::store_string(const String& text) { store_buffer(text.data(), text.size()); }

void FileAccess::flush() {
    if (file_) std::fflush(file_);
}

bool FileAccess::file_exists(const String& path) {
    String n = Paths::normalize(path);
    if (n.empty()) return false;
    String rel;
    if (in_pack(n, rel)) return true;
    struct stat st{};
    return ::stat(Paths::globalize(n).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int64_t FileAccess::get_file_size(const String& path) {
    String n = Paths::normalize(path);
    if (n.empty()) return -1;
    String rel;
    if (in_pack(n, rel)) return ResourcePack::get_file_size(rel);
    struct stat st{};
    if (::stat(Paths::globalize(n).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return int64_t(st.st_size);
}

String FileAccess::get_file_as_string(const String& path, Error* err) {
    PackedByteArray bytes = get_file_as_bytes(path, err);
    return String(bytes.begin(), bytes.end());
}

PackedByteArray FileAccess::get_file_as_bytes(const String& path, Error* err) {
    Error e = OK;
    auto f = open(path, READ, &e);
    if (err) *err = e;
    if (!f) return {};
    if (f->in_memory_) return std::move(f->memory_);
    PackedByteArray out;
    int64_t len = f->get_len();
    if (len > 0) out.reserve(size_t(len));
    char buf[65536];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f->file_)) > 0) out.insert(out.end(), buf, buf + got);
    if (std::ferror(f->file_) && err) *err = ERR_FILE_CANT_READ;
    return out;
}

Error FileAccess::write_file_atomic(const String& path, const void* data, size_t size, int file_mode) {
    String target = Paths::globalize(path);
    if (target.empty()) return ERR_INVALID_PARAMETER;
    static unsigned counter = 0;
    String tmp = target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, file_mode & 07777);
    if (fd < 0) return errno == ENOENT ? ERR_FILE_NOT_FOUND : ERR_FILE_CANT_OPEN;
    bool ok = ::fchmod(fd, mode_t(file_mode & 07777)) == 0 && write_all(fd, data, size);
    return finish_temp_file(fd, tmp, target, ok);
}

}  // namespace mx
