// mosquitto as the tests' broker.
#include "tests/support/TestMosquitto.h"

#include <arpa/inet.h>
#include <fcntl.h>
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
#include <thread>

#include "tests/support/TestEnv.h"

// Runs a mosquitto broker and its command-line clients as child processes for tests. The first
// start() picks four free ports and has a script write the configuration; each start then launches
// the broker and polls its log until it reports running. start_sub() and pub() drive the clients
// against plain_port, so they need a started broker. Output goes to files in dir, which the code
// reads back to learn what a child has done. Every child is held by its pid, and a field set to 0
// means there is nothing left to signal or reap.
extern char** environ;

namespace mx::test {

namespace {
// Free loopback ports, all held at once so that they differ.
bool free_ports(int* out, int n) {
    int fds[8];
    bool ok = true;
    for (int i = 0; i < n; ++i) {
        fds[i] = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The zeroed address leaves sin_port at 0, which asks the kernel to choose a free port;
        // getsockname() then tells which one it chose.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        // After one failure the && chain skips the remaining binds, but every fds entry is still
        // filled in, so the closing loop below reads no unset descriptor.
        ok = ok && fds[i] >= 0 && ::bind(fds[i], reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
             ::getsockname(fds[i], reinterpret_cast<sockaddr*>(&a), &len) == 0;
        out[i] = ntohs(a.sin_port);
    }
    for (int i = 0; i < n; ++i)
        if (fds[i] >= 0) ::close(fds[i]);
    return ok;
}

std::string trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

template <class F>
bool wait_for(F done, double seconds) {
    // The steady clock keeps the deadline unaffected by changes to the system time. The condition
    // is tested before the deadline, so it is tried at least once even with zero seconds.
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
}  // namespace

int spawn_shell(const std::string& cmd, const std::string& out_file) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // File actions run in the order they were added, so stderr joins the output file only after
    // descriptor 1 has been opened on it.
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    // With exec the shell is replaced by the command, so the returned pid is the command's own and
    // signals reach it directly.
    std::string sh = "/bin/sh", c = "-c", line = "exec " + cmd;
    char* argv[] = {sh.data(), c.data(), line.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawn(&pid, "/bin/sh", &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0 ? int(pid) : 0;
}

// A child that exits with 3 gives 3; one that a signal ended, that ran out of time or that has no
// valid pid gives -1. The child is reaped on the timeout path too, leaving no zombie.
int wait_process(int pid, double seconds) {
    if (pid <= 0) return -1;
    int status = 0;
    bool ended = wait_for([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, seconds);
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool TestMosquitto::start() {
    if (pid_ > 0) return true;
    // Later starts reuse the directory, ports and password, so clients can reconnect to the same
    // address after restart().
    if (dir.empty()) {
        dir = make_temp_dir("mosquitto");
        int ports[4];
        if (!free_ports(ports, 4)) {
            std::fprintf(stderr, "TestMosquitto: no free ports\n");
            return false;
        }
        plain_port = ports[0], tls_port = ports[1], wronghost_port = ports[2], untrusted_port = ports[3];
        int code = 0;
        std::string out = run_command(std::string(MOTORIX_SOURCE_DIR) + "/tests/support/net/mosquitto_setup.sh " + dir +
                                          " " + std::to_string(plain_port) + " " + std::to_string(tls_port) + " " +
                                          std::to_string(wronghost_port) + " " + std::to_string(untrusted_port),
                                      &code);
        if (code != 0) {
            std::fprintf(stderr, "TestMosquitto: set-up failed: %s\n", out.c_str());
            return false;
        }
        ca_file = dir + "/ca.pem";
        user = trim(read_file(dir + "/user.txt"));
        password = trim(read_file(dir + "/password.txt"));
    }
    const std::string log_file = dir + "/mosquitto.log";
    // The log is emptied first because spawn_shell() appends: a " running" line from the previous
    // run would otherwise end the wait below at once.
    write_file(log_file, "");
    pid_ = spawn_shell("mosquitto -c " + dir + "/mosquitto.conf", log_file);
    if (pid_ <= 0) {
        std::fprintf(stderr, "TestMosquitto: cannot start mosquitto\n");
        pid_ = 0;
        return false;
    }
    bool up = wait_for([&] {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) return true;  // ended early
        return log().find(" running") != std::string::npos;
    }, 10);
    // The wait also ends when the broker exits early, so the log is looked at again to tell the
    // two outcomes apart.
    if (!up || log().find(" running") == std::string::npos) {
        std::fprintf(stderr, "TestMosquitto: mosquitto did not start:\n%s\n", log().c_str());
        stop();
        return false;
    }
    return true;
}

void TestMosquitto::stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    // The broker gets three seconds to end on SIGTERM before wait_process() kills it.
    wait_process(pid_, 3);
    pid_ = 0;
}

std::string TestMosquitto::log() const { return dir.empty() ? std::string() : read_file(dir + "/mosquitto.log"); }

TestMosquitto::Sub::~Sub() {
    if (pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

std::string TestMosquitto::Sub::wait() {
    wait_process(pid, 15);
    // Clearing the pid keeps the destructor from signalling a process that has already been
    // reaped.
    pid = 0;
    return read_file(out_file);
}

bool TestMosquitto::start_sub(Sub& sub, const std::string& topic, int count, int seconds, const std::string& extra) const {
    // The counter is shared by all brokers in the program, so each subscriber gets its own file
    // (sub1.txt, sub2.txt) and never finds an earlier one's "Subscribed" line.
    static int n = 0;
    sub.out_file = dir + "/sub" + std::to_string(++n) + ".txt";
    // Line-buffered, so that its lines show while it runs.
    sub.pid = spawn_shell("stdbuf -oL mosquitto_sub -V mqttv311 -d -v -h 127.0.0.1 -p " + std::to_string(plain_port) + " -t '" +
                              topic + "' -C " + std::to_string(count) + " -W " + std::to_string(seconds) + " " + extra,
                          sub.out_file);
    if (sub.pid <= 0) return false;
    // Only once the broker has confirmed the subscription does a publication reach it.
    return wait_for([&] { return read_file(sub.out_file).find("Subscribed (mid") != std::string::npos; }, 10);
}

bool TestMosquitto::pub(const std::string& topic, const std::string& message, const std::string& extra) const {
    int code = 0;
    // Single quotes pass characters such as # and $ to the client unchanged, while extra stays
    // unquoted and may hold several options.
    run_command("mosquitto_pub -V mqttv311 -h 127.0.0.1 -p " + std::to_string(plain_port) + " -t '" + topic + "' -m '" +
                    message + "' " + extra,
                &code);
    return code == 0;
}

}  // namespace mx::test
