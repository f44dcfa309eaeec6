// The VR interface registry. These machines have no VR runtime, so the registry starts
// empty and finds nothing; tests install a fake interface to run the VR path.
#pragma once

#include <array>
#include <vector>

#include "engine/core/Object.h"
#include "engine/spatial/Transform3D.h"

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

    // What the device reports of one tracked controller (1 left, 2 right) and of the head.
    struct Tracker {
        bool active = false;
        Transform3D pose;  // relative to the VR origin
        std::array<bool, 16> buttons{};
        std::array<real_t, 8> axes{};
    };
    // False when the device knows no such controller.
    virtual bool get_tracker(int controller_id, Tracker& out) const;
    virtual Transform3D get_head_pose() const { return Transform3D(); }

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
    // The interface that last started (nullptr when none is running): the one the VR
    // nodes read.
    static Ref<VRInterface> get_primary_interface();
    static void _set_primary(VRInterface* iface);
};

}  // namespace mx
