// Little-endian, one type byte before each value; counts and lengths as 32-bit numbers.
#include "engine/net/Marshal.h"

#include <cstring>

namespace mx::marshal {

namespace {

// Writes a value as its type byte followed by its payload, and reads it back. encode() calls
// itself for array elements and for dictionary keys and values; decode() mirrors it case by case
// through a Reader that checks the remaining length before it reads. The type byte is the number
// of Variant::Type, so both peers must use the same numbering, and a change to a payload in one
// function needs the same change in the other.
void put_u32(PackedByteArray& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void put_u64(PackedByteArray& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
// Copies the bit pattern instead of converting, so the peer gets exactly the same double.
void put_real(PackedByteArray& out, double d) {
    uint64_t bits = 0;
    std::memcpy(&bits, &d, 8);
    put_u64(out, bits);
}
// The length goes first, so the bytes may include zeros: "ab" gives 2, 0, 0, 0 and then the two
// characters.
void put_bytes(PackedByteArray& out, const void* p, size_t n) {
    put_u32(out, uint32_t(n));
    const auto* b = static_cast<const uint8_t*>(p);
    out.insert(out.end(), b, b + n);
}

// A cursor over the caller's bytes. `pos` is a reference, so a read moves the caller's position
// too, and nested decode() calls carry on where the last one stopped.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t& pos;
    // Subtracts instead of adding `pos` and `n`, a sum that could wrap for a huge `n`. It needs
    // pos <= size, which decode() checks before it makes a Reader.
    bool has(size_t n) const { return n <= size - pos; }
    bool u8(uint8_t& v) {
        if (!has(1)) return false;
        v = data[pos++];
        return true;
    }
    bool u32(uint32_t& v) {
        if (!has(4)) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t(data[pos + i]) << (8 * i);
        pos += 4;
        return true;
    }
    bool u64(uint64_t& v) {
        if (!has(8)) return false;
        v = 0;
        for (int i = 0; i < 8; ++i) v |= uint64_t(data[pos + i]) << (8 * i);
        pos += 8;
        return true;
    }
    bool real(double& d) {
        uint64_t bits = 0;
        if (!u64(bits)) return false;
        std::memcpy(&d, &bits, 8);
        return true;
    }
    bool reals(double* d, int n) {
        for (int i = 0; i < n; ++i)
            if (!real(d[i])) return false;
        return true;
    }
};

}  // namespace

void encode(const Variant& v, PackedByteArray& out) {
    Variant::Type t = v.get_type();
    // Changed before the type byte is written, so the reader sees a plain nil with no payload.
    if (t == Variant::OBJECT) t = Variant::NIL;
    out.push_back(uint8_t(t));
    switch (t) {
        case Variant::NIL: break;
        case Variant::BOOL: out.push_back(v.to_bool() ? 1 : 0); break;
        case Variant::INT: put_u64(out, uint64_t(v.to_int())); break;
        case Variant::REAL: put_real(out, v.to_real()); break;
        case Variant::STRING: {
            const String s = v.to_string();
            put_bytes(out, s.data(), s.size());
            break;
        }
        case Variant::VECTOR2: {
            // Components go as 8-byte doubles, so a Vector2 takes 17 bytes with its type byte.
            Vector2 p = v.to_vector2();
            put_real(out, p.x);
            put_real(out, p.y);
            break;
        }
        case Variant::VECTOR3: {
            Vector3 p = v.to_vector3();
            put_real(out, p.x);
            put_real(out, p.y);
            put_real(out, p.z);
            break;
        }
        case Variant::RECT2: {
            Rect2 r = v.to_rect2();
            for (double d : {r.position.x, r.position.y, r.size.x, r.size.y}) put_real(out, d);
            break;
        }
        case Variant::COLOR: {
            Color c = v.to_color();
            for (double d : {c.r, c.g, c.b, c.a}) put_real(out, d);
            break;
        }
        case Variant::BYTE_ARRAY: {
            const PackedByteArray b = v.to_byte_array();
            put_bytes(out, b.data(), b.size());
            break;
        }
        case Variant::ARRAY: {
            const Array a = v.to_array();
            put_u32(out, uint32_t(a.size()));
            for (const Variant& e : a) encode(e, out);
            break;
        }
        case Variant::DICTIONARY: {
            const Dictionary d = v.to_dictionary();
            put_u32(out, uint32_t(d.size()));
            for (const auto& e : d) {
                encode(e.first, out);
                encode(e.second, out);
            }
            break;
        }
        default: break;
    }
}

// `out` is assigned only once its value is whole, so a failure leaves it as it was; `pos` may then
// stand partway through the bytes. The outermost value has depth 0 and each container adds one, so
// a value at depth 33 is refused, which bounds the recursion.
bool decode(const uint8_t* data, size_t size, size_t& pos, Variant& out, int depth) {
    if (depth > MAX_DEPTH || pos > size) return false;
    Reader r{data, size, pos};
    uint8_t type = 0;
    if (!r.u8(type)) return false;
    switch (type) {
        case Variant::NIL: out = Variant(); return true;
        case Variant::BOOL: {
            uint8_t b = 0;
            // Bytes other than 0 and 1 are refused, so each boolean has a single form.
            if (!r.u8(b) || b > 1) return false;
            out = b == 1;
            return true;
        }
        case Variant::INT: {
            uint64_t v = 0;
            if (!r.u64(v)) return false;
            out = int64_t(v);
            return true;
        }
        case Variant::REAL: {
            double d = 0;
            if (!r.real(d)) return false;
            out = d;
            return true;
        }
        case Variant::STRING:
        case Variant::BYTE_ARRAY: {
            uint32_t n = 0;
            if (!r.u32(n) || !r.has(n)) return false;
            if (type == Variant::STRING) out = String(reinterpret_cast<const char*>(data + pos), n);
            else out = PackedByteArray(data + pos, data + pos + n);
            // Moved after the copy, which starts at the old `pos`.
            pos += n;
            return true;
        }
        case Variant::VECTOR2: {
            double d[2];
            if (!r.reals(d, 2)) return false;
            out = Vector2(d[0], d[1]);
            return true;
        }
        case Variant::VECTOR3: {
            double d[3];
            if (!r.reals(d, 3)) return false;
            out = Vector3(d[0], d[1], d[2]);
            return true;
        }
        case Variant::RECT2: {
            double d[4];
            if (!r.reals(d, 4)) return false;
            out = Rect2(Vector2(d[0], d[1]), Vector2(d[2], d[3]));
            return true;
        }
        case Variant::COLOR: {
            double d[4];
            if (!r.reals(d, 4)) return false;
            out = Color(d[0], d[1], d[2], d[3]);
            return true;
        }
        case Variant::ARRAY: {
            uint32_t n = 0;
            // Every element takes at least its type byte.
            if (!r.u32(n) || !r.has(n)) return false;
            Array a;
            for (uint32_t i = 0; i < n; ++i) {
                Variant e;
                if (!decode(data, size, pos, e, depth + 1)) return false;
                a.push_back(e);
            }
            out = a;
            return true;
        }
        case Variant::DICTIONARY: {
            uint32_t n = 0;
            // An entry needs at least two type bytes, one for the key and one for the value: with
            // 9 bytes left a count of 5 is refused (9 / 2 = 4) before the loop starts.
            if (!r.u32(n) || n > (size - pos) / 2) return false;
            Dictionary d;
            for (uint32_t i = 0; i < n; ++i) {
                Variant k, v;
                if (!decode(data, size, pos, k, depth + 1) || !decode(data, size, pos, v, depth + 1)) return false;
                // A key that comes twice keeps the later value, so `d` can end up with fewer than
                // `n` entries.
                d[k] = v;
            }
            out = d;
            return true;
        }
        default: return false;
    }
}

}  // namespace mx::marshal
