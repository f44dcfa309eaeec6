// The named resource store.
#include "engine/audio/ResourcePreloader.h"

#include "engine/io/ResourceLoader.h"

namespace mx {

// Keeps a sorted map from names to shared resources that scripts and scene files can fill and
// query. New entries go in through add_resource(), which refuses an empty name or a null resource;
// load_resource() and set_resources() both end there, and a rename only moves an entry that has
// already passed. So a stored name has a real resource behind it, and a null from get_resource()
// means the name is unknown.
MX_REGISTER_CLASS(ResourcePreloader)

void ResourcePreloader::_bind(ClassBinder<ResourcePreloader>& b) {
    b.property("resources", &ResourcePreloader::get_resources, &ResourcePreloader::set_resources);
    b.method("add_resource", &ResourcePreloader::add_resource);
    b.method("load_resource", &ResourcePreloader::load_resource);
    b.method("remove_resource", &ResourcePreloader::remove_resource);
    b.method("rename_resource", &ResourcePreloader::rename_resource);
    b.method("has_resource", &ResourcePreloader::has_resource);
    b.method("get_resource", &ResourcePreloader::get_resource);
    b.method("get_resource_list", &ResourcePreloader::get_resource_list);
}

void ResourcePreloader::add_resource(const String& name, const Ref<Resource>& resource) {
    if (name.empty() || !resource) {
        print_error("ResourcePreloader.add_resource(): needs a name and a resource");
        return;
    }
    resources_[name] = resource;
}

bool ResourcePreloader::load_resource(const String& name, const String& path) {
    Ref<Resource> r = ResourceLoader::load(path);
    // A failed load leaves whatever is already stored under the name untouched.
    if (!r) {
        print_error("ResourcePreloader: \"" + name + "\": " + path + " does not load");
        return false;
    }
    add_resource(name, r);
    return true;
}

void ResourcePreloader::remove_resource(const String& name) { resources_.erase(name); }

void ResourcePreloader::rename_resource(const String& name, const String& new_name) {
    auto it = resources_.find(name);
    // Renaming does not overwrite: a new name that is taken is refused, and so is an entry's own
    // name, since count() finds that entry.
    if (it == resources_.end() || new_name.empty() || resources_.count(new_name)) {
        print_error("ResourcePreloader.rename_resource(): cannot rename \"" + name + "\" to \"" + new_name + "\"");
        return;
    }
    // Take a reference first: erase() destroys the map entry, and `it` must not be read after it.
    Ref<Resource> r = it->second;
    resources_.erase(it);
    resources_[new_name] = r;
}

bool ResourcePreloader::has_resource(const String& name) const { return resources_.count(name) != 0; }

Ref<Resource> ResourcePreloader::get_resource(const String& name) const {
    auto it = resources_.find(name);
    return it == resources_.end() ? nullptr : it->second;
}

Array ResourcePreloader::get_resource_list() const {
    Array out;
    for (const auto& [name, r] : resources_) out.push_back(name);
    return out;
}

Dictionary ResourcePreloader::get_resources() const {
    Dictionary out;
    for (const auto& [name, r] : resources_) out[name] = Variant(std::static_pointer_cast<Object>(r));
    return out;
}

void ResourcePreloader::set_resources(const Dictionary& resources) {
    // The dictionary replaces the whole store. An entry that fails prints a line and is left out,
    // while the others still go in.
    resources_.clear();
    for (int i = 0; i < resources.size(); ++i) {
        const auto& [key, value] = resources.entry_at(i);
        String name = key.to_string();
        if (value.is_string()) {
            load_resource(name, value.to_string());
        } else if (auto r = std::dynamic_pointer_cast<Resource>(value.to_shared_object())) {
            add_resource(name, r);
        } else {
            print_error("ResourcePreloader.resources: \"" + name + "\" is neither a path nor a resource");
        }
    }
}

}  // namespace mx
