// XML pull reader over libxml2's xmlTextReader: element start and end, text, comment and
// other events, attributes by index and the current line. Files are read through
// FileAccess, so resource packs are seen too; no network access, no entities: a document
// with a document type declaration is refused.
#pragma once

#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace mx {

class XMLParser : public Object {
    MX_CLASS(XMLParser, Object)
public:
    enum NodeType {
        NODE_NONE,
        NODE_ELEMENT,      // a start tag; is_empty() tells a self-closing one (no end event follows)
        NODE_ELEMENT_END,
        NODE_TEXT,         // text, blanks between tags included; entities decoded
        NODE_COMMENT,
        NODE_CDATA,
        NODE_UNKNOWN,      // declarations, processing instructions, entity references
    };
    // read() at the end of the document.
    static constexpr Error ERR_FILE_EOF = Error(18);

    XMLParser();
    ~XMLParser() override;

    // ERR_FILE_NOT_FOUND or ERR_FILE_CANT_OPEN when the file cannot be read.
    Error open(const String& path);
    Error open_buffer(const String& text);
    void close();

    // OK for the next node, ERR_FILE_EOF at the end, ERR_PARSE_ERROR for damaged text or
    // a document type declaration (get_error_message() and get_current_line() then tell
    // what and where).
    Error read();

    NodeType get_node_type() const { return type_; }
    const String& get_node_name() const { return name_; }  // element start and end
    const String& get_node_data() const { return data_; }  // text, comment, character data
    bool is_empty() const { return empty_; }
    int get_attribute_count() const { return attribute_count_; }
    // "" when out of range.
    const String& get_attribute_name(int index) const;
    const String& get_attribute_value(int index) const;
    bool has_attribute(const String& name) const;
    String get_named_attribute_value(const String& name) const;  // "" when absent
    int get_current_line() const;
    const String& get_error_message() const { return error_message_; }

private:
    struct Reader;
    void reset_node();
    Error open_owned(String&& text);
    int get_node_type_v() const { return int(type_); }
    int read_v() { return int(read()); }
    int open_v(const String& path) { return int(open(path)); }
    String get_attribute_name_v(int i) const { return get_attribute_name(i); }
    String get_attribute_value_v(int i) const { return get_attribute_value(i); }

    Reader* reader_ = nullptr;
    String buffer_;  // the document; libxml2 reads from it
    NodeType type_ = NODE_NONE;
    String name_, data_;
    bool empty_ = false;
    // Slots are kept between elements so their texts reuse their storage; the first
    // attribute_count_ belong to the current element.
    std::vector<std::pair<String, String>> attributes_;
    int attribute_count_ = 0;
    String error_message_;
    int error_line_ = 0;
    bool failed_ = false;
    bool fatal_ = false;  // set by libxml2's error callback
};

}  // namespace mx
