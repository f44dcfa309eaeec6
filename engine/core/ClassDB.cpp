// The class registry: class levels, their chains and lookups, and creation by name.
#include <algorithm>
#include <map>

#include "engine/core/Object.h"

namespace mx {

// ---- ClassInfo ---------------------------------------------------------------------------

const MethodInfo* ClassInfo::find_method(const String& m) const {
    // Walks from this class up towards the root and stops at the first level that has the name, so
    // a derived class's method hides one of the same name in its base. The property and signal
    // lookups follow the same order.
    for (const ClassInfo* c = this; c; c = c->base) {
        auto it = c->methods.find(m);
        if (it != c->methods.end()) return &it->second;
    }
    return nullptr;
}

const PropertyInfo* ClassInfo::find_property(const String& p) const {
    for (const ClassInfo* c = this; c; c = c->base) {
        auto it = c->property_index.find(p);
        // The stored number is a position in the property list of the level where the name was
        // found, so it must be used with c, not with this.
        if (it != c->property_index.end()) return &c->properties[it->second];
    }
    return nullptr;
}

const SignalInfo* ClassInfo::find_signal(const String& s) const {
    for (const ClassInfo* c = this; c; c = c->base) {
        auto it = c->signals.find(s);
        if (it != c->signals.end()) return &it->second;
    }
    return nullptr;
}

// Compares names along the chain, beginning with the class itself, so a class counts as being its
// own kind.
bool ClassInfo::is_a(const String& class_name) const {
    for (const ClassInfo* c = this; c; c = c->base)
        if (c->name == class_name) return true;
    return false;
}

std::vector<const ClassInfo*> ClassInfo::chain() const { return steps().levels; }

// Gathers the chain once, with this class first and the root last, and caches it. While the cache
// is set, later calls don't look at the levels again, so the base and the hooks must be in place
// before the first call.
const ClassInfo::Steps& ClassInfo::steps() const {
    if (!steps_) {
        auto s = std::make_shared<Steps>();
        for (const ClassInfo* c = this; c; c = c->base) {
            s->levels.push_back(c);
            // Each flag is true if at least one level has that hook: a class with only process
            // over a base with only ready ends up with both set. A false flag means that no level
            // needs visiting for it.
            s->enter_tree |= bool(c->enter_tree);
            s->exit_tree |= bool(c->exit_tree);
            s->ready |= bool(c->ready);
            s->process |= bool(c->process);
            s->physics_process |= bool(c->physics_process);
            s->input |= bool(c->input);
            s->unhandled_input |= bool(c->unhandled_input);
            s->gui_input |= bool(c->gui_input);
        }
        steps_ = std::move(s);
    }
    return *steps_;
}

// ---- ClassDB -----------------------------------------------------------------------------

namespace {
// Leaked on purpose: classes register from static initialisers of any library, and
// objects may outlive other statics at exit.
std::map<String, const ClassInfo*>& registry() {
    // Built on first use, so a static initialiser can register a class however early it runs.
    // Object is entered directly here and needs no call to add().
    static auto* r = [] {
        auto* m = new std::map<String, const ClassInfo*>();
        (*m)["Object"] = &Object::static_class_info();
        return m;
    }();
    return *r;
}
}  // namespace

// Stores the pointer, not a copy, so the info must stay alive as long as the registry is used.
// Null is ignored, and adding the same info again changes nothing; only a different info under a
// taken name is refused.
void ClassDB::add(const ClassInfo* info) {
    if (!info) return;
    auto& r = registry();
    auto it = r.find(info->name);
    if (it != r.end() && it->second != info) {
        print_error("ClassDB: class '" + info->name + "' is registered twice; keeping the first");
        return;
    }
    r[info->name] = info;
}

const ClassInfo* ClassDB::get(const String& name) {
    auto& r = registry();
    auto it = r.find(name);
    return it == r.end() ? nullptr : it->second;
}

bool ClassDB::exists(const String& name) { return get(name) != nullptr; }

// Returns null both for an unknown name and for a class without a factory, with a different
// message for each, so callers must check the result.
Object* ClassDB::instantiate(const String& name) {
    const ClassInfo* ci = get(name);
    if (!ci) {
        print_error("ClassDB.instantiate(): unknown class '" + name + "'");
        return nullptr;
    }
    if (!ci->factory) {
        print_error("ClassDB.instantiate(): class '" + name + "' cannot be created by name");
        return nullptr;
    }
    return ci->factory();
}

// The class to test comes first and the suspected ancestor second. It is also true when both are
// the same registered class, and false when the first is unknown.
bool ClassDB::is_parent_class(const String& name, const String& base) {
    const ClassInfo* ci = get(name);
    return ci && ci->is_a(base);
}

std::vector<String> ClassDB::class_list() {
    std::vector<String> out;
    for (auto& [n, ci] : registry()) out.push_back(n);
    return out;  // the map keeps them sorted
}

// ---- conversions and error texts ---------------------------------------------------------

namespace detail {

String type_name_of(Variant::Type t) { return Variant::get_type_name(t); }

String value_type_name(const Variant& v) {
    if (v.is_object()) {
        Object* o = v.to_object();
        // The value can still be typed as an object when to_object() gives null, so the pointer is
        // checked before its class is asked for.
        return o ? o->get_class() : String("previously freed object");
    }
    return Variant::get_type_name(v.get_type());
}

}  // namespace detail

bool VariantCaster<bool>::from(const Variant& v, bool& ok) {
    // Other types, strings among them, are refused: ok becomes false, and so does the result,
    // without attempting a conversion.
    ok = v.get_type() == Variant::BOOL || v.is_num();
    return ok && v.to_bool();
}

String CallError::message(const String& class_name, const String& method) const {
    String head = class_name + "." + method + "(): ";
    // Picks singular or plural: 1 gives "1 argument", while 0 and 2 take the plural.
    auto count = [](int n) { return std::to_string(n) + (n == 1 ? " argument" : " arguments"); };
    switch (kind) {
        case OK: return head + "ok";
        case INVALID_INSTANCE: return head + "called on an object of another class";
        case INVALID_METHOD: return head + "no such method";
        case TOO_FEW_ARGUMENTS:
        case TOO_MANY_ARGUMENTS: {
            // Limits of 1 and 3 with 5 given read "expected 1 to 3 arguments, got 5"; equal limits
            // of 2 read "expected 2 arguments".
            String exp = min_args == max_args ? count(max_args)
                                              : std::to_string(min_args) + " to " + count(max_args);
            return head + "expected " + exp + ", got " + std::to_string(given);
        }
        case INVALID_ARGUMENT:
            // The argument index counts from 0, the message from 1.
            return head + "argument " + std::to_string(argument + 1) + " should be " + expected + ", got " + got;
    }
    return head + "bad call";
}

void report_property_type_error(Object* o, const String& name, const Variant& v, const String& expected) {
    print_error(o->get_class() + ".set(): property '" + name + "' should be " + expected + ", got " +
                detail::value_type_name(v));
}

void report_unknown_remote(const String& class_name, const String& method) {
    print_error(class_name + ": remote(" + method + "): no such method registered before it");
}

// ---- the registry entry of Object itself --------------------------------------------------

namespace {
// Drops the leading name that call-style methods receive in slot 0, leaving the real arguments. It
// builds a new list, so the caller's array is untouched; a list of one item gives an empty result.
Array tail(const Array& a) {
    Array out;
    for (int i = 1; i < a.size(); ++i) out.push_back(a[i]);
    return out;
}

// Fixed signatures are bound as member pointers. Those taking a varying number of arguments use
// method_v, receive the raw Array and so must check the count and types themselves before reading
// a[0].
void bind_object(ClassBinder<Object>& b) {
    b.method("get_class", &Object::get_class);
    b.method("is_class", &Object::is_class);
    b.method("get_instance_id", &Object::get_instance_id);
    b.method("has_method", &Object::has_method);
    b.method("get", &Object::get);
    b.method("set", &Object::set);
    b.method("has_property", &Object::has_property);
    b.method("get_property_list", &Object::get_property_list);
    b.method("set_meta", &Object::set_meta);
    b.method("get_meta", &Object::get_meta, {Variant()});
    b.method("has_meta", &Object::has_meta);
    b.method("remove_meta", &Object::remove_meta);
    b.method("connect", &Object::connect, {Array(), 0});
    b.method("disconnect", &Object::disconnect);
    b.method("is_connected", &Object::is_connected);
    b.method("has_signal", &Object::has_signal);
    b.method("get_signal_connection_list", &Object::get_signal_connection_list);
    b.method("to_string", &Object::to_string);
    b.method("free", &Object::free);
    b.method_v("add_user_signal", [](Object& o, const Array& a) {
        if (a.size() < 1 || !a[0].is_string()) {
            print_error(o.get_class() + ".add_user_signal(): expects the signal name");
            return Variant();
        }
        std::vector<String> names;
        // The argument names are optional: without a second argument the fallback is an empty
        // Array and the signal gets no names.
        for (const Variant& v : a.get(1, Array()).to_array()) names.push_back(v.to_string());
        o.add_user_signal(a[0].to_string(), std::move(names));
        return Variant();
    });
    b.method_v("emit_signal", [](Object& o, const Array& a) {
        if (a.size() < 1 || !a[0].is_string()) {
            print_error(o.get_class() + ".emit_signal(): expects the signal name first");
            return Variant();
        }
        // Emitting "hit" with 5 and 7 arrives as ["hit", 5, 7] and passes on "hit" with [5, 7].
        o.emit_signalv(a[0].to_string(), tail(a));
        return Variant();
    });
    b.method_v("call", [](Object& o, const Array& a) {
        if (a.size() < 1 || !a[0].is_string()) {
            print_error(o.get_class() + ".call(): expects the method name first");
            return Variant();
        }
        // Unlike the signal and deferred variants, this hands the called method's result back to
        // the caller.
        return o.callv(a[0].to_string(), tail(a));
    });
    b.method_v("callv", [](Object& o, const Array& a) {
        // Exactly two arguments are taken, since the second already is the argument list and goes
        // on whole, without tail().
        if (a.size() != 2 || !a[0].is_string() || !a[1].is_array()) {
            print_error(o.get_class() + ".callv(): expects a method name and an Array");
            return Variant();
        }
        return o.callv(a[0].to_string(), a[1].to_array());
    });
    b.method_v("call_deferred", [](Object& o, const Array& a) {
        if (a.size() < 1 || !a[0].is_string()) {
            print_error(o.get_class() + ".call_deferred(): expects the method name first");
            return Variant();
        }
        // The caller gets nil, not the result of the method.
        o.call_deferred_v(a[0].to_string(), tail(a));
        return Variant();
    });
}
}  // namespace

// Builds Object's entry on the first call and returns the same one from then on. bind_object()
// runs inside that initialiser, so it must not call this function: re-entering the initialisation
// of a static is undefined.
const ClassInfo& Object::static_class_info() {
    static ClassInfo* info = [] {
        auto* ci = new ClassInfo();
        ci->name = "Object";
        // This factory is what lets ClassDB::instantiate("Object") succeed; the new object is
        // returned as a raw pointer.
        ci->factory = []() -> Object* { return new Object(); };
        ClassBinder<Object> b(*ci);
        bind_object(b);
        return ci;
    }();
    return *info;
}

}  // namespace mx
