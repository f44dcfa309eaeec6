// The binary form of values sent to network peers: nil, booleans, whole numbers, reals,
// texts, vectors, rectangles, colours, bytes, arrays and dictionaries (keys keep their
// order and type). Objects travel as nil. Decoding never trusts a length or a depth.
#pragma once

#include "engine/core/Variant.h"

namespace mx::marshal {

constexpr int MAX_DEPTH = 32;

void encode(const Variant& v, PackedByteArray& out);
// The value at `pos`, moving `pos` past it; false on bytes that are not a whole value.
bool decode(const uint8_t* data, size_t size, size_t& pos, Variant& out, int depth = 0);

}  // namespace mx::marshal
