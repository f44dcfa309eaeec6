// A named store of loaded resources (sounds above all) that a scene carries: a name maps
// to a resource, loaded by path through the resource loader (so every store and every
// scene share one cached copy per file).
//
// In a scene file: resources = { "click": Res( "assets/sounds/click.wav" ), ... }
#pragma once

#include <map>

#include "engine/io/Resource.h"
#include "engine/scene/Node.h"

namespace mx {

class ResourcePreloader : public Node {
    MX_CLASS(ResourcePreloader, Node)
public:
    // Replaces a resource already stored under the name.
    void add_resource(const String& name, const Ref<Resource>& resource);
    // Loads `path` (cached) and stores it; false (and one line) when it does not load.
    bool load_resource(const String& name, const String& path);
    void remove_resource(const String& name);
    void rename_resource(const String& name, const String& new_name);
    bool has_resource(const String& name) const;
    // nullptr (and nothing printed) when the name is unknown.
    Ref<Resource> get_resource(const String& name) const;
    Array get_resource_list() const;  // sorted names

    // Scene-file form: name to resource (a text value is taken as a path and loaded).
    Dictionary get_resources() const;
    void set_resources(const Dictionary& resources);

private:
    std::map<String, Ref<Resource>> resources_;
};

}  // namespace mx
