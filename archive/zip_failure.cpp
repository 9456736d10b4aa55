/*
 * Translates libzip's error pair into the program's own failure, keeping the raw codes beside the
 * kind and the readable text.
 */
#include "zip_failure.h"

#include <zip.h>

namespace qvn {

FailureKind zip_failure_kind(const ZipErrorCode &code)
{
    switch (code.zip) {
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
    case ZIP_ER_ENCRNOTSUPP:
        return FailureKind::Encrypted;
    case ZIP_ER_COMPNOTSUPP:
        return FailureKind::UnsupportedMethod;
    case ZIP_ER_ZLIB:
    case ZIP_ER_CRC:
    case ZIP_ER_COMPRESSED_DATA:
    case ZIP_ER_EOF:
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_MULTIDISK:
    // a member whose data would lie past the end of a cut-off archive
    case ZIP_ER_SEEK:
    case ZIP_ER_INVAL:
        return FailureKind::Damaged;
    // open_read_only turns this code into ZIP_ER_INCONS before it gets here, so a bad entry met
    // while opening counts as Damaged.
    case ZIP_ER_NOENT:
        return FailureKind::NotFound;
    default:
        return FailureKind::Unexpected;
    }
}

QvnError zip_failure(const zip_error_t &error, const QString &subject, const QString &prefix)
{
    // zip_error_strerror may store the text it builds inside the error, which is const here. The
    // text must be in the QString before zip_error_fini frees it.
    zip_error_t copy;
    zip_error_init(&copy);
    zip_error_set(&copy, error.zip_err, error.sys_err);
    const QString text = QString::fromUtf8(zip_error_strerror(&copy));
    zip_error_fini(&copy);
    const ZipErrorCode code{error.zip_err, error.sys_err};
    return QvnError(Failure{zip_failure_kind(code), subject, {}, code, prefix + text});
}

} // namespace qvn
