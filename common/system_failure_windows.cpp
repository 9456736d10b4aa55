/*
 * Maps Win32 codes to failure kinds and ignores the errno callback, which would misread them: 5 is
 * access denied in Win32 but EIO as an errno.
 */
#include "system_failure_platform.h"

#include <windows.h>

namespace qvn {

FailureKind system_category_kind(int code, FailureKind (*)(int))
{
    switch (static_cast<DWORD>(code)) {
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return FailureKind::AccessDenied;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    // Windows refuses some changes to a file while a program has it mapped into memory, so this
    // counts as in use too.
    case ERROR_USER_MAPPED_FILE:
        return FailureKind::InUse;
    case ERROR_FILE_READ_ONLY:
        return FailureKind::ReadOnlyFile;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return FailureKind::DiskFull;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return FailureKind::NotFound;
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BAD_PATHNAME:
        return FailureKind::NameRefused;
    default:
        return FailureKind::Unexpected;
    }
}

QString system_category_text(int code)
{
    return qt_error_string(code);
}

} // namespace qvn
