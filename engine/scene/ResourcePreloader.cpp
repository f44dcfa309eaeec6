// Resources by name for a scene.
#include "engine/scene/ResourcePreloader.h"

namespace mx {

// Keeps a name-to-resource dictionary on a node, which scene files fill through the bound
// `resources` property and code fills through the methods. Both ways in refuse a value that is no
// Resource with a printed line, so a lookup finds either a resource or nothing. Whole-dictionary
// reads hand out a shallow copy, so adding or removing names there leaves the node's own set
// alone.
MX_REGISTER_CLASS(ResourcePreloader)
void ResourcePreloader::_bind(ClassBinder<ResourcePreloader>& b) {
    b.property("resources", &ResourcePreloader::get_resources, &ResourcePreloader::set_resources);
    b.method("add_resource", &ResourcePreloader::add_resource);
    b.method("remove_resource", &ResourcePreloader::remove_resource);
    b.method("has_resource", &ResourcePreloader::has_resource);
    b.method("get_resource", &ResourcePreloader::get_resource);
    b.method("get_resource_list", &ResourcePreloader::get_resource_list);
}

void ResourcePreloader::add_resource(const String& name, const Ref<Resource>& resource) {
    // A null resource is refused before the map is touched, so an entry already held under that
    // name stays.
    if (!resource) {
        print_error("ResourcePreloader.add_resource(): no resource given for '" + name + "'");
        return;
    }
    resources_[name] = Variant(std::static_pointer_cast<Object>(resource));
}

void ResourcePreloader::remove_resource(const String& name) { resources_.erase(name); }

bool ResourcePreloader::has_resource(const String& name) const { return resources_.has(name); }

Ref<Resource> ResourcePreloader::get_resource(const String& name) const {
    Variant v = resources_.get(name);
    return std::dynamic_pointer_cast<Resource>(v.to_shared_object());
}

Array ResourcePreloader::get_resource_list() const { return resources_.keys(); }

void ResourcePreloader::set_resources(const Dictionary& resources) {
    // The old set goes first: this replaces and does not merge, and an empty dictionary leaves the
    // node with no resources.
    resources_ = Dictionary();
    Array keys = resources.keys();
    for (int i = 0; i < keys.size(); ++i) {
        auto res = std::dynamic_pointer_cast<Resource>(resources[keys[i]].to_shared_object());
        if (!res) {
            print_error("ResourcePreloader: '" + String(keys[i]) + "' is not a resource, skipped");
            continue;
        }
        resources_[String(keys[i])] = Variant(std::static_pointer_cast<Object>(res));
    }
}

}  // namespace mx
