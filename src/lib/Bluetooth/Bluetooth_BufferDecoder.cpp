// The decoder base: the characteristic-name table and the frame layout search.
#include "src/lib/Bluetooth/Bluetooth_BufferDecoder.h"

#include "engine/io/FileAccess.h"

using mx::Array;
using mx::Dictionary;
using mx::PackedByteArray;
using mx::String;
using mx::Variant;

MX_REGISTER_CLASS(Bluetooth_BufferDecoder)
void Bluetooth_BufferDecoder::_bind(mx::ClassBinder<Bluetooth_BufferDecoder>& b) {
    b.property("BLUETOOTH_CODES", &Bluetooth_BufferDecoder::BLUETOOTH_CODES);
    b.method("reverse_msg", &Bluetooth_BufferDecoder::reverse_msg);
    b.ready(&Bluetooth_BufferDecoder::_ready);
}

Bluetooth_BufferDecoder::Bluetooth_BufferDecoder() {
    // The table is read once, when the first decoder is constructed, and reused for all later
    // ones. A failed read is kept too: every decoder then has an empty table until the program
    // restarts.
    static const Dictionary codes = load_bluetooth_codes();
    BLUETOOTH_CODES = codes;
}

void Bluetooth_BufferDecoder::_ready() { encryption_lib = links::encryption_lib(); }

// Fetches the converter on first use, so decoding also works on an instance whose _ready() has not
// run.
links::ByteConverter& Bluetooth_BufferDecoder::conv() {
    if (!encryption_lib) encryption_lib = links::encryption_lib();
    return *encryption_lib;
}

// Reads bytes i and i + 1 without a range check; the caller must make sure that i + 1 is below the
// size.
int Bluetooth_BufferDecoder::read_u16(const PackedByteArray& data, size_t i) {
    return int(conv().bytes_to_int(data.data() + i, 2));
}

// The bits are handled lowest first, which is why the register shifts right and uses the reflected
// polynomial 0xA001. From the start value 0xFFFF, a single byte 0x00 gives 0x40BF; empty input
// returns 0xFFFF unchanged.
uint16_t Bluetooth_BufferDecoder::crc16_modbus(const uint8_t* data, size_t n) {
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
    }
    return crc;
}

Dictionary Bluetooth_BufferDecoder::load_bluetooth_codes(const String& path) {
    Dictionary codes;
    mx::Error err = mx::OK;
    String text = mx::FileAccess::get_file_as_string(path, &err);
    if (err != mx::OK) {
        links::print_line("Bluetooth_BufferDecoder: can not read " + path);
        return codes;
    }
    for (String line : links::text_lines(text)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        size_t tab = line.find('\t');
        if (tab == String::npos) continue;
        // Only the first tab separates key from value, so further tabs stay in the value. A key
        // that appears twice keeps its last value.
        codes[Variant(line.substr(0, tab))] = line.substr(tab + 1);
    }
    return codes;
}

// Helps to work out a frame layout: each known entry is a label with a value expected in the
// message, and the place where it turns up is printed as a BYTE_INDEX line. Malformed entries are
// skipped. startFrom limits the number search only; texts are looked for from the beginning.
void Bluetooth_BufferDecoder::reverse_msg(const PackedByteArray& data, int startFrom, const Array& knownArray) {
    const size_t size = data.size();
    links::print_line("REVERSE data from msg len " + std::to_string(size));
    const size_t from = size_t(std::max(startFrom, 0));
    for (const Variant& entry : knownArray) {
        if (!entry.is_array()) continue;
        Array pair = entry.to_array();
        if (pair.size() < 2) continue;
        const String label = pair[0].to_string();
        const Variant& value = pair[1];
        if (value.is_string()) {
            String whole = links::utf8_until_zero(data.data(), size);
            links::print_line("String:" + whole);
            size_t at = value.as_string_ref().empty() ? 0 : whole.find(value.as_string_ref());
            if (at != String::npos)
                links::print_line("var BYTE_INDEX_" + label + " = " + std::to_string(links::utf8_char_count(whole, at)));
            String listing;
            for (size_t i = 0; i < size; ++i) {
                // Zero and non-ASCII bytes are dropped from the listing, but the index stays the
                // true byte offset: the bytes 'A', 0, 'B' print as "A[0] B[2]".
                if (data[i] == 0 || data[i] >= 128) continue;
                listing += char(data[i]);
                listing += "[" + std::to_string(i) + "] ";
            }
            links::print_line("String:" + listing);
        } else if (value.is_num()) {
            const int64_t v = value.to_int();
            bool found = false;
            // Single bytes are tried over the whole range before any pair, and the first match
            // wins. A value such as 300 cannot equal one byte, so it always goes on to the 2 byte
            // search.
            for (size_t i = from; i < size && !found; ++i) {
                if (data[i] == v) {
                    links::print_line("var BYTE_INDEX_" + label + " = " + std::to_string(i) + " (1 byte)");
                    found = true;
                }
            }
            // Pairs may begin at any offset, odd ones included. The bound on j + 1 keeps
            // read_u16() inside the message.
            for (size_t j = from; !found && size >= 2 && j + 1 < size; ++j) {
                if (read_u16(data, j) == v) {
                    links::print_line("var BYTE_INDEX_" + label + " = " + std::to_string(j) + " (2 byte)");
                    found = true;
                }
            }
        }
    }
    links::print_line("");
}
