// Plain lines for the user: standard output for messages, the error output for the
// engine's failure reports.
#pragma once

#include <string>

namespace mx {

// The line and a newline on standard output, flushed, so lines keep their order with
// other output of the process.
void print_line(const std::string& line);

// The line and a newline on the error output.
void print_error(const std::string& line);

}  // namespace mx
