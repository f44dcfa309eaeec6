// The local web server of the network tests, run as a child process.
#include "tests/support/TestWebServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/Json.h"
#include "engine/scene/SceneTree.h"
#include "tests/support/TestEnv.h"

extern char** environ;

namespace mx::test {

bool TestWebServer::start() {
    if (pid_ > 0) return true;
    dir = make_temp_dir("web");
    files_dir = dir + "/files";
    ca_file = dir + "/ca.pem";
    std::string script = std::string(MOTORIX_SOURCE_DIR) + "/tests/support/net/web_server.py";
    int in_pipe[2], out_pipe[2];
    if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0) return false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in_pipe[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out_pipe[1], 1);
    posix_spawn_file_actions_addclose(&fa, in_pipe[1]);
    posix_spawn_file_actions_addclose(&fa, out_pipe[0]);
    const char* argv[] = {"python3", script.c_str(), dir.c_str(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "python3", &fa, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(in_pipe[0]);
    ::close(out_pipe[1]);
    if (rc != 0) {
        std::fprintf(stderr, "TestWebServer: cannot start python3\n");
        ::close(in_pipe[1]);
        ::close(out_pipe[0]);
        return false;
    }
    pid_ = pid;
    to_child_ = in_pipe[1];
    // Wait for "READY http https wronghost untrusted".
    std::string line;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
        pollfd p{out_pipe[0], POLLIN, 0};
        if (::poll(&p, 1, 200) <= 0) continue;
        char buf[256];
        ssize_t n = ::read(out_pipe[0], buf, sizeof buf);
        if (n <= 0) break;
        line.append(buf, size_t(n));
    }
    ::close(out_pipe[0]);
    if (std::sscanf(line.c_str(), "READY %d %d %d %d", &http_port, &https_port, &wronghost_port, &untrusted_port) != 4) {
        std::fprintf(stderr, "TestWebServer: no READY line (got '%s')\n", line.c_str());
        stop();
        return false;
    }
    return true;
}

void TestWebServer::stop() {
    if (pid_ <= 0) return;
    // Waits on a process descriptor for the server's end, at most two seconds.
    int pidfd = int(::syscall(SYS_pidfd_open, pid_, 0));
    ::close(to_child_);  // the server ends when its input closes
    to_child_ = -1;
    bool ended = false;
    if (pidfd >= 0) {
        pollfd p{pidfd, POLLIN, 0};
        ended = ::poll(&p, 1, 2000) > 0;
        ::close(pidfd);
    }
    if (!ended) kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
}

void TestWebServer::release() const {
    if (to_child_ >= 0) {
        const char line[] = "release\n";
        if (::write(to_child_, line, sizeof line - 1) != ssize_t(sizeof line - 1))
            std::fprintf(stderr, "TestWebServer: cannot send release\n");
    }
}

std::string TestWebServer::http(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(http_port) + path;
}
std::string TestWebServer::https(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(https_port) + path;
}
std::string TestWebServer::https_wronghost(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(wronghost_port) + path;
}
std::string TestWebServer::https_untrusted(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(untrusted_port) + path;
}

std::vector<Dictionary> TestWebServer::requests() const {
    std::vector<Dictionary> out;
    std::ifstream f(dir + "/requests.log");
    std::string line;
    while (std::getline(f, line)) {
        auto r = JSON::parse(line);
        if (r.error == OK) out.push_back(r.result.to_dictionary());
    }
    return out;
}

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
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        tree.step_frames(1);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
}

}  // namespace mx::test
