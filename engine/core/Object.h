// Objects, the class registry, calls and properties by name, and signals.
//
// A class joins the registry with two lines:
//
//   class Scene : public mx::Node2D {
//       MX_CLASS(Scene, mx::Node2D)
//   public:
//       ...
//   };
//
//   // Scene.cpp
//   MX_REGISTER_CLASS(Scene)
//   void Scene::_bind(mx::ClassBinder<Scene>& b) {
//       b.method("goto_scene_deferred", &Scene::goto_scene_deferred, {true});  // trailing defaults
//       b.property("title", &Scene::title);                                    // member
//       b.property("zoom", &Scene::get_zoom, &Scene::set_zoom);                // getter/setter
//       b.signal("_on_Scene_Loaded");
//       b.ready(&Scene::_ready);          // lifecycle steps, one per class level
//       b.process(&Scene::_process);
//   }
#pragma once

#include <concepts>
#include <tuple>
#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/Print.h"
#include "engine/core/Variant.h"

namespace mx {

class Object;
class InputEvent;
using InputEventRef = std::shared_ptr<InputEvent>;
template <class T>
using Ref = std::shared_ptr<T>;

// Result of a call by name. Bad calls never crash: they print message() and return nil.
struct CallError {
    enum Kind { OK, INVALID_INSTANCE, INVALID_METHOD, TOO_FEW_ARGUMENTS, TOO_MANY_ARGUMENTS, INVALID_ARGUMENT };
    Kind kind = OK;
    int argument = -1;          // index of the bad argument
    String expected;            // expected type name for INVALID_ARGUMENT
    String got;                 // type name of the value given for INVALID_ARGUMENT
    int min_args = 0, max_args = 0, given = 0;  // for TOO_FEW / TOO_MANY
    // "expected 1 to 2 arguments, got 3", "argument 1 should be int, got String", ...
    String message(const String& class_name, const String& method) const;
};

using MethodFn = std::function<Variant(Object* self, const Array& args, CallError& err)>;

struct MethodInfo {
    String name;
    int arg_count = 0;              // declared parameters
    std::vector<Variant> defaults;  // for the trailing parameters
    MethodFn fn;
    bool remote = false;            // a network peer may call it (MultiplayerAPI)
};

struct PropertyInfo {
    String name;
    Variant::Type type = Variant::NIL;  // NIL: any
    std::function<Variant(const Object*)> get;
    std::function<bool(Object*, const Variant&)> set;  // null for read-only; false (and a line) on a wrong type
};

struct SignalInfo {
    String name;
    std::vector<String> args;
};

// One level of a class chain. Lifecycle steps are kept per level; the engine walks the chain.
struct ClassInfo {
    String name;
    const ClassInfo* base = nullptr;
    std::function<Object*()> factory;  // empty for abstract classes
    std::unordered_map<String, MethodInfo> methods;
    std::vector<PropertyInfo> properties;  // registration order
    std::unordered_map<String, size_t> property_index;
    std::unordered_map<String, SignalInfo> signals;

    std::function<void(Object*)> enter_tree, exit_tree, ready;
    std::function<void(Object*, double)> process, physics_process;
    std::function<void(Object*, const InputEventRef&)> input, unhandled_input, gui_input;

    const MethodInfo* find_method(const String& m) const;      // walks bases
    const PropertyInfo* find_property(const String& p) const;  // walks bases
    const SignalInfo* find_signal(const String& s) const;
    bool is_a(const String& class_name) const;
    // Levels from the most derived to the root.
    std::vector<const ClassInfo*> chain() const;

    // The chain and which lifecycle steps any level registered, built on first use.
    struct Steps {
        std::vector<const ClassInfo*> levels;  // most derived first
        bool enter_tree = false, exit_tree = false, ready = false, process = false,
             physics_process = false, input = false, unhandled_input = false, gui_input = false;
    };
    const Steps& steps() const;

private:
    mutable std::shared_ptr<const Steps> steps_;
};

class ClassDB {
public:
    static void add(const ClassInfo* info);
    static const ClassInfo* get(const String& name);
    static bool exists(const String& name);
    static Object* instantiate(const String& name);  // nullptr (and a printed line) when unknown or abstract
    static bool is_parent_class(const String& name, const String& base);
    static std::vector<String> class_list();
};

enum ConnectFlags : uint32_t {
    CONNECT_DEFERRED = 1,  // call at the end of the frame
    CONNECT_ONESHOT = 4,   // disconnect after the first emission
};

enum Error : int {
    OK = 0,
    FAILED = 1,
    ERR_UNAVAILABLE = 2,
    ERR_INVALID_PARAMETER = 31,
    ERR_ALREADY_EXISTS = 32,
    ERR_DOES_NOT_EXIST = 33,
    ERR_FILE_NOT_FOUND = 7,
    ERR_FILE_CANT_OPEN = 12,
    ERR_FILE_CANT_WRITE = 13,
    ERR_FILE_CANT_READ = 14,
    ERR_FILE_CORRUPT = 16,
    ERR_PARSE_ERROR = 43,
    ERR_CANT_CONNECT = 25,
    ERR_BUSY = 44,
    ERR_TIMEOUT = 24,
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    static const ClassInfo& static_class_info();
    virtual const ClassInfo& get_class_info() const { return static_class_info(); }
    static constexpr const char* class_name_static() { return "Object"; }
    String get_class() const { return get_class_info().name; }
    bool is_class(const String& name) const { return get_class_info().is_a(name); }
    ObjectID get_instance_id() const { return id_; }

    // Calls by name. Unknown methods and bad arguments print one line and return nil.
    Variant callv(const String& method, const Array& args);
    Variant callv(const String& method, const Array& args, CallError& err);
    template <class... A>
    Variant call(const String& method, const A&... args) {
        return callv(method, Array{Variant(args)...});
    }
    bool has_method(const String& method) const;
    void call_deferred_v(const String& method, const Array& args);
    template <class... A>
    void call_deferred(const String& method, const A&... args) {
        call_deferred_v(method, Array{Variant(args)...});
    }

    // Properties by name: registered properties, else metadata set at run time.
    Variant get(const String& property) const;
    bool set(const String& property, const Variant& value);  // false (and a line) when read-only or unknown
    bool has_property(const String& property) const;
    Array get_property_list() const;  // names of the registered properties, base first

    void set_meta(const String& name, const Variant& value);
    Variant get_meta(const String& name, const Variant& fallback = Variant()) const;
    bool has_meta(const String& name) const;
    void remove_meta(const String& name);

    // Signals. Handlers are found by method name on the target, so scene files can wire them.
    // Emission calls handler(args..., binds...). User signals can be added at run time.
    Error connect(const String& signal, Object* target, const String& method, const Array& binds = {},
                  uint32_t flags = 0);
    // A C++ handler owned by `owner` (dropped when the owner is freed; nullptr: owned by no
    // object); returns a handle for disconnect_fn.
    uint64_t connect_fn(const String& signal, Object* owner, std::function<void(const Array& args)> fn,
                        uint32_t flags = 0);
    void disconnect(const String& signal, Object* target, const String& method);
    void disconnect_fn(const String& signal, uint64_t handle);
    bool is_connected(const String& signal, Object* target, const String& method) const;
    bool has_signal(const String& signal) const;
    void add_user_signal(const String& signal, std::vector<String> args = {});
    Array get_signal_connection_list(const String& signal) const;  // [{target, method, binds, flags}]
    void emit_signalv(const String& signal, const Array& args);
    template <class... A>
    void emit_signal(const String& signal, const A&... args) {
        if (signals_.get() == nullptr) return;  // nothing connected: no argument list to make
        emit_signalv(signal, Array{Variant(args)...});
    }

    // Text form "[ClassName:id]"; classes may override.
    virtual String to_string() const;
    // What Variant::hash() takes for the object: the same in every run for equal content,
    // never the instance id. Objects: the class and the values of the registered
    // properties (objects met there, past a few levels, by class only); nodes: their path.
    virtual uint64_t stable_hash(int depth) const;

    // Frees the object now. Nodes should prefer queue_free().
    void free();

    // Engine internals: coroutine frames owned by this object, destroyed with it.
    void _add_coroutine(void* handle_address);
    void _remove_coroutine(void* handle_address);

protected:
    // Called by free() while the object is still whole (nodes leave the tree here).
    virtual void _predelete() {}
    // True when free() must not delete now; the class then arranges a later free.
    virtual bool _defer_free() { return false; }
    // Leaves the live-object table, destroys owned coroutine frames and drops the signal
    // connections. free() calls it before deleting; the destructor calls it otherwise.
    void _release();

private:
    struct Connection;
    struct SignalData;
    using SignalMap = std::unordered_map<String, SignalData>;
    SignalData* signal_data(const String& signal, bool create);
    void erase_connection(const String& signal, const Connection* c);
    ObjectID id_ = 0;
    bool freeing_ = false;
    bool released_ = false;
    std::unique_ptr<SignalMap> signals_;
    std::unique_ptr<Dictionary> meta_;
    std::vector<void*> coroutines_;
};

// Weak reference to an object of class T: reads as null once the object is freed.
template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(std::nullptr_t) {}
    WeakRef(const T* obj) : id_(obj ? obj->get_instance_id() : 0) {}
    T* get() const;  // nullptr when empty or freed
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool is_valid() const { return get() != nullptr; }
    void reset() { id_ = 0; }
    ObjectID id() const { return id_; }
    bool operator==(const WeakRef& o) const { return id_ == o.id_; }
    bool operator==(const T* o) const { return get() == o; }

private:
    ObjectID id_ = 0;
};

// Live-object table behind weak references.
class ObjectDB {
public:
    static Object* get_instance(ObjectID id);  // nullptr when freed
    static bool is_valid(const Object* obj);   // pointer is still a live object
    static int count();
};

template <class T>
T* WeakRef<T>::get() const {
    return id_ ? dynamic_cast<T*>(ObjectDB::get_instance(id_)) : nullptr;
}

// An object's cast to class T kept by instance id: ids are never reused, so the object with
// the kept id is the one cast. The object itself is still looked up live by the caller (or
// through a weak reference here), so a freed object reads as null.
template <class T>
class CastById {
public:
    T* of(Object* o) const {
        if (!o) return nullptr;
        if (o->get_instance_id() != id_) {
            id_ = o->get_instance_id();
            ptr_ = dynamic_cast<T*>(o);
        }
        return ptr_;
    }
    template <class U>
    T* of(const WeakRef<U>& w) const {
        return w.id() ? of(ObjectDB::get_instance(w.id())) : nullptr;
    }
    T* of(const Variant& v) const { return of(v.to_object()); }

private:
    mutable ObjectID id_ = 0;
    mutable T* ptr_ = nullptr;
};

// True when the object behind `obj` is alive (the script-level `is_instance_valid`).
inline bool is_instance_valid(const Object* obj) { return ObjectDB::is_valid(obj); }
inline bool is_instance_valid(const Variant& v) { return v.to_object() != nullptr; }

// ---- conversions between Variant and C++ parameter types --------------------------------

template <class T, class = void>
struct VariantCaster;  // from(const Variant&, bool& ok) -> T ; to(T) -> Variant

template <class T>
using caster_t = VariantCaster<std::remove_cvref_t<T>>;

template <class T>
Variant to_variant(T&& v) {
    return caster_t<T>::to(std::forward<T>(v));
}

template <>
struct VariantCaster<Variant> {
    static Variant from(const Variant& v, bool& ok) { ok = true; return v; }
    static Variant to(const Variant& v) { return v; }
    static constexpr Variant::Type type = Variant::NIL;
};
template <>
struct VariantCaster<bool> {
    static bool from(const Variant& v, bool& ok);
    static Variant to(bool v) { return v; }
    static constexpr Variant::Type type = Variant::BOOL;
};
template <class T>
struct VariantCaster<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static T from(const Variant& v, bool& ok) {
        ok = v.get_type() == Variant::INT || v.get_type() == Variant::REAL || v.get_type() == Variant::BOOL;
        return ok ? T(v.to_int()) : T(0);
    }
    static Variant to(T v) { return Variant(int64_t(v)); }
    static constexpr Variant::Type type = Variant::INT;
};
template <class T>
struct VariantCaster<T, std::enable_if_t<std::is_enum_v<T>>> {
    static T from(const Variant& v, bool& ok) {
        ok = v.is_num();
        return ok ? T(v.to_int()) : T(0);
    }
    static Variant to(T v) { return Variant(int64_t(v)); }
    static constexpr Variant::Type type = Variant::INT;
};
template <class T>
struct VariantCaster<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static T from(const Variant& v, bool& ok) {
        ok = v.is_num() || v.get_type() == Variant::BOOL;
        return ok ? T(v.to_real()) : T(0);
    }
    static Variant to(T v) { return Variant(double(v)); }
    static constexpr Variant::Type type = Variant::REAL;
};

#define MX_SIMPLE_CASTER(CppType, VType, Getter)                                            \
    template <>                                                                            \
    struct VariantCaster<CppType> {                                                        \
        static CppType from(const Variant& v, bool& ok) {                                  \
            ok = v.get_type() == VType;                                                    \
            return ok ? v.Getter() : CppType();                                            \
        }                                                                                  \
        static Variant to(const CppType& v) { return Variant(v); }                        \
        static constexpr Variant::Type type = VType;                                       \
    };
MX_SIMPLE_CASTER(String, Variant::STRING, to_string)
MX_SIMPLE_CASTER(Vector2, Variant::VECTOR2, to_vector2)
MX_SIMPLE_CASTER(Vector3, Variant::VECTOR3, to_vector3)
MX_SIMPLE_CASTER(Rect2, Variant::RECT2, to_rect2)
MX_SIMPLE_CASTER(Color, Variant::COLOR, to_color)
MX_SIMPLE_CASTER(PackedByteArray, Variant::BYTE_ARRAY, to_byte_array)
MX_SIMPLE_CASTER(Array, Variant::ARRAY, to_array)
MX_SIMPLE_CASTER(Dictionary, Variant::DICTIONARY, to_dictionary)
#undef MX_SIMPLE_CASTER

// Object pointers: nil gives nullptr; an object of another class is an invalid argument.
template <class T>
struct VariantCaster<T*, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static T* from(const Variant& v, bool& ok) {
        if (v.is_nil()) { ok = true; return nullptr; }
        if (!v.is_object()) { ok = false; return nullptr; }
        Object* o = v.to_object();
        if (!o) { ok = true; return nullptr; }  // freed reads as null
        T* t = dynamic_cast<T*>(o);
        ok = t != nullptr;
        return t;
    }
    static Variant to(const T* v) { return Variant(static_cast<const Object*>(v)); }
    static constexpr Variant::Type type = Variant::OBJECT;
};
template <class T>
struct VariantCaster<WeakRef<T>> {
    static WeakRef<T> from(const Variant& v, bool& ok) { return WeakRef<T>(VariantCaster<T*>::from(v, ok)); }
    static Variant to(const WeakRef<T>& v) { return Variant(static_cast<const Object*>(v.get())); }
    static constexpr Variant::Type type = Variant::OBJECT;
};
template <class T>
struct VariantCaster<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static std::shared_ptr<T> from(const Variant& v, bool& ok) {
        if (v.is_nil()) { ok = true; return nullptr; }
        auto t = std::dynamic_pointer_cast<T>(v.to_shared_object());
        ok = t != nullptr;
        return t;
    }
    static Variant to(const std::shared_ptr<T>& v) { return Variant(std::static_pointer_cast<Object>(v)); }
    static constexpr Variant::Type type = Variant::OBJECT;
};

// ---- registration ------------------------------------------------------------------------

void report_unknown_remote(const String& class_name, const String& method);

class ClassBinderBase {
public:
    explicit ClassBinderBase(ClassInfo& info) : info_(info) {}
    ClassInfo& info() { return info_; }
    void signal(const String& name, std::vector<String> args = {}) {
        info_.signals[name] = SignalInfo{name, std::move(args)};
    }

protected:
    ClassInfo& info_;
};

namespace detail {

String type_name_of(Variant::Type t);
String value_type_name(const Variant& v);  // "int", "String", the class of a live object, ...

template <class T>
struct is_shared_ptr : std::false_type {};
template <class T>
struct is_shared_ptr<std::shared_ptr<T>> { static constexpr bool value = true; using type = T; };
template <class T>
struct is_weak_ref : std::false_type {};
template <class T>
struct is_weak_ref<WeakRef<T>> { static constexpr bool value = true; using type = T; };

// Name of the type a parameter wants, for call errors: the class for object parameters.
template <class A>
String expected_type_name() {
    using T = std::remove_cvref_t<A>;
    if constexpr (std::is_pointer_v<T> && std::is_base_of_v<Object, std::remove_pointer_t<T>>)
        return std::remove_pointer_t<T>::class_name_static();
    else if constexpr (is_shared_ptr<T>::value)
        return is_shared_ptr<T>::type::class_name_static();
    else if constexpr (is_weak_ref<T>::value)
        return is_weak_ref<T>::type::class_name_static();
    else
        return type_name_of(caster_t<A>::type);
}

template <class F>
struct member_fn_traits;
template <class C, class R, class... A>
struct member_fn_traits<R (C::*)(A...)> {
    using cls = C;
    using ret = R;
    using args = std::tuple<A...>;
    static constexpr int arity = int(sizeof...(A));
};
template <class C, class R, class... A>
struct member_fn_traits<R (C::*)(A...) const> : member_fn_traits<R (C::*)(A...)> {};

template <class F, class C, class... A, size_t... I>
Variant invoke_bound(C* self, F fn, const Array& args, CallError& err, std::tuple<A...>*, std::index_sequence<I...>) {
    bool ok[sizeof...(A) + 1] = {};
    std::tuple<std::remove_cvref_t<A>...> conv{caster_t<A>::from(args[int(I)], ok[I])...};
    for (size_t i = 0; i < sizeof...(A); ++i) {
        if (!ok[i]) {
            String (*const names[sizeof...(A) + 1])() = {&expected_type_name<A>..., nullptr};
            err.kind = CallError::INVALID_ARGUMENT;
            err.argument = int(i);
            err.expected = names[i]();
            err.got = value_type_name(args[int(i)]);
            return Variant();
        }
    }
    using R = typename member_fn_traits<F>::ret;
    if constexpr (std::is_void_v<R>) {
        (self->*fn)(std::get<I>(conv)...);
        return Variant();
    } else {
        return to_variant((self->*fn)(std::get<I>(conv)...));
    }
}

template <class F>
MethodFn make_method(F fn, const std::vector<Variant>& defaults) {
    using Tr = member_fn_traits<F>;
    using C = typename Tr::cls;
    constexpr int n = Tr::arity;
    return [fn, defaults](Object* obj, const Array& in, CallError& err) -> Variant {
        C* self = dynamic_cast<C*>(obj);
        if (!self) { err.kind = CallError::INVALID_INSTANCE; return Variant(); }
        int given = in.size();
        int min_args = n - int(defaults.size());
        if (given < min_args || given > n) {
            err.kind = given < min_args ? CallError::TOO_FEW_ARGUMENTS : CallError::TOO_MANY_ARGUMENTS;
            err.min_args = min_args;
            err.max_args = n;
            err.given = given;
            return Variant();
        }
        Array args = in;
        if (given < n) {
            args = in.duplicate();
            for (int i = given; i < n; ++i) args.push_back(defaults[size_t(i - min_args)]);
        }
        return invoke_bound(self, fn, args, err, static_cast<typename Tr::args*>(nullptr),
                            std::make_index_sequence<size_t(n)>{});
    };
}

}  // namespace detail

template <class T>
class ClassBinder : public ClassBinderBase {
public:
    using ClassBinderBase::ClassBinderBase;

    // A method callable by name; `defaults` fill the trailing parameters.
    template <class F>
    ClassBinder& method(const String& name, F fn, std::vector<Variant> defaults = {}) {
        MethodInfo mi;
        mi.name = name;
        mi.arg_count = detail::member_fn_traits<F>::arity;
        mi.defaults = defaults;
        mi.fn = detail::make_method(fn, defaults);
        info_.methods[name] = std::move(mi);
        return *this;
    }
    // A method implemented by a lambda taking (T&, const Array&).
    ClassBinder& method_v(const String& name, std::function<Variant(T&, const Array&)> fn) {
        MethodInfo mi;
        mi.name = name;
        mi.arg_count = -1;  // variadic
        mi.fn = [fn](Object* obj, const Array& args, CallError& err) -> Variant {
            T* self = dynamic_cast<T*>(obj);
            if (!self) { err.kind = CallError::INVALID_INSTANCE; return Variant(); }
            return fn(*self, args);
        };
        info_.methods[name] = std::move(mi);
        return *this;
    }
    // A data member exposed by name (read and write).
    template <class M>
        requires(!std::is_function_v<M>)
    ClassBinder& property(const String& name, M T::*member) {
        PropertyInfo pi;
        pi.name = name;
        pi.type = caster_t<M>::type;
        pi.get = [member](const Object* o) { return to_variant(dynamic_cast<const T*>(o)->*member); };
        pi.set = [member, name](Object* o, const Variant& v) {
            bool ok = false;
            auto val = caster_t<M>::from(v, ok);
            if (ok) dynamic_cast<T*>(o)->*member = val;
            else property_type_error(o, name, v, detail::expected_type_name<M>());
            return ok;
        };
        add_property(std::move(pi));
        return *this;
    }
    // A property through a getter and an optional setter.
    template <class G, class S = std::nullptr_t>
        requires std::is_member_function_pointer_v<G>
    ClassBinder& property(const String& name, G getter, S setter = nullptr) {
        PropertyInfo pi;
        pi.name = name;
        using GC = typename detail::member_fn_traits<G>::cls;
        pi.get = [getter](const Object* o) {
            return to_variant((const_cast<GC*>(dynamic_cast<const GC*>(o))->*getter)());
        };
        if constexpr (!std::is_null_pointer_v<S>) {
            using Arg = typename setter_arg<S>::type;
            pi.type = caster_t<Arg>::type;
            pi.set = [setter, name](Object* o, const Variant& v) {
                bool ok = false;
                auto val = caster_t<Arg>::from(v, ok);
                using SC = typename setter_arg<S>::cls;
                if (ok) (dynamic_cast<SC*>(o)->*setter)(val);
                else property_type_error(o, name, v, detail::expected_type_name<Arg>());
                return ok;
            };
        }
        add_property(std::move(pi));
        return *this;
    }
    ClassBinder& signal(const String& name, std::vector<String> args = {}) {
        ClassBinderBase::signal(name, std::move(args));
        return *this;
    }
    // Marks a method this class registered as one that network peers may call; a peer's
    // call of any other method is dropped.
    ClassBinder& remote(const String& name) {
        auto it = info_.methods.find(name);
        if (it == info_.methods.end()) report_unknown_remote(info_.name, name);
        else it->second.remote = true;
        return *this;
    }

    // Lifecycle steps of this class level.
    ClassBinder& enter_tree(void (T::*fn)()) { info_.enter_tree = [fn](Object* o) { (static_cast<T*>(o)->*fn)(); }; return *this; }
    ClassBinder& exit_tree(void (T::*fn)()) { info_.exit_tree = [fn](Object* o) { (static_cast<T*>(o)->*fn)(); }; return *this; }
    ClassBinder& ready(void (T::*fn)()) { info_.ready = [fn](Object* o) { (static_cast<T*>(o)->*fn)(); }; return *this; }
    ClassBinder& process(void (T::*fn)(double)) { info_.process = [fn](Object* o, double d) { (static_cast<T*>(o)->*fn)(d); }; return *this; }
    ClassBinder& physics_process(void (T::*fn)(double)) { info_.physics_process = [fn](Object* o, double d) { (static_cast<T*>(o)->*fn)(d); }; return *this; }
    ClassBinder& input(void (T::*fn)(const InputEventRef&)) { info_.input = [fn](Object* o, const InputEventRef& e) { (static_cast<T*>(o)->*fn)(e); }; return *this; }
    ClassBinder& unhandled_input(void (T::*fn)(const InputEventRef&)) { info_.unhandled_input = [fn](Object* o, const InputEventRef& e) { (static_cast<T*>(o)->*fn)(e); }; return *this; }
    ClassBinder& gui_input(void (T::*fn)(const InputEventRef&)) { info_.gui_input = [fn](Object* o, const InputEventRef& e) { (static_cast<T*>(o)->*fn)(e); }; return *this; }

private:
    template <class S>
    struct setter_arg;
    template <class C, class R, class A>
    struct setter_arg<R (C::*)(A)> { using type = std::remove_cvref_t<A>; using cls = C; };

    void add_property(PropertyInfo pi) {
        info_.property_index[pi.name] = info_.properties.size();
        info_.properties.push_back(std::move(pi));
    }
    static void property_type_error(Object* o, const String& name, const Variant& v, const String& expected);
};

void report_property_type_error(Object* o, const String& name, const Variant& v, const String& expected);
template <class T>
void ClassBinder<T>::property_type_error(Object* o, const String& name, const Variant& v, const String& expected) {
    report_property_type_error(o, name, v, expected);
}

namespace detail {
template <class Self, class Base>
const ClassInfo& build_class_info() {
    static ClassInfo* info = [] {
        auto* ci = new ClassInfo();
        ci->name = Self::class_name_static();
        ci->base = &Base::static_class_info();
        if constexpr (std::is_default_constructible_v<Self> && !std::is_abstract_v<Self>) {
            ci->factory = []() -> Object* { return new Self(); };
        }
        ClassBinder<Self> binder(*ci);
        Self::_bind(binder);
        return ci;
    }();
    return *info;
}

struct ClassRegistrar {
    explicit ClassRegistrar(const ClassInfo& info) { ClassDB::add(&info); }
};
}  // namespace detail

}  // namespace mx

// In the class body (anywhere; it leaves the access at private). It declares
// `static void _bind(mx::ClassBinder<Self>&)`, which the class defines in its .cpp.
#define MX_CLASS(Self, Base) MX_CLASS_NAMED(Self, Base, #Self)

// As MX_CLASS, under another name in the registry: for a script whose name an engine class
// already holds (the UI kit's `CheckBox` beside the engine's check box); scene files name
// it `Name`.
#define MX_CLASS_NAMED(Self, Base, Name)                                                       \
public:                                                                                        \
    using self_type = Self;                                                                    \
    using base_type = Base;                                                                    \
    static void _bind(::mx::ClassBinder<Self>& b);                                             \
    static const ::mx::ClassInfo& static_class_info();                                         \
    const ::mx::ClassInfo& get_class_info() const override { return static_class_info(); }    \
    static constexpr const char* class_name_static() { return Name; }                          \
                                                                                               \
private:

// In exactly one .cpp file per class, at namespace scope matching the class.
#define MX_REGISTER_CLASS(Self)                                                                  \
    const ::mx::ClassInfo& Self::static_class_info() {                                           \
        return ::mx::detail::build_class_info<Self, Self::base_type>();                          \
    }                                                                                            \
    static ::mx::detail::ClassRegistrar mx_registrar_##Self{Self::static_class_info()};
