// The INI-style settings store: named sections of keys with typed values, kept in the
// order they were read or set, and written back whole (sections it does not know included).
//
//   [user]
//   USERNAMELABEL="Ada"
//   SEND_STATS=true
//   USER_FRIENDS=[ { "ID": 3 }, { "ID": 7 } ]
#pragma once

#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace mx {

class ConfigFile {
public:
    // Nil erases the key (and the section once it is empty).
    void set_value(const String& section, const String& key, const Variant& value);
    Variant get_value(const String& section, const String& key, const Variant& fallback = Variant()) const;
    bool has_section(const String& section) const;
    bool has_section_key(const String& section, const String& key) const;
    std::vector<String> get_sections() const;
    std::vector<String> get_section_keys(const String& section) const;  // empty when missing
    // The keys and values of a section in file order (empty when missing); valid until the
    // next change.
    const std::vector<std::pair<String, Variant>>& get_section_entries(const String& section) const;
    void erase_section(const String& section);
    void erase_section_key(const String& section, const String& key);
    void clear();

    // Replace the contents with the file's or the text's. On failure the store is left as
    // it was; ERR_PARSE_ERROR sets get_error_line() and get_error_message().
    // load: OK, ERR_FILE_NOT_FOUND, ERR_FILE_CANT_OPEN or ERR_PARSE_ERROR.
    Error load(const String& path);
    Error parse(const String& text);
    // Writes through a temporary file renamed into place, so a failed write leaves the old
    // file whole. ERR_FILE_CANT_OPEN or ERR_FILE_CANT_WRITE on failure.
    Error save(const String& path, int file_mode = 0644) const;
    String to_text() const;

    int get_error_line() const { return error_line_; }
    const String& get_error_message() const { return error_message_; }

private:
    // Entries keep their order; the indexes give a key's or a section's place at once.
    struct Section {
        String name;
        std::vector<std::pair<String, Variant>> entries;
        std::unordered_map<String, size_t> index;
        std::pair<String, Variant>* find(const String& key);
        void put(const String& key, const Variant& value);
        void rebuild_index();
    };
    Section* find(const String& section);
    const Section* find(const String& section) const;
    Section& add_section(const String& section);
    void rebuild_section_index();

    std::vector<Section> sections_;
    std::unordered_map<String, size_t> section_index_;
    int error_line_ = 0;
    String error_message_;
};

}  // namespace mx
