#include "copy_only_mode.h"

namespace qvn {

// only Windows has a window that starts a copy with other rights
int run_copy_only(const CopyOnlyRequest &)
{
    return 2;
}

} // namespace qvn
