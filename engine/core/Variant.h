// The dynamic value every script, scene file, settings store and JSON text exchanges.
// Array and Dictionary share their storage when copied (duplicate() copies);
// object values are weak: a freed object reads as null.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/MathTypes.h"

namespace mx {

class Object;
class Variant;
class Array;
class Dictionary;
struct ArrayData;
struct DictionaryData;

using ObjectID = uint64_t;

class Array {
public:
    Array();
    Array(std::initializer_list<Variant> items);
    explicit Array(std::vector<Variant> items);

    int size() const;
    bool empty() const;
    void clear();
    void resize(int n);
    Variant& operator[](int i);              // bounds-checked: out of range prints and returns a scratch nil
    const Variant& operator[](int i) const;
    Variant get(int i, const Variant& fallback) const;
    void set(int i, const Variant& v);
    void push_back(const Variant& v);
    void append(const Variant& v) { push_back(v); }
    void append_array(const Array& other);
    void push_front(const Variant& v);
    void insert(int pos, const Variant& v);
    Variant pop_back();                      // nil when empty
    Variant pop_front();
    Variant front() const;
    Variant back() const;
    void remove(int pos);                    // by index
    void erase(const Variant& v);            // first equal value
    int find(const Variant& v, int from = 0) const;  // -1 when absent
    int rfind(const Variant& v) const;
    int count(const Variant& v) const;
    bool has(const Variant& v) const;
    void invert();
    void sort();                             // by Variant ordering (numbers, then texts...)
    void sort_custom(const std::function<bool(const Variant&, const Variant&)>& less);
    void shuffle();
    Array duplicate(bool deep = false) const;
    Array slice(int begin, int end_inclusive) const;
    Variant max() const;
    Variant min() const;
    uint32_t hash() const;
    bool same_as(const Array& o) const { return data_ == o.data_; }  // same shared storage

    std::vector<Variant>& items();
    const std::vector<Variant>& items() const;
    std::vector<Variant>::iterator begin();
    std::vector<Variant>::iterator end();
    std::vector<Variant>::const_iterator begin() const;
    std::vector<Variant>::const_iterator end() const;

    bool operator==(const Array& o) const;   // element-wise
    bool operator!=(const Array& o) const { return !(*this == o); }

private:
    friend struct VariantAccess;
    std::shared_ptr<ArrayData> data_;
};

class Dictionary {
public:
    using Entry = std::pair<Variant, Variant>;

    Dictionary();
    Dictionary(std::initializer_list<Entry> entries);
    // These entries in their order, taken over whole when their keys are distinct; a
    // repeated key keeps the place of its first entry and the value of its last, as
    // setting them one by one would.
    explicit Dictionary(std::vector<Entry>&& entries);

    int size() const;
    bool empty() const;
    void clear();
    // Room for n entries without regrowing; an empty one sizes its index for them too.
    void reserve(int n);
    bool has(const Variant& key) const;
    bool has_all(const Array& keys) const;
    // Inserts nil for a missing key (as `d[key] = v` does).
    Variant& operator[](const Variant& key);
    // Reading a missing key gives nil and does not insert.
    Variant operator[](const Variant& key) const;
    Variant get(const Variant& key, const Variant& fallback = Variant_nil()) const;
    const Variant* getptr(const Variant& key) const;
    Variant* getptr(const Variant& key);
    // The same, looking first at entry `place` (for callers that know where a key usually is).
    const Variant* getptr_at(const Variant& key, int place) const;
    Variant* getptr_at(const Variant& key, int place);
    void set(const Variant& key, const Variant& value);
    bool erase(const Variant& key);
    Array keys() const;
    Array values() const;
    const Entry& entry_at(int i) const;      // insertion order
    void merge(const Dictionary& other, bool overwrite = false);
    Dictionary duplicate(bool deep = false) const;
    uint32_t hash() const;
    bool same_as(const Dictionary& o) const { return data_ == o.data_; }

    std::vector<Entry>::const_iterator begin() const;
    std::vector<Entry>::const_iterator end() const;

    bool operator==(const Dictionary& o) const;  // same keys with equal values, in any order
    bool operator!=(const Dictionary& o) const { return !(*this == o); }

    static const Variant& Variant_nil();

private:
    friend struct VariantAccess;
    std::shared_ptr<DictionaryData> data_;
};

class Variant {
public:
    enum Type : uint8_t {
        NIL,
        BOOL,
        INT,
        REAL,
        STRING,
        VECTOR2,
        VECTOR3,
        RECT2,
        COLOR,
        BYTE_ARRAY,
        ARRAY,
        DICTIONARY,
        OBJECT,
        TYPE_MAX
    };

    Variant() noexcept;
    Variant(std::nullptr_t) noexcept;
    Variant(bool v);
    Variant(int v);
    Variant(unsigned v);
    Variant(long v);
    Variant(unsigned long v);
    Variant(long long v);
    Variant(unsigned long long v);
    Variant(float v);
    Variant(double v);
    Variant(const char* v);
    Variant(const String& v);
    Variant(String&& v);
    Variant(std::string_view v);
    Variant(const Vector2& v);
    Variant(const Vector3& v);
    Variant(const Rect2& v);
    Variant(const Color& v);
    Variant(const PackedByteArray& v);
    Variant(const Array& v);
    Variant(const Dictionary& v);
    Variant(const Object* v);                // stored weakly, by instance id
    Variant(std::shared_ptr<Object> v);      // shared objects (resources, events) are held strongly
    template <class T>
    Variant(const std::vector<T>& v) : Variant(Array()) {
        Array a = as_array_ref();
        for (const auto& e : v) a.push_back(Variant(e));
    }

    Variant(const Variant& o);
    Variant(Variant&& o) noexcept;
    Variant& operator=(const Variant& o);
    Variant& operator=(Variant&& o) noexcept;
    ~Variant();

    Type get_type() const { return type_; }
    static const char* get_type_name(Type t);  // "Nil", "bool", "int", "float", "String", ...
    bool is_nil() const { return type_ == NIL; }
    bool is_num() const { return type_ == INT || type_ == REAL; }
    bool is_string() const { return type_ == STRING; }
    bool is_array() const { return type_ == ARRAY; }
    bool is_dictionary() const { return type_ == DICTIONARY; }
    bool is_object() const { return type_ == OBJECT; }
    // Null, false, 0, "", empty containers and freed objects are false.
    bool booleanize() const;

    // Conversions in the loose manner of scripts: numbers from texts ("12", "1.5"),
    // texts from anything (the text form), 0/false/empty for what does not convert.
    bool to_bool() const;
    int64_t to_int() const;
    double to_real() const;
    double to_float() const { return to_real(); }
    String to_string() const;                // the text form, same as str()
    Vector2 to_vector2() const;
    Vector3 to_vector3() const;
    Rect2 to_rect2() const;
    Color to_color() const;
    PackedByteArray to_byte_array() const;
    Array to_array() const;                  // shares storage when this is an Array
    Dictionary to_dictionary() const;        // shares storage when this is a Dictionary
    Object* to_object() const;               // nullptr when nil, not an object or freed
    ObjectID object_id() const;              // 0 when not an object
    std::shared_ptr<Object> to_shared_object() const;  // set only for strongly held objects

    // Direct access when the type is known (checked; a wrong type gives an empty value).
    const String& as_string_ref() const;
    Array as_array_ref() const;
    Dictionary as_dictionary_ref() const;

    // Conversions are explicit so that `v == 5` and `v + 1` never become ambiguous;
    // write v.to_int(), int(v) or String(v).
    explicit operator bool() const { return booleanize(); }
    explicit operator int64_t() const { return to_int(); }
    explicit operator int() const { return int(to_int()); }
    explicit operator double() const { return to_real(); }
    explicit operator float() const { return float(to_real()); }
    explicit operator String() const { return to_string(); }
    explicit operator Vector2() const { return to_vector2(); }
    explicit operator Vector3() const { return to_vector3(); }
    explicit operator Rect2() const { return to_rect2(); }
    explicit operator Color() const { return to_color(); }
    explicit operator Array() const { return to_array(); }
    explicit operator Dictionary() const { return to_dictionary(); }

    // Equality as scripts see it: 1 == 1.0 is true, "1" == 1 is false; freed objects equal null.
    bool operator==(const Variant& o) const;
    bool operator!=(const Variant& o) const { return !(*this == o); }
    // Ordering used by Array::sort: by type group, then value (numbers numerically, texts bytewise).
    bool operator<(const Variant& o) const;
    // Key identity for dictionaries: same type and same value (1 and 1.0 are different keys).
    // One shared text box is the same key without reading the texts.
    bool same_key(const Variant& o) const {
        return (type_ == STRING && o.type_ == STRING && u_.ptr == o.u_.ptr) || same_key_walk(o);
    }

    // Stable across runs and machines.
    uint32_t hash() const;
    Variant duplicate(bool deep = false) const;

    // Index access for Array/Dictionary values; nil for anything else.
    Variant get(const Variant& key) const;
    bool has(const Variant& key) const;

private:
    // Storage layout is private to the engine/core/Variant*.cpp files and may change freely.
    // Immutable big values (String, Vector3, Rect2, Color, byte array) live in a shared,
    // reference-counted box, so copies never allocate; Array, Dictionary and strongly held
    // objects are their 16-byte handles placed in `raw`.
    friend struct VariantAccess;
    Type type_ = NIL;
    bool strong_ = false;  // OBJECT: held by shared_ptr (raw) rather than by id (obj)
    union Storage {
        bool b;
        int64_t i;
        double r;
        ObjectID obj;
        double v2[2];
        void* ptr;
        alignas(8) unsigned char raw[16];
    } u_{};
    void destroy() noexcept;
    void copy_from(const Variant& o);
    bool same_key_walk(const Variant& o) const;
};

struct VariantHasher {
    size_t operator()(const Variant& v) const { return v.hash(); }
};
struct VariantKeyEq {
    bool operator()(const Variant& a, const Variant& b) const { return a.same_key(b); }
};

// Text form: "True"/"False", whole reals as "64", reals with up to six decimals and no
// trailing zeros, "[1, 3, 106]", "{a:1, b:2}", "(1, 2)" for vectors, "Null" for nil.
String str(const Variant& v);
template <class... A>
String str(const Variant& a, const Variant& b, const A&... rest) {
    return str(a) + str(b, rest...);
}
// Number formatting used by the text form.
String real_to_text(double v);

// Var-text form (settings store, scene files): keeps types, so 64.0 reads back as a real.
//   null true false 12 1.5 "text" Vector2( 1, 2 ) Vector3( 1, 2, 3 ) Rect2( 0, 0, 1, 1 )
//   Color( 1, 0, 0, 1 ) PoolByteArray( 1, 2 ) [ 1, "a" ] { "k": 1 } Res( "path" )
String var_to_str(const Variant& v);
// Parses one value; on failure returns false and sets error to a one-line message.
bool str_to_var(const String& text, Variant& out, String* error = nullptr);

}  // namespace mx
