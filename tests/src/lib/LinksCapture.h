// Test aid for the device links: collects every line they print while it lives.
#pragma once

#include <algorithm>
#include <vector>

#include "src/lib/LinksSupport.h"

struct LinksCapture {
    std::vector<mx::String> lines;
    links::PrintSink previous;

    LinksCapture() {
        previous = links::set_print_sink([this](const mx::String& s) { lines.push_back(s); });
    }
    ~LinksCapture() { links::set_print_sink(std::move(previous)); }

    mx::String all() const {
        mx::String s;
        for (const auto& l : lines) s += l + "\n";
        return s;
    }
    // True when some line ends with `tail` (log lines start with a time stamp).
    bool has_line_ending(const mx::String& tail) const {
        return std::any_of(lines.begin(), lines.end(), [&](const mx::String& l) {
            return l.size() >= tail.size() && l.compare(l.size() - tail.size(), tail.size(), tail) == 0;
        });
    }
    bool has_line(const mx::String& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    void clear() { lines.clear(); }
};
