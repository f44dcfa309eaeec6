// XML pull reader: a thin layer over libxml2's xmlTextReader reading from memory.
#include "engine/io/XMLParser.h"

#include <libxml/parser.h>
#include <libxml/xmlreader.h>

#include <climits>

#include "engine/io/FileAccess.h"

namespace mx {

// Holds the libxml2 handle behind a type the header merely declares, so users of the header need
// no libxml2 headers. open_owned() creates it and close() frees it.
struct XMLParser::Reader {
    xmlTextReaderPtr r = nullptr;
};

namespace {

// The attribute getters return references, so an index out of range needs a string that outlives
// the call.
const String& empty_string() {
    static const String s;
    return s;
}

// Assigned in place, so a text keeps the storage it had.
void set_text(String& out, const xmlChar* s) {
    // libxml2 keeps ownership of `s`, and its text may go with the next step of the reader, hence
    // the copy. Null means there is no such text and gives "".
    if (s) out.assign(reinterpret_cast<const char*>(s));
    else out.clear();
}

}  // namespace

MX_REGISTER_CLASS(XMLParser)

void XMLParser::_bind(ClassBinder<XMLParser>& b) {
    // The _v forms hand Error and NodeType over as int, and the two attribute getters by index as
    // copies instead of references.
    b.method("open", &XMLParser::open_v);
    b.method("read", &XMLParser::read_v);
    b.method("get_node_type", &XMLParser::get_node_type_v);
    b.method("get_node_name", &XMLParser::get_node_name);
    b.method("get_node_data", &XMLParser::get_node_data);
    b.method("is_empty", &XMLParser::is_empty);
    b.method("get_attribute_count", &XMLParser::get_attribute_count);
    b.method("get_attribute_name", &XMLParser::get_attribute_name_v);
    b.method("get_attribute_value", &XMLParser::get_attribute_value_v);
    b.method("has_attribute", &XMLParser::has_attribute);
    b.method("get_named_attribute_value", &XMLParser::get_named_attribute_value);
    b.method("get_current_line", &XMLParser::get_current_line);
}

// Sets up libxml2's global state; repeated calls are harmless, so each parser can make its own.
XMLParser::XMLParser() { xmlInitParser(); }

XMLParser::~XMLParser() { close(); }

// Brings the parser back to its state before any open, and may be called with nothing open. The
// reader is freed before buffer_ is cleared because it reads from that storage.
void XMLParser::close() {
    if (reader_) {
        if (reader_->r) xmlFreeTextReader(reader_->r);
        delete reader_;
        reader_ = nullptr;
    }
    buffer_.clear();
    reset_node();
    error_message_.clear();
    error_line_ = 0;
    failed_ = false;
    fatal_ = false;
}

// read() calls this first, so after the end or an error no part of the previous node is left to
// see. The slots in attributes_ stay; a count of 0 hides them.
void XMLParser::reset_node() {
    type_ = NODE_NONE;
    name_.clear();
    data_.clear();
    empty_ = false;
    attribute_count_ = 0;
}

// The previous document is closed even when this open fails; read() then gives ERR_FILE_EOF.
Error XMLParser::open(const String& path) {
    close();
    if (!FileAccess::file_exists(path)) return ERR_FILE_NOT_FOUND;
    Error err = OK;
    PackedByteArray bytes = FileAccess::get_file_as_bytes(path, &err);
    if (err != OK) return ERR_FILE_CANT_OPEN;
    return open_owned(String(bytes.begin(), bytes.end()));
}

// Copies the text, since the reader goes on using it through later read() calls, when the caller's
// string may be gone.
Error XMLParser::open_buffer(const String& text) { return open_owned(String(text)); }

Error XMLParser::open_owned(String&& text) {
    close();
    // xmlReaderForMemory takes the size as an int; a larger text would not fit the cast below.
    if (text.size() > size_t(INT_MAX)) return ERR_FILE_CANT_OPEN;
    // Moved into the member before data() is taken: the reader keeps that pointer, so buffer_ must
    // not change until close() has freed the reader.
    buffer_ = std::move(text);
    reader_ = new Reader();
    // No network, no external entities (XML_PARSE_NOENT stays off); libxml2 reports
    // nothing itself: errors come back through read().
    int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    reader_->r = xmlReaderForMemory(buffer_.data(), int(buffer_.size()), nullptr, nullptr, options);
    if (!reader_->r) {
        // An empty document gets no reader: it reads as damaged, not as unopenable.
        failed_ = true;
        // Here reader_ exists but its r is null, which is why read() and get_current_line() test
        // both.
        error_message_ = "Document is empty";
        error_line_ = 1;
        return OK;
    }
    // The callback runs inside libxml2's calls and merely records the error; read() looks at
    // fatal_ afterwards and turns it into a failure.
    xmlTextReaderSetStructuredErrorHandler(
        reader_->r,
        [](void* self, xmlErrorPtr e) {
            auto* p = static_cast<XMLParser*>(self);
            // Only fatal errors (not well-formed) stop the reading; the first one is kept.
            if (!e || e->level != XML_ERR_FATAL || p->fatal_) return;
            String msg = e->message ? e->message : "XML error";
            while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
            p->fatal_ = true;
            p->error_message_ = msg;
            p->error_line_ = e->line;
        },
        this);
    return OK;
}

// Clears the old node, advances libxml2 by one, then copies what the new node has into the
// members. A failure is lasting: each later call gives ERR_PARSE_ERROR until the next open or
// close().
Error XMLParser::read() {
    reset_node();
    if (failed_) return ERR_PARSE_ERROR;
    if (!reader_ || !reader_->r) return ERR_FILE_EOF;
    xmlTextReaderPtr r = reader_->r;
    int ret = xmlTextReaderRead(r);
    if (ret == 0) return ERR_FILE_EOF;
    // fatal_ is tested as well because the parser works ahead of the nodes it gives: an error may
    // be recorded in a call that still returned one. That node is dropped.
    if (ret < 0 || fatal_) {
        failed_ = true;
        if (error_message_.empty()) error_message_ = "XML error";
        return ERR_PARSE_ERROR;
    }
    switch (xmlTextReaderNodeType(r)) {
        case XML_READER_TYPE_DOCUMENT_TYPE:
            // Entities a document declares for itself would be expanded into attribute
            // values: a document type declaration is refused, not read.
            failed_ = true;
            error_message_ = "a document type declaration is not read";
            error_line_ = xmlTextReaderGetParserLineNumber(r);
            return ERR_PARSE_ERROR;
        case XML_READER_TYPE_ELEMENT: {
            type_ = NODE_ELEMENT;
            set_text(name_, xmlTextReaderConstName(r));
            // Must be asked while the reader stands on the element; once it has moved to an
            // attribute, the answer would no longer be about the tag.
            empty_ = xmlTextReaderIsEmptyElement(r) == 1;
            // Stepping from one attribute to the next, in the order of their numbers.
            int n = xmlTextReaderAttributeCount(r);
            if (n > 0) {
                // Grows but never shrinks. An element with 3 attributes followed by one with 1
                // leaves 3 slots and a count of 1.
                if (attributes_.size() < size_t(n)) attributes_.resize(size_t(n));
                for (int i = 0; i < n; ++i) {
                    if ((i == 0 ? xmlTextReaderMoveToFirstAttribute(r) : xmlTextReaderMoveToNextAttribute(r)) != 1)
                        break;
                    auto& slot = attributes_[size_t(i)];
                    set_text(slot.first, xmlTextReaderConstName(r));
                    set_text(slot.second, xmlTextReaderConstValue(r));
                    // Raised after each slot is filled, so leaving the loop early counts just the
                    // filled ones.
                    attribute_count_ = i + 1;
                }
                xmlTextReaderMoveToElement(r);
            }
            break;
        }
        case XML_READER_TYPE_END_ELEMENT:
            type_ = NODE_ELEMENT_END;
            set_text(name_, xmlTextReaderConstName(r));
            break;
        // `<a> <b/></a>` is read as element a, text " ", element b (empty, without an end event)
        // and end of a.
        case XML_READER_TYPE_TEXT:
        case XML_READER_TYPE_WHITESPACE:
        case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
            type_ = NODE_TEXT;
            set_text(data_, xmlTextReaderConstValue(r));
            break;
        case XML_READER_TYPE_CDATA:
            type_ = NODE_CDATA;
            set_text(data_, xmlTextReaderConstValue(r));
            break;
        case XML_READER_TYPE_COMMENT:
            type_ = NODE_COMMENT;
            set_text(data_, xmlTextReaderConstValue(r));
            break;
        default:
            type_ = NODE_UNKNOWN;
            set_text(name_, xmlTextReaderConstName(r));
            break;
    }
    return OK;
}

// Checked against attribute_count_, not the vector's size, because slots past the count hold texts
// of earlier elements. The reference is to a reused slot, so its text can change with the next
// read().
const String& XMLParser::get_attribute_name(int index) const {
    if (index < 0 || index >= attribute_count_) return empty_string();
    return attributes_[size_t(index)].first;
}

const String& XMLParser::get_attribute_value(int index) const {
    if (index < 0 || index >= attribute_count_) return empty_string();
    return attributes_[size_t(index)].second;
}

// Names are compared whole, prefix included: `xlink:href` is not found as `href`.
bool XMLParser::has_attribute(const String& name) const {
    for (int i = 0; i < attribute_count_; ++i)
        if (attributes_[size_t(i)].first == name) return true;
    return false;
}

// An attribute written as a="" gives the same result as an absent one; has_attribute() tells them
// apart.
String XMLParser::get_named_attribute_value(const String& name) const {
    for (int i = 0; i < attribute_count_; ++i)
        if (attributes_[size_t(i)].first == name) return attributes_[size_t(i)].second;
    return "";
}

// After a failure the recorded line wins, since the parser may stand elsewhere. Otherwise this is
// how far the parser has got, which can be past the current node. With nothing open it is 0.
int XMLParser::get_current_line() const {
    if (failed_ && error_line_ > 0) return error_line_;
    if (!reader_ || !reader_->r) return error_line_;
    return xmlTextReaderGetParserLineNumber(reader_->r);
}

}  // namespace mx
