// The VR interface registry.
#include "engine/vr/VRServer.h"

#include <algorithm>

namespace mx {

namespace {
// Holds the installed interfaces and a weak reference to the one that started last. The base
// initialize() overwrites that reference, so the latest start wins. Function-local statics build
// both on first use, so static initialisers elsewhere can call in.
std::vector<Ref<VRInterface>>& interfaces() {
    static std::vector<Ref<VRInterface>> list;
    return list;
}
WeakRef<VRInterface>& primary() {
    static WeakRef<VRInterface> p;
    return p;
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
    VRServer::_set_primary(this);
    return true;
}

bool VRInterface::get_tracker(int, Tracker&) const { return false; }

Ref<VRInterface> VRServer::get_primary_interface() {
    VRInterface* p = primary().get();
    // A stopped primary yields nullptr; no other running interface takes its place.
    if (!p || !p->is_initialized()) return nullptr;
    // The search returns the list's own Ref, so an interface that started without being added is
    // not handed out.
    for (const auto& i : interfaces())
        if (i.get() == p) return i;
    return nullptr;
}

void VRServer::_set_primary(VRInterface* iface) { primary() = iface; }

void VRServer::add_interface(const Ref<VRInterface>& iface) {
    // Null is ignored, and so is an interface that the look-up by name already finds.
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
