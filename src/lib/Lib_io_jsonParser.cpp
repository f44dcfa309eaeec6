// JSON helper `jsonParser`, over the engine's JSON parser and printer.
#include "src/lib/Lib_io_jsonParser.h"

#include "engine/core/Json.h"
#include "engine/core/Print.h"
#include "engine/io/FileAccess.h"
#include "src/Singletons.h"
#include "src/lib/Lib_java.h"

using mx::Array;
using mx::Dictionary;
using mx::String;
using mx::Variant;

namespace {

using mx::print_line;

// Turns JSON text into engine values and values back into text, and reshapes tables and point
// lists. Parsing and compact printing are left to the engine's JSON class, while the indented
// print is built here by recursion over nested dictionaries, with the two small text helpers
// handling indentation and trailing commas. The remaining conversions build new containers from
// their input. The methods keep no state between calls, so they can be called in any order.
String repeat(const String& t, int n) {
    String out;
    for (int i = 0; i < n; ++i) out += t;
    return out;
}

// Trimmed of blanks and line breaks, less one trailing ",".
String trim_comma(const String& s) {
    String t = java()->trim(s);
    if (!t.empty() && t.back() == ',') t.pop_back();
    return t;
}

}  // namespace

MX_REGISTER_CLASS(Lib_io_jsonParser)

void Lib_io_jsonParser::_bind(mx::ClassBinder<Lib_io_jsonParser>& b) {
    b.property("String_NULL", &Lib_io_jsonParser::get_String_NULL);
    b.property("String_BOOL_TRUE", &Lib_io_jsonParser::get_String_BOOL_TRUE);
    b.property("String_BOOL_FALSE", &Lib_io_jsonParser::get_String_BOOL_FALSE);
    b.property("JSON_HEADER_SECTION", &Lib_io_jsonParser::get_JSON_HEADER_SECTION);
    b.property("JSON_HEADER_DICTIONARY", &Lib_io_jsonParser::get_JSON_HEADER_DICTIONARY);
    b.method("json_2_dictionary", &Lib_io_jsonParser::json_2_dictionary);
    b.method("jsonStr_2_dictionary", &Lib_io_jsonParser::jsonStr_2_dictionary);
    b.method("dictionary_2_json", &Lib_io_jsonParser::dictionary_2_json, {Variant("")});
    b.method("dictionary_2_json_prettyFormatted", &Lib_io_jsonParser::dictionary_2_json_prettyFormatted, {Variant("")});
    b.method("dictionary_2_array", &Lib_io_jsonParser::dictionary_2_array);
    b.method("array_2_dictionary", &Lib_io_jsonParser::array_2_dictionary);
    b.method("convertVectorArray_2_2D", &Lib_io_jsonParser::convertVectorArray_2_2D);
    b.method("convert2D_2_VectorArray", &Lib_io_jsonParser::convert2D_2_VectorArray);
    b.method("test", &Lib_io_jsonParser::test);
}

Dictionary Lib_io_jsonParser::JSON_HEADER_DICTIONARY() {
    // A fresh copy each time: callers store it inside their own dictionaries.
    return Dictionary{{"version", "1.0"}, {"encoding", "UTF-8"}, {"format_child", "ID_LABEL"}};
}

Variant Lib_io_jsonParser::json_2_dictionary(const String& filename) const {
    if (!mx::FileAccess::file_exists(filename)) {
        print_line("JSON file:" + filename + " does no exists.");
        return Dictionary();
    }
    mx::Error err = mx::OK;
    // Stays empty when the file exists but cannot be opened; the parser still runs on it and its
    // result is what the caller gets.
    String text;
    auto f = mx::FileAccess::open(filename, mx::FileAccess::READ, &err);
    if (!f) print_line("Error loading JSON file:" + filename + " Error code: " + std::to_string(int(err)));
    else text = f->get_as_text();
    mx::JSONParseResult r = mx::JSON::parse(text);
    // Testing `f` as well keeps a file that could not be opened from being reported a second time
    // as a parse error.
    if (r.error != mx::OK && f)
        print_line("Lib_io_jsonParser:json_2_dictionary:" + filename + " line " + std::to_string(r.error_line) + ": " +
                   r.error_string);
    return r.result;
}

// Parse errors are dropped here without a message; the caller sees nothing but the resulting
// value.
Variant Lib_io_jsonParser::jsonStr_2_dictionary(const String& jsonStr) const { return mx::JSON::parse(jsonStr).result; }

String Lib_io_jsonParser::dictionary_2_json(const Variant& dictionary, const String&) const {
    if (dictionary.is_nil()) {
        print_line("Lib_io_jsonParser:dictionary_2_json:The dictionary is null!");
        return "{\n}\n";
    }
    return mx::JSON::print(dictionary);
}

// `t` indents this level's braces and twice `t` its entries. A nested dictionary gets three times
// `t`, so the indent triples with depth: with two blanks, entries stand at 4, the nested brace at
// 6 and its entries at 12. An empty `t` gives no indentation at any depth.
String Lib_io_jsonParser::dictionary_2_json_prettyFormatted(const Variant& dictionary, const String& t) const {
    String body;
    for (const auto& [key, value] : dictionary.to_dictionary()) {
        body += t + t + "\"" + mx::str(key) + "\": ";
        switch (value.get_type()) {
            case Variant::DICTIONARY:
                body += "\n" + dictionary_2_json_prettyFormatted(value, repeat(t, 3)) + ",\n";
                break;
            case Variant::ARRAY: {
                String list = "[";
                for (const Variant& e : value.as_array_ref()) {
                    // A dictionary inside a list gets twice `t`, not three times. Other kinds
                    // without a branch here, such as a list within the list, fall through to the
                    // engine's own text form.
                    if (e.is_dictionary()) list += dictionary_2_json_prettyFormatted(e, repeat(t, 2)) + ",";
                    else if (e.is_string()) list += "\n" + e.as_string_ref() + ",";
                    else if (e.get_type() == Variant::BOOL) list += String(e.to_bool() ? "true" : "false") + ",";
                    else list += mx::str(e) + ",";
                }
                // The loop puts a comma after each element, so one has to go before the bracket
                // closes: "[true,false," becomes "[true,false]", and an empty list becomes "[]".
                body += trim_comma(list) + "],\n";
                break;
            }
            case Variant::STRING: body += value.as_string_ref() + ",\n"; break;
            case Variant::BOOL: body += String(value.to_bool() ? "true" : "false") + ",\n"; break;
            case Variant::NIL: body += "null,\n"; break;
            case Variant::OBJECT: body += "<OBJ>,\n"; break;
            default: body += mx::str(value) + ",\n"; break;
        }
    }
    body = trim_comma(body) + "\n";
    // Trimming the body also strips the first entry's indentation, which is why `t + t` is written
    // again in front of it.
    return t + "{\n" + t + t + java()->trim(body) + "\n" + t + "}";
}

// Gives [key, value] pairs, both as text. Entries holding a dictionary are left out: {"a": "x",
// "b": {}} gives [["a", "x"]].
Array Lib_io_jsonParser::dictionary_2_array(const Dictionary& dictionary) const {
    Array rows;
    for (const auto& [key, value] : dictionary)
        if (!value.is_dictionary()) rows.push_back(Array{mx::str(key), mx::str(value)});
    return rows;
}

// With column 1, the row [0, "Category1", "Item1.1"] ends up as out["Category1"][0] = [0,
// "Item1.1"]. A table that is not an array gives an empty dictionary, and rows that are not arrays
// or are too short for `column` are skipped.
Dictionary Lib_io_jsonParser::array_2_dictionary(const Variant& table, int column) const {
    Dictionary out;
    if (!table.is_array()) return out;
    for (const Variant& row : table.as_array_ref()) {
        if (!row.is_array()) continue;
        Array r = row.as_array_ref();
        if (column < 0 || column >= r.size()) continue;
        Variant category = r[column];
        if (!out.has(category)) out[category] = Dictionary();
        // The column is removed from a deep copy, so the caller's table keeps its full rows.
        Array value = r.duplicate(true);
        value.remove(column);
        // Counts on a Dictionary copy sharing its contents: the write through `group` has to land
        // in `out`.
        Dictionary group = out[category].as_dictionary_ref();
        // The key is read from the untouched row, so it is the first column even when that is the
        // category column. Within one category, a later row with the same key replaces the earlier
        // one.
        group[r.get(0, Variant())] = value;
    }
    return out;
}

Array Lib_io_jsonParser::convertVectorArray_2_2D(const Array& points) const {
    Array out;
    for (const Variant& p : points) {
        mx::Vector2 v = p.to_vector2();
        out.push_back(Array{v.x, v.y});
    }
    return out;
}

Array Lib_io_jsonParser::convert2D_2_VectorArray(const Array& pairs) const {
    Array out;
    for (const Variant& p : pairs) {
        Array pair = p.to_array();
        // A missing coordinate counts as 0, so [3] becomes (3, 0); elements after the second are
        // ignored.
        out.push_back(mx::Vector2(pair.get(0, 0.0).to_real(), pair.get(1, 0.0).to_real()));
    }
    return out;
}

// Prints a four-row sample, grouped by its second column into two categories of two rows, in both
// the compact and the indented form, for comparison by eye.
void Lib_io_jsonParser::test() const {
    Array table{Array{0, "Category1", "Item1.1"}, Array{1, "Category1", "Item1.2"}, Array{2, "Category2", "Item2.1"},
                Array{3, "Category2", "Item2.2"}};
    Dictionary d = array_2_dictionary(table, 1);
    print_line(dictionary_2_json(d, ""));
    print_line(dictionary_2_json_prettyFormatted(d, "  "));
}
