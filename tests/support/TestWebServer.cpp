// The local web server of the network tests, run as a child process.
#include "tests/support/TestWebServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "engine/core/Json.h"
#include "engine/scene/SceneTree.h"
#include "tests/support/TestEnv.h"

namespace mx::test {

// Starts a Python web server as a child process and gives tests its URLs, its request log and
// control over held replies. start() blocks until the child prints its ports, and the URL builders
// use those numbers, so they are meaningful only after it succeeds. Commands travel over the
// child's input, whereas received requests come back through a log file in dir. The free functions
// below serve network tests in general: a refusing port and a frame loop with a time limit.
bool TestWebServer::start() {
    if (child_.running()) return true;
    dir = make_temp_dir("web");
    files_dir = dir + "/files";
    ca_file = dir + "/ca.pem";
    if (!child_.start_python(std::string(MOTORIX_SOURCE_DIR) + "/tests/support/net/web_server.py", {dir}))
        return false;
    // Wait for "READY http https wronghost untrusted".
    std::string line = child_.read_line(30);
    // All four numbers must be read: "READY 8001 8002 8003 8004" gives 4 and passes, while an
    // empty line or a Python error message fails and stops the child.
    if (std::sscanf(line.c_str(), "READY %d %d %d %d", &http_port, &https_port, &wronghost_port, &untrusted_port) != 4) {
        std::fprintf(stderr, "TestWebServer: no READY line (got '%s')\n", line.c_str());
        stop();
        return false;
    }
    return true;
}

void TestWebServer::stop() { child_.stop(); }

void TestWebServer::release() const {
    if (child_.running() && !child_.write_line("release")) std::fprintf(stderr, "TestWebServer: cannot send release\n");
}

std::string TestWebServer::http(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(http_port) + path;
}
std::string TestWebServer::https(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(https_port) + path;
}
// The address is the same as for https(); only the port differs, and with it the certificate the
// client is shown.
std::string TestWebServer::https_wronghost(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(wronghost_port) + path;
}
std::string TestWebServer::https_untrusted(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(untrusted_port) + path;
}

std::vector<Dictionary> read_json_lines(const std::string& path) {
    std::vector<Dictionary> out;
    std::ifstream f(path);
    std::string line;
    // A missing file gives an empty list, since the stream fails on the first read. TestWebService
    // reads its request log through this function too.
    while (std::getline(f, line)) {
        auto r = JSON::parse(line);
        if (r.error == OK) out.push_back(r.result.to_dictionary());
    }
    return out;
}

std::vector<Dictionary> TestWebServer::requests() const { return read_json_lines(dir + "/requests.log"); }

// Opening with trunc empties the file, and the temporary stream closes it again at the end of the
// statement.
void TestWebServer::clear_requests() const { std::ofstream(dir + "/requests.log", std::ios::trunc); }

int closed_port() {
    // One socket bound to a loopback port and never listening, kept for the whole test
    // program: no one else can take the port, and connections to it are refused.
    static int port = [] {
        int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        socklen_t len = sizeof a;
        if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
            std::fprintf(stderr, "closed_port: cannot bind a loopback socket\n");
            std::abort();
        }
        return int(ntohs(a.sin_port));
    }();
    return port;
}

bool run_until(SceneTree& tree, const std::function<bool()>& done, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // A condition that already holds returns true without running a frame. Since the deadline is
    // checked only between frames, a slow frame can overrun it.
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        tree.step_frames(1);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
}

}  // namespace mx::test
