// JSON text to and from Variants: compact and indented printing, and a strict parser
// in which every number becomes a real.
#pragma once

#include "engine/core/Object.h"  // Error
#include "engine/core/Variant.h"

namespace mx {

struct JSONParseResult {
    Error error = OK;        // OK or ERR_PARSE_ERROR
    String error_string;     // one line, empty when OK
    int error_line = 0;      // 1-based line of the error, 0 when OK
    Variant result;          // nil on error
};

class JSON {
public:
    // Compact ({"a":1,"b":[1,2]}) without an indent text; with one ("\t", "  "), one entry
    // per line, nested levels indented. Dictionaries print in insertion order unless
    // sort_keys. Whole reals print as integers, other reals in their shortest exact form,
    // NaN and infinities as null. Non-text keys and values JSON lacks (vectors, colours,
    // objects) print as strings of their str() text.
    static String print(const Variant& v, const String& indent = "", bool sort_keys = false);

    // Any JSON value at the top level, surrounded by optional whitespace. Objects become
    // Dictionaries (a repeated key keeps its first position and its last value), arrays
    // Arrays, numbers reals. Nesting deeper than MAX_DEPTH is an error.
    static JSONParseResult parse(const String& text);

    static constexpr int MAX_DEPTH = 512;
};

}  // namespace mx
