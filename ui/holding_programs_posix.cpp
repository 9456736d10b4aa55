/*
 * Returns an empty list, which failure_advice words as "another program".
 */
#include "holding_programs.h"

namespace qvn {

QStringList holding_programs(const QString &)
{
    return {};
}

} // namespace qvn
