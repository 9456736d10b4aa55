#pragma once

#include <QString>

#include <system_error>

namespace qvn {

// Throws the failure to write `path`: its kind from `error`, the reason in
// the system's words unless `reason` gives other ones.
[[noreturn]] void fail_write(const QString &path, const std::error_code &error, const QString &reason = {});

} // namespace qvn
