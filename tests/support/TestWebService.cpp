// The web service's stand-in of the screen tests, run as a child process.
#include "tests/support/TestWebService.h"

#include <cstdio>

#include "engine/core/Json.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestWebServer.h"

namespace mx::test {

bool TestWebService::start() {
    if (child_.running()) return true;
    dir = make_temp_dir("service");
    if (!child_.start_python(std::string(MOTORIX_SOURCE_DIR) + "/tests/support/net/web_service.py", {dir}))
        return false;
    std::string line = child_.read_line(30);
    if (std::sscanf(line.c_str(), "READY %d", &port) != 1) {
        std::fprintf(stderr, "TestWebService: no READY line (got '%s')\n", line.c_str());
        stop();
        return false;
    }
    return true;
}

std::string TestWebService::site() const { return "http://127.0.0.1:" + std::to_string(port); }

Array TestWebService::query(const std::string& sql) {
    // JSON encoding escapes line breaks and quotes, so a statement of several lines still travels
    // as one command line.
    if (!child_.write_line("query " + JSON::print(Variant(sql)))) return Array();
    auto r = JSON::parse(child_.read_line(10));
    // A reply that does not parse becomes an empty dictionary and is then reported as "no reply".
    Dictionary d = r.error == OK ? r.result.to_dictionary() : Dictionary();
    if (!d.has("rows")) {
        std::fprintf(stderr, "TestWebService: %s: %s\n", sql.c_str(), str(d.get("error", "no reply")).c_str());
        return Array();
    }
    return d["rows"].to_array();
}

Variant TestWebService::value(const std::string& sql) {
    Array rows = query(sql);
    // For rows [[7, 8], [9, 10]] the result is 7; no rows, or an empty first row, gives nil.
    if (rows.empty() || rows[0].to_array().empty()) return Variant();
    return rows[0].to_array()[0];
}

bool TestWebService::reset() { return child_.write_line("reset") && child_.read_line(10) == "OK"; }

std::vector<Dictionary> TestWebService::requests() const { return read_json_lines(dir + "/requests.log"); }

}  // namespace mx::test
