/*
 * Uses the name itself as its key, so letter case counts.
 */
#include "file_name_rule.h"

namespace qvn {

QString same_file_key(QStringView name)
{
    return name.toString();
}

} // namespace qvn
