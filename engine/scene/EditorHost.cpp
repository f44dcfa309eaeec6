/*
 * Keeps the editor switch and the failed-job mark in two file-local flags; a mark set by a report
 * stays until it is taken.
 */
#include "engine/scene/EditorHost.h"

#include "engine/core/Print.h"

namespace mx {

namespace {
bool in_editor = false;
bool job_failed = false;
}  // namespace

bool EditorHost::is_in_editor() { return in_editor; }
void EditorHost::set_in_editor(bool on) { in_editor = on; }

void EditorHost::report_job_failed(const String& line) {
    print_line(line);
    job_failed = true;
}

bool EditorHost::take_job_failed() {
    bool was = job_failed;
    job_failed = false;
    return was;
}

}  // namespace mx
