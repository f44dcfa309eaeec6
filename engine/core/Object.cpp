// Objects: instance ids and the live-object table, calls and properties by name,
// metadata, and freeing (signals are in Signals.cpp).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SignalData.h"
#include "engine/core/Task.h"
#include "engine/core/VariantData.h"
#include "engine/scene/SceneTree.h"

namespace mx {

namespace {
// The addresses of live objects, for telling whether a pointer that may dangle is one:
// open addressing with linear probing, kept at most half full; a removal shifts the run
// behind it back, so no slot is ever marked deleted.
class PointerSet {
public:
    void insert(const void* p) {
        if (2 * (size_ + 1) > slots_.size()) grow();
        size_t i = home(p);
        while (slots_[i] && slots_[i] != p) i = (i + 1) & mask_;
        if (!slots_[i]) {
            slots_[i] = p;
            ++size_;
        }
    }
    bool contains(const void* p) const {
        if (!p || slots_.empty()) return false;
        for (size_t i = home(p); slots_[i]; i = (i + 1) & mask_)
            if (slots_[i] == p) return true;
        return false;
    }
    void erase(const void* p) {
        if (!p || slots_.empty()) return;
        size_t i = home(p);
        while (slots_[i] != p) {
            if (!slots_[i]) return;
            i = (i + 1) & mask_;
        }
        // Each later entry of the run moves into the hole unless its home lies after it.
        for (size_t j = (i + 1) & mask_; slots_[j]; j = (j + 1) & mask_) {
            if (((j - home(slots_[j])) & mask_) >= ((j - i) & mask_)) {
                slots_[i] = slots_[j];
                i = j;
            }
        }
        slots_[i] = nullptr;
        --size_;
    }

private:
    size_t home(const void* p) const {
        return size_t((uint64_t(reinterpret_cast<uintptr_t>(p)) * 0x9E3779B97F4A7C15ULL) >> shift_);
    }
    void grow() {
        std::vector<const void*> old = std::move(slots_);
        const size_t n = std::max<size_t>(64, old.size() * 2);
        slots_.assign(n, nullptr);
        mask_ = n - 1;
        shift_ = 64 - __builtin_ctzll(n);
        size_ = 0;
        for (const void* p : old)
            if (p) insert(p);
    }

    std::vector<const void*> slots_;
    size_t mask_ = 0;
    int shift_ = 64;
    size_t size_ = 0;
};

// Live objects by id. An id is a creation count above the number of a slot in `slots`: a
// look-up reads one slot and checks that it still holds that id, so a freed object's id
// finds nothing even after its slot is reused. Ids grow with every creation and are
// never reused within a run.
struct LiveTable {
    static constexpr int SLOT_BITS = 24;
    static constexpr ObjectID SLOT_MASK = (ObjectID(1) << SLOT_BITS) - 1;
    struct Slot {
        ObjectID id = 0;
        Object* obj = nullptr;
    };
    std::vector<Slot> slots{Slot()};  // slot 0 stays empty: id 0 is "none"
    std::vector<uint32_t> free_slots;
    PointerSet by_ptr;
    ObjectID next_count = 1;
    int live_count = 0;

    ObjectID add(Object* o) {
        uint32_t slot;
        if (!free_slots.empty()) {
            slot = free_slots.back();
            free_slots.pop_back();
        } else {
            if (slots.size() > SLOT_MASK) {
                std::fprintf(stderr, "ObjectDB: more than %llu live objects\n", (unsigned long long)SLOT_MASK);
                std::abort();
            }
            slot = uint32_t(slots.size());
            slots.emplace_back();
        }
        const ObjectID id = (next_count++ << SLOT_BITS) | slot;
        slots[slot] = Slot{id, o};
        by_ptr.insert(o);
        ++live_count;
        return id;
    }
    void remove(const Object* o, ObjectID id) {
        const size_t slot = size_t(id & SLOT_MASK);
        if (slot >= slots.size() || slots[slot].id != id) return;
        slots[slot] = Slot();
        free_slots.push_back(uint32_t(slot));
        by_ptr.erase(o);
        --live_count;
    }
    Object* find(ObjectID id) const {
        const size_t slot = size_t(id & SLOT_MASK);
        if (slot >= slots.size()) return nullptr;
        const Slot& s = slots[slot];
        return s.id == id ? s.obj : nullptr;
    }
};
// Leaked on purpose: objects may be destroyed after other statics at exit.
LiveTable& live() {
    static auto* t = new LiveTable();
    return *t;
}
}  // namespace

// ---- ObjectDB ----------------------------------------------------------------------------

Object* ObjectDB::get_instance(ObjectID id) {
    if (!id) return nullptr;
    return live().find(id);
}

bool ObjectDB::is_valid(const Object* obj) {
    return live().by_ptr.contains(obj);
}

int ObjectDB::count() { return live().live_count; }

// ---- life --------------------------------------------------------------------------------

Object::Object() { id_ = live().add(this); }

Object::~Object() { _release(); }

void Object::_release() {
    if (released_) return;
    released_ = true;
    live().remove(this, id_);

    // Owned coroutine frames die with the object; a frame that is running right now (it
    // freed its own owner) is destroyed at its next suspension instead.
    std::vector<std::weak_ptr<detail::Frame>> frames;
    for (void* addr : coroutines_) {
        auto& p = Task::handle_type::from_address(addr).promise();
        p.frame->owner = 0;
        frames.push_back(p.frame);
    }
    coroutines_.clear();
    for (auto& f : frames) detail::drop_frame(f);

    // Connections go with the source; emissions in progress skip them from now on.
    if (auto sigs = std::move(signals_)) {
        for (auto& [name, sd] : *sigs)
            for (auto& c : sd.conns) c->removed = true;
    }
    meta_.reset();
}

void Object::free() {
    if (freeing_) return;
    if (_defer_free()) return;
    freeing_ = true;
    _predelete();
    _release();
    delete this;
}

String Object::to_string() const { return "[" + get_class() + ":" + std::to_string(id_) + "]"; }

uint64_t Object::stable_hash(int depth) const {
    const String cls = get_class();
    uint64_t h = hash_bytes(cls.data(), cls.size(), 0x6f626a5f73746174ULL);
    // Objects that hold each other: past a few levels only the class counts.
    if (depth > 4) return h;
    for (const ClassInfo* level = &get_class_info(); level; level = level->base) {
        for (const PropertyInfo& p : level->properties) {
            if (!p.get) continue;
            h = hash_mix(h ^ hash_bytes(p.name.data(), p.name.size(), h));
            h = hash_mix(h + variant_hash64(p.get(this), depth + 1));
        }
    }
    return h;
}

void Object::_add_coroutine(void* handle_address) { coroutines_.push_back(handle_address); }

void Object::_remove_coroutine(void* handle_address) {
    auto it = std::find(coroutines_.begin(), coroutines_.end(), handle_address);
    if (it != coroutines_.end()) coroutines_.erase(it);
}

// ---- calls by name -----------------------------------------------------------------------

Variant Object::callv(const String& method, const Array& args, CallError& err) {
    err = CallError();
    const MethodInfo* mi = get_class_info().find_method(method);
    if (!mi || !mi->fn) {
        err.kind = CallError::INVALID_METHOD;
        return Variant();
    }
    return mi->fn(this, args, err);
}

Variant Object::callv(const String& method, const Array& args) {
    CallError err;
    const ClassInfo& ci = get_class_info();  // static: still valid if the call frees this object
    Variant r = callv(method, args, err);
    if (err.kind != CallError::OK) {
        print_error(err.message(ci.name, method));
        return Variant();
    }
    return r;
}

bool Object::has_method(const String& method) const { return get_class_info().find_method(method) != nullptr; }

void Object::call_deferred_v(const String& method, const Array& args) {
    if (SceneTree* tree = SceneTree::get_singleton()) tree->push_deferred(id_, method, args);
    else callv(method, args);  // no frame loop runs: nothing to defer to
}

// ---- properties and metadata -------------------------------------------------------------

Variant Object::get(const String& property) const {
    if (const PropertyInfo* pi = get_class_info().find_property(property)) return pi->get(this);
    if (meta_) {
        if (const Variant* v = meta_->getptr(property)) return *v;
    }
    return Variant();
}

bool Object::set(const String& property, const Variant& value) {
    if (const PropertyInfo* pi = get_class_info().find_property(property)) {
        if (!pi->set) {
            print_error(get_class() + ".set(): property '" + property + "' is read-only");
            return false;
        }
        return pi->set(this, value);
    }
    if (meta_ && meta_->has(property)) {
        meta_->set(property, value);
        return true;
    }
    print_error(get_class() + ".set(): unknown property '" + property + "'");
    return false;
}

bool Object::has_property(const String& property) const {
    return get_class_info().find_property(property) != nullptr;
}

Array Object::get_property_list() const {
    Array out;
    const auto& levels = get_class_info().steps().levels;
    for (auto it = levels.rbegin(); it != levels.rend(); ++it)
        for (const PropertyInfo& pi : (*it)->properties) out.push_back(pi.name);
    return out;
}

void Object::set_meta(const String& name, const Variant& value) {
    if (!meta_) meta_ = std::make_unique<Dictionary>();
    meta_->set(name, value);
}

Variant Object::get_meta(const String& name, const Variant& fallback) const {
    if (meta_) {
        if (const Variant* v = meta_->getptr(name)) return *v;
    }
    return fallback;
}

bool Object::has_meta(const String& name) const { return meta_ && meta_->has(name); }

void Object::remove_meta(const String& name) {
    if (meta_) meta_->erase(name);
}

}  // namespace mx
