// The headset interface on the OpenXR loader: it creates the OpenXR instance and finds a
// head-mounted system. Without a headset runtime (as on these machines) initialize()
// answers false with one line and VR stays off. Rendering to a headset and its tracked
// controllers need a runtime and are not done here.
#pragma once

#include <cstdint>

#include "engine/vr/VRServer.h"

namespace mx {

class OpenXRInterface : public VRInterface {
    MX_CLASS(OpenXRInterface, VRInterface)
public:
    explicit OpenXRInterface(String name = "OpenVR") : VRInterface(std::move(name)) {}
    ~OpenXRInterface() override;
    bool initialize() override;
    void uninitialize() override;
    // The loader's answer to the last start ("" after a start that worked).
    const String& get_last_error() const { return last_error_; }

private:
    uint64_t instance_ = 0;  // XrInstance
    uint64_t system_ = 0;    // XrSystemId
    String last_error_;
};

}  // namespace mx
