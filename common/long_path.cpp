#include "long_path.h"

#include <QStringList>

namespace qvn {

namespace {

// Win32's own limit of an extended-length path, in UTF-16 code units.
constexpr qsizetype LONGEST_WINDOWS_PATH = 32767;
const QString EXTENDED = QStringLiteral("\\\\?\\");

// `root` followed by `names` with "." and ".." folded, never climbing
// above the root.
QString folded_below(const QString &root, const QList<QStringView> &names)
{
    QStringList kept;
    for (const QStringView name : names) {
        if (name == u".")
            continue;
        if (name == u"..") {
            if (!kept.isEmpty())
                kept.removeLast();
            continue;
        }
        kept.append(name.toString());
    }
    return root + u'\\' + kept.join(u'\\');
}

bool starts_with_drive(const QString &path)
{
    return path.size() >= 3 && path.at(0).unicode() < 0x80 && path.at(0).isLetter() && path.at(1) == u':'
        && path.at(2) == u'\\';
}

} // namespace

QString extended_length_path(const QString &path)
{
    QString native = path;
    native.replace(u'/', u'\\');
    if (native.startsWith(EXTENDED) || native.startsWith(QStringLiteral("\\\\.\\")))
        return native;
    if (starts_with_drive(native))
        return EXTENDED + folded_below(native.left(2), QStringView(native).mid(3).split(u'\\', Qt::SkipEmptyParts));
    if (native.startsWith(QStringLiteral("\\\\"))) {
        const QList<QStringView> names = QStringView(native).mid(2).split(u'\\', Qt::SkipEmptyParts);
        if (names.size() < 2)
            return native;
        const QString share = names.at(0).toString() + u'\\' + names.at(1).toString();
        return EXTENDED + QStringLiteral("UNC\\") + folded_below(share, names.mid(2));
    }
    return native;
}

bool fits_windows_path_limit(const QString &absolute)
{
    // with room for the longest prefix, the one of a server path
    return absolute.size() + EXTENDED.size() + QStringLiteral("UNC\\").size() <= LONGEST_WINDOWS_PATH;
}

} // namespace qvn
