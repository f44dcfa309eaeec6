// Looks the singletons up under the tree's root, with a detached stand-in for the services.
#include "src/Singletons.h"

#include "engine/scene/SceneTree.h"
#include "src/lib/Lib_AutomaticTextParser.h"
#include "src/lib/Lib_io_jsonParser.h"
#include "src/lib/Lib_io_xmlParser.h"
#include "src/lib/Lib_java.h"
#include "src/lib/Lib_math.h"

mx::Node* get_singleton(const mx::String& name) {
    mx::SceneTree* tree = mx::SceneTree::get_singleton();
    if (!tree || !tree->get_root()) return nullptr;
    return tree->get_root()->get_node(name);
}

namespace {

template <class T>
T* service(const char* name) {
    static mx::WeakRef<T> cached;
    if (T* t = cached.get(); t && t->is_inside_tree()) return t;
    if (T* t = dynamic_cast<T*>(get_singleton(name))) {
        cached = t;
        return t;
    }
    // Never freed: it outlives every caller, static destructors included.
    static T* standin = [name] {
        T* t = new T();
        t->set_name(name);
        return t;
    }();
    return standin;
}

}  // namespace

Lib_java* java() { return service<Lib_java>("java"); }
Lib_AutomaticTextParser* textParser() { return service<Lib_AutomaticTextParser>("textParser"); }
Lib_io_jsonParser* jsonParser() { return service<Lib_io_jsonParser>("jsonParser"); }
Lib_io_xmlParser* xmlParser() { return service<Lib_io_xmlParser>("xmlParser"); }
Lib_math* math() { return service<Lib_math>("math"); }
