#include "elevation.h"

namespace qvn {

// no copy here gains rights: a refused folder gets the advice to start the
// installer as a user who may write there
bool library_needs_elevation(const QString &)
{
    return false;
}

} // namespace qvn
