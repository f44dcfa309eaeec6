// Signals: connections by method name or C++ handler, user signals and emission.
#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/SignalData.h"
#include "engine/scene/SceneTree.h"

namespace mx {

namespace {
// Stores the connections of an object per signal name and runs them on emission. A connection
// targets either a method of an object, held by id, or a C++ handler known by a handle number.
// Connecting checks the signal first and then appends a shared record. Disconnecting marks the
// record removed and erases it from the table. Emission walks its own copy of the list and reads
// that mark before each call, so both steps of a removal matter. Handles come from this one
// counter, which starts at 1 and leaves 0 to mean failure.
uint64_t next_handle = 1;
}

// Finds the table entry of a signal. The table itself is only allocated on the first call with
// create set, so objects without connections or user signals carry just a null pointer. Without
// create the result may be null.
Object::SignalData* Object::signal_data(const String& signal, bool create) {
    if (!signals_) {
        if (!create) return nullptr;
        signals_ = std::make_unique<SignalMap>();
    }
    auto it = signals_->find(signal);
    if (it != signals_->end()) return &it->second;
    if (!create) return nullptr;
    return &(*signals_)[signal];
}

// Looks the entry up afresh and matches by record address, so a record that was already erased is
// simply not found and nothing happens.
void Object::erase_connection(const String& signal, const Connection* c) {
    SignalData* sd = signal_data(signal, false);
    if (!sd) return;
    auto& v = sd->conns;
    v.erase(std::remove_if(v.begin(), v.end(), [c](const std::shared_ptr<Connection>& x) { return x.get() == c; }),
            v.end());
}

// A table entry alone does not make a signal known: connecting to a class signal also creates an
// entry, with user left false. Only class signals and entries made by add_user_signal count.
bool Object::has_signal(const String& signal) const {
    if (get_class_info().find_signal(signal)) return true;
    if (!signals_) return false;
    auto it = signals_->find(signal);
    return it != signals_->end() && it->second.user;
}

void Object::add_user_signal(const String& signal, std::vector<String> args) {
    if (has_signal(signal)) return;
    SignalData* sd = signal_data(signal, true);
    sd->user = true;
    sd->user_args = std::move(args);
}

// Connects a method of target. The checks run in this order because the later ones call methods on
// target, which must be alive by then. The same target and method can be connected to a signal
// only once, even with other binds or flags.
Error Object::connect(const String& signal, Object* target, const String& method, const Array& binds,
                      uint32_t flags) {
    String head = get_class() + ".connect(): ";
    if (!has_signal(signal)) {
        print_error(head + "unknown signal '" + signal + "'");
        return ERR_INVALID_PARAMETER;
    }
    if (!ObjectDB::is_valid(target)) {
        print_error(head + "the target of '" + signal + "' is null or freed");
        return ERR_INVALID_PARAMETER;
    }
    if (!target->has_method(method)) {
        print_error(head + "target " + target->get_class() + " has no method '" + method + "' for '" + signal + "'");
        return ERR_INVALID_PARAMETER;
    }
    if (is_connected(signal, target, method)) {
        print_error(head + "'" + signal + "' is already connected to " + target->get_class() + "." + method);
        return ERR_ALREADY_EXISTS;
    }
    auto c = std::make_shared<Connection>();
    // The id is kept instead of the pointer, so emission can notice that the target has been
    // freed.
    c->target = target->get_instance_id();
    c->method = method;
    c->binds = binds;
    c->flags = flags;
    c->handle = next_handle++;
    signal_data(signal, true)->conns.push_back(std::move(c));
    return OK;
}

// Connects a C++ handler and returns its handle, or 0 when the signal is unknown or fn is empty.
// Duplicates are not looked for: each call adds another connection. With a null owner the
// connection is not tied to the life of an object.
uint64_t Object::connect_fn(const String& signal, Object* owner, std::function<void(const Array&)> fn,
                            uint32_t flags) {
    if (!has_signal(signal)) {
        print_error(get_class() + ".connect(): unknown signal '" + signal + "'");
        return 0;
    }
    if (!fn) return 0;
    auto c = std::make_shared<Connection>();
    c->fn = std::move(fn);
    c->fn_owner = owner ? owner->get_instance_id() : 0;
    c->flags = flags;
    c->handle = next_handle++;
    uint64_t h = c->handle;
    signal_data(signal, true)->conns.push_back(std::move(c));
    return h;
}

// Only method connections can match here; C++ handlers are skipped and go through disconnect_fn. A
// signal without an entry ends in the same error line as a missing connection.
void Object::disconnect(const String& signal, Object* target, const String& method) {
    if (SignalData* sd = signal_data(signal, false)) {
        ObjectID tid = target ? target->get_instance_id() : 0;
        for (auto& c : sd->conns) {
            if (!c->removed && !c->fn && c->target == tid && c->method == method) {
                // An emission in progress may still hold this record in its copy of the list; the
                // mark makes it skip the call. The erase invalidates the loop, so the method
                // returns right after it.
                c->removed = true;
                erase_connection(signal, c.get());
                return;
            }
        }
    }
    print_error(get_class() + ".disconnect(): '" + signal + "' is not connected to " +
                (target ? target->get_class() : String("null")) + "." + method);
}

// An unknown handle, 0 included, is ignored silently, so undoing a connection that has already
// gone is harmless.
void Object::disconnect_fn(const String& signal, uint64_t handle) {
    SignalData* sd = signal_data(signal, false);
    if (!sd) return;
    for (auto& c : sd->conns) {
        if (c->handle == handle) {
            c->removed = true;
            erase_connection(signal, c.get());
            return;
        }
    }
}

bool Object::is_connected(const String& signal, Object* target, const String& method) const {
    if (!signals_ || !target) return false;
    auto it = signals_->find(signal);
    if (it == signals_->end()) return false;
    ObjectID tid = target->get_instance_id();
    for (auto& c : it->second.conns)
        if (!c->removed && !c->fn && c->target == tid && c->method == method) return true;
    return false;
}

Array Object::get_signal_connection_list(const String& signal) const {
    Array out;
    if (!signals_) return out;
    auto it = signals_->find(signal);
    if (it == signals_->end()) return out;
    for (auto& c : it->second.conns) {
        if (c->removed) continue;
        // For a C++ handler the object listed is its owner. A handler without an owner is still
        // listed, with a null target, while entries whose target or owner was freed are left out.
        Object* t = ObjectDB::get_instance(c->fn ? c->fn_owner : c->target);
        if (!t && !(c->fn && c->fn_owner == 0)) continue;  // target or owner gone
        Dictionary d;
        d["signal"] = signal;
        d["target"] = Variant(t);
        d["method"] = c->method;
        d["binds"] = c->binds;
        d["flags"] = int64_t(c->flags);
        out.push_back(d);
    }
    return out;
}

// Handlers run on a copy of the list, so they may connect, disconnect or free anything,
// the emitter included; connections removed meanwhile are skipped.
void Object::emit_signalv(const String& signal, const Array& args) {
    SignalData* sd = signal_data(signal, false);
    if (!sd || sd->conns.empty()) return;
    // Connections made by a handler during this emission are not in the copy and first run at the
    // next one.
    std::vector<std::shared_ptr<Connection>> conns = sd->conns;
    // The id is read up front because a handler may free this object, after which no member may be
    // touched.
    ObjectID self = id_;
    for (auto& c : conns) {
        if (c->removed) continue;
        bool alive = ObjectDB::get_instance(self) != nullptr;
        // Retires a connection. The mark works even when the emitter is gone; the table is only
        // touched while the emitter lives.
        auto drop = [&] {
            c->removed = true;
            if (alive) erase_connection(signal, c.get());
        };
        if (c->fn) {
            if (c->fn_owner && !ObjectDB::get_instance(c->fn_owner)) {
                drop();
                continue;
            }
            // A one-shot connection is retired before its call, so a handler that emits the same
            // signal again does not run twice. For a deferred one this also means a second
            // emission before the queue runs adds no second call.
            if (c->flags & CONNECT_ONESHOT) drop();
            // Without a running SceneTree there is no queue, and the handler is called at once
            // below.
            if (c->flags & CONNECT_DEFERRED) {
                if (SceneTree* tree = SceneTree::get_singleton()) {
                    tree->push_deferred_fn(c->fn_owner, [fn = c->fn, args] { fn(args); });
                    continue;
                }
            }
            auto fn = c->fn;  // the handler may disconnect itself
            fn(args);
            continue;
        }
        Object* target = ObjectDB::get_instance(c->target);
        if (!target) {
            drop();
            continue;
        }
        if (c->flags & CONNECT_ONESHOT) drop();
        Array call_args = args;
        // Bound values follow the signal's own: args [1, 2] with binds [9] call the method with
        // [1, 2, 9]. The duplicate keeps the binds out of args, which the remaining connections
        // still receive.
        if (!c->binds.empty()) {
            call_args = args.duplicate();
            call_args.append_array(c->binds);
        }
        if (c->flags & CONNECT_DEFERRED) {
            if (SceneTree* tree = SceneTree::get_singleton()) {
                tree->push_deferred(c->target, c->method, call_args);
                continue;
            }
        }
        target->callv(c->method, call_args);
    }
}

}  // namespace mx
