// The start-up look over the scene files for classes the program lacks.
#include "engine/scene/SceneClassCheck.h"

#include "engine/core/Print.h"
#include "engine/io/DirAccess.h"
#include "engine/io/FileAccess.h"
#include "engine/io/Paths.h"
#include "engine/io/SectionText.h"

namespace mx {

namespace {

void scan(const String& folder, std::vector<MissingSceneClass>& out) {
    std::vector<DirAccess::Entry> entries;
    if (!DirAccess::list(folder, entries)) return;
    for (const auto& e : entries) {
        if (e.name.empty() || e.name[0] == '.') continue;
        String path = folder + "/" + e.name;
        if (e.is_dir) {
            scan(path, out);
            continue;
        }
        if (Paths::get_extension(e.name) != "scene") continue;
        const String text = FileAccess::get_file_as_string(path);
        String shown = Paths::is_res_path(path) ? Paths::res_relative(path) : path;
        // Read as the scene loader reads it; a malformed file is left to the loader to report.
        SectionReader reader(text);
        for (SectionReader::Kind k; (k = reader.next()) != SectionReader::END && k != SectionReader::FAILED;) {
            if (k != SectionReader::HEADER) continue;
            String tag, error;
            std::vector<std::pair<String, Variant>> attrs;
            if (!parse_header(reader.header(), tag, attrs, error)) break;
            if (tag != "node") continue;
            for (const auto& [key, value] : attrs) {
                if (key != "class" || !value.is_string()) continue;
                String cls = value.to_string();
                if (!cls.empty() && !ClassDB::get(cls)) out.push_back({shown, reader.line(), cls});
            }
        }
    }
}

}  // namespace

std::vector<MissingSceneClass> find_missing_scene_classes(const String& folder) {
    std::vector<MissingSceneClass> out;
    String root = Paths::normalize(folder);
    if (!root.empty() && root.back() == '/') root.pop_back();
    if (!root.empty()) scan(root, out);
    return out;
}

int report_missing_scene_classes(const String& folder) {
    auto missing = find_missing_scene_classes(folder);
    for (const auto& m : missing)
        print_error(m.scene + ":" + std::to_string(m.line) + ": class '" + m.class_name + "' is not in this program");
    return int(missing.size());
}

}  // namespace mx
