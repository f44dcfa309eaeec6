// A local web server for network tests: tests/support/net/web_server.py run as a child
// process on 127.0.0.1 (HTTP, HTTPS with a test authority made at start, and two HTTPS
// ports whose certificates do not verify). The server ends when this object does.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Variant.h"
#include "tests/support/ChildProcess.h"

namespace mx {
class SceneTree;
}

namespace mx::test {

class TestWebServer {
public:
    TestWebServer() = default;
    ~TestWebServer() { stop(); }
    TestWebServer(const TestWebServer&) = delete;
    TestWebServer& operator=(const TestWebServer&) = delete;

    // Starts the server and waits until it listens; false (with a printed reason) on failure.
    bool start();
    void stop();
    bool running() const { return child_.running(); }

    int http_port = 0, https_port = 0, wronghost_port = 0, untrusted_port = 0;
    std::string dir;        // work directory of the server
    std::string ca_file;    // the test authority's certificate (PEM)
    std::string files_dir;  // served under /files/

    std::string http(const std::string& path) const;
    std::string https(const std::string& path) const;
    std::string https_wronghost(const std::string& path) const;
    std::string https_untrusted(const std::string& path) const;

    // The requests received so far, oldest first: dictionaries with "method", "path",
    // "query", "headers" (a dictionary), "body" and "port".
    std::vector<Dictionary> requests() const;
    void clear_requests() const;
    // Lets every reply held by "?hold=" go on.
    void release() const;

private:
    ChildProcess child_;
};

// The JSON lines of a request log, oldest first (lines that do not parse are skipped).
std::vector<Dictionary> read_json_lines(const std::string& path);

// A port on 127.0.0.1 where nothing listens (connections are refused); held by the test
// program, so it stays refused.
int closed_port();

// Runs frames of `tree` until `done()` holds or `seconds` of real time have passed,
// sleeping briefly between frames; true when done() held.
bool run_until(SceneTree& tree, const std::function<bool()>& done, double seconds = 10.0);

}  // namespace mx::test
