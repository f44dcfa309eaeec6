// JSON helper `jsonParser`: JSON text and files to and from dictionaries, a readable
// indented print for debug panels, grouping of reply tables by a category column, and
// lists of 2D vectors to and from lists of pairs.
#pragma once

#include "engine/scene/Node.h"

class Lib_io_jsonParser : public mx::Node {
    MX_CLASS(Lib_io_jsonParser, mx::Node)
public:
    inline static const mx::String String_NULL = "null";
    inline static const mx::String String_BOOL_TRUE = "true";
    inline static const mx::String String_BOOL_FALSE = "false";
    // The header entry of tree dictionaries.
    inline static const mx::String JSON_HEADER_SECTION = "<json>";
    static mx::Dictionary JSON_HEADER_DICTIONARY();

    // The parsed value of the file (numbers are reals); {} when the file does not exist,
    // null when its text does not parse.
    mx::Variant json_2_dictionary(const mx::String& filename) const;
    mx::Variant jsonStr_2_dictionary(const mx::String& jsonStr) const;
    // Compact JSON in insertion order; "{\n}\n" for null. `tabStr` is not used.
    mx::String dictionary_2_json(const mx::Variant& dictionary, const mx::String& tabStr) const;
    // For reading only: texts are not quoted, so it is not JSON.
    mx::String dictionary_2_json_prettyFormatted(const mx::Variant& dictionary, const mx::String& tabStr) const;
    mx::Array dictionary_2_array(const mx::Dictionary& dictionary) const;
    // category -> (first column value -> the row without its category column).
    mx::Dictionary array_2_dictionary(const mx::Variant& table, int column) const;
    mx::Array convertVectorArray_2_2D(const mx::Array& points) const;
    mx::Array convert2D_2_VectorArray(const mx::Array& pairs) const;
    void test() const;

private:
    mx::String get_String_NULL() const { return String_NULL; }
    mx::String get_String_BOOL_TRUE() const { return String_BOOL_TRUE; }
    mx::String get_String_BOOL_FALSE() const { return String_BOOL_FALSE; }
    mx::String get_JSON_HEADER_SECTION() const { return JSON_HEADER_SECTION; }
    mx::Dictionary get_JSON_HEADER_DICTIONARY() const { return JSON_HEADER_DICTIONARY(); }
};
