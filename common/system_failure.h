#pragma once

#include "qvn_error.h"

#include <QString>

#include <system_error>

namespace qvn {

// The kind of a system error: errno codes in the generic category, and the
// system category's own codes (errno on POSIX systems, Win32 on Windows).
FailureKind failure_kind_of(const std::error_code &error);

// The system's own words for an error, in the system's language.
QString system_text(const std::error_code &error);

} // namespace qvn
