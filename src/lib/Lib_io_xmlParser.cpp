// XML helper `xmlParser`: reads XML through the engine's pull reader into dictionaries
// and writes dictionaries back as XML that the reader reads the same.
#include "src/lib/Lib_io_xmlParser.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "engine/core/Print.h"
#include "engine/io/FileAccess.h"
#include "src/Singletons.h"
#include "src/lib/Lib_io_jsonParser.h"
#include "src/lib/Lib_java.h"

using mx::Dictionary;
using mx::print_line;
using mx::String;
using mx::Variant;
using mx::XMLParser;

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// An optional sign, digits with at most one point, an optional "e" and signed exponent.
bool is_decimal_text(const String& s) {
    size_t i = 0, n = s.size();
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    int digits = 0;
    bool point = false;
    for (; i < n; ++i) {
        if (digit(s[i])) ++digits;
        else if (s[i] == '.' && !point) point = true;
        else break;
    }
    if (digits == 0) return false;
    if (i < n && s[i] == 'e') {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        int exp_digits = 0;
        for (; i < n && digit(s[i]); ++i) ++exp_digits;
        if (exp_digits == 0) return false;
    }
    return i == n;
}

double to_real(const String& s) {
    const char* b = s.data();
    const char* e = b + s.size();
    if (b < e && *b == '+') ++b;
    double v = 0;
    std::from_chars(b, e, v);
    return v;
}

// Attribute values keep tabs and line breaks as character references, which the
// reader's attribute normalisation would otherwise turn into blanks.
String escape(const String& s, bool attribute) {
    String out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += attribute ? "&quot;" : "\""; break;
            case '\t': out += attribute ? "&#9;" : "\t"; break;
            case '\n': out += attribute ? "&#10;" : "\n"; break;
            case '\r': out += attribute ? "&#13;" : "\r"; break;
            default:
                if (static_cast<unsigned char>(c) >= 0x20) out += c;  // other controls have no XML form
                break;
        }
    }
    return out;
}

// A whole number, a real or a boolean into `out`; false for any other text. A whole
// number is an optional sign (only when longer than one character), then digits only; it
// is read in the same pass that checks it, and becomes a real when it does not fit.
bool typed_scalar(const String& text, Variant& out) {
    const char* b = text.data();
    const size_t n = text.size();
    if (n == 0) return false;
    const char c0 = b[0];
    if (c0 == 't' || c0 == 'f') {
        if (text == "true" || text == "false") {
            out = c0 == 't';
            return true;
        }
        return false;
    }
    if (!digit(c0) && c0 != '+' && c0 != '-' && c0 != '.') return false;
    const bool signed_text = n > 1 && (c0 == '+' || c0 == '-');
    const bool negative = signed_text && c0 == '-';
    size_t i = signed_text ? 1 : 0;
    const size_t first = i;
    const uint64_t limit = negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
    uint64_t v = 0;
    bool fits = true;
    for (; i < n && digit(b[i]); ++i) {
        uint64_t d = uint64_t(b[i] - '0');
        if (fits && (v > (limit - d) / 10)) fits = false;
        if (fits) v = v * 10 + d;
    }
    if (i == n && i > first) {
        if (!fits) out = to_real(text);  // too long: a real
        else out = negative ? int64_t(0 - v) : int64_t(v);
        return true;
    }
    if (is_decimal_text(text)) {
        out = to_real(text);
        return true;
    }
    return false;
}

}  // namespace

String Lib_io_xmlParser::escape_value(const String& s, bool attribute) { return escape(s, attribute); }

MX_REGISTER_CLASS(Lib_io_xmlParser)

void Lib_io_xmlParser::_bind(mx::ClassBinder<Lib_io_xmlParser>& b) {
    b.method("xml_2_dictionary", &Lib_io_xmlParser::xml_2_dictionary);
    b.method("attributes_to_dict", &Lib_io_xmlParser::attributes_to_dict_v);
    b.method("dictionary_2_xml", &Lib_io_xmlParser::dictionary_2_xml, {Variant("")});
    b.method("dictionary_2_xmlNode", &Lib_io_xmlParser::dictionary_2_xmlNode, {Variant("")});
    b.method("test", &Lib_io_xmlParser::test);
}

Variant Lib_io_xmlParser::typed_value(const String& text) {
    Variant v;
    return typed_scalar(text, v) ? v : Variant(text);
}

Dictionary Lib_io_xmlParser::attributes_to_dict(const XMLParser& parser) {
    Dictionary d;
    for (int i = 0; i < parser.get_attribute_count(); ++i)
        d[parser.get_attribute_name(i)] = typed_value(parser.get_attribute_value(i));
    return d;
}

Dictionary Lib_io_xmlParser::attributes_to_dict_v(XMLParser* parser) const {
    return parser ? attributes_to_dict(*parser) : Dictionary();
}

String Lib_io_xmlParser::child_key(const Dictionary& parent, const String& name) {
    // The count includes every entry so far, so a Building after three cells is "Building3".
    return parent.has(name) ? name + std::to_string(parent.size()) : name;
}

Variant Lib_io_xmlParser::xml_2_dictionary(const String& filename) const {
    if (!mx::FileAccess::file_exists(filename)) {
        print_line("XML file:" + filename + " does no exists.");
        return Dictionary();
    }
    XMLParser parser;
    if (parser.open(filename) != mx::OK) {
        std::fprintf(stderr, "Error opening XML file '%s'.\n", filename.c_str());
        return Variant();
    }
    return read_all(parser, filename);
}

Variant Lib_io_xmlParser::xml_text_2_dictionary(const String& text, const String& filename) const {
    XMLParser parser;
    if (parser.open_buffer(text) != mx::OK) {
        std::fprintf(stderr, "Error opening XML file '%s'.\n", filename.c_str());
        return Variant();
    }
    return read_all(parser, filename);
}

namespace {

bool same_text(const String& a, const String& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
}

// Scenario files repeat the same few element and attribute names, and many short values,
// thousands of times: each distinct text gets one Variant that every use shares, so a
// repeat costs neither an allocation nor a hash. The slot a text was last seen in (its
// attribute position) is tried first.
class SharedTexts {
public:
    const Variant& get(const String& s, size_t hint) {
        if (hint < hints_.size()) {
            const Entry* h = hints_[hint];
            if (h && same_text(h->first, s)) return h->second;
        } else {
            hints_.resize(hint + 1, nullptr);
        }
        auto it = map_.find(s);
        if (it == map_.end()) it = map_.emplace(s, Variant(s)).first;
        hints_[hint] = &*it;
        return it->second;
    }

private:
    using Entry = std::pair<const String, Variant>;
    std::unordered_map<String, Variant> map_;  // nodes never move: the hints stay valid
    std::vector<const Entry*> hints_;
};

// The last two distinct values seen at one attribute position: repeated ones ("Grass",
// "N", a player) are shared, unique ones (cell names) are made once and not remembered.
struct RecentValues {
    String text[2];
    Variant value[2];
    bool used[2] = {false, false};
    const Variant& get(const String& s) {
        if (used[0] && same_text(text[0], s)) return value[0];
        if (used[1] && same_text(text[1], s)) {
            std::swap(text[0], text[1]);
            std::swap(value[0], value[1]);
            return value[0];
        }
        std::swap(text[0], text[1]);
        std::swap(value[0], value[1]);
        used[1] = used[0];
        text[0].assign(s);
        value[0] = Variant(s);
        used[0] = true;
        return value[0];
    }
};

constexpr size_t MAX_SHARED_VALUE = 32;

}  // namespace

Variant Lib_io_xmlParser::read_all(XMLParser& parser, const String& filename) const {
    const Lib_java* j = java();
    static const Variant txt_key("txtContent");
    Dictionary result;
    // The open elements; `named` is the child name last seen in one (keys are never
    // removed while reading, so a name once present stays present).
    struct Open {
        Dictionary d;
        const Variant* named = nullptr;
    };
    std::vector<Open> stack;
    // Text goes to the element opened last: the top of the stack while it is open
    // (`last_on_stack`), kept in `last_closed` once it is not.
    Dictionary last_closed;
    bool last_on_stack = false;
    bool any_opened = false;
    int level = -1;
    int64_t elements = 0;
    SharedTexts names;
    std::vector<RecentValues> values;
    constexpr size_t ELEMENT_HINT = 0;  // hint slot of the element name; attribute i uses i + 1
    for (;;) {
        mx::Error err = parser.read();
        if (err == XMLParser::ERR_FILE_EOF) break;
        if (err != mx::OK) {
            std::fprintf(stderr, "Error parsing XML file '%s' (around line %d).\n", filename.c_str(),
                         parser.get_current_line());
            return Variant();
        }
        switch (parser.get_node_type()) {
            case XMLParser::NODE_ELEMENT: {
                ++level;
                const String& name = parser.get_node_name();
                const Variant& name_key = names.get(name, ELEMENT_HINT);
                const int n = parser.get_attribute_count();
                if (values.size() < size_t(n)) values.resize(size_t(n));
                std::vector<Dictionary::Entry> attributes;
                attributes.reserve(size_t(n));
                for (int i = 0; i < n; ++i) {
                    const String& raw = parser.get_attribute_value(i);
                    const Variant& key = names.get(parser.get_attribute_name(i), size_t(i) + 1);
                    Variant typed;
                    if (typed_scalar(raw, typed)) attributes.emplace_back(key, std::move(typed));
                    else if (raw.size() > MAX_SHARED_VALUE) attributes.emplace_back(key, Variant(raw));
                    else attributes.emplace_back(key, values[size_t(i)].get(raw));
                }
                Dictionary d(std::move(attributes));
                if (!stack.empty()) {
                    Open& top = stack.back();
                    if (top.named == &name_key || top.d.has(name_key))
                        top.d[Variant(name + std::to_string(top.d.size()))] = d;
                    else
                        top.d[name_key] = d;
                    top.named = &name_key;
                }
                if (level == 0) {
                    if (result.has(name_key)) result[Variant(std::to_string(elements))] = d;
                    else result[name_key] = d;
                }
                ++elements;
                any_opened = true;
                // A self-closing element raises no end event: it is a child without content.
                if (parser.is_empty()) {
                    --level;
                    last_closed = std::move(d);
                    last_on_stack = false;
                } else {
                    stack.push_back({std::move(d)});
                    last_on_stack = true;
                }
                break;
            }
            case XMLParser::NODE_ELEMENT_END:
                --level;
                if (stack.empty()) break;
                if (last_on_stack) last_closed = std::move(stack.back().d);
                last_on_stack = false;
                stack.pop_back();
                break;
            case XMLParser::NODE_TEXT: {
                if (!any_opened) break;
                const String& raw = parser.get_node_data();
                bool blank = true;  // most texts are the line breaks between tags
                for (char c : raw) blank = blank && static_cast<unsigned char>(c) <= 32;
                if (blank) break;
                Dictionary& last_opened = last_on_stack ? stack.back().d : last_closed;
                if (last_opened.has(txt_key)) break;
                String t = j->trim(raw);
                if (!t.empty()) last_opened[txt_key] = Variant(std::move(t));
                break;
            }
            default:
                break;
        }
    }
    return result;
}

String Lib_io_xmlParser::dictionary_2_xml(const Variant& dictionary, const String&) const {
    String out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    if (!dictionary.is_dictionary()) return out;
    for (const auto& [key, value] : dictionary.as_dictionary_ref())
        if (value.is_dictionary()) out += dictionary_2_xmlNode(mx::str(key), value.as_dictionary_ref(), "");
    return out;
}

String Lib_io_xmlParser::dictionary_2_xmlNode(const String& dictionaryName, const Dictionary& dictionary,
                                              const String& tabStr) const {
    String out = tabStr + "<" + dictionaryName + " ";
    bool closed = false;
    String text;
    for (const auto& [key, value] : dictionary) {
        String name = mx::str(key);
        if (value.is_dictionary() && !value.as_dictionary_ref().empty()) {
            if (!closed) {
                out += ">\n";
                closed = true;
            }
            out += dictionary_2_xmlNode(name, value.as_dictionary_ref(), tabStr + "  ");
        } else if (name == "txtContent") {
            text = mx::str(value);
        } else {
            // After a child this lands in the element's body, where it reads back as text.
            out += name + "=\"" + escape(mx::str(value), true) + "\" ";
        }
    }
    if (!closed) out += ">\n";
    if (!text.empty()) out += escape(text, false) + "\n";
    return out + tabStr + "</" + dictionaryName + ">\n";
}

void Lib_io_xmlParser::test() const {
    Variant d = xml_2_dictionary("assets/data/gameMap_Allia.xml");
    mx::Node* gv = get_singleton("global_var");
    if (gv && gv->has_method("printDictionaryTree")) gv->call("printDictionaryTree", d);
    print_line("dictionary_2_xml:\n" + dictionary_2_xml(d, ""));
    print_line("dictionary_2_json:\n" + jsonParser()->dictionary_2_json(d, ""));
}
