// Dictionary: Variant keys in insertion order, shared storage; small ones are scanned,
// larger ones keep a hash index beside the entries.
#include <utility>

#include "engine/core/VariantData.h"

namespace mx {

// Keeps entries in a vector in insertion order and finds keys by scanning it, or through an
// open-addressing table of positions once the index exists. Lookups yield a position in the
// vector, and the Dictionary methods turn it into a value, a pointer or a fallback. Insertions
// first look for the key, then replace its value in place or append a new entry. While the index
// exists, hashes runs parallel to the entries, and both must change together with them. Handles
// that share the storage see each other's changes.
DictionaryData* VariantAccess::dict_data(const Dictionary& d) { return d.data_.get(); }

// ---- storage ----------------------------------------------------------------------------------

namespace {

// Fast path for the common text key; falls back to the general identity.
inline bool key_matches(const Variant& stored, const Variant& key) {
    // Values of different types are never the same key, even where a comparison might call them
    // equal.
    if (stored.get_type() != key.get_type()) return false;
    if (key.get_type() == Variant::STRING) {
        // Two values sharing one boxed string are equal without looking at the text.
        if (VariantAccess::box<String>(stored) == VariantAccess::box<String>(key)) return true;
        const String& a = VariantAccess::boxed<String>(stored);
        const String& b = VariantAccess::boxed<String>(key);
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
    }
    return stored.same_key(key);
}

// The mask is the table size minus one, and the size must be a power of two for the result to
// cover the slots. The product simply wraps at 32 bits. With 16 slots the mask is 15, and hashes 1
// and 17 both land in slot 1, which the probing in find() and index_insert() sorts out.
inline size_t slot_of(uint32_t h, size_t mask) { return (h * 0x9E3779B1u) & mask; }

}  // namespace

int DictionaryData::find(const Variant& key) const {
    // Without an index the key is never hashed, which keeps small lookups cheap.
    if (index.empty()) {
        for (size_t i = 0; i < entries.size(); ++i) {
            if (key_matches(entries[i].first, key)) return int(i);
        }
        return -1;
    }
    return find(key, key_hash(key));
}

// The hash is ignored while there is no index, so callers may pass 0 then; otherwise it must be
// key_hash(key).
int DictionaryData::find(const Variant& key, uint32_t h) const {
    if (index.empty()) {
        for (size_t i = 0; i < entries.size(); ++i) {
            if (key_matches(entries[i].first, key)) return int(i);
        }
        return -1;
    }
    size_t mask = index.size() - 1;
    // Steps to the next slot on a collision, wrapping at the end. It relies on a free slot to stop
    // at, which is there because the table is kept no more than half full.
    for (size_t s = slot_of(h, mask);; s = (s + 1) & mask) {
        int32_t pos = index[s];
        if (pos < 0) return -1;
        // Comparing the stored hash first skips most of the full key comparisons.
        if (hashes[size_t(pos)] == h && key_matches(entries[size_t(pos)].first, key)) return pos;
    }
}

// Does not look for an equal key and needs a free slot, so the caller must have ruled out a
// duplicate and made room.
void DictionaryData::index_insert(int pos, uint32_t h) {
    size_t mask = index.size() - 1;
    size_t s = slot_of(h, mask);
    while (index[s] >= 0) s = (s + 1) & mask;
    index[s] = pos;
}

void DictionaryData::rebuild_index() {
    // A dictionary that has shrunk to the threshold goes back to plain scanning. Hashes are
    // dropped as well, since without an index they are no longer kept in step.
    if (int(entries.size()) <= INDEX_THRESHOLD) {
        index.clear();
        hashes.clear();
        return;
    }
    // Differing counts mean that the hashes were not being kept, as when the threshold is first
    // crossed, so they are computed from the keys. Otherwise the stored ones are reused.
    if (hashes.size() != entries.size()) {
        hashes.resize(entries.size());
        for (size_t i = 0; i < entries.size(); ++i) hashes[i] = key_hash(entries[i].first);
    }
    // Doubles until at least half the slots stay free: 20 entries need 40 slots, so 16 grows to 32
    // and then 64.
    size_t cap = 16;
    while (cap < entries.size() * 2) cap *= 2;
    index.assign(cap, -1);
    for (size_t i = 0; i < entries.size(); ++i) index_insert(int(i), hashes[i]);
}

// The key must be known to be absent; a second copy would be appended without notice.
void DictionaryData::append_new(Variant&& key, Variant&& value, uint32_t h) {
    entries.emplace_back(std::move(key), std::move(value));
    if (index.empty()) {
        if (int(entries.size()) > INDEX_THRESHOLD) rebuild_index();
        return;
    }
    hashes.push_back(h);
    // With 64 slots, the 33rd entry makes 66 and triggers a rebuild to 128. The rebuild also
    // places the new entry, so it is not inserted separately.
    if (entries.size() * 2 > index.size()) rebuild_index();
    else index_insert(int(entries.size() - 1), h);
}

// Returns the key's position, appending it with a nil value if it is missing.
int DictionaryData::find_or_insert(const Variant& key) {
    bool indexed = !index.empty() || int(entries.size()) >= INDEX_THRESHOLD;
    uint32_t h = indexed ? key_hash(key) : 0;
    int pos = find(key, h);
    if (pos >= 0) return pos;
    Variant k = key;
    append_new(std::move(k), Variant(), h);
    return int(entries.size() - 1);
}

void DictionaryData::insert_or_assign(Variant&& key, Variant&& value) {
    bool indexed = !index.empty() || int(entries.size()) >= INDEX_THRESHOLD;
    uint32_t h = indexed ? key_hash(key) : 0;
    int pos = find(key, h);
    if (pos >= 0) {
        // Only the value changes; the existing key and its place in the order stay.
        entries[size_t(pos)].second = std::move(value);
        return;
    }
    append_new(std::move(key), std::move(value), h);
}

void DictionaryData::insert_or_assign(Variant&& key, Variant&& value, uint32_t h) {
    int pos = find(key, h);
    if (pos >= 0) {
        entries[size_t(pos)].second = std::move(value);
        return;
    }
    append_new(std::move(key), std::move(value), h);
}

void DictionaryData::reserve(size_t n) {
    entries.reserve(n);
    // Refilling the table would forget the positions of existing entries, so it is sized in
    // advance only for an empty dictionary. From then on appends use the index, even below the
    // threshold.
    if (!entries.empty() || int(n) <= INDEX_THRESHOLD) return;
    hashes.reserve(n);
    size_t cap = 16;
    while (cap < n * 2) cap *= 2;
    index.assign(cap, -1);
}

bool DictionaryData::erase(const Variant& key) {
    int pos = find(key);
    if (pos < 0) return false;
    entries.erase(entries.begin() + pos);
    if (!index.empty()) {
        // Entries behind the removed one move down by one, so their positions in the index are
        // stale. Removing the same place from hashes keeps the counts equal and lets the rebuild
        // skip hashing.
        hashes.erase(hashes.begin() + pos);
        rebuild_index();
    }
    return true;
}

void DictionaryData::clear() {
    entries.clear();
    hashes.clear();
    index.clear();
}

// ---- Dictionary -------------------------------------------------------------------------------

Dictionary::Dictionary() : data_(std::make_shared<DictionaryData>()) {}

Dictionary::Dictionary(std::initializer_list<Entry> entries) : data_(std::make_shared<DictionaryData>()) {
    for (const auto& [k, v] : entries) set(k, v);
}

Dictionary::Dictionary(std::vector<Entry>&& entries) : data_(std::make_shared<DictionaryData>()) {
    DictionaryData& d = *data_;
    // A small list is checked pair by pair, and if no key repeats, the whole vector is taken over
    // without copying entries.
    bool distinct = entries.size() <= size_t(DictionaryData::INDEX_THRESHOLD);
    for (size_t i = 1; distinct && i < entries.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            if (key_matches(entries[j].first, entries[i].first)) {
                distinct = false;
                break;
            }
        }
    }
    if (distinct) {
        d.entries = std::move(entries);
        return;
    }
    // Larger ones, and any with a repeat, go through the index.
    d.reserve(entries.size());
    // For keys a, b, a the result is a, b, with a holding the third entry's value.
    for (Entry& e : entries) d.insert_or_assign(std::move(e.first), std::move(e.second));
    entries.clear();
}

const Variant& Dictionary::Variant_nil() {
    static const Variant nil;
    return nil;
}

int Dictionary::size() const { return int(data_->entries.size()); }
bool Dictionary::empty() const { return data_->entries.empty(); }
void Dictionary::clear() { data_->clear(); }
void Dictionary::reserve(int n) {
    if (n > 0) data_->reserve(size_t(n));
}
bool Dictionary::has(const Variant& key) const { return data_->find(key) >= 0; }

bool Dictionary::has_all(const Array& keys) const {
    for (const Variant& k : keys) {
        if (!has(k)) return false;
    }
    return true;
}

// Inserts a missing key with nil, while the const version returns nil and adds nothing. The
// reference is good only until entries are added or removed.
Variant& Dictionary::operator[](const Variant& key) {
    return data_->entries[size_t(data_->find_or_insert(key))].second;
}

Variant Dictionary::operator[](const Variant& key) const { return get(key, Variant()); }

Variant Dictionary::get(const Variant& key, const Variant& fallback) const {
    int pos = data_->find(key);
    return pos >= 0 ? data_->entries[size_t(pos)].second : fallback;
}

const Variant* Dictionary::getptr(const Variant& key) const {
    int pos = data_->find(key);
    return pos >= 0 ? &data_->entries[size_t(pos)].second : nullptr;
}

Variant* Dictionary::getptr(const Variant& key) {
    int pos = data_->find(key);
    return pos >= 0 ? &data_->entries[size_t(pos)].second : nullptr;
}

// The place is only a hint: if it is out of range or holds another key, the normal lookup runs, so
// a stale hint costs time but not correctness.
const Variant* Dictionary::getptr_at(const Variant& key, int place) const {
    if (place >= 0 && size_t(place) < data_->entries.size() && key_matches(data_->entries[size_t(place)].first, key))
        return &data_->entries[size_t(place)].second;
    return getptr(key);
}

Variant* Dictionary::getptr_at(const Variant& key, int place) {
    return const_cast<Variant*>(std::as_const(*this).getptr_at(key, place));
}

void Dictionary::set(const Variant& key, const Variant& value) {
    // Inserting the key may reallocate the entries and leave such a reference dangling, so the
    // copy must come first.
    Variant v = value;  // value may live in this dictionary
    data_->entries[size_t(data_->find_or_insert(key))].second = std::move(v);
}

bool Dictionary::erase(const Variant& key) { return data_->erase(key); }

Array Dictionary::keys() const {
    Array out;
    out.items().reserve(data_->entries.size());
    for (const auto& e : data_->entries) out.items().push_back(e.first);
    return out;
}

Array Dictionary::values() const {
    Array out;
    out.items().reserve(data_->entries.size());
    for (const auto& e : data_->entries) out.items().push_back(e.second);
    return out;
}

const Dictionary::Entry& Dictionary::entry_at(int i) const {
    if (i < 0 || i >= size()) {
        // One shared entry, emptied on each bad index, so the returned reference should not be
        // kept.
        static Entry none;
        std::fprintf(stderr, "Dictionary.entry_at: index %d out of range (size %d)\n", i, size());
        none = Entry();
        return none;
    }
    return data_->entries[size_t(i)];
}

void Dictionary::merge(const Dictionary& other, bool overwrite) {
    if (other.same_as(*this)) return;
    for (const auto& [k, v] : other.data_->entries) {
        // Merging {a: 2, b: 3} into {a: 1} gives {a: 1, b: 3}, or {a: 2, b: 3} with overwrite.
        // Existing keys keep their place and new ones follow in the other's order.
        int pos = data_->find(k);
        if (pos < 0) set(k, v);
        else if (overwrite) data_->entries[size_t(pos)].second = v;
    }
}

uint32_t Dictionary::hash() const { return Variant(*this).hash(); }

std::vector<Dictionary::Entry>::const_iterator Dictionary::begin() const { return data_->entries.begin(); }
std::vector<Dictionary::Entry>::const_iterator Dictionary::end() const { return data_->entries.end(); }

bool Dictionary::operator==(const Dictionary& o) const { return Variant(*this) == Variant(o); }

}  // namespace mx
