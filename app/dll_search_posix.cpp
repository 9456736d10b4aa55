#include "dll_search.h"

namespace qvn {

// shared libraries come from the system's own paths here
void restrict_dll_search() {}

} // namespace qvn
