#pragma once

#include <QString>
#include <QStringView>

namespace qvn {

// The file system's rule for names: two names in one folder are one file
// when their keys are equal. POSIX systems tell every letter case apart;
// Windows compares names as NTFS does (see ntfs_upper_case).
QString same_file_key(QStringView name);

} // namespace qvn
