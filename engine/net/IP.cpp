// The interface list from getifaddrs, or the list a test set.
#include "engine/net/IP.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

namespace mx {

namespace {
// Groups the entries of getifaddrs by interface name, keeping the IPv4 ones; when an array has
// been stored as override, a copy of it is returned instead. The stored value is a function-local
// static, made on first use.
Variant& override_list() {
    static Variant list;
    return list;
}
}  // namespace

bool IP::is_ipv4_address(const String& text) {
    in_addr a{};
    return !text.empty() && text.size() <= 15 && inet_pton(AF_INET, text.c_str(), &a) == 1;
}

void IP::set_interfaces_override(const Variant& interfaces) { override_list() = interfaces; }

Array IP::get_local_interfaces() {
    // A deep copy, so that a caller's edits do not reach the stored list.
    if (override_list().is_array()) return override_list().to_array().duplicate(true);
    Array out;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return out;
    Dictionary by_name;  // name -> the interface's dictionary, in first-seen order
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || !a->ifa_name) continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
        if (!inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) continue;
        const String name = a->ifa_name;
        if (!by_name.has(name)) {
            Dictionary d;
            d["name"] = name;
            d["friendly"] = name;
            d["addresses"] = Array();
            by_name[name] = d;
            out.push_back(d);
        }
        // An interface with two IPv4 addresses comes twice in the list and fills one dictionary.
        // That dictionary is already in `out`, so the append shows there only because copies share
        // their contents.
        by_name[name].to_dictionary()["addresses"].to_array().push_back(String(text));
    }
    freeifaddrs(list);
    return out;
}

}  // namespace mx
