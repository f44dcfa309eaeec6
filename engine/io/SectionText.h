// The line syntax shared by the settings store and scene files: "[header ...]" lines and
// "key = value" lines whose values are in the var-text form and may span several lines.
#pragma once

#include <utility>
#include <vector>

#include "engine/core/Variant.h"

namespace mx {

class SectionReader {
public:
    enum Kind { END, HEADER, KEY, FAILED };

    explicit SectionReader(const String& text) : text_(text) {
        if (text_.compare(0, 3, "\xEF\xBB\xBF") == 0) pos_ = 3;  // a UTF-8 byte-order mark
    }

    // The next header or key line; comment (';' or '#') and blank lines are skipped.
    Kind next();
    int line() const { return line_; }                  // first line of the current item (1-based)
    const String& header() const { return header_; }    // text between the brackets, trimmed
    const String& key() const { return key_; }
    const String& value_text() const { return value_; }  // the value's text, trimmed
    const String& error() const { return error_; }      // set when next() gave FAILED

private:
    size_t scan_value(size_t pos, bool header);
    Kind fail(const String& message);

    const String& text_;
    size_t pos_ = 0;
    int cur_line_ = 1;
    int line_ = 0;
    String header_, key_, value_, error_;
};

// Splits a header's text ("node name=\"World\" parent=\".\" groups=[ \"UI\" ]") into its tag
// and its attributes, each parsed as a var-text value. False with a message on bad text.
bool parse_header(const String& header, String& tag, std::vector<std::pair<String, Variant>>& attributes,
                  String& error);

}  // namespace mx
