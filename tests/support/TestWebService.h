// The local stand-in of the web service (tests/support/net/web_service.py) as a child
// process on 127.0.0.1: a real SQLite database made from the schema and fixture files,
// the data interface (decrypted by the stand-in itself) and the export pages. Tests read
// the database through it to check what a screen wrote.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Variant.h"
#include "tests/support/ChildProcess.h"

namespace mx::test {

class TestWebService {
public:
    TestWebService() = default;
    ~TestWebService() { stop(); }
    TestWebService(const TestWebService&) = delete;
    TestWebService& operator=(const TestWebService&) = delete;

    bool start();
    void stop() { child_.stop(); }
    bool running() const { return child_.running(); }

    int port = 0;
    std::string dir;
    // The site address to give TECH_WEBSITE: "http://127.0.0.1:<port>".
    std::string site() const;

    // Rows of a statement run directly on the database (cells as the database holds them:
    // numbers as reals, NULL as nil); an empty array and a printed line on an error.
    Array query(const std::string& sql);
    // The one cell of a statement, or nil.
    Variant value(const std::string& sql);
    // The database and the request log as the fixture makes them.
    bool reset();
    // The requests received since the last reset, oldest first: "method", "path", "body",
    // "form", "sql" (the decrypted statement of a data request) and "reply".
    std::vector<Dictionary> requests() const;

private:
    ChildProcess child_;
};

}  // namespace mx::test
