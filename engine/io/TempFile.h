// Writing a file through a temporary one beside it, so readers see the old file or the new
// one whole, never a part: for FileAccess and DirAccess.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "engine/core/Object.h"

namespace mx {

// Writes all `size` bytes to `fd`, again after interrupts; false when a write fails.
inline bool write_all(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t w = ::write(fd, p, size);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        size -= size_t(w);
    }
    return true;
}

// Ends the writing of `tmp` (open as `fd`, `ok` while every write so far succeeded): synced,
// closed and renamed over `target`; removed when any step fails.
inline Error finish_temp_file(int fd, const String& tmp, const String& target, bool ok) {
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) ok = false;
    if (!ok) {
        ::unlink(tmp.c_str());
        return ERR_FILE_CANT_WRITE;
    }
    return OK;
}

}  // namespace mx
