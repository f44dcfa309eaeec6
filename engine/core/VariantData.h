// Internals shared by the Variant, Array, Dictionary, text-form and JSON sources:
// the shared boxes behind big values and the storage of the two containers.
// Not part of the engine's public surface.
#pragma once

#include <atomic>
#include <cstring>
#include <new>

#include "engine/core/Variant.h"

namespace mx {

// One immutable value shared by every Variant copy that holds it.
template <class T>
struct VariantBox {
    std::atomic<uint32_t> refs{1};
    T value;
    template <class... A>
    explicit VariantBox(A&&... a) : value(std::forward<A>(a)...) {}
};

// A text also keeps its hash once worked out (0: not yet), since the same key texts are
// hashed again and again by lookups and by whole-dictionary hashes.
template <>
struct VariantBox<String> {
    std::atomic<uint32_t> refs{1};
    String value;
    mutable std::atomic<uint64_t> hash64{0};
    template <class... A>
    explicit VariantBox(A&&... a) : value(std::forward<A>(a)...) {}
};

struct ArrayData {
    std::vector<Variant> items;
};

// Entries in insertion order. Small dictionaries are searched linearly; above
// INDEX_THRESHOLD entries an open-addressing index of entry positions is kept,
// with the key hashes beside the entries so the index can be rebuilt cheaply.
struct DictionaryData {
    static constexpr int INDEX_THRESHOLD = 8;

    std::vector<Dictionary::Entry> entries;
    std::vector<uint32_t> hashes;  // parallel to entries while the index exists
    std::vector<int32_t> index;    // power-of-two size, -1 empty; empty when small

    int find(const Variant& key) const;
    int find(const Variant& key, uint32_t h) const;
    // Position of the key, appending (key, nil) when missing.
    int find_or_insert(const Variant& key);
    // Appends a key known to be absent.
    void append_new(Variant&& key, Variant&& value, uint32_t h);
    void insert_or_assign(Variant&& key, Variant&& value);
    // Same, with the key's hash already known (h == key_hash(key)).
    void insert_or_assign(Variant&& key, Variant&& value, uint32_t h);
    // Sizes an empty dictionary for n entries (the index too, when n is large).
    void reserve(size_t n);
    bool erase(const Variant& key);
    void clear();
    void rebuild_index();

private:
    void index_insert(int pos, uint32_t h);
};

// Raw access to a Variant's storage for the engine's own value code.
struct VariantAccess {
    template <class T>
    static VariantBox<T>* box(const Variant& v) {
        return static_cast<VariantBox<T>*>(v.u_.ptr);
    }
    template <class T>
    static const T& boxed(const Variant& v) {
        return box<T>(v)->value;
    }
    static Array& array(Variant& v) { return *std::launder(reinterpret_cast<Array*>(v.u_.raw)); }
    static const Array& array(const Variant& v) {
        return *std::launder(reinterpret_cast<const Array*>(v.u_.raw));
    }
    static Dictionary& dict(Variant& v) { return *std::launder(reinterpret_cast<Dictionary*>(v.u_.raw)); }
    static const Dictionary& dict(const Variant& v) {
        return *std::launder(reinterpret_cast<const Dictionary*>(v.u_.raw));
    }
    static const std::shared_ptr<Object>& shared(const Variant& v) {
        return *std::launder(reinterpret_cast<const std::shared_ptr<Object>*>(v.u_.raw));
    }
    static bool strong(const Variant& v) { return v.strong_; }
    // Where the value's payload lives (box or container storage), for prefetching.
    static const void* payload(const Variant& v) {
        switch (v.type_) {
            case Variant::STRING:
            case Variant::VECTOR3:
            case Variant::RECT2:
            case Variant::COLOR:
            case Variant::BYTE_ARRAY: return v.u_.ptr;
            case Variant::ARRAY:
            case Variant::DICTIONARY:
                // A container handle is a shared_ptr; its first word points at the storage.
                return *reinterpret_cast<void* const*>(v.u_.raw);
            default: return nullptr;
        }
    }
    static int64_t i(const Variant& v) { return v.u_.i; }
    static double r(const Variant& v) { return v.u_.r; }
    static bool b(const Variant& v) { return v.u_.b; }
    static Vector2 v2(const Variant& v) { return {v.u_.v2[0], v.u_.v2[1]}; }
    static ObjectID obj(const Variant& v) { return v.u_.obj; }
    static ArrayData* array_data(const Array& a);
    static DictionaryData* dict_data(const Dictionary& d);
};

// Hashing pieces shared by Variant::hash and the containers (stable: no pointers, fixed
// byte order).
uint64_t hash_mix(uint64_t h);
uint64_t hash_bytes(const void* data, size_t len, uint64_t seed);
uint64_t variant_hash64(const Variant& v, int depth);
// variant_hash64 of a STRING Variant, kept in its box after the first time.
uint64_t string_hash64(const Variant& v);
inline uint32_t hash_fold(uint64_t h) { return uint32_t(h ^ (h >> 32)); }
// Variant::hash() of a String holding these bytes.
uint32_t string_hash(const char* data, size_t len);
// The hash of a key in a dictionary's index: Variant::hash(), except that an object key
// hashes by its instance id, the identity its key equality compares (a node's path or an
// object's state may change while it is a key).
uint32_t key_hash(const Variant& key);

// Comparison of an int with a real without losing precision: -1, 0 or 1 (NaN sorts last).
int compare_int_real(int64_t i, double r);

// Nesting depth past which recursive walks (hash, text forms, equality, deep copies)
// stop, so that a container holding itself cannot overflow the stack.
constexpr int MAX_WALK_DEPTH = 512;

}  // namespace mx
