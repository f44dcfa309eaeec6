// OpenXR instance and system look-up.
#include "engine/vr/OpenXRInterface.h"

#include <openxr/openxr.h>

#include <cstdlib>
#include <cstring>

#include "engine/core/Print.h"

namespace mx {

// Creates an OpenXR instance, asks it for a head-mounted system and keeps both handles as 64-bit
// integers until uninitialize(). A failure at either step stores its text in last_error_, prints
// one line and leaves the interface not started. Only a full success reaches the base
// initialize(), which makes this the interface the VR nodes read.
MX_REGISTER_CLASS(OpenXRInterface)
void OpenXRInterface::_bind(ClassBinder<OpenXRInterface>& b) {
    b.method("get_last_error", &OpenXRInterface::get_last_error);
}

namespace {
// xrResultToString needs a live instance, so a failed xrCreateInstance is named by the fixed cases
// below; another code, say -9, becomes "XrResult -9".
String result_text(XrInstance instance, XrResult r) {
    char buf[XR_MAX_RESULT_STRING_SIZE] = {};
    if (instance != XR_NULL_HANDLE && xrResultToString(instance, r, buf) == XR_SUCCESS) return buf;
    if (r == XR_ERROR_RUNTIME_UNAVAILABLE) return "XR_ERROR_RUNTIME_UNAVAILABLE";
    if (r == XR_ERROR_RUNTIME_FAILURE) return "XR_ERROR_RUNTIME_FAILURE";
    if (r == XR_ERROR_FORM_FACTOR_UNAVAILABLE) return "XR_ERROR_FORM_FACTOR_UNAVAILABLE";
    return "XrResult " + std::to_string(int(r));
}
}  // namespace

OpenXRInterface::~OpenXRInterface() { uninitialize(); }

bool OpenXRInterface::initialize() {
    if (initialized_) return true;
    // The loader's own error lines stay off unless the user asks for them.
    setenv("XR_LOADER_DEBUG", "none", 0);
    XrInstanceCreateInfo info{};
    info.type = XR_TYPE_INSTANCE_CREATE_INFO;
    // info is zeroed, so copying at most size - 1 bytes keeps the terminating null.
    std::strncpy(info.applicationInfo.applicationName, "Motorix", XR_MAX_APPLICATION_NAME_SIZE - 1);
    std::strncpy(info.applicationInfo.engineName, "Motorix", XR_MAX_ENGINE_NAME_SIZE - 1);
    info.applicationInfo.applicationVersion = 1;
    info.applicationInfo.engineVersion = 1;
    info.applicationInfo.apiVersion = XR_CURRENT_API_VERSION;
    XrInstance instance = XR_NULL_HANDLE;
    XrResult r = xrCreateInstance(&info, &instance);
    if (XR_FAILED(r)) {
        last_error_ = result_text(XR_NULL_HANDLE, r);
        print_line("OpenXR: no headset runtime answered (" + last_error_ + "); VR stays off.");
        return false;
    }
    XrSystemGetInfo sys{};
    sys.type = XR_TYPE_SYSTEM_GET_INFO;
    sys.formFactor = XR_FORM_FACTOR_HEAD_MOUNTED_DISPLAY;
    XrSystemId system = XR_NULL_SYSTEM_ID;
    r = xrGetSystem(instance, &sys, &system);
    if (XR_FAILED(r)) {
        // The text is fetched first because the look-up needs the instance that the next line
        // destroys.
        last_error_ = result_text(instance, r);
        xrDestroyInstance(instance);
        print_line("OpenXR: no headset found (" + last_error_ + "); VR stays off.");
        return false;
    }
    instance_ = reinterpret_cast<uint64_t>(instance);
    system_ = uint64_t(system);
    last_error_.clear();
    return VRInterface::initialize();
}

void OpenXRInterface::uninitialize() {
    if (instance_) xrDestroyInstance(reinterpret_cast<XrInstance>(instance_));
    // Zeroed handles let the destructor run this again after an explicit call without destroying
    // the instance twice.
    instance_ = system_ = 0;
    VRInterface::uninitialize();
}

}  // namespace mx
