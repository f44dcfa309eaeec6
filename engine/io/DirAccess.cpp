// Folder operations over the OS and the mounted packs.
#include "engine/io/DirAccess.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <set>

#include "engine/io/FileAccess.h"
#include "engine/io/Paths.h"
#include "engine/io/ResourcePack.h"
#include "engine/io/TempFile.h"

namespace mx {

namespace {

bool os_is_dir(const String& os) {
    struct stat st{};
    return !os.empty() && ::stat(os.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool pack_dir(const String& normalized, String& rel) {
    if (!Paths::is_res_path(normalized) || ResourcePack::get_pack_count() == 0) return false;
    rel = Paths::res_relative(normalized);
    return ResourcePack::has_dir(rel);
}

}  // namespace

std::unique_ptr<DirAccess> DirAccess::open(const String& path, Error* err) {
    if (!dir_exists(path)) {
        if (err) *err = ERR_FILE_NOT_FOUND;
        return nullptr;
    }
    std::unique_ptr<DirAccess> d(new DirAccess());
    d->path_ = Paths::normalize(path);
    if (err) *err = OK;
    return d;
}

Error DirAccess::list_dir_begin(bool skip_navigational, bool skip_hidden) {
    entries_.clear();
    next_ = 0;
    std::vector<Entry> all;
    if (!list(path_, all)) return ERR_FILE_CANT_OPEN;
    if (!skip_navigational) {
        entries_.push_back({".", true});
        entries_.push_back({"..", true});
    }
    for (auto& e : all)
        if (!skip_hidden || e.name[0] != '.') entries_.push_back(std::move(e));
    listing_ = true;
    return OK;
}

String DirAccess::get_next() {
    if (!listing_ || next_ >= entries_.size()) {
        current_is_dir_ = false;
        return "";
    }
    const Entry& e = entries_[next_++];
    current_is_dir_ = e.is_dir;
    return e.name;
}

void DirAccess::list_dir_end() {
    listing_ = false;
    entries_.clear();
    next_ = 0;
}

std::vector<String> DirAccess::get_files() {
    std::vector<Entry> all;
    std::vector<String> out;
    if (list(path_, all))
        for (auto& e : all)
            if (!e.is_dir) out.push_back(e.name);
    return out;
}

std::vector<String> DirAccess::get_directories() {
    std::vector<Entry> all;
    std::vector<String> out;
    if (list(path_, all))
        for (auto& e : all)
            if (e.is_dir) out.push_back(e.name);
    return out;
}

bool DirAccess::list(const String& path, std::vector<Entry>& out) {
    out.clear();
    String n = Paths::normalize(path);
    if (n.empty()) return false;
    String os = Paths::globalize(n);
    String rel;
    bool in_pack = pack_dir(n, rel);
    std::set<String> names;
    bool readable = false;
    if (DIR* d = ::opendir(os.c_str())) {
        readable = true;
        while (dirent* de = ::readdir(d)) {
            String name = de->d_name;
            if (name == "." || name == "..") continue;
            bool is_dir = de->d_type == DT_DIR;
            if (de->d_type == DT_UNKNOWN || de->d_type == DT_LNK) is_dir = os_is_dir(os + "/" + name);
            names.insert(name);
            out.push_back({name, is_dir});
        }
        ::closedir(d);
    }
    if (in_pack) {
        readable = true;
        for (auto& [name, is_dir] : ResourcePack::list_dir(rel))
            if (names.insert(name).second) out.push_back({name, is_dir});
    }
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return readable;
}

bool DirAccess::dir_exists(const String& path) {
    String n = Paths::normalize(path);
    if (n.empty()) return false;
    String rel;
    if (pack_dir(n, rel)) return true;
    return os_is_dir(Paths::globalize(n));
}

Error DirAccess::make_dir(const String& path) {
    String os = Paths::globalize(path);
    if (os.empty()) return ERR_INVALID_PARAMETER;
    if (::mkdir(os.c_str(), 0755) == 0) return OK;
    if (errno == EEXIST) return os_is_dir(os) ? ERR_ALREADY_EXISTS : ERR_FILE_CANT_WRITE;
    return errno == ENOENT ? ERR_FILE_NOT_FOUND : ERR_FILE_CANT_WRITE;
}

Error DirAccess::make_dir_recursive(const String& path) {
    String os = Paths::globalize(path);
    if (os.empty()) return ERR_INVALID_PARAMETER;
    std::error_code ec;
    std::filesystem::create_directories(os, ec);
    if (ec || !os_is_dir(os)) return ERR_FILE_CANT_WRITE;
    return OK;
}

Error DirAccess::remove(const String& path) {
    String os = Paths::globalize(path);
    if (os.empty()) return ERR_INVALID_PARAMETER;
    int r = os_is_dir(os) ? ::rmdir(os.c_str()) : ::unlink(os.c_str());
    if (r == 0) return OK;
    return errno == ENOENT ? ERR_FILE_NOT_FOUND : FAILED;
}

Error DirAccess::rename(const String& from, const String& to) {
    String a = Paths::globalize(from), b = Paths::globalize(to);
    if (a.empty() || b.empty()) return ERR_INVALID_PARAMETER;
    if (::rename(a.c_str(), b.c_str()) == 0) return OK;
    if (errno == ENOENT) return ERR_FILE_NOT_FOUND;
    if (errno != EXDEV) return FAILED;
    Error e = copy(from, to);
    if (e != OK) return e;
    return ::unlink(a.c_str()) == 0 ? OK : FAILED;
}

Error DirAccess::copy(const String& from, const String& to, int file_mode) {
    String src = Paths::normalize(from);
    String dst = Paths::globalize(to);
    if (src.empty() || dst.empty()) return ERR_INVALID_PARAMETER;
    if (!FileAccess::file_exists(src)) return ERR_FILE_NOT_FOUND;
    String src_os;
    bool packed = Paths::is_res_path(src) && ResourcePack::has_file(Paths::res_relative(src));
    if (!packed) src_os = Paths::globalize(src);
    if (file_mode < 0) {
        struct stat st{};
        file_mode = !packed && ::stat(src_os.c_str(), &st) == 0 ? int(st.st_mode & 07777) : 0644;
    }
    if (packed) {
        Error err = OK;
        PackedByteArray bytes = FileAccess::get_file_as_bytes(src, &err);
        if (err != OK) return err;
        return FileAccess::write_file_atomic(dst, bytes, file_mode);
    }
    // Streamed, so that large downloads are not held in memory.
    int in = ::open(src_os.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return ERR_FILE_CANT_OPEN;
    String tmp = dst + ".tmp" + std::to_string(::getpid()) + "-copy";
    int out = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, file_mode & 07777);
    if (out < 0) {
        ::close(in);
        return ERR_FILE_CANT_WRITE;
    }
    bool ok = ::fchmod(out, mode_t(file_mode & 07777)) == 0;
    char buf[65536];
    while (ok) {
        ssize_t r = ::read(in, buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) ok = false;
        if (r <= 0) break;
        ok = write_all(out, buf, size_t(r));
    }
    ::close(in);
    return finish_temp_file(out, tmp, dst, ok);
}

}  // namespace mx
