/*
 * Holds the one WriteSeams object all callers share, made on first use.
 */
#include "write_seams.h"

namespace qvn {

WriteSeams &write_seams()
{
    static WriteSeams seams;
    return seams;
}

} // namespace qvn
