// Zip packs over the resources, read with libzip.
#include "engine/io/ResourcePack.h"

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "engine/io/Paths.h"
#include "engine/io/ResourceLoader.h"

namespace mx {

namespace {

struct Pack {
    String os_path;
    zip_t* zip = nullptr;
    std::unordered_map<String, zip_uint64_t> files;
    std::unordered_set<String> dirs;
    ~Pack() {
        // zip_discard() closes the archive without writing anything back.
        if (zip) zip_discard(zip);
    }
};

// Packs are held by pointer because a copied Pack would discard the same archive twice, and so
// that their addresses survive growth of the list.
std::vector<std::unique_ptr<Pack>>& packs() {
    static std::vector<std::unique_ptr<Pack>> p;
    return p;
}

// A clean relative name for a zip entry; false for names that must be ignored
// (absolute, climbing with "..", or empty).
bool clean_entry(const String& name, String& out, bool& is_dir) {
    // Folders are told by their trailing '/', noted before it is folded away: "ui//icons/" becomes
    // "ui/icons" with is_dir set.
    if (name.empty() || name[0] == '/') return false;
    is_dir = name.back() == '/';
    out.clear();
    size_t i = 0;
    while (i <= name.size()) {
        size_t j = name.find('/', i);
        if (j == String::npos) j = name.size();
        String part = name.substr(i, j - i);
        // Unlike the folding of resource paths, any ".." rejects the name, even one that would
        // stay inside.
        if (part == "..") return false;
        if (!part.empty() && part != ".") {
            if (!out.empty()) out += '/';
            out += part;
        }
        i = j + 1;
    }
    return !out.empty();
}

// Resolves symbolic links, so one archive reached by two paths is recognised as the same. On an
// error the path is used as given.
String canonical(const String& os_path) {
    std::error_code ec;
    auto p = std::filesystem::weakly_canonical(os_path, ec);
    return ec ? os_path : p.string();
}

const Pack* pack_with_file(const String& rel, zip_uint64_t* index) {
    auto& list = packs();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        auto f = (*it)->files.find(rel);
        if (f != (*it)->files.end()) {
            // The index is valid only in the archive of the pack returned with it.
            if (index) *index = f->second;
            return it->get();
        }
    }
    return nullptr;
}

}  // namespace

bool ResourcePack::mount(const String& zip_path) {
    String os = Paths::globalize(zip_path);
    if (os.empty()) return false;
    os = canonical(os);
    // Mounting a pack again succeeds but does not move it to the top of the order.
    if (is_mounted(os)) return true;
    int zerr = 0;
    zip_t* z = zip_open(os.c_str(), ZIP_RDONLY, &zerr);
    if (!z) {
        zip_error_t e;
        zip_error_init_with_code(&e, zerr);
        print_error("Cannot mount pack " + zip_path + ": " + zip_error_strerror(&e));
        zip_error_fini(&e);
        return false;
    }
    auto pack = std::make_unique<Pack>();
    pack->os_path = os;
    pack->zip = z;
    zip_int64_t n = zip_get_num_entries(z, 0);
    int ignored = 0;
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* raw = zip_get_name(z, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        String name;
        bool is_dir = false;
        // A rejected entry does not fail the mount; it is counted and reported once at the end.
        if (!raw || !clean_entry(raw, name, is_dir)) {
            ++ignored;
            continue;
        }
        // If two entries clean to the same name, the later one replaces the earlier.
        if (!is_dir) pack->files[name] = zip_uint64_t(i);
        else pack->dirs.insert(name);
        // Every folder above an entry exists, even without an entry of its own.
        for (size_t s = name.rfind('/'); s != String::npos && s > 0; s = name.rfind('/', s - 1)) {
            // "ui/icons/a.png" adds "ui/icons" and then "ui".
            pack->dirs.insert(name.substr(0, s));
        }
    }
    if (ignored) print_error("Pack " + zip_path + ": " + std::to_string(ignored) + " entries with unsafe names ignored.");
    // The pack must be in the list before the loader is told, because the loader asks has_file()
    // which entries to drop.
    packs().push_back(std::move(pack));
    ResourceLoader::_forget_cached_from_packs();
    return true;
}

bool ResourcePack::is_mounted(const String& zip_path) {
    String os = Paths::globalize(zip_path);
    if (os.empty()) return false;
    os = canonical(os);
    for (const auto& p : packs())
        if (p->os_path == os) return true;
    return false;
}

void ResourcePack::unmount_all() {
    // With no packs mounted the cache is left alone. Otherwise all of it goes, since resources are
    // not marked with the pack they came from.
    bool had = !packs().empty();
    packs().clear();
    if (had) ResourceLoader::clear_cache();
}

int ResourcePack::get_pack_count() { return int(packs().size()); }

bool ResourcePack::has_file(const String& rel) { return pack_with_file(rel, nullptr) != nullptr; }

bool ResourcePack::has_dir(const String& rel) {
    if (packs().empty()) return false;
    // The root folder exists as soon as one pack is mounted, even an empty one.
    if (rel.empty()) return true;
    for (const auto& p : packs())
        if (p->dirs.count(rel)) return true;
    return false;
}

int64_t ResourcePack::get_file_size(const String& rel) {
    zip_uint64_t index = 0;
    const Pack* p = pack_with_file(rel, &index);
    if (!p) return -1;
    zip_stat_t st;
    zip_stat_init(&st);
    // The size is the uncompressed one; -1 covers both a missing file and an entry whose size is
    // not recorded.
    if (zip_stat_index(p->zip, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return -1;
    return int64_t(st.size);
}

bool ResourcePack::read_file(const String& rel, PackedByteArray& out) {
    zip_uint64_t index = 0;
    const Pack* p = pack_with_file(rel, &index);
    // Cleared before the lookup, so the caller never keeps old bytes after a failure.
    out.clear();
    if (!p) return false;
    zip_file_t* f = zip_fopen_index(p->zip, index, 0);
    if (!f) {
        print_error("Pack " + p->os_path + ": cannot read " + rel + ": " + zip_strerror(p->zip));
        return false;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    // The size only saves reallocations; the loop below reads until the end whatever was reserved.
    if (zip_stat_index(p->zip, index, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) out.reserve(size_t(st.size));
    uint8_t buf[65536];
    zip_int64_t got;
    while ((got = zip_fread(f, buf, sizeof buf)) > 0) out.insert(out.end(), buf, buf + got);
    // zip_fread() gives 0 at the end and a negative value on an error. An empty file ends at once
    // and succeeds with no bytes; after an error the partial data is thrown away.
    bool ok = got == 0;
    zip_fclose(f);
    if (!ok) {
        print_error("Pack " + p->os_path + ": " + rel + " is damaged.");
        out.clear();
    }
    return ok;
}

std::vector<std::pair<String, bool>> ResourcePack::list_dir(const String& rel_dir) {
    // The set merges names found in several packs and sorts them. A name that is a file in one
    // pack and a folder in another appears twice.
    std::set<std::pair<String, bool>> seen;
    String prefix = rel_dir.empty() ? String() : rel_dir + "/";
    auto child = [&](const String& name, bool is_dir) {
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return;
        String rest = name.substr(prefix.size());
        // Only direct children count. For "ui", "ui/icons/b.png" is skipped here, and "icons"
        // comes from the folder names instead.
        if (rest.find('/') != String::npos) return;
        seen.emplace(rest, is_dir);
    };
    for (const auto& p : packs()) {
        for (const auto& [name, index] : p->files) child(name, false);
        for (const auto& name : p->dirs) child(name, true);
    }
    return {seen.begin(), seen.end()};
}

bool mount_pack(const String& zip_path) { return ResourcePack::mount(zip_path); }

}  // namespace mx
