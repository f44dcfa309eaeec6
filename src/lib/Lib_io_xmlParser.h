// XML helper `xmlParser`: an XML file to nested dictionaries (typed attributes, numbered
// repeated children, "txtContent") and a dictionary back to XML text.
#pragma once

#include "engine/io/XMLParser.h"
#include "engine/scene/Node.h"

class Lib_io_xmlParser : public mx::Node {
    MX_CLASS(Lib_io_xmlParser, mx::Node)
public:
    // The root element under its name; {} when the file does not exist; null when it
    // cannot be opened or does not parse (nothing of a partial tree is returned).
    mx::Variant xml_2_dictionary(const mx::String& filename) const;
    // The dictionary of an XML text; null (with the error line naming `filename`) when
    // it does not parse.
    mx::Variant xml_text_2_dictionary(const mx::String& text, const mx::String& filename) const;
    // The typed attributes of the element the parser stands on.
    static mx::Dictionary attributes_to_dict(const mx::XMLParser& parser);
    // Whole number, else real, else "true"/"false", else the text itself.
    static mx::Variant typed_value(const mx::String& text);
    // Declaration line, then every dictionary entry as an element. `tabStr` is not used.
    mx::String dictionary_2_xml(const mx::Variant& dictionary, const mx::String& tabStr) const;
    mx::String dictionary_2_xmlNode(const mx::String& dictionaryName, const mx::Dictionary& dictionary,
                                    const mx::String& tabStr) const;
    void test() const;

    // A value's XML form inside an attribute (`attribute`) or a text, as the reader reads it back.
    static mx::String escape_value(const mx::String& s, bool attribute);
    // The key a new child `name` gets in `parent`.
    static mx::String child_key(const mx::Dictionary& parent, const mx::String& name);

private:
    mx::Variant read_all(mx::XMLParser& parser, const mx::String& filename) const;
    mx::Dictionary attributes_to_dict_v(mx::XMLParser* parser) const;
};
