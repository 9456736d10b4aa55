/*
 * Decides from a write probe's error whether administrator rights would help.
 */
#include "elevation.h"

#include "system_failure.h"

namespace qvn {

bool needs_elevation(const std::error_code &probe, bool elevated)
{
    return !elevated && probe && failure_kind_of(probe) == FailureKind::AccessDenied;
}

} // namespace qvn
