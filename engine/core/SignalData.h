// Internals of Object's signal table, shared by Object.cpp and Signals.cpp.
#pragma once

#include "engine/core/Object.h"

namespace mx {

struct Object::Connection {
    ObjectID target = 0;  // method connections
    String method;
    Array binds;
    uint32_t flags = 0;
    std::function<void(const Array&)> fn;  // C++ handlers
    ObjectID fn_owner = 0;                 // 0: owned by no object
    uint64_t handle = 0;
    bool removed = false;
};

struct Object::SignalData {
    bool user = false;  // declared at run time by add_user_signal
    std::vector<String> user_args;
    std::vector<std::shared_ptr<Connection>> conns;
};

}  // namespace mx
