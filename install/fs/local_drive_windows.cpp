#include "local_drive.h"

#include <windows.h>

namespace qvn {

bool is_on_local_fixed_drive(const QString &path)
{
    if (path.size() < 3 || path.at(1) != u':' || (path.at(2) != u'\\' && path.at(2) != u'/'))
        return false;
    const QChar letter = path.at(0).toUpper();
    if (letter < u'A' || letter > u'Z')
        return false;
    const wchar_t root[] = {wchar_t(letter.unicode()), L':', L'\\', L'\0'};
    // a network drive letter, removable media, a RAM disk of another kind
    return GetDriveTypeW(root) == DRIVE_FIXED;
}

} // namespace qvn
