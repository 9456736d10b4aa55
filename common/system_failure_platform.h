#pragma once

#include "qvn_error.h"

#include <QString>

namespace qvn {

// The kind of a code in the system category; `errno_kind` for a system
// whose codes are errno values.
FailureKind system_category_kind(int code, FailureKind (*errno_kind)(int));

QString system_category_text(int code);

} // namespace qvn
