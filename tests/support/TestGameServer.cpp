// Starts the stand-in game server and reads its port.
#include "tests/support/TestGameServer.h"

#include <cstdio>

#include "tests/support/TestEnv.h"

namespace mx::test {

// Launches the server script with a fresh data folder and the key, then waits up to thirty seconds
// for the line that tells its port. A call while the child is running returns true at once and
// keeps the earlier key and port.
bool TestGameServer::start(const std::string& key) {
    if (child_.running()) return true;
    const std::string dir = make_temp_dir("gameserver");
    if (!child_.start_python(std::string(MOTORIX_SOURCE_DIR) + "/tests/support/net/game_server.py", {dir, key}))
        return false;
    const std::string line = child_.read_line(30);
    // "READY 40123" sets port to 40123; a timeout gives an empty line, which fails the match, and
    // stopping the child lets start be called again.
    if (std::sscanf(line.c_str(), "READY %d", &port) != 1) {
        std::fprintf(stderr, "TestGameServer: no READY line (got '%s')\n", line.c_str());
        stop();
        return false;
    }
    return true;
}

}  // namespace mx::test
