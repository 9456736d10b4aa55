#include "local_drive.h"

namespace qvn {

// a leading "//" may name something else than the root
bool is_on_local_fixed_drive(const QString &path)
{
    return path.startsWith(u'/') && !path.startsWith(QStringLiteral("//"));
}

} // namespace qvn
