#pragma once

#include <QString>

#include <cstdint>

namespace qvn {

// The path of an open file or folder as the system resolves it now: every
// link and junction resolved, '/' separators, no extended-length prefix.
// Empty when the system cannot tell. `handle` is a descriptor on POSIX
// systems, a HANDLE on Windows.
QString final_path_of_handle(std::intptr_t handle);

// The final path of an existing file or folder; empty when it cannot be
// opened or told.
QString final_path(const QString &path);

} // namespace qvn
