#pragma once

#include "qvn_error.h"

#include <QString>

typedef struct zip_error zip_error_t;

namespace qvn {

// The kind of libzip's error pair.
FailureKind zip_failure_kind(const ZipErrorCode &code);

// The failure libzip's `error` describes, about `subject`, with libzip's
// text after `prefix`.
QvnError zip_failure(const zip_error_t &error, const QString &subject = {}, const QString &prefix = {});

} // namespace qvn
