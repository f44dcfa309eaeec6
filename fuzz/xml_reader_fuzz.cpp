// Fuzzes the XML reader into dictionaries: any bytes give a dictionary or null, and what
// the writer makes of a dictionary always reads back.
#include <cstdint>
#include <cstdlib>

#include "src/lib/Lib_io_xmlParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Lib_io_xmlParser* xp = new Lib_io_xmlParser();
    mx::String text(reinterpret_cast<const char*>(data), size);
    mx::Variant d = xp->xml_text_2_dictionary(text, "fuzz.xml");
    if (d.is_nil()) return 0;
    if (!d.is_dictionary()) std::abort();
    mx::String xml = xp->dictionary_2_xml(d, "");
    if (xp->xml_text_2_dictionary(xml, "fuzz-rewritten.xml").is_nil()) std::abort();
    return 0;
}
