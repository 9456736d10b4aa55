#pragma once

#include <QString>

namespace qvn {

// The absolute path with symbolic links, and on Windows junctions, resolved.
QString canonical_path(const QString &path);

} // namespace qvn
