// Network peers in one test process: a free UDP port on 127.0.0.1, and frames of several
// trees stepped in turn until a condition holds. Header-only.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <thread>

#include "engine/scene/SceneTree.h"

namespace mx::test {

// A UDP port on 127.0.0.1 that nothing holds at the moment of asking.
inline int free_udp_port() {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

// One frame of each tree in turn, until `done` or `max_rounds` rounds (a pause of a
// millisecond between rounds lets the loopback carry the datagrams); false on the bound.
inline bool step_until(std::initializer_list<SceneTree*> trees, const std::function<bool()>& done,
                       int max_rounds = 10000) {
    for (int i = 0; i < max_rounds; ++i) {
        if (done()) return true;
        for (SceneTree* t : trees) t->step_frames(1);
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return done();
}

// A number of rounds whatever happens: for checking that something does not arrive.
inline void step_rounds(std::initializer_list<SceneTree*> trees, int rounds) {
    step_until(trees, [] { return false; }, rounds);
}

}  // namespace mx::test
