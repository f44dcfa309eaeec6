// The VR interface registry. These machines have no VR runtime, so the registry starts
// empty and finds nothing; tests install a fake interface to run the VR path.
#pragma once

#include <vector>

#include "engine/core/Object.h"

namespace mx {

class VRInterface : public Object {
    MX_CLASS(VRInterface, Object)
public:
    explicit VRInterface(String name = "") : name_(std::move(name)) {}
    const String& get_name() const { return name_; }
    // False when the device cannot be started.
    virtual bool initialize();
    virtual void uninitialize() { initialized_ = false; }
    bool is_initialized() const { return initialized_; }

protected:
    bool initialized_ = false;

private:
    String name_;
};

class VRServer {
public:
    static void add_interface(const Ref<VRInterface>& iface);
    static void remove_interface(const Ref<VRInterface>& iface);
    // nullptr when no interface of that name is installed.
    static Ref<VRInterface> find_interface(const String& name);
    static int get_interface_count();
};

}  // namespace mx
