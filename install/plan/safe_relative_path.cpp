#include "safe_relative_path.h"

#include "reserved_names.h"
#include "windows_names.h"

#include <QStringList>

namespace qvn {

namespace {

// "C:", "c:x.stl": a drive, or a path relative to a drive's current folder
bool names_a_drive(QStringView component)
{
    if (component.size() < 2 || component.at(1) != u':')
        return false;
    const char16_t letter = component.at(0).unicode();
    return (letter >= u'a' && letter <= u'z') || (letter >= u'A' && letter <= u'Z');
}

} // namespace

SafeRelativePath _safe_relative_path(QStringView relative)
{
    QString path = relative.toString();
    path.replace(u'\\', u'/');
    if (path.trimmed().isEmpty())
        return LeftOutReason::UnsafeName;
    if (path.startsWith(u'/'))
        return LeftOutReason::LeadsOutside;

    QStringList kept;
    // every name is checked, not only those left after folding: "C:" or
    // "x.stl:stream" is refused wherever it stands
    for (const QStringView component : QStringView(path).split(u'/', Qt::SkipEmptyParts)) {
        if (component == u".")
            continue;
        if (component == u"..") {
            if (kept.isEmpty())
                return LeftOutReason::LeadsOutside;
            kept.removeLast();
            continue;
        }
        if (kept.isEmpty() && names_a_drive(component))
            return LeftOutReason::LeadsOutside;
        if (windows_refuses_name(component))
            return LeftOutReason::WindowsName;
        if (is_reserved_name(component))
            return LeftOutReason::ReservedName;
        kept.append(component.toString());
    }
    if (kept.isEmpty())
        return LeftOutReason::UnsafeName;
    return kept.join(u'/');
}

bool _is_inside_folder(const QString &path, const QString &folder)
{
    const QString base = folder.endsWith(u'/') ? folder : folder + u'/';
    return path.size() > base.size() && path.startsWith(base);
}

} // namespace qvn
