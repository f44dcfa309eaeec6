// Helper processes of the tests, spawned with pipes on their standard input and output.
#include "tests/support/ChildProcess.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

// Runs a Python script as a child process and exchanges text lines with it over two pipes.
// start_python keeps the pid and the parent's pipe ends, which write_line and read_line use until
// stop closes them and reaps the child. Output that arrives beyond the requested line waits in
// pending_ for the next read.
extern char** environ;

namespace mx::test {

std::string system_python() { return ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3"; }

// While a child is held, a further call returns true and ignores its arguments.
bool ChildProcess::start_python(const std::string& script, const std::vector<std::string>& args) {
    if (pid_ > 0) return true;
    int in_pipe[2], out_pipe[2];
    if (pipe(in_pipe) != 0) return false;
    if (pipe(out_pipe) != 0) {
        ::close(in_pipe[0]);
        ::close(in_pipe[1]);
        return false;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in_pipe[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out_pipe[1], 1);
    // If the child kept this write end, its input would never reach end of file when stop closes
    // the parent's copy.
    posix_spawn_file_actions_addclose(&fa, in_pipe[1]);
    posix_spawn_file_actions_addclose(&fa, out_pipe[0]);
    const std::string python = system_python();
    std::vector<std::string> all{python, script};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers refer to strings inside all, so it must be complete before this loop and
    // outlive the spawn.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, python.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(in_pipe[0]);
    ::close(out_pipe[1]);
    if (rc != 0) {
        std::fprintf(stderr, "ChildProcess: cannot start %s\n", python.c_str());
        ::close(in_pipe[1]);
        ::close(out_pipe[0]);
        return false;
    }
    pid_ = pid;
    to_child_ = in_pipe[1];
    from_child_ = out_pipe[0];
    return true;
}

// An empty result can mean a timeout, closed output or a blank line.
std::string ChildProcess::read_line(double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (pending_.find('\n') == std::string::npos && from_child_ >= 0 &&
           std::chrono::steady_clock::now() < until) {
        pollfd p{from_child_, POLLIN, 0};
        // Polling in slices of 100 ms lets the loop recheck the deadline.
        if (::poll(&p, 1, 100) <= 0) continue;
        char buf[4096];
        ssize_t n = ::read(from_child_, buf, sizeof buf);
        if (n <= 0) break;
        pending_.append(buf, size_t(n));
    }
    size_t nl = pending_.find('\n');
    if (nl == std::string::npos) return "";
    std::string line = pending_.substr(0, nl);
    // With "ab\ncd" pending, "ab" is returned and "cd" stays.
    pending_.erase(0, nl + 1);
    return line;
}

bool ChildProcess::write_line(const std::string& line) const {
    if (to_child_ < 0) return false;
    std::string l = line + "\n";
    return ::write(to_child_, l.data(), l.size()) == ssize_t(l.size());
}

void ChildProcess::stop() {
    if (pid_ <= 0) return;
    // Waits on a process descriptor for the child's end, at most two seconds.
    int pidfd = int(::syscall(SYS_pidfd_open, pid_, 0));
    ::close(to_child_);  // the child ends when its input closes
    to_child_ = -1;
    bool ended = false;
    // Without a descriptor, ended stays false and the child is killed at once.
    if (pidfd >= 0) {
        pollfd p{pidfd, POLLIN, 0};
        ended = ::poll(&p, 1, 2000) > 0;
        ::close(pidfd);
    }
    if (!ended) kill(pid_, SIGKILL);
    // The poll only reports the exit; this call reaps the child in either case.
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
    if (from_child_ >= 0) ::close(from_child_);
    from_child_ = -1;
    pending_.clear();
}

}  // namespace mx::test
