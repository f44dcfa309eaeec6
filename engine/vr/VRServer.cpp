// The VR interface registry.
#include "engine/vr/VRServer.h"

#include <algorithm>

namespace mx {

namespace {
std::vector<Ref<VRInterface>>& interfaces() {
    static std::vector<Ref<VRInterface>> list;
    return list;
}
}  // namespace

MX_REGISTER_CLASS(VRInterface)
void VRInterface::_bind(ClassBinder<VRInterface>& b) {
    b.method("get_name", &VRInterface::get_name);
    b.method("initialize", &VRInterface::initialize);
    b.method("uninitialize", &VRInterface::uninitialize);
    b.method("is_initialized", &VRInterface::is_initialized);
}

bool VRInterface::initialize() {
    initialized_ = true;
    return true;
}

void VRServer::add_interface(const Ref<VRInterface>& iface) {
    if (iface && find_interface(iface->get_name()) != iface) interfaces().push_back(iface);
}

void VRServer::remove_interface(const Ref<VRInterface>& iface) {
    auto& l = interfaces();
    l.erase(std::remove(l.begin(), l.end(), iface), l.end());
}

Ref<VRInterface> VRServer::find_interface(const String& name) {
    for (const auto& i : interfaces())
        if (i->get_name() == name) return i;
    return nullptr;
}

int VRServer::get_interface_count() { return int(interfaces().size()); }

}  // namespace mx
