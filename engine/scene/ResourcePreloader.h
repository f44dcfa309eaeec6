// A node that holds loaded resources by name (the sounds and pictures a scene names),
// filled from its scene file's `resources` dictionary or by code.
#pragma once

#include "engine/io/Resource.h"
#include "engine/scene/Node.h"

namespace mx {

class ResourcePreloader : public Node {
    MX_CLASS(ResourcePreloader, Node)
public:
    void add_resource(const String& name, const Ref<Resource>& resource);
    void remove_resource(const String& name);
    bool has_resource(const String& name) const;
    // nullptr when the name is unknown.
    Ref<Resource> get_resource(const String& name) const;
    Array get_resource_list() const;  // names in the order they were added

    // name -> resource; entries that are not resources are refused with a line.
    Dictionary get_resources() const { return resources_.duplicate(false); }
    void set_resources(const Dictionary& resources);

private:
    Dictionary resources_;
};

}  // namespace mx
