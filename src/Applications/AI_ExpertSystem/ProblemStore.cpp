// The problem store's file, its shared-memory place and the names made from a key.
#include "src/Applications/AI_ExpertSystem/ProblemStore.h"

#include "engine/core/Json.h"
#include "engine/core/Print.h"
#include "engine/io/DirAccess.h"
#include "engine/io/FileAccess.h"
#include "src/global_var.h"
#include "src/lib/Lib_io_jsonParser.h"
#include "src/lib/Lib_network_DataLayer.h"

using mx::Dictionary;
using mx::String;
using mx::Variant;

namespace problem_store {

// Reads, checks and writes the problem tree, a JSON object of nested dictionaries, and keeps the
// live tree and the selected node in global_var's shared memory. Dictionaries are shared, not
// copied, so a caller that changes a node it got from here changes the store itself. The key
// functions turn a problem's key into the number, text, label or file name that the other code
// needs.
bool is_whole_number(const Variant& v) { return whole_number(v) >= 0; }

int64_t whole_number(const Variant& v) {
    if (v.get_type() == Variant::INT) return v.to_int() >= 0 ? v.to_int() : -1;
    if (v.get_type() == Variant::REAL) {
        double d = v.to_float();
        // The range is tested before the cast, since converting a double beyond int64_t is
        // undefined. 3.0 gives 3, while 3.5 and NaN give -1.
        return d >= 0 && d < 1e18 && d == double(int64_t(d)) ? int64_t(d) : -1;
    }
    if (v.get_type() != Variant::STRING) return -1;
    const String& s = v.as_string_ref();
    // Eighteen digits stay below the int64_t limit, so the sum cannot overflow. "007" gives 7;
    // "-1" fails on its sign.
    if (s.empty() || s.size() > 18) return -1;
    int64_t n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

namespace {

void line(const String& text) { mx::print_line("AI ExpertSystem:" + text); }

// Reports what a node walk cannot show as the store says.
void check_level(const Dictionary& level, const String& where, bool in_problem) {
    for (const auto& [k, v] : level) {
        const String key = mx::str(k);
        if (key == Lib_io_jsonParser::JSON_HEADER_SECTION) continue;
        if (v.get_type() == Variant::DICTIONARY) {
            Dictionary node = v.to_dictionary();
            const String path = where + "/" + key;
            if (!node.has("Key") || !node.has("Label"))
                line("the node " + path + " lacks \"Key\" or \"Label\"");
            else if (!is_whole_number(node["Key"]))
                line("the node " + path + " has the key '" + mx::str(node["Key"]) + "', not a whole number");
            // The flag covers one level only: plain fields directly inside a problem pass in
            // silence, while the same fields inside a folder are reported.
            check_level(node, path, node.has("Type"));
        } else if (!in_problem && key != "Key" && key != "Label" && v.get_type() != Variant::ARRAY) {
            line("the entry " + where + "/" + key + " is not a folder or a problem");
        }
    }
}

// Moves an unparsable file aside; true when the path is free to be written.
bool keep_aside_if_unparsable(const String& path) {
    if (!mx::FileAccess::file_exists(path)) return true;
    mx::JSONParseResult r = mx::JSON::parse(mx::FileAccess::get_file_as_string(path));
    if (r.error == mx::OK && r.result.get_type() == Variant::DICTIONARY) return true;
    const String bad = path + ".bad";
    // When the rename fails the answer is false, and write() then gives up instead of replacing
    // the only copy of the old text.
    if (mx::DirAccess::rename(path, bad) != mx::OK) {
        line("the problems file " + path + " does not parse and cannot be kept aside");
        return false;
    }
    line("the problems file " + path + " does not parse: kept aside as " + bad);
    return true;
}

}  // namespace

Dictionary load(const String& path) {
    if (!mx::FileAccess::file_exists(path)) return Dictionary();
    mx::JSONParseResult r = mx::JSON::parse(mx::FileAccess::get_file_as_string(path));
    if (r.error != mx::OK || r.result.get_type() != Variant::DICTIONARY) {
        keep_aside_if_unparsable(path);
        return Dictionary();
    }
    Dictionary store = r.result.to_dictionary();
    // The check only prints; it changes nothing in the store that is returned.
    check_level(store, "", false);
    return store;
}

bool write(const String& path, const Dictionary& store) {
    // The file on disk is parsed again before each write, so one that was damaged after loading is
    // also kept.
    if (!keep_aside_if_unparsable(path)) return false;
    if (mx::FileAccess::write_file_atomic(path, mx::JSON::print(store)) != mx::OK) {
        line("could not write " + path + ", the file keeps what it held");
        return false;
    }
    return true;
}

Dictionary store() {
    global_var* g = get_global_var();
    if (!g) return Dictionary();
    Variant s = g->sharedMemoryDictionary.get(STORE_KEY, Variant());
    if (s.get_type() != Variant::DICTIONARY) {
        s = Dictionary();
        // The new dictionary is put into shared memory before it is returned, so that later
        // callers get the same one and see each other's changes.
        g->sharedMemoryDictionary[STORE_KEY] = s;
    }
    return s.to_dictionary();
}

void set_store(const Dictionary& s) {
    if (global_var* g = get_global_var()) g->sharedMemoryDictionary[STORE_KEY] = s;
}

Variant selected() {
    global_var* g = get_global_var();
    return g ? g->sharedMemoryDictionary.get(SELECTED_KEY, Variant()) : Variant();
}

void set_selected(const Variant& node) {
    if (global_var* g = get_global_var()) g->sharedMemoryDictionary[SELECTED_KEY] = node;
}

bool is_node(const Variant& v) { return v.get_type() == Variant::DICTIONARY; }
bool is_problem(const Variant& v) { return is_node(v) && v.to_dictionary().has("Type"); }

String key_text(const Variant& key) {
    if (key.get_type() == Variant::STRING) return key.as_string_ref();
    int64_t n = whole_number(key);
    // 7 and 7.0 both give "7", so a key compares equal whether it was stored as text or as a
    // number. A text is not normalised: "007" stays "007".
    return n >= 0 ? String(std::to_string(n)) : mx::str(key);
}

String service_label(const String& user_id, const Variant& key) { return user_id + "_" + key_text(key); }

Lib_network_DataLayer* business_data_layer() {
    Lib_network_DataLayer* net = get_network_DataLayer();
    global_var* g = get_global_var();
    if (!net || !g) return nullptr;
    // The address is set at each call, so callers ask for the layer here right before they send a
    // request.
    net->init(g->BUSINESS_DATA_WEBSITE);
    return net;
}

String solutions_cache_file(const Variant& key) {
    if (!is_whole_number(key)) {
        line("the problem key '" + mx::str(key) + "' is not a whole number: no solutions cache file");
        return "";
    }
    return "user://Solutions." + key_text(key) + ".tree.json";
}

}  // namespace problem_store
