// Inline resources of scene files.
#include "engine/physics2d/ResourceFromVariant.h"

namespace mx {

// Turns a variant into an object of the wanted class, either the one it already holds or a new one
// built from a dictionary.
std::shared_ptr<Object> resource_from_variant(const Variant& v, const String& base_class, const String& who) {
    if (v.is_nil()) return nullptr;
    if (auto o = v.to_shared_object(); o && o->is_class(base_class)) return o;
    if (v.is_dictionary()) {
        Dictionary d = v.to_dictionary();
        String type = d.get("type", "").to_string();
        if (ClassDB::is_parent_class(type, base_class)) {
            if (Object* raw = ClassDB::instantiate(type)) {
                // Owned before the properties are set, so every path out releases or returns it.
                std::shared_ptr<Object> o(raw);
                for (const auto& [key, value] : d) {
                    // "type" chose the class and is not a property to set.
                    if (key.to_string() == "type") continue;
                    o->set(key.to_string(), value);
                }
                return o;
            }
        }
        print_error(who + ": unknown " + base_class + " type \"" + type + "\"");
        return nullptr;
    }
    // An object of another class ends up here too.
    print_error(who + ": expected a " + base_class + " or a dictionary with \"type\"");
    return nullptr;
}

}  // namespace mx
