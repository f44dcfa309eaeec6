// Array: an ordered list of Variants whose storage is shared by every copy.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <random>

#include "engine/core/Object.h"
#include "engine/core/VariantData.h"

namespace mx {

// Reads and changes one vector of Variants through a shared pointer, so a change made through one
// Array handle shows in all the others that hold the same data. Index checks come first: a bad
// index is reported on stderr and then yields nil or leaves the list as it was, while popping from
// an empty list returns nil silently. Removals go through erase_at(). Deep copies recurse from
// duplicate_at() through duplicate_value() into nested arrays and dictionaries, with a depth count
// passed along to stop them. Equality and hashing are handed to Variant.
ArrayData* VariantAccess::array_data(const Array& a) { return a.data_.get(); }

namespace {

// Stands in for a missing item when a reference must be returned. There is one slot for all
// arrays, reset on each call, so a value written through a bad index is gone at the next one, and
// the reference must not be kept.
Variant& scratch_nil() {
    static Variant v;
    v = Variant();
    return v;
}

void index_error(const char* what, int i, int size) {
    std::fprintf(stderr, "Array.%s: index %d out of range (size %d)\n", what, i, size);
}

// Removes items[i]. Variants are trivially relocatable (see their move constructor), so the
// ones behind slide down bytewise instead of one move at a time: taking the first of a long
// queue stays cheap. The last slot, left holding a copy of its neighbour's bytes, is made
// nil without releasing them, then dropped.
void erase_at(std::vector<Variant>& items, size_t i) {
    // Releases the removed value while its slot is still a proper Variant; the memmove below
    // overwrites the bytes without running a destructor.
    items[i] = Variant();
    Variant* p = items.data();
    const size_t after = items.size() - i - 1;
    std::memmove(static_cast<void*>(p + i), static_cast<const void*>(p + i + 1), after * sizeof(Variant));
    // After [A, B, C] loses A, the slots hold B, C and C's old bytes. Constructing over the last
    // slot without destroying it keeps C from being released twice; pop_back() then destroys only
    // a nil.
    new (static_cast<void*>(p + items.size() - 1)) Variant();
    items.pop_back();
}

Array duplicate_at(const Array& a, bool deep, int depth);
Dictionary duplicate_dict_at(const Dictionary& d, bool deep, int depth);

Variant duplicate_value(const Variant& v, int depth) {
    // Ends the recursion for containers nested too deep or holding themselves: beyond the limit
    // the value is returned as it is, so it still shares storage with the source.
    if (depth > MAX_WALK_DEPTH) return v;
    if (v.get_type() == Variant::ARRAY) return duplicate_at(VariantAccess::array(v), true, depth + 1);
    if (v.get_type() == Variant::DICTIONARY) return duplicate_dict_at(VariantAccess::dict(v), true, depth + 1);
    return v;
}

Array duplicate_at(const Array& a, bool deep, int depth) {
    Array out;
    auto& dst = out.items();
    const auto& src = a.items();
    if (!deep) {
        // Copies only the top level: nested containers in the copy remain the same ones as in the
        // source.
        dst = src;
        return out;
    }
    dst.reserve(src.size());
    for (const Variant& v : src) dst.push_back(duplicate_value(v, depth));
    return out;
}

Dictionary duplicate_dict_at(const Dictionary& d, bool deep, int depth) {
    Dictionary out;
    DictionaryData* dst = VariantAccess::dict_data(out);
    const DictionaryData* src = VariantAccess::dict_data(d);
    if (!deep) {
        *dst = *src;
        return out;
    }
    dst->entries.reserve(src->entries.size());
    // Only values are duplicated; keys are taken over as they are. Entries keep their order and
    // positions, which is why the hashes and index can be copied below without hashing again.
    for (const auto& [k, v] : src->entries) dst->entries.emplace_back(k, duplicate_value(v, depth));
    dst->hashes = src->hashes;
    dst->index = src->index;
    return out;
}

}  // namespace

Array::Array() : data_(std::make_shared<ArrayData>()) {}
Array::Array(std::initializer_list<Variant> items) : data_(std::make_shared<ArrayData>()) {
    data_->items.assign(items.begin(), items.end());
}
Array::Array(std::vector<Variant> items) : data_(std::make_shared<ArrayData>()) {
    data_->items = std::move(items);
}

int Array::size() const { return int(data_->items.size()); }
bool Array::empty() const { return data_->items.empty(); }
void Array::clear() { data_->items.clear(); }
// A negative size counts as 0 and empties the list; slots added by growing are nil.
void Array::resize(int n) { data_->items.resize(size_t(std::max(n, 0))); }

// The reference points into the vector, so anything that grows or shrinks the list can leave it
// dangling.
Variant& Array::operator[](int i) {
    if (i < 0 || i >= size()) {
        index_error("[]", i, size());
        return scratch_nil();
    }
    return data_->items[size_t(i)];
}

const Variant& Array::operator[](int i) const {
    if (i < 0 || i >= size()) {
        index_error("[]", i, size());
        return scratch_nil();
    }
    return data_->items[size_t(i)];
}

Variant Array::get(int i, const Variant& fallback) const {
    if (i < 0 || i >= size()) return fallback;
    return data_->items[size_t(i)];
}

void Array::set(int i, const Variant& v) {
    if (i < 0 || i >= size()) {
        index_error("set", i, size());
        return;
    }
    data_->items[size_t(i)] = v;
}

void Array::push_back(const Variant& v) { data_->items.push_back(v); }

void Array::append_array(const Array& other) {
    if (other.same_as(*this)) {
        // Inserting a vector's own range into itself is not allowed, as growth would invalidate
        // the source iterators, so the items are copied out first.
        std::vector<Variant> copy = other.items();
        data_->items.insert(data_->items.end(), copy.begin(), copy.end());
        return;
    }
    data_->items.insert(data_->items.end(), other.items().begin(), other.items().end());
}

void Array::push_front(const Variant& v) {
    Variant copy = v;  // v may live in this array
    data_->items.insert(data_->items.begin(), std::move(copy));
}

void Array::insert(int pos, const Variant& v) {
    // A negative position counts from the end: with 3 items, -1 becomes 2 and inserts before the
    // last one. A position equal to the size appends.
    if (pos < 0) pos += size();
    if (pos < 0 || pos > size()) {
        index_error("insert", pos, size());
        return;
    }
    Variant copy = v;
    data_->items.insert(data_->items.begin() + pos, std::move(copy));
}

Variant Array::pop_back() {
    if (empty()) return Variant();
    Variant v = std::move(data_->items.back());
    data_->items.pop_back();
    return v;
}

Variant Array::pop_front() {
    if (empty()) return Variant();
    // The value is moved out before erase_at() resets the slot, so it passes to the caller instead
    // of being released there.
    Variant v = std::move(data_->items.front());
    erase_at(data_->items, 0);
    return v;
}

Variant Array::front() const { return empty() ? Variant() : data_->items.front(); }
Variant Array::back() const { return empty() ? Variant() : data_->items.back(); }

void Array::remove(int pos) {
    if (pos < 0 || pos >= size()) {
        index_error("remove", pos, size());
        return;
    }
    erase_at(data_->items, size_t(pos));
}

// Removes the first match only, and does nothing when there is none.
void Array::erase(const Variant& v) {
    int i = find(v);
    if (i >= 0) erase_at(data_->items, size_t(i));
}

int Array::find(const Variant& v, int from) const {
    // With 5 items, a start of -2 becomes 3, and -9 is raised to 0. A start past the end finds
    // nothing.
    if (from < 0) from = std::max(0, from + size());
    // A live object equals only itself: an item held by id or by pointer matches it exactly
    // when the ids agree, so no item's id needs looking up.
    if (v.get_type() == Variant::OBJECT) {
        // An object value that no longer yields a pointer has no id to read here, so it falls
        // through to the plain comparison below.
        if (const Object* o = v.to_object()) {
            const ObjectID id = o->get_instance_id();
            const std::vector<Variant>& items = data_->items;
            for (size_t i = size_t(from); i < items.size(); ++i) {
                if (items[i].get_type() == Variant::OBJECT && items[i].object_id() == id) return int(i);
            }
            return -1;
        }
    }
    for (int i = from; i < size(); ++i) {
        if (data_->items[size_t(i)] == v) return i;
    }
    return -1;
}

int Array::rfind(const Variant& v) const {
    for (int i = size() - 1; i >= 0; --i) {
        if (data_->items[size_t(i)] == v) return i;
    }
    return -1;
}

int Array::count(const Variant& v) const {
    int n = 0;
    for (const Variant& e : data_->items) n += e == v ? 1 : 0;
    return n;
}

bool Array::has(const Variant& v) const { return find(v) >= 0; }

void Array::invert() { std::reverse(data_->items.begin(), data_->items.end()); }

// stable_sort never reads outside the range even when a custom comparison is inconsistent.
void Array::sort() {
    // Stable, so items that compare equal keep their relative order.
    std::stable_sort(data_->items.begin(), data_->items.end(),
                     [](const Variant& a, const Variant& b) { return a < b; });
}

void Array::sort_custom(const std::function<bool(const Variant&, const Variant&)>& less) {
    // Calling an empty std::function throws, so without a comparison the list is left unsorted.
    if (!less) return;
    std::stable_sort(data_->items.begin(), data_->items.end(), less);
}

void Array::shuffle() {
    // Seeded once and shared by all arrays, so later shuffles continue the same random sequence.
    static std::mt19937_64 rng{std::random_device{}()};
    std::shuffle(data_->items.begin(), data_->items.end(), rng);
}

Array Array::duplicate(bool deep) const { return duplicate_at(*this, deep, 0); }

// Both ends are inclusive and may count from the back: with 5 items, slice(-3, -1) becomes 2 to 4
// and gives three items. Ends outside the list are clamped, not reported.
Array Array::slice(int begin, int end_inclusive) const {
    int n = size();
    if (begin < 0) begin += n;
    if (end_inclusive < 0) end_inclusive += n;
    begin = std::clamp(begin, 0, n);
    // The lower bound is -1 so that an end before the first item gives an empty result; it is also
    // what keeps the clamp valid for an empty list, where n - 1 is -1.
    end_inclusive = std::clamp(end_inclusive, -1, n - 1);
    Array out;
    for (int i = begin; i <= end_inclusive; ++i) out.push_back(data_->items[size_t(i)]);
    return out;
}

Variant Array::max() const {
    if (empty()) return Variant();
    const Variant* best = &data_->items[0];
    for (const Variant& v : data_->items) {
        // The strict comparison keeps the earliest of equal items; min() does the same.
        if (*best < v) best = &v;
    }
    return *best;
}

Variant Array::min() const {
    if (empty()) return Variant();
    const Variant* best = &data_->items[0];
    for (const Variant& v : data_->items) {
        if (v < *best) best = &v;
    }
    return *best;
}

uint32_t Array::hash() const { return Variant(*this).hash(); }

// Hands out the shared vector itself, so edits through it reach all holders of this storage and
// skip the index checks.
std::vector<Variant>& Array::items() { return data_->items; }
const std::vector<Variant>& Array::items() const { return data_->items; }
std::vector<Variant>::iterator Array::begin() { return data_->items.begin(); }
std::vector<Variant>::iterator Array::end() { return data_->items.end(); }
std::vector<Variant>::const_iterator Array::begin() const { return data_->items.begin(); }
std::vector<Variant>::const_iterator Array::end() const { return data_->items.end(); }

bool Array::operator==(const Array& o) const { return Variant(*this) == Variant(o); }

// Deep copies of dictionaries live here beside the array ones (they recurse into each other).
Dictionary Dictionary::duplicate(bool deep) const { return duplicate_dict_at(*this, deep, 0); }

}  // namespace mx
