// The start-up look over the scene files for classes the program lacks.
#include "engine/scene/SceneClassCheck.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "engine/core/Print.h"
#include "engine/io/DirAccess.h"
#include "engine/io/FileAccess.h"
#include "engine/io/Paths.h"
#include "engine/io/SectionText.h"

namespace mx {

namespace {

// The classes a scene file's [node] sections name, with their lines.
using Named = std::vector<std::pair<int, String>>;

Named classes_named(const String& path) {
    Named named;
    const String text = FileAccess::get_file_as_string(path);
    // Read as the scene loader reads it; a malformed file is left to the loader to report.
    SectionReader reader(text);
    for (SectionReader::Kind k; (k = reader.next()) != SectionReader::END && k != SectionReader::FAILED;) {
        if (k != SectionReader::HEADER) continue;
        String tag, error;
        std::vector<std::pair<String, Variant>> attrs;
        if (!parse_header(reader.header(), tag, attrs, error)) break;
        if (tag != "node") continue;
        for (const auto& [key, value] : attrs)
            if (key == "class" && value.is_string() && !value.to_string().empty())
                named.emplace_back(reader.line(), value.to_string());
    }
    return named;
}

// What the index knows of one scene file: its size and change time when it was read, and
// the classes it named then.
struct Known {
    int64_t size = -1, time = 0;
    Named named;
};
using Index = std::map<String, Known>;

// The file's change time in nanoseconds of the file clock; false when it has none (a
// file in a resource pack).
bool change_time(const String& path, int64_t& out) {
    std::error_code ec;
    auto t = std::filesystem::last_write_time(std::filesystem::path(Paths::globalize(path)), ec);
    out = ec ? 0 : int64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count());
    return !ec;
}

// One line a file: size, change time, path, then "line:class" items, tab-separated.
Index read_index(const String& file) {
    Index index;
    if (file.empty() || !FileAccess::file_exists(file)) return index;
    const String text = FileAccess::get_file_as_string(file);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == String::npos) end = text.size();
        std::vector<String> f;
        for (size_t a = pos; a <= end;) {
            size_t b = std::min(text.find('\t', a), end);
            f.push_back(text.substr(a, b - a));
            a = b + 1;
        }
        pos = end + 1;
        if (f.size() < 3) continue;
        Known k;
        char* stop = nullptr;
        k.size = std::strtoll(f[0].c_str(), &stop, 10);
        k.time = std::strtoll(f[1].c_str(), &stop, 10);
        bool ok = true;
        for (size_t i = 3; i < f.size() && ok; ++i) {
            size_t colon = f[i].find(':');
            ok = colon != String::npos && colon > 0;
            if (ok) k.named.emplace_back(std::atoi(f[i].c_str()), f[i].substr(colon + 1));
        }
        if (ok) index[f[2]] = std::move(k);
    }
    return index;
}

void write_index(const String& file, const Index& index) {
    String text;
    for (const auto& [path, k] : index) {
        text += std::to_string(k.size) + "\t" + std::to_string(k.time) + "\t" + path;
        for (const auto& [line, cls] : k.named) text += "\t" + std::to_string(line) + ":" + cls;
        text += "\n";
    }
    FileAccess::write_file_atomic(file, text);
}

void scan(const String& folder, std::vector<MissingSceneClass>& out, const Index& known, Index& now) {
    std::vector<DirAccess::Entry> entries;
    if (!DirAccess::list(folder, entries)) return;
    for (const auto& e : entries) {
        if (e.name.empty() || e.name[0] == '.') continue;
        String path = folder + "/" + e.name;
        if (e.is_dir) {
            scan(path, out, known, now);
            continue;
        }
        if (Paths::get_extension(e.name) != "scene") continue;
        String shown = Paths::is_res_path(path) ? Paths::res_relative(path) : path;
        Known k;
        k.size = FileAccess::get_file_size(path);
        const bool timed = change_time(path, k.time);
        // A file the index holds unchanged (same size and change time) is not read again.
        auto it = known.find(shown);
        if (timed && it != known.end() && it->second.size == k.size && it->second.time == k.time)
            k.named = it->second.named;
        else
            k.named = classes_named(path);
        for (const auto& [line, cls] : k.named)
            if (!ClassDB::get(cls)) out.push_back({shown, line, cls});
        if (timed) now[shown] = std::move(k);
    }
}

}  // namespace

std::vector<MissingSceneClass> find_missing_scene_classes(const String& folder, const String& index_file) {
    std::vector<MissingSceneClass> out;
    String root = Paths::normalize(folder);
    if (!root.empty() && root.back() == '/') root.pop_back();
    if (root.empty()) return out;
    const Index known = read_index(index_file);
    Index now;
    scan(root, out, known, now);
    if (!index_file.empty()) {
        bool same = now.size() == known.size();
        auto b = known.begin();
        for (auto a = now.begin(); same && a != now.end(); ++a, ++b)
            same = a->first == b->first && a->second.size == b->second.size && a->second.time == b->second.time;
        if (!same) write_index(index_file, now);
    }
    return out;
}

int report_missing_scene_classes(const String& folder, const String& index_file) {
    auto missing = find_missing_scene_classes(folder, index_file);
    for (const auto& m : missing)
        print_error(m.scene + ":" + std::to_string(m.line) + ": class '" + m.class_name + "' is not in this program");
    return int(missing.size());
}

}  // namespace mx
