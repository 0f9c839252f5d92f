#pragma once

#include <QString>
#include <cstdint>

namespace ctl {

// GetShortPathNameA: the short form of a path into a buffer of length bytes, in the system's narrow
// text (UTF-8). This file system keeps no short names, so the short form of an existing path is the
// path as given. Returns the length copied without the NUL; 0 for a missing path, and the length
// needed with the NUL when the buffer is too small; in both cases the buffer is left untouched.
uint32_t GetShortPathNameA(const char* longPath, char* buffer, uint32_t length);

// Whether an ordinary file exists under the path; hidden files (names starting with ".") count as absent.
bool FileExists(const QString& path);

} // namespace ctl
