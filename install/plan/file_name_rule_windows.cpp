/*
 * Folds letter case into the key through the NTFS upper-case rule.
 */
#include "file_name_rule.h"

#include "windows_names.h"

namespace qvn {

QString same_file_key(QStringView name)
{
    return ntfs_upper_case(name);
}

} // namespace qvn
