// Fuzzes the JSON helper: parsing any text, the compact and readable prints, grouping
// of tables by category and the vector-list conversions.
#include <cstdint>
#include <cstdlib>

#include "src/lib/Lib_io_jsonParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Lib_io_jsonParser* jp = new Lib_io_jsonParser();
    mx::String text(reinterpret_cast<const char*>(data), size);
    mx::Variant v = jp->jsonStr_2_dictionary(text);
    if (v.is_nil()) return 0;
    // A printed container parses again (a lone infinite number prints as null).
    bool container = v.is_dictionary() || v.is_array();
    if (container && jp->jsonStr_2_dictionary(jp->dictionary_2_json(v, "")).is_nil()) std::abort();
    jp->dictionary_2_json_prettyFormatted(v, "  ");
    if (v.is_dictionary()) jp->dictionary_2_array(v.as_dictionary_ref());
    if (v.is_array()) {
        for (int c = -1; c < 3; ++c) jp->array_2_dictionary(v, c);
        jp->convert2D_2_VectorArray(v.as_array_ref());
        jp->convertVectorArray_2_2D(v.as_array_ref());
    }
    return 0;
}
