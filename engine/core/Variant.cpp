// Variant: construction and copying, equality, ordering, key identity, the stable hash
// and the loose conversions.
#include "engine/core/Variant.h"

#include <bit>
#include <charconv>
#include <cstdio>
#include <limits>

#include "engine/core/Object.h"
#include "engine/core/VariantData.h"

namespace mx {

namespace {

// Holds one value of any engine type in a type tag and a small payload: plain values, Vector2,
// containers and object references sit inside the payload, while strings and larger values live in
// counted boxes that copies share. Three notions of sameness work side by side. The == operator is
// loose (1 equals 1.0), the ordering covers mixed types, and key identity is strict about type.
// Key identity and the hashes must agree, since a dictionary finds an entry by hash first: values
// that are the same key need the same hash.
template <class T>
void* new_box(T&& v) {
    return new VariantBox<std::remove_cvref_t<T>>(std::forward<T>(v));
}

// Gives up one reference and deletes the box with the last one. T must be the type the box was
// made with, because the pointer itself carries no type; destroy() picks it from the tag.
template <class T>
void release_box(void* p) noexcept {
    auto* b = static_cast<VariantBox<T>*>(p);
    // A sole owner cannot race with anyone taking a new reference: skip the atomic step.
    if (b->refs.load(std::memory_order_acquire) == 1 || b->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete b;
}

// Relaxed order is enough: the caller copies from a Variant that already holds a reference, so the
// box cannot vanish meanwhile.
void retain_box(void* p) noexcept {
    // Every box starts with its counter, whatever it holds.
    reinterpret_cast<VariantBox<char>*>(p)->refs.fetch_add(1, std::memory_order_relaxed);
}

// Lets as_string_ref return a reference that outlives the call when the value is not a string.
const String& empty_string() {
    static const String s;
    return s;
}

}  // namespace

// ---- construction ---------------------------------------------------------------------

Variant::Variant() noexcept = default;
Variant::Variant(std::nullptr_t) noexcept {}
Variant::Variant(bool v) : type_(BOOL) { u_.b = v; }
Variant::Variant(int v) : type_(INT) { u_.i = v; }
Variant::Variant(unsigned v) : type_(INT) { u_.i = int64_t(v); }
Variant::Variant(long v) : type_(INT) { u_.i = int64_t(v); }
Variant::Variant(unsigned long v) : type_(INT) { u_.i = int64_t(v); }
Variant::Variant(long long v) : type_(INT) { u_.i = int64_t(v); }
// Integers are stored as signed 64-bit, so an unsigned value above the signed maximum wraps:
// 18446744073709551615 is kept as -1.
Variant::Variant(unsigned long long v) : type_(INT) { u_.i = int64_t(v); }
Variant::Variant(float v) : type_(REAL) { u_.r = double(v); }
Variant::Variant(double v) : type_(REAL) { u_.r = v; }
// A null pointer gives an empty string, not nil.
Variant::Variant(const char* v) : type_(STRING) { u_.ptr = new_box(String(v ? v : "")); }
Variant::Variant(const String& v) : type_(STRING) { u_.ptr = new_box(String(v)); }
Variant::Variant(String&& v) : type_(STRING) { u_.ptr = new_box(std::move(v)); }
Variant::Variant(std::string_view v) : type_(STRING) { u_.ptr = new_box(String(v)); }
// Two components fit in the payload itself, so unlike the other geometry types this one needs no
// box.
Variant::Variant(const Vector2& v) : type_(VECTOR2) {
    u_.v2[0] = v.x;
    u_.v2[1] = v.y;
}
Variant::Variant(const Vector3& v) : type_(VECTOR3) { u_.ptr = new_box(Vector3(v)); }
Variant::Variant(const Rect2& v) : type_(RECT2) { u_.ptr = new_box(Rect2(v)); }
Variant::Variant(const Color& v) : type_(COLOR) { u_.ptr = new_box(Color(v)); }
Variant::Variant(const PackedByteArray& v) : type_(BYTE_ARRAY) { u_.ptr = new_box(PackedByteArray(v)); }
// The container object is built inside the raw payload bytes, so the compiler will not destroy it;
// destroy() has to call its destructor by hand.
Variant::Variant(const Array& v) : type_(ARRAY) { new (u_.raw) Array(v); }
Variant::Variant(const Dictionary& v) : type_(DICTIONARY) { new (u_.raw) Dictionary(v); }
// A weak reference: only the id is stored, so this value does not keep the object alive, and
// to_object() gives null once it has been freed. A null pointer gives nil, not an object value.
Variant::Variant(const Object* v) {
    if (!v) return;
    type_ = OBJECT;
    u_.obj = v->get_instance_id();
}
// A strong reference: the object lives at least as long as this value. strong_ tells every later
// reader that the payload holds a shared_ptr and not an id.
Variant::Variant(std::shared_ptr<Object> v) {
    if (!v) return;
    type_ = OBJECT;
    strong_ = true;
    new (u_.raw) std::shared_ptr<Object>(std::move(v));
}

Variant::Variant(const Variant& o) { copy_from(o); }

Variant::Variant(Variant&& o) noexcept : type_(o.type_), strong_(o.strong_) {
    // Every payload is trivially relocatable (boxes are pointers; shared_ptr handles
    // may be moved bytewise), so a move steals the bytes and leaves `o` nil.
    std::memcpy(&u_, &o.u_, sizeof(u_));
    // Without this both values would release the same payload when they are destroyed.
    o.type_ = NIL;
    o.strong_ = false;
}

// The copy is taken before the old payload is released, because o may live inside it. In v = v[0],
// with v the only holder of an array, destroying the array first would free the element being
// copied.
Variant& Variant::operator=(const Variant& o) {
    if (this != &o) {
        Variant tmp(o);
        *this = std::move(tmp);
    }
    return *this;
}

Variant& Variant::operator=(Variant&& o) noexcept {
    if (this != &o) {
        // The old payload must be released before its bytes are overwritten, or its reference
        // would leak.
        destroy();
        type_ = o.type_;
        strong_ = o.strong_;
        std::memcpy(&u_, &o.u_, sizeof(u_));
        o.type_ = NIL;
        o.strong_ = false;
    }
    return *this;
}

Variant::~Variant() { destroy(); }

// Releases what the payload owns according to the tag. Inline numbers and weak object ids own
// nothing. Ending as nil makes a second call harmless, which matters because assignment calls it
// on values that stay in use.
void Variant::destroy() noexcept {
    switch (type_) {
        case STRING: release_box<String>(u_.ptr); break;
        case VECTOR3: release_box<Vector3>(u_.ptr); break;
        case RECT2: release_box<Rect2>(u_.ptr); break;
        case COLOR: release_box<Color>(u_.ptr); break;
        case BYTE_ARRAY: release_box<PackedByteArray>(u_.ptr); break;
        case ARRAY: VariantAccess::array(*this).~Array(); break;
        case DICTIONARY: VariantAccess::dict(*this).~Dictionary(); break;
        case OBJECT:
            if (strong_) {
                using SP = std::shared_ptr<Object>;
                std::launder(reinterpret_cast<SP*>(u_.raw))->~SP();
            }
            break;
        default: break;
    }
    type_ = NIL;
    strong_ = false;
}

// Fills the payload without releasing an old one, so it may only run on a value that holds nothing
// yet, as in the copy constructor. Boxed types share the box and add a reference, which makes
// copying a long string as cheap as copying a short one.
void Variant::copy_from(const Variant& o) {
    type_ = o.type_;
    strong_ = o.strong_;
    switch (o.type_) {
        case STRING:
        case VECTOR3:
        case RECT2:
        case COLOR:
        case BYTE_ARRAY:
            u_.ptr = o.u_.ptr;
            retain_box(u_.ptr);
            break;
        case ARRAY: new (u_.raw) Array(VariantAccess::array(o)); break;
        case DICTIONARY: new (u_.raw) Dictionary(VariantAccess::dict(o)); break;
        case OBJECT:
            if (strong_) new (u_.raw) std::shared_ptr<Object>(VariantAccess::shared(o));
            else u_.obj = o.u_.obj;
            break;
        default: std::memcpy(&u_, &o.u_, sizeof(u_)); break;
    }
}

// The names are those shown to users and differ from the tags in places: REAL reads "float" and
// BYTE_ARRAY reads "PoolByteArray".
const char* Variant::get_type_name(Type t) {
    switch (t) {
        case NIL: return "Nil";
        case BOOL: return "bool";
        case INT: return "int";
        case REAL: return "float";
        case STRING: return "String";
        case VECTOR2: return "Vector2";
        case VECTOR3: return "Vector3";
        case RECT2: return "Rect2";
        case COLOR: return "Color";
        case BYTE_ARRAY: return "PoolByteArray";
        case ARRAY: return "Array";
        case DICTIONARY: return "Dictionary";
        case OBJECT: return "Object";
        default: return "Unknown";
    }
}

// ---- truth and conversions ----------------------------------------------------------------

bool Variant::booleanize() const {
    // Zero, empty and null values are false. NaN is true, since it differs from 0.0, and so is any
    // text with at least one character, "0" and "false" included.
    switch (type_) {
        case NIL: return false;
        case BOOL: return u_.b;
        case INT: return u_.i != 0;
        case REAL: return u_.r != 0.0;
        case STRING: return !VariantAccess::boxed<String>(*this).empty();
        case VECTOR2: return u_.v2[0] != 0.0 || u_.v2[1] != 0.0;
        case VECTOR3: return VariantAccess::boxed<Vector3>(*this) != Vector3();
        case RECT2: return VariantAccess::boxed<Rect2>(*this) != Rect2();
        case COLOR: return VariantAccess::boxed<Color>(*this) != Color(0, 0, 0, 0);
        case BYTE_ARRAY: return !VariantAccess::boxed<PackedByteArray>(*this).empty();
        case ARRAY: return !VariantAccess::array(*this).empty();
        case DICTIONARY: return !VariantAccess::dict(*this).empty();
        // A weak reference to a freed object is false, although its type is still OBJECT.
        case OBJECT: return to_object() != nullptr;
        default: return false;
    }
}

bool Variant::to_bool() const { return booleanize(); }

namespace {

const char* skip_space(const char* p, const char* e) {
    while (p < e && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')) ++p;
    return p;
}

// Leading integer of a text ("12abc" is 12, "abc" is 0); out of range saturates.
int64_t text_to_int(const String& s) {
    const char* p = skip_space(s.data(), s.data() + s.size());
    const char* e = s.data() + s.size();
    bool neg = false;
    if (p < e && (*p == '-' || *p == '+')) neg = *p++ == '-';
    uint64_t v = 0;
    bool overflow = false;
    for (; p < e && *p >= '0' && *p <= '9'; ++p) {
        // The limit leaves room for one more digit: at 1844674407370955160, times ten plus 9 still
        // fits in 64 bits. Above it the flag is set and v stays put, while the loop goes on
        // through the remaining digits.
        if (v > (std::numeric_limits<uint64_t>::max() - 9) / 10) overflow = true;
        else v = v * 10 + uint64_t(*p - '0');
    }
    constexpr uint64_t lim = uint64_t(std::numeric_limits<int64_t>::max());
    // The negative range reaches one further than the positive one, hence lim + 1. The negation is
    // done unsigned, so "-9223372036854775808" comes out exactly, without signed overflow.
    if (neg) return (overflow || v > lim + 1) ? std::numeric_limits<int64_t>::min() : int64_t(0 - v);
    return (overflow || v > lim) ? std::numeric_limits<int64_t>::max() : int64_t(v);
}

// Leading number of a text ("1.5x" is 1.5, "abc" is 0).
double text_to_real(const String& s) {
    const char* e = s.data() + s.size();
    const char* p = skip_space(s.data(), e);
    // std::from_chars takes a leading minus but no plus, so the plus is stepped over here.
    if (p < e && *p == '+') ++p;
    double v = 0;
    auto r = std::from_chars(p, e, v);
    // from_chars leaves v untouched when the number does not fit, so the result has to be worked
    // out from the text.
    if (r.ec == std::errc::result_out_of_range) {
        // Keep the sign; an exponent that is too large gives infinity, too small zero.
        bool neg = p < e && *p == '-';
        bool tiny = false;
        // A minus after the exponent letter marks a number too small to hold: "1e-400" gives 0,
        // while "-1e400" gives negative infinity.
        for (const char* q = p; q < r.ptr; ++q) {
            if ((*q == 'e' || *q == 'E') && q + 1 < r.ptr && q[1] == '-') tiny = true;
        }
        v = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        return neg ? -v : v;
    }
    return r.ec == std::errc() ? v : 0.0;
}

// Cuts off the fraction, so 2.9 gives 2 and -2.9 gives -2. Converting a double outside the range
// of int64_t is undefined in C++, so NaN becomes 0 and values beyond either end are clamped before
// the cast. The upper literal rounds to 2^63, the first value that no longer fits.
int64_t real_to_int(double r) {
    if (std::isnan(r)) return 0;
    if (r >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
    if (r <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return int64_t(r);
}

}  // namespace

// Text goes through the integer reader, not through to_real(): "-7.9" gives -7 because reading
// stops at the point, and "1e3" gives 1 where to_real() gives 1000. Types without a number in them
// give 0.
int64_t Variant::to_int() const {
    switch (type_) {
        case BOOL: return u_.b ? 1 : 0;
        case INT: return u_.i;
        case REAL: return real_to_int(u_.r);
        case STRING: return text_to_int(VariantAccess::boxed<String>(*this));
        default: return 0;
    }
}

double Variant::to_real() const {
    switch (type_) {
        case BOOL: return u_.b ? 1.0 : 0.0;
        // Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
        // Comparisons therefore do not go through this conversion.
        case INT: return double(u_.i);
        case REAL: return u_.r;
        case STRING: return text_to_real(VariantAccess::boxed<String>(*this));
        default: return 0.0;
    }
}

String Variant::to_string() const { return str(*this); }

// A Vector3 loses its z here, and to_vector3() fills z with 0, so a trip from three to two
// components and back does not restore it.
Vector2 Variant::to_vector2() const {
    if (type_ == VECTOR2) return {u_.v2[0], u_.v2[1]};
    if (type_ == VECTOR3) {
        const Vector3& v = VariantAccess::boxed<Vector3>(*this);
        return {v.x, v.y};
    }
    return {};
}

Vector3 Variant::to_vector3() const {
    if (type_ == VECTOR3) return VariantAccess::boxed<Vector3>(*this);
    if (type_ == VECTOR2) return {u_.v2[0], u_.v2[1], 0};
    return {};
}

Rect2 Variant::to_rect2() const { return type_ == RECT2 ? VariantAccess::boxed<Rect2>(*this) : Rect2(); }

Color Variant::to_color() const {
    if (type_ == COLOR) return VariantAccess::boxed<Color>(*this);
    if (type_ == STRING) return Color::html(VariantAccess::boxed<String>(*this));
    if (type_ == INT) {
        // 0xRRGGBBAA, as colours are written in code.
        uint32_t c = uint32_t(u_.i);
        // The red byte is the highest: 0xFF8000FF gives red 255, green 128, blue 0 and alpha 255.
        // Bits above the low 32 are ignored.
        return Color::from_rgba8(uint8_t(c >> 24), uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c));
    }
    return {};
}

PackedByteArray Variant::to_byte_array() const {
    if (type_ == BYTE_ARRAY) return VariantAccess::boxed<PackedByteArray>(*this);
    if (type_ == ARRAY) {
        PackedByteArray out;
        // Each element is converted to an integer and cut to its low 8 bits, without clamping: 256
        // becomes 0 and -1 becomes 255. Elements that are no number become 0, so the length is
        // kept.
        for (const Variant& e : VariantAccess::array(*this)) out.push_back(uint8_t(e.to_int()));
        return out;
    }
    return {};
}

// Only an array or a byte array yields elements; any other value gives an empty array and is not
// wrapped as a single element.
Array Variant::to_array() const {
    if (type_ == ARRAY) return VariantAccess::array(*this);
    Array out;
    if (type_ == BYTE_ARRAY) {
        for (uint8_t b : VariantAccess::boxed<PackedByteArray>(*this)) out.push_back(int64_t(b));
    }
    return out;
}

Dictionary Variant::to_dictionary() const {
    if (type_ == DICTIONARY) return VariantAccess::dict(*this);
    return Dictionary();
}

// The pointer is borrowed. For a weak reference the id is looked up on each call, so the result
// can turn null between two calls when the object is freed.
Object* Variant::to_object() const {
    if (type_ != OBJECT) return nullptr;
    if (strong_) return VariantAccess::shared(*this).get();
    return ObjectDB::get_instance(u_.obj);
}

// For a weak reference this is the stored id, even after the object has been freed. That keeps the
// key identity and key_hash of such a value unchanged, so a dictionary can still find the entry.
ObjectID Variant::object_id() const {
    if (type_ != OBJECT) return 0;
    if (strong_) return VariantAccess::shared(*this)->get_instance_id();
    return u_.obj;
}

// Gives ownership only when this value already holds it. A weak reference yields null even while
// its object is alive.
std::shared_ptr<Object> Variant::to_shared_object() const {
    if (type_ == OBJECT && strong_) return VariantAccess::shared(*this);
    return nullptr;
}

// No copy is made: the reference points into the shared box and is only good while some Variant
// holds that box.
const String& Variant::as_string_ref() const {
    return type_ == STRING ? VariantAccess::boxed<String>(*this) : empty_string();
}

Array Variant::as_array_ref() const { return type_ == ARRAY ? VariantAccess::array(*this) : Array(); }

Dictionary Variant::as_dictionary_ref() const {
    return type_ == DICTIONARY ? VariantAccess::dict(*this) : Dictionary();
}

// ---- comparison -----------------------------------------------------------------------------

int compare_int_real(int64_t i, double r) {
    // Compares without turning i into a double, which would make 9007199254740993 equal to
    // 9007199254740992.0. The whole parts are compared first and the fraction decides a tie: 3
    // against 3.5 has equal whole parts and a fraction of 0.5, giving -1; -3 against -3.5 has
    // -0.5, giving 1. NaN counts as larger than every integer, as in cmp_real.
    if (std::isnan(r)) return -1;
    // Both bounds are checked before the cast to int64_t below. -2^63 itself fits, so that side
    // uses a strict comparison.
    if (r >= 9223372036854775808.0) return -1;
    if (r < -9223372036854775808.0) return 1;
    double t = std::trunc(r);
    int64_t ti = int64_t(t);
    if (i < ti) return -1;
    if (i > ti) return 1;
    double frac = r - t;
    return frac > 0 ? -1 : (frac < 0 ? 1 : 0);
}

namespace {

bool equal_at(const Variant& a, const Variant& b, int depth);

// The identity test comes first, so an array that contains itself equals itself without a walk.
// Two separate cyclic arrays would recurse without end; beyond MAX_WALK_DEPTH they are reported as
// different.
bool arrays_equal(const Array& a, const Array& b, int depth) {
    if (a.same_as(b)) return true;
    if (a.size() != b.size()) return false;
    if (depth > MAX_WALK_DEPTH) return false;
    const auto& x = a.items();
    const auto& y = b.items();
    for (size_t i = 0; i < x.size(); ++i) {
        if (!equal_at(x[i], y[i], depth + 1)) return false;
    }
    return true;
}

// Entry order does not matter here: with equal sizes it is enough that each key of a is found in b
// with an equal value. Keys are matched by the dictionary's own lookup, while values are compared
// loosely.
bool dicts_equal(const Dictionary& a, const Dictionary& b, int depth) {
    if (a.same_as(b)) return true;
    if (a.size() != b.size()) return false;
    if (depth > MAX_WALK_DEPTH) return false;
    DictionaryData* bd = VariantAccess::dict_data(b);
    for (const auto& [k, v] : a) {
        int pos = bd->find(k);
        if (pos < 0 || !equal_at(v, bd->entries[size_t(pos)].second, depth + 1)) return false;
    }
    return true;
}

// Loose equality, as used by ==. Apart from integers against reals and objects against null,
// values of different types are never equal, so true is not equal to 1.
bool equal_at(const Variant& a, const Variant& b, int depth) {
    using T = Variant::Type;
    T ta = a.get_type(), tb = b.get_type();
    if (ta == T::OBJECT || tb == T::OBJECT) {
        // A freed object equals null; two objects are equal when they are the same one.
        if ((ta == T::OBJECT || ta == T::NIL) && (tb == T::OBJECT || tb == T::NIL)) {
            return a.to_object() == b.to_object();
        }
        return false;
    }
    if (ta != tb) {
        if (ta == T::INT && tb == T::REAL) return compare_int_real(VariantAccess::i(a), VariantAccess::r(b)) == 0;
        if (ta == T::REAL && tb == T::INT) return compare_int_real(VariantAccess::i(b), VariantAccess::r(a)) == 0;
        return false;
    }
    switch (ta) {
        case T::NIL: return true;
        case T::BOOL: return VariantAccess::b(a) == VariantAccess::b(b);
        case T::INT: return VariantAccess::i(a) == VariantAccess::i(b);
        case T::REAL: return VariantAccess::r(a) == VariantAccess::r(b);
        case T::STRING:
            // Copies of a string share one box, so equal addresses settle the common case without
            // reading the text.
            return VariantAccess::box<String>(a) == VariantAccess::box<String>(b) ||
                   VariantAccess::boxed<String>(a) == VariantAccess::boxed<String>(b);
        case T::VECTOR2: return VariantAccess::v2(a) == VariantAccess::v2(b);
        case T::VECTOR3: return VariantAccess::boxed<Vector3>(a) == VariantAccess::boxed<Vector3>(b);
        case T::RECT2: return VariantAccess::boxed<Rect2>(a) == VariantAccess::boxed<Rect2>(b);
        case T::COLOR: return VariantAccess::boxed<Color>(a) == VariantAccess::boxed<Color>(b);
        case T::BYTE_ARRAY:
            return VariantAccess::boxed<PackedByteArray>(a) == VariantAccess::boxed<PackedByteArray>(b);
        case T::ARRAY: return arrays_equal(VariantAccess::array(a), VariantAccess::array(b), depth);
        case T::DICTIONARY: return dicts_equal(VariantAccess::dict(a), VariantAccess::dict(b), depth);
        default: return false;
    }
}

// NaN matches NaN here, unlike with ==; otherwise an entry stored under a NaN key could never be
// found again.
bool same_real(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Strict identity for dictionary keys. The types must match, so 1 and 1.0 are two separate keys
// although == calls them equal. Whatever this accepts must also hash alike: a change here needs
// the matching change in variant_hash64, as with real_bits for NaN and the two zeros.
bool same_key_at(const Variant& a, const Variant& b, int depth) {
    using T = Variant::Type;
    if (a.get_type() != b.get_type()) return false;
    switch (a.get_type()) {
        case T::NIL: return true;
        case T::BOOL: return VariantAccess::b(a) == VariantAccess::b(b);
        case T::INT: return VariantAccess::i(a) == VariantAccess::i(b);
        case T::REAL: return same_real(VariantAccess::r(a), VariantAccess::r(b));
        case T::STRING: {
            if (VariantAccess::box<String>(a) == VariantAccess::box<String>(b)) return true;
            const String& x = VariantAccess::boxed<String>(a);
            const String& y = VariantAccess::boxed<String>(b);
            return x.size() == y.size() && std::memcmp(x.data(), y.data(), x.size()) == 0;
        }
        case T::VECTOR2: {
            Vector2 x = VariantAccess::v2(a), y = VariantAccess::v2(b);
            return same_real(x.x, y.x) && same_real(x.y, y.y);
        }
        case T::VECTOR3: {
            const Vector3& x = VariantAccess::boxed<Vector3>(a);
            const Vector3& y = VariantAccess::boxed<Vector3>(b);
            return same_real(x.x, y.x) && same_real(x.y, y.y) && same_real(x.z, y.z);
        }
        case T::RECT2: {
            const Rect2& x = VariantAccess::boxed<Rect2>(a);
            const Rect2& y = VariantAccess::boxed<Rect2>(b);
            return same_real(x.position.x, y.position.x) && same_real(x.position.y, y.position.y) &&
                   same_real(x.size.x, y.size.x) && same_real(x.size.y, y.size.y);
        }
        case T::COLOR: {
            const Color& x = VariantAccess::boxed<Color>(a);
            const Color& y = VariantAccess::boxed<Color>(b);
            return same_real(x.r, y.r) && same_real(x.g, y.g) && same_real(x.b, y.b) && same_real(x.a, y.a);
        }
        case T::BYTE_ARRAY:
            return VariantAccess::boxed<PackedByteArray>(a) == VariantAccess::boxed<PackedByteArray>(b);
        case T::ARRAY: {
            const Array& x = VariantAccess::array(a);
            const Array& y = VariantAccess::array(b);
            if (x.same_as(y)) return true;
            if (x.size() != y.size() || depth > MAX_WALK_DEPTH) return false;
            for (int i = 0; i < x.size(); ++i) {
                if (!same_key_at(x[i], y[i], depth + 1)) return false;
            }
            return true;
        }
        case T::DICTIONARY: {
            const Dictionary& x = VariantAccess::dict(a);
            const Dictionary& y = VariantAccess::dict(b);
            if (x.same_as(y)) return true;
            // Beyond the depth limit nested containers count as different keys, which ends the
            // walk on cyclic ones.
            if (x.size() != y.size() || depth > MAX_WALK_DEPTH) return false;
            // Keys that hash by order must also compare by order.
            for (int i = 0; i < x.size(); ++i) {
                const auto& ex = x.entry_at(i);
                const auto& ey = y.entry_at(i);
                if (!same_key_at(ex.first, ey.first, depth + 1) || !same_key_at(ex.second, ey.second, depth + 1))
                    return false;
            }
            return true;
        }
        // Compared by id and not by pointer, so references to two different freed objects remain
        // different keys, where == sees both as null.
        case T::OBJECT: return a.object_id() == b.object_id();
        default: return false;
    }
}

// Type groups of the ordering: null, booleans, numbers, texts, then the other types.
int order_group(Variant::Type t) {
    switch (t) {
        case Variant::NIL: return 0;
        case Variant::BOOL: return 1;
        case Variant::INT:
        case Variant::REAL: return 2;
        case Variant::STRING: return 3;
        // Each remaining type forms a group of its own, after the strings. Two values of one group
        // therefore have the same type, except for the number group, and compare_at relies on this
        // when it reads both payloads by the type of a.
        default: return 4 + int(t);
    }
}

int cmp_real(double a, double b) {
    // NaN sorts after every number so that sorting stays a strict weak ordering.
    bool na = std::isnan(a), nb = std::isnan(b);
    // Two NaNs tie. If NaN compared as equal to every number instead, 1 and 2 would both tie with
    // it without being equal to each other, and a sort could not work with that.
    if (na || nb) return na == nb ? 0 : (na ? 1 : -1);
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Gives -1, 0 or 1 for two values of any types. Different groups are settled by the group alone,
// so any number comes before any string, whatever they hold. Within a group the values decide, and
// 0 does not always mean that == holds.
int compare_at(const Variant& a, const Variant& b, int depth) {
    using T = Variant::Type;
    int ga = order_group(a.get_type()), gb = order_group(b.get_type());
    if (ga != gb) return ga < gb ? -1 : 1;
    T ta = a.get_type(), tb = b.get_type();
    if (ga == 2) {
        if (ta == T::INT && tb == T::INT) {
            int64_t x = VariantAccess::i(a), y = VariantAccess::i(b);
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        if (ta == T::REAL && tb == T::REAL) return cmp_real(VariantAccess::r(a), VariantAccess::r(b));
        if (ta == T::INT) return compare_int_real(VariantAccess::i(a), VariantAccess::r(b));
        // The helper takes the integer first, so the arguments are swapped and the sign turned
        // back.
        return -compare_int_real(VariantAccess::i(b), VariantAccess::r(a));
    }
    // Compares pairs from left to right and stops at the first that differs; it serves lists of
    // two, three or four pairs.
    auto cmp4 = [](std::initializer_list<std::pair<double, double>> l) {
        for (auto [x, y] : l) {
            if (int c = cmp_real(x, y)) return c;
        }
        return 0;
    };
    switch (ta) {
        case T::NIL: return 0;
        case T::BOOL: return int(VariantAccess::b(a)) - int(VariantAccess::b(b));
        case T::STRING: {
            int c = VariantAccess::boxed<String>(a).compare(VariantAccess::boxed<String>(b));
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        case T::VECTOR2: {
            Vector2 x = VariantAccess::v2(a), y = VariantAccess::v2(b);
            return cmp4({{x.x, y.x}, {x.y, y.y}});
        }
        case T::VECTOR3: {
            const Vector3& x = VariantAccess::boxed<Vector3>(a);
            const Vector3& y = VariantAccess::boxed<Vector3>(b);
            return cmp4({{x.x, y.x}, {x.y, y.y}, {x.z, y.z}});
        }
        case T::RECT2: {
            const Rect2& x = VariantAccess::boxed<Rect2>(a);
            const Rect2& y = VariantAccess::boxed<Rect2>(b);
            return cmp4({{x.position.x, y.position.x}, {x.position.y, y.position.y}, {x.size.x, y.size.x},
                         {x.size.y, y.size.y}});
        }
        case T::COLOR: {
            const Color& x = VariantAccess::boxed<Color>(a);
            const Color& y = VariantAccess::boxed<Color>(b);
            return cmp4({{x.r, y.r}, {x.g, y.g}, {x.b, y.b}, {x.a, y.a}});
        }
        case T::BYTE_ARRAY: {
            const auto& x = VariantAccess::boxed<PackedByteArray>(a);
            const auto& y = VariantAccess::boxed<PackedByteArray>(b);
            return x < y ? -1 : (y < x ? 1 : 0);
        }
        case T::ARRAY: {
            const Array& x = VariantAccess::array(a);
            const Array& y = VariantAccess::array(b);
            // Cyclic arrays end here: past the depth limit they count as a tie, not as different,
            // since an order needs the same answer from both sides.
            if (x.same_as(y) || depth > MAX_WALK_DEPTH) return 0;
            int n = std::min(x.size(), y.size());
            for (int i = 0; i < n; ++i) {
                if (int c = compare_at(x[i], y[i], depth + 1)) return c;
            }
            // When one array is the beginning of the other, the shorter comes first: [1, 2] sorts
            // before [1, 2, 0], but after [1, 1, 9].
            return x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0);
        }
        case T::DICTIONARY: {
            // Dictionaries are ordered by size alone. Two of the same size tie even with different
            // contents, so a tie here says nothing about equality.
            int x = VariantAccess::dict(a).size(), y = VariantAccess::dict(b).size();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        case T::OBJECT: {
            // Ids give an order even for freed objects, but it is the order of the ids and not of
            // anything the objects contain.
            ObjectID x = a.object_id(), y = b.object_id();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        default: return 0;
    }
}

}  // namespace

bool Variant::operator==(const Variant& o) const { return equal_at(*this, o, 0); }
bool Variant::operator<(const Variant& o) const { return compare_at(*this, o, 0) < 0; }
// Starts the strict key comparison at depth 0.
bool Variant::same_key_walk(const Variant& o) const { return same_key_at(*this, o, 0); }

// ---- hashing ----------------------------------------------------------------------------------
// Own algorithm, fixed constants and little-endian reads, so the value is the same in every
// run and on every machine. Objects hash by what identifies them across runs (Object::stable_hash),
// never by instance id; only the dictionary index hashes object keys by id (key_hash).

uint64_t hash_mix(uint64_t h) {
    // Each step can be undone (a shift of more than half the width, a multiply by an odd number),
    // so two different inputs never give the same output. Zero stays zero.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

namespace {

inline uint64_t load_le64(const uint8_t* p) {
    uint64_t v;
    // memcpy allows a read from any address, aligned or not; the swap on big-endian machines keeps
    // the hash the same everywhere.
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    return v;
}

// Folds x into the running hash h. The two play different roles, so order counts: [1, 2] and [2,
// 1] are folded into different chains.
inline uint64_t combine(uint64_t h, uint64_t x) {
    return hash_mix(h ^ (x + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2)));
}

// Brings reals that same_real treats as one key to one bit pattern: both zeros become 0.0, and all
// NaNs, which can differ in their bits, share one constant.
inline uint64_t real_bits(double r) {
    if (r == 0.0) r = 0.0;  // -0.0 and 0.0 are the same key
    if (std::isnan(r)) return 0x7ff8000000000000ULL;
    return std::bit_cast<uint64_t>(r);
}

// A separate start value per type, so the integer 0 and the real 0.0, which have the same bits,
// begin their hashes differently.
constexpr uint64_t type_seed(Variant::Type t) { return 0x6d785f7661720000ULL + uint64_t(t) * 0x1000193ULL; }

}  // namespace

// Takes 8 bytes at a time, then the rest in one shorter step: 11 bytes make one full block and a
// tail of 3. The length goes into the start value because the tail is padded with zeros; without
// it "a" and "a" followed by a zero byte would hash alike.
uint64_t hash_bytes(const void* data, size_t len, uint64_t seed) {
    const auto* p = static_cast<const uint8_t*>(data);
    uint64_t h = seed ^ (uint64_t(len) * 0x9E3779B97F4A7C15ULL);
    size_t n = len;
    while (n >= 8) {
        uint64_t k = load_le64(p);
        k *= 0x87c37b91114253d5ULL;
        k = std::rotl(k, 31);
        k *= 0x4cf5ad432745937fULL;
        h ^= k;
        h = std::rotl(h, 27) * 5 + 0x52dce729ULL;
        p += 8;
        n -= 8;
    }
    if (n) {
        uint64_t k = 0;
        // Builds the tail in little-endian order by hand, matching load_le64: the bytes 1, 2, 3
        // give 0x030201. Reading 8 bytes here would run past the end of the data.
        for (size_t i = 0; i < n; ++i) k |= uint64_t(p[i]) << (8 * i);
        k *= 0x87c37b91114253d5ULL;
        k = std::rotl(k, 31);
        k *= 0x4cf5ad432745937fULL;
        h ^= k;
    }
    return hash_mix(h);
}

namespace {

// string_hash64, inlined where whole dictionaries are hashed.
inline uint64_t text_hash64(const Variant& v) {
    // The hash is cached in the box, so all copies of a string share it. 0 stands for not computed
    // yet; a text that really hashes to 0 is just computed again each time. Threads may race here
    // without harm, since each would store the same value. The cache holds only as long as the
    // text in the box does not change.
    const VariantBox<String>* b = VariantAccess::box<String>(v);
    uint64_t h = b->hash64.load(std::memory_order_relaxed);
    if (h == 0) [[unlikely]] {
        h = hash_bytes(b->value.data(), b->value.size(), type_seed(Variant::STRING));
        b->hash64.store(h, std::memory_order_relaxed);
    }
    return h;
}

}  // namespace

uint64_t string_hash64(const Variant& v) { return text_hash64(v); }

// Hashes a value along with what it contains, starting from the seed of its type. depth counts the
// nesting so far and is passed on to objects too, so their own walk can carry on from it.
uint64_t variant_hash64(const Variant& v, int depth) {
    using T = Variant::Type;
    T t = v.get_type();
    uint64_t h = type_seed(t);
    switch (t) {
        case T::NIL: return hash_mix(h);
        // Adding 1 or 2, never 0, keeps both booleans apart from the bare seed.
        case T::BOOL: return hash_mix(h + (VariantAccess::b(v) ? 1 : 2));
        case T::INT: return combine(h, uint64_t(VariantAccess::i(v)));
        case T::REAL: return combine(h, real_bits(VariantAccess::r(v)));
        case T::STRING: return string_hash64(v);
        case T::VECTOR2: {
            Vector2 x = VariantAccess::v2(v);
            return combine(combine(h, real_bits(x.x)), real_bits(x.y));
        }
        case T::VECTOR3: {
            const Vector3& x = VariantAccess::boxed<Vector3>(v);
            return combine(combine(combine(h, real_bits(x.x)), real_bits(x.y)), real_bits(x.z));
        }
        case T::RECT2: {
            const Rect2& x = VariantAccess::boxed<Rect2>(v);
            h = combine(combine(h, real_bits(x.position.x)), real_bits(x.position.y));
            return combine(combine(h, real_bits(x.size.x)), real_bits(x.size.y));
        }
        case T::COLOR: {
            const Color& x = VariantAccess::boxed<Color>(v);
            h = combine(combine(h, real_bits(x.r)), real_bits(x.g));
            return combine(combine(h, real_bits(x.b)), real_bits(x.a));
        }
        case T::BYTE_ARRAY: {
            const auto& b = VariantAccess::boxed<PackedByteArray>(v);
            return hash_bytes(b.data(), b.size(), h);
        }
        case T::ARRAY: {
            const Array& a = VariantAccess::array(v);
            h = combine(h, uint64_t(a.size()));
            // Past the limit only the type and size count. This ends the walk on an array that
            // contains itself; values differing only deeper down then share a hash, which is
            // allowed, since equal hashes do not claim equal values.
            if (depth > MAX_WALK_DEPTH) return h;
            for (const Variant& e : a) h = combine(h, variant_hash64(e, depth + 1));
            return h;
        }
        case T::DICTIONARY: {
            const Dictionary& d = VariantAccess::dict(v);
            h = combine(h, uint64_t(d.size()));
            if (depth > MAX_WALK_DEPTH) return h;
            // Each entry is mixed on its own, so the entries' work overlaps; the chain that
            // keeps their order is one multiply a step (a bijection of the running value, so
            // changing any one entry always changes the result).
            for (const auto& [k, val] : d) {
                // Text keys and number values, the common entries, without the general walk.
                const uint64_t kh = k.get_type() == T::STRING ? text_hash64(k) : variant_hash64(k, depth + 1);
                uint64_t vh;
                // The shortcuts must give exactly what variant_hash64 gives for the same value,
                // because this is a matter of speed only. A change to the REAL, INT or STRING case
                // above has to be repeated here.
                switch (val.get_type()) {
                    case T::REAL: vh = combine(type_seed(T::REAL), real_bits(VariantAccess::r(val))); break;
                    case T::INT: vh = combine(type_seed(T::INT), uint64_t(VariantAccess::i(val))); break;
                    case T::STRING: vh = text_hash64(val); break;
                    default: vh = variant_hash64(val, depth + 1);
                }
                // Entries are chained in their stored order, so {a: 1, b: 2} and {b: 2, a: 1} hash
                // differently although == calls them equal. same_key_at compares by position for
                // the same reason.
                h = (h ^ combine(kh, vh)) * 0x9E3779B97F4A7C15ULL;
            }
            return hash_mix(h);
        }
        case T::OBJECT: {
            const Object* o = v.to_object();
            // A live object supplies its own hash; its id is kept out because it may change from
            // run to run.
            return o ? combine(h, o->stable_hash(depth)) : hash_mix(h);  // freed objects equal null
        }
        default: return h;
    }
}

// Hashes raw text with the same seed as text_hash64, so the result equals hash() of a string
// Variant with the same bytes. A lookup can thus start from plain characters without building a
// Variant.
uint32_t string_hash(const char* data, size_t len) { return hash_fold(hash_bytes(data, len, type_seed(Variant::STRING))); }

// Hash for the dictionary index. An object key uses its id, in step with same_key_at, so the entry
// can still be found after the object changes or is freed. This value is not meant to be kept
// across runs.
uint32_t key_hash(const Variant& key) {
    if (key.get_type() == Variant::OBJECT) return hash_fold(hash_mix(type_seed(Variant::OBJECT) ^ key.object_id()));
    return key.hash();
}

// Folds the 64-bit hash to 32 bits, so different values can collide; a match still needs a real
// comparison.
uint32_t Variant::hash() const {
    // Strings are the common dictionary key: skip the generic walk for them.
    if (type_ == STRING) return hash_fold(string_hash64(*this));
    return hash_fold(variant_hash64(*this, 0));
}

// ---- copies and index access ------------------------------------------------------------------

Variant Variant::duplicate(bool deep) const {
    // Only arrays and dictionaries are really duplicated, with deep passed on to them. Everything
    // else is an ordinary copy, so a byte array or string goes on sharing its box and an object
    // reference still names the same object.
    if (type_ == ARRAY) return VariantAccess::array(*this).duplicate(deep);
    if (type_ == DICTIONARY) return VariantAccess::dict(*this).duplicate(deep);
    return *this;
}

// Reads an element without failing: a missing key, an index out of range or a type without
// elements gives nil. A nil result therefore does not show whether an entry exists; has() answers
// that for dictionaries.
Variant Variant::get(const Variant& key) const {
    if (type_ == DICTIONARY) return VariantAccess::dict(*this).get(key, Variant());
    if (type_ == ARRAY && key.is_num()) {
        const Array& a = VariantAccess::array(*this);
        int64_t i = key.to_int();
        // Negative indices count from the end: with 3 elements, -1 becomes 2, while -4 becomes -1
        // and falls through to nil. A real index is cut to an integer first, so 1.9 reads element
        // 1.
        if (i < 0) i += a.size();
        if (i >= 0 && i < a.size()) return a.items()[size_t(i)];
    }
    return Variant();
}

bool Variant::has(const Variant& key) const {
    if (type_ == DICTIONARY) return VariantAccess::dict(*this).has(key);
    if (type_ == ARRAY) return VariantAccess::array(*this).has(key);
    return false;
}

}  // namespace mx
