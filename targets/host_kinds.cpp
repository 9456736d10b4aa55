/*
 * Answers lookups in the HOST_KINDS table by scanning its rows in order.
 */
#include "host_kinds.h"

#include <algorithm>

namespace qvn {

const HostKind *find_host_kind(const QString &kind)
{
    const auto found =
        std::find_if(HOST_KINDS.begin(), HOST_KINDS.end(), [&](const HostKind &host) { return host.kind == kind; });
    // Points into HOST_KINDS itself, so callers must not delete it.
    return found == HOST_KINDS.end() ? nullptr : &*found;
}

qsizetype host_kind_rank(const QString &kind)
{
    const HostKind *host = find_host_kind(kind);
    // "exocad" gives 0, "exoplan" 1, other text 2.
    return host ? host - HOST_KINDS.data() : HOST_KINDS.size();
}

QStringList host_kind_names()
{
    QStringList names;
    for (const HostKind &host : HOST_KINDS)
        names.append(host.kind);
    return names;
}

} // namespace qvn
