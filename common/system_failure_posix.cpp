/*
 * Treats system-category codes as errno values, so the caller's errno_kind decides the kind.
 */
#include "system_failure_platform.h"

namespace qvn {

FailureKind system_category_kind(int code, FailureKind (*errno_kind)(int))
{
    return errno_kind(code);
}

QString system_category_text(int code)
{
    return qt_error_string(code);
}

} // namespace qvn
