#pragma once

#include <QString>

namespace qvn {

// Whether an absolute path lies on a fixed drive of this machine, by its
// form alone and, on Windows, the drive's type: a drive letter and a
// separator, never a share, a device or a \\?\ form. Opening any other
// path may already reach another machine with this process's credentials.
bool is_on_local_fixed_drive(const QString &path);

} // namespace qvn
