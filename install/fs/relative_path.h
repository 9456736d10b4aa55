#pragma once

#include <QString>

namespace qvn {

// A path below the library, '/'-separated, as the plan and the journal
// hold it: the folder it is in ("" for the library itself), and its name.
inline QString parent_of(const QString &relative)
{
    const qsizetype slash = relative.lastIndexOf(u'/');
    return slash < 0 ? QString() : relative.left(slash);
}

inline QString name_of(const QString &relative)
{
    return relative.mid(relative.lastIndexOf(u'/') + 1);
}

// `name` in `folder`, either of which may be empty; a folder at a root
// ends in its separator already.
inline QString joined(const QString &folder, const QString &name)
{
    if (folder.isEmpty())
        return name;
    if (name.isEmpty())
        return folder;
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

} // namespace qvn
