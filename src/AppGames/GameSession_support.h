// Small helpers the game session and the player share: node references in values, the
// calendar's date text, and a reader that restores a state dictionary key by key, one
// printed line for each key that is missing or holds the wrong kind of value.
#pragma once

#include <optional>

#include "engine/core/Print.h"
#include "engine/scene/Node.h"

namespace session_support {

inline mx::Node* as_node(const mx::Variant& v) { return dynamic_cast<mx::Node*>(v.to_object()); }

// A flag as the texts write it.
inline mx::String flag_text(bool v) { return v ? "True" : "False"; }

// "YYYYMMDD" with a real month and day.
inline bool is_valid_yyyymmdd(const mx::String& text) {
    if (text.size() != 8) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    const int year = std::stoi(text.substr(0, 4)), month = std::stoi(text.substr(4, 2)),
              day = std::stoi(text.substr(6, 2));
    if (month < 1 || month > 12 || day < 1) return false;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= days[month - 1] + (month == 2 && leap ? 1 : 0);
}

enum class ValueKind { Flag, Whole, Text, TextOrNull };

// Restores fields from a state dictionary; each call answers whether the field was set.
class StateReader {
public:
    StateReader(const mx::Dictionary& data, mx::String who) : data_(data), who_(std::move(who)) {}

    bool flag(const char* key, bool& field) const {
        const std::optional<mx::Variant> v = present(key);
        if (!v) return false;
        if (v->get_type() != mx::Variant::BOOL) return wrong(key, "a flag");
        field = v->to_bool();
        return true;
    }
    // JSON gives numbers back as reals: a whole real counts.
    bool whole(const char* key, int64_t& field) const {
        const std::optional<mx::Variant> v = present(key);
        if (!v) return false;
        if (!v->is_num() || double(v->to_int()) != v->to_real()) return wrong(key, "a whole number");
        field = v->to_int();
        return true;
    }
    bool text(const char* key, mx::String& field) const {
        const std::optional<mx::Variant> v = present(key);
        if (!v) return false;
        if (!v->is_string()) return wrong(key, "a text");
        field = v->to_string();
        return true;
    }
    bool text_or_null(const char* key, mx::Variant& field) const {
        const std::optional<mx::Variant> v = present(key);
        if (!v) return false;
        if (!v->is_nil() && !v->is_string()) return wrong(key, "a text or null");
        field = *v;
        return true;
    }

private:
    std::optional<mx::Variant> present(const char* key) const {
        if (data_.has(key)) return data_[key];
        mx::print_line(who_ + " no \"" + key + "\"; it stays as it is");
        return std::nullopt;
    }
    bool wrong(const char* key, const char* kind) const {
        mx::print_line(who_ + " \"" + key + "\" is not " + kind + "; it stays as it is");
        return false;
    }
    const mx::Dictionary& data_;
    mx::String who_;
};

}  // namespace session_support
