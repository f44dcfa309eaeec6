// The program's VR device, under the name the VR switch looks for: the OpenXR loader (no
// headset runtime here, so VR stays off), or with MOTORIX_VR=scripted a scripted device
// holding both hands still in front of a standing viewer, to see the VR rig on a desktop.
#include <cstdlib>
#include <cstring>

#include "engine/vr/OpenXRInterface.h"
#include "engine/vr/VRScriptedInterface.h"

namespace {

struct VRPlatform {
    VRPlatform() {
        const char* kind = std::getenv("MOTORIX_VR");
        if (kind && std::strcmp(kind, "scripted") == 0) {
            auto vr = std::make_shared<mx::VRScriptedInterface>("OpenVR");
            vr->set_head_pose(mx::Transform3D(mx::Basis(), mx::Vector3(0, 1.6, 0)));
            vr->set_pose(1, mx::Transform3D(mx::Basis(), mx::Vector3(-0.25, 1.35, -0.45)));
            vr->set_pose(2, mx::Transform3D(mx::Basis(), mx::Vector3(0.25, 1.35, -0.45)));
            vr->set_active(1, true);
            vr->set_active(2, true);
            mx::VRServer::add_interface(vr);
        } else {
            mx::VRServer::add_interface(std::make_shared<mx::OpenXRInterface>("OpenVR"));
        }
    }
} platform;

}  // namespace
