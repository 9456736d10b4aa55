#pragma once

#include <QString>

namespace qvn {

// The advice for a folder the system did not let us write to, in the
// system's own terms.
QString access_denied_advice();

} // namespace qvn
