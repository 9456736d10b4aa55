/*
 * Sorts an error by its category before reading its number, since one number can mean different
 * things as an errno and as a Win32 code. System-category codes go to the platform's functions,
 * with errno_kind passed along for systems that use errno values there.
 */
#include "system_failure.h"

#include "system_failure_platform.h"

#include <cerrno>

namespace qvn {

namespace {

FailureKind errno_kind(int code)
{
    switch (code) {
    case EACCES:
    case EPERM:
    case EROFS:
        return FailureKind::AccessDenied;
    case EBUSY:
    case ETXTBSY:
        return FailureKind::InUse;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return FailureKind::DiskFull;
    case ENOENT:
        return FailureKind::NotFound;
    default:
        return FailureKind::Unexpected;
    }
}

} // namespace

FailureKind failure_kind_of(const std::error_code &error)
{
    if (!error)
        return FailureKind::Unexpected;
    if (error.category() == std::system_category())
        return system_category_kind(error.value(), &errno_kind);
    if (error.category() == std::generic_category())
        return errno_kind(error.value());
    // Other categories, such as that of iostreams, number their errors in their own way.
    return FailureKind::Unexpected;
}

QString system_text(const std::error_code &error)
{
    if (error.category() == std::system_category())
        return system_category_text(error.value());
    return QString::fromLocal8Bit(error.message());
}

} // namespace qvn
