// The base of the Bluetooth LE frame decoders: readable names of GATT characteristics
// and the developer aid that finds known values in a captured frame.
#pragma once

#include <memory>

#include "engine/scene/Node.h"
#include "src/lib/LinksSupport.h"

class Bluetooth_BufferDecoder : public mx::Node {
    MX_CLASS(Bluetooth_BufferDecoder, mx::Node)
public:
    static constexpr const char* BLUETOOTH_CODES_FILE = "res://assets/data/Bluetooth/BLUETOOTH_CODES.tsv";

    Bluetooth_BufferDecoder();

    // Set when ready; the decoders fall back to the application-wide one before that.
    std::shared_ptr<links::ByteConverter> encryption_lib;
    // Characteristic UUID text (lower case, 36 characters) to name; looked up exactly.
    mx::Dictionary BLUETOOTH_CODES;

    // Prints where the known [label, value] pairs sit in the frame, as byte-index settings.
    virtual void reverse_msg(const mx::PackedByteArray& data, int startFrom, const mx::Array& knownArray);

    // CRC-16/MODBUS: reflected polynomial 0xA001, initial 0xFFFF, no final inversion.
    static uint16_t crc16_modbus(const uint8_t* data, size_t n);
    // The table file read once per run; empty (with a line) when it cannot be read.
    static mx::Dictionary load_bluetooth_codes(const mx::String& path = BLUETOOTH_CODES_FILE);

protected:
    links::ByteConverter& conv();
    // Unsigned big-endian value of bytes i and i + 1; the caller has checked they exist.
    int read_u16(const mx::PackedByteArray& data, size_t i);

private:
    void _ready();
};
