// The device's network interfaces: each with its name, friendly name and IPv4 addresses, in
// the order the system lists them. Tests give their own list.
#pragma once

#include "engine/core/Variant.h"

namespace mx {

class IP {
public:
    // Dictionaries {"name", "friendly", "addresses": [texts]}, one per interface that has an
    // IPv4 address, in the system's order (the loopback included).
    static Array get_local_interfaces();
    // Replaces the system's list (a test's interfaces); nil puts the system's back.
    static void set_interfaces_override(const Variant& interfaces);
    // An IPv4 address in dotted form ("192.168.1.20"), nothing else.
    static bool is_ipv4_address(const String& text);
};

}  // namespace mx
