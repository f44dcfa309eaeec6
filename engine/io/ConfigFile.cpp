// The settings store: parsing, look-ups and atomic saving.
#include "engine/io/ConfigFile.h"

#include "engine/io/FileAccess.h"
#include "engine/io/SectionText.h"

namespace mx {

// Keeps settings as an ordered list of sections, each an ordered list of key and value pairs, with
// an index from name to position beside each list. The lists fix the order of writing; the indexes
// only speed up look-ups and must be rebuilt after an erase, because later positions shift. Keys
// outside any section live in a section named "". Nil is not stored: setting it erases the key.
// Loading fills a separate store and takes it over only on success.
std::pair<String, Variant>* ConfigFile::Section::find(const String& key) {
    auto it = index.find(key);
    return it == index.end() ? nullptr : &entries[it->second];
}

// try_emplace() leaves a known key's position alone, so a changed value keeps its place in the
// file. A new key is indexed at entries.size(), the position it is then appended at.
void ConfigFile::Section::put(const String& key, const Variant& value) {
    auto [it, added] = index.try_emplace(key, entries.size());
    if (added)
        entries.emplace_back(key, value);
    else
        entries[it->second].second = value;
}

void ConfigFile::Section::rebuild_index() {
    index.clear();
    // After entry 1 of 4 is erased, the old entries 2 and 3 sit at 1 and 2, so their stored
    // positions must change.
    for (size_t i = 0; i < entries.size(); ++i) index.emplace(entries[i].first, i);
}

ConfigFile::Section* ConfigFile::find(const String& section) {
    auto it = section_index_.find(section);
    return it == section_index_.end() ? nullptr : &sections_[it->second];
}

const ConfigFile::Section* ConfigFile::find(const String& section) const {
    // The cast is harmless: the non-const find() only looks up, and the result is const again.
    return const_cast<ConfigFile*>(this)->find(section);
}

// Call it only after find() failed: emplace() keeps an existing index entry, so a second section
// of that name could not be found. Do not keep the reference across later changes to the list of
// sections.
ConfigFile::Section& ConfigFile::add_section(const String& section) {
    section_index_.emplace(section, sections_.size());
    sections_.push_back(Section{section, {}, {}});
    return sections_.back();
}

void ConfigFile::rebuild_section_index() {
    section_index_.clear();
    for (size_t i = 0; i < sections_.size(); ++i) section_index_.emplace(sections_[i].name, i);
}

void ConfigFile::set_value(const String& section, const String& key, const Variant& value) {
    Section* s = find(section);
    if (value.is_nil()) {
        // Setting nil in a missing section does nothing; in particular it does not create the
        // section.
        if (s) erase_section_key(section, key);
        return;
    }
    if (!s) s = &add_section(section);
    s->put(key, value);
}

Variant ConfigFile::get_value(const String& section, const String& key, const Variant& fallback) const {
    if (Section* s = const_cast<ConfigFile*>(this)->find(section))
        if (const auto* e = s->find(key)) return e->second;
    return fallback;
}

bool ConfigFile::has_section(const String& section) const { return find(section) != nullptr; }

bool ConfigFile::has_section_key(const String& section, const String& key) const {
    Section* s = const_cast<ConfigFile*>(this)->find(section);
    return s && s->find(key);
}

std::vector<String> ConfigFile::get_sections() const {
    std::vector<String> out;
    for (const auto& s : sections_) out.push_back(s.name);
    return out;
}

const std::vector<std::pair<String, Variant>>& ConfigFile::get_section_entries(const String& section) const {
    // Shared empty list, so that a missing section can be returned by reference too.
    static const std::vector<std::pair<String, Variant>> none;
    const Section* s = find(section);
    return s ? s->entries : none;
}

std::vector<String> ConfigFile::get_section_keys(const String& section) const {
    std::vector<String> out;
    if (const Section* s = find(section)) {
        out.reserve(s->entries.size());
        for (const auto& e : s->entries) out.push_back(e.first);
    }
    return out;
}

void ConfigFile::erase_section(const String& section) {
    auto it = section_index_.find(section);
    if (it == section_index_.end()) return;
    sections_.erase(sections_.begin() + std::ptrdiff_t(it->second));
    rebuild_section_index();
}

void ConfigFile::erase_section_key(const String& section, const String& key) {
    Section* s = find(section);
    if (!s) return;
    auto it = s->index.find(key);
    if (it != s->index.end()) {
        s->entries.erase(s->entries.begin() + std::ptrdiff_t(it->second));
        s->rebuild_index();
    }
    // Erasing the last key removes the section as well, so has_section() then gives false. `s`
    // must not be used after this.
    if (s->entries.empty()) erase_section(section);
}

void ConfigFile::clear() {
    sections_.clear();
    section_index_.clear();
}

Error ConfigFile::parse(const String& text) {
    // Filled apart from the live settings, so a failure halfway leaves them untouched and changes
    // only the error line and message.
    ConfigFile parsed;
    SectionReader reader(text);
    // Empty until the first header, which puts earlier keys into the "" section.
    String section;
    Section* current = nullptr;  // the section of `section`, once it has a key or a header
    for (;;) {
        SectionReader::Kind kind = reader.next();
        if (kind == SectionReader::END) break;
        if (kind == SectionReader::FAILED) {
            error_line_ = reader.line();
            error_message_ = reader.error();
            return ERR_PARSE_ERROR;
        }
        if (kind == SectionReader::HEADER) {
            section = reader.header();
            // An empty section still exists after a load, so it is written back.
            current = parsed.find(section);
            // A header that appears twice continues the first section, and a repeated key
            // overwrites the earlier value.
            if (!current) current = &parsed.add_section(section);
            continue;
        }
        Variant value;
        String err;
        if (!str_to_var(reader.value_text(), value, &err)) {
            error_line_ = reader.line();
            error_message_ = "bad value of '" + reader.key() + "': " + err;
            return ERR_PARSE_ERROR;
        }
        if (value.is_nil()) continue;  // "key=null" holds nothing, as set_value(nil) erases
        // Reached only by a key before any header, so the "" section is not created unless it
        // holds something.
        if (!current) current = &parsed.add_section(section);
        current->put(reader.key(), value);
    }
    sections_ = std::move(parsed.sections_);
    section_index_ = std::move(parsed.section_index_);
    error_line_ = 0;
    error_message_.clear();
    return OK;
}

Error ConfigFile::load(const String& path) {
    Error err = OK;
    String text = FileAccess::get_file_as_string(path, &err);
    if (err != OK) {
        error_line_ = 0;
        error_message_ = err == ERR_FILE_NOT_FOUND ? "file not found" : "cannot open the file";
        return err == ERR_FILE_NOT_FOUND ? ERR_FILE_NOT_FOUND : ERR_FILE_CANT_OPEN;
    }
    return parse(text);
}

String ConfigFile::to_text() const {
    String out;
    auto write_entries = [&out](const Section& s) {
        for (const auto& e : s.entries) out += e.first + "=" + var_to_str(e.second) + "\n";
    };
    // Keys outside any section come first: they belong to the text before the first header.
    if (const Section* top = find("")) write_entries(*top);
    for (const auto& s : sections_) {
        // The "" section was written above; after a header its keys would be read back into that
        // header's section.
        if (s.name.empty()) continue;
        // The blank line goes between blocks, not at the start of the file.
        if (!out.empty()) out += "\n";
        out += "[" + s.name + "]\n\n";
        write_entries(s);
    }
    return out;
}

Error ConfigFile::save(const String& path, int file_mode) const {
    return FileAccess::write_file_atomic(path, to_text(), file_mode);
}

}  // namespace mx
