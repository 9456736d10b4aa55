#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace qvn {

// glibc looks at /etc/localtime again on every mktime() while TZ is unset,
// and libzip converts every member's DOS time when it opens an archive, so
// a 100,000-member archive costs 100,000 stat calls. Naming the same zone
// file in TZ keeps the local time unchanged and skips them. Call it at the
// start of main, before any thread runs.
inline void pin_local_time_zone()
{
#if defined(__GLIBC__)
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
#endif
}

} // namespace qvn
