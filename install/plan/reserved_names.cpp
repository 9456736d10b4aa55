#include "reserved_names.h"

#include "windows_names.h"

namespace qvn {

namespace {

// Windows drops the leading dot and keeps at least two letters of the
// start when it makes a short name.
constexpr QStringView SHORT_NAME_START = u"qv";

} // namespace

bool is_reserved_name(QStringView component)
{
    if (component.startsWith(RESERVED_NAME_PREFIX, Qt::CaseInsensitive))
        return true;
    return could_be_short_name(component) && component.startsWith(SHORT_NAME_START, Qt::CaseInsensitive);
}

} // namespace qvn
