// A real MQTT broker for the tests: Debian's mosquitto on free loopback ports, with the
// configuration of tests/support/net/mosquitto_setup.sh (a plain listener that refuses
// subscriptions to "forbidden/#", a TLS listener with a password, one whose certificate
// names another host, one whose certificate nobody trusts). The broker is started as a
// child process and ended by its pid; restart() keeps the ports.
#pragma once

#include <string>

namespace mx::test {

class TestMosquitto {
public:
    TestMosquitto() = default;
    ~TestMosquitto() { stop(); }
    TestMosquitto(const TestMosquitto&) = delete;
    TestMosquitto& operator=(const TestMosquitto&) = delete;

    // Writes the configuration, starts the broker and waits until it runs; false (with a
    // printed reason) on failure.
    bool start();
    void stop();
    bool restart() { stop(); return start(); }
    bool running() const { return pid_ > 0; }
    // What the broker has logged so far.
    std::string log() const;

    int plain_port = 0, tls_port = 0, wronghost_port = 0, untrusted_port = 0;
    std::string dir;
    std::string ca_file;   // the test authority (PEM)
    std::string user;      // the TLS listener's user and password
    std::string password;

    // A mosquitto_sub of `count` messages on `topic` at the plain listener, running in the
    // background until it has them (or `seconds` pass); started once it is subscribed.
    class Sub {
    public:
        ~Sub();
        // Waits for the end and gives what it printed ("-v": topic, blank, message; "-d"
        // debug lines as well).
        std::string wait();
        int pid = 0;
        std::string out_file;
    };
    bool start_sub(Sub& sub, const std::string& topic, int count, int seconds = 10, const std::string& extra = "") const;
    // Publishes one message with mosquitto_pub at the plain listener; true when it ran well.
    bool pub(const std::string& topic, const std::string& message, const std::string& extra = "") const;

private:
    int pid_ = 0;
};

// Starts `cmd` with /bin/sh, its output to `out_file`; the pid, 0 on failure.
int spawn_shell(const std::string& cmd, const std::string& out_file);
// Waits for a spawned process, at most `seconds`, then kills it; its exit status or -1.
int wait_process(int pid, double seconds);

}  // namespace mx::test
