// The settings store: parsing, look-ups and atomic saving.
#include "engine/io/ConfigFile.h"

#include "engine/io/FileAccess.h"
#include "engine/io/SectionText.h"

namespace mx {

ConfigFile::Section* ConfigFile::find(const String& section) {
    for (auto& s : sections_)
        if (s.name == section) return &s;
    return nullptr;
}

const ConfigFile::Section* ConfigFile::find(const String& section) const {
    return const_cast<ConfigFile*>(this)->find(section);
}

void ConfigFile::set_value(const String& section, const String& key, const Variant& value) {
    Section* s = find(section);
    if (value.is_nil()) {
        if (s) erase_section_key(section, key);
        return;
    }
    if (!s) {
        sections_.push_back(Section{section, {}});
        s = &sections_.back();
    }
    for (auto& e : s->entries) {
        if (e.first == key) {
            e.second = value;
            return;
        }
    }
    s->entries.emplace_back(key, value);
}

Variant ConfigFile::get_value(const String& section, const String& key, const Variant& fallback) const {
    if (const Section* s = find(section))
        for (const auto& e : s->entries)
            if (e.first == key) return e.second;
    return fallback;
}

bool ConfigFile::has_section(const String& section) const { return find(section) != nullptr; }

bool ConfigFile::has_section_key(const String& section, const String& key) const {
    if (const Section* s = find(section))
        for (const auto& e : s->entries)
            if (e.first == key) return true;
    return false;
}

std::vector<String> ConfigFile::get_sections() const {
    std::vector<String> out;
    for (const auto& s : sections_) out.push_back(s.name);
    return out;
}

std::vector<String> ConfigFile::get_section_keys(const String& section) const {
    std::vector<String> out;
    if (const Section* s = find(section))
        for (const auto& e : s->entries) out.push_back(e.first);
    return out;
}

void ConfigFile::erase_section(const String& section) {
    for (auto it = sections_.begin(); it != sections_.end(); ++it) {
        if (it->name == section) {
            sections_.erase(it);
            return;
        }
    }
}

void ConfigFile::erase_section_key(const String& section, const String& key) {
    Section* s = find(section);
    if (!s) return;
    for (auto it = s->entries.begin(); it != s->entries.end(); ++it) {
        if (it->first == key) {
            s->entries.erase(it);
            break;
        }
    }
    if (s->entries.empty()) erase_section(section);
}

void ConfigFile::clear() { sections_.clear(); }

Error ConfigFile::parse(const String& text) {
    ConfigFile parsed;
    SectionReader reader(text);
    String section;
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
            if (!parsed.find(section)) parsed.sections_.push_back(Section{section, {}});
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
        parsed.set_value(section, reader.key(), value);
    }
    sections_ = std::move(parsed.sections_);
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
        if (s.name.empty()) continue;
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
