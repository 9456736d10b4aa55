#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

namespace qvn {

// A folder private to this process, on a memory file system when there is
// one so that an iteration costs no disk writes; removed at a normal exit.
const QString &scratch_folder();

// Replaces the file at `path` with exactly these bytes; aborts when it can't,
// since every later check would be meaningless.
void write_bytes(const QString &path, const std::uint8_t *data, std::size_t size);

// Stops the run with a finding that the sanitizers can't see.
[[noreturn]] void invariant_broken(const char *what, const QString &path);

} // namespace qvn
