// The editor host: the switch that tells tool scripts they run inside the editor (the
// tool runner turns it on while it opens a scene), and the report of a tool job that failed.
#pragma once

#include "engine/core/Object.h"

namespace mx {

class EditorHost {
public:
    static bool is_in_editor();
    static void set_in_editor(bool on);
    // A tool's job stopped on an error: prints the line and marks the job failed.
    static void report_job_failed(const String& line);
    // Whether a job failed since the last call; clears the mark.
    static bool take_job_failed();
};

}  // namespace mx
