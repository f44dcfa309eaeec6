// Resources written inline in scene files: a shape or a navigation polygon given either as
// a resource or as a dictionary naming its class under "type" with its properties.
#pragma once

#include "engine/core/Object.h"

namespace mx {

// An object of `base_class` (or a class built on it) from v; null, with one printed line
// naming `who`, for anything else. Nil gives null silently.
std::shared_ptr<Object> resource_from_variant(const Variant& v, const String& base_class, const String& who);

template <class T>
std::shared_ptr<T> resource_from_variant_as(const Variant& v, const String& base_class, const String& who) {
    return std::dynamic_pointer_cast<T>(resource_from_variant(v, base_class, who));
}

}  // namespace mx
