// The stand-in game server (tests/support/net/game_server.py) as a child process on
// 127.0.0.1: accounts in SQLite, one main match, presences and match data stamped with the
// sender. Tests switch it to not answering, answering garbage or dropping connections.
#pragma once

#include <string>

#include "tests/support/ChildProcess.h"

namespace mx::test {

class TestGameServer {
public:
    ~TestGameServer() { stop(); }
    bool start(const std::string& key);
    void stop() { child_.stop(); }
    bool running() const { return child_.running(); }
    // "mute", "garbage", "close", "nomatch" or "reset"; true when the server took it.
    bool command(const std::string& what) { return child_.write_line(what) && child_.read_line(10) == "OK"; }
    int port = 0;

private:
    ChildProcess child_;
};

}  // namespace mx::test
