// A helper process of the tests (the local servers), run with Debian's Python: its standard
// input is a pipe from the test, which ends it by closing the pipe, and its standard output
// a pipe the test reads lines from.
#pragma once

#include <string>
#include <vector>

namespace mx::test {

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess() { stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts the Python script with the arguments; false (with a printed reason) on failure.
    bool start_python(const std::string& script, const std::vector<std::string>& args);
    // Closes the child's input and waits for its end, at most two seconds, then kills it.
    void stop();
    bool running() const { return pid_ > 0; }

    // One line of the child's output without its line feed; "" after `seconds`.
    std::string read_line(double seconds = 30);
    bool write_line(const std::string& line) const;

private:
    int pid_ = 0;
    int to_child_ = -1;
    int from_child_ = -1;
    std::string pending_;
};

// The Python of the system (/usr/bin/python3, whose packages the helpers use), else the
// first python3 on the path.
std::string system_python();

}  // namespace mx::test
