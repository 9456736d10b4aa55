#include "file_entry.h"

#include "final_path.h"

#include <QDir>
#include <QFileInfo>

namespace qvn {

namespace {

// as many links as a POSIX system follows in one path
constexpr int MOST_LINKS = 40;

} // namespace

QString resolved_path(const QString &path)
{
    // the deepest existing entry is resolved, the rest appended; a link
    // that leads nowhere is judged by where it points, not by its own name
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString tail;
    for (int links = 0;;) {
        std::error_code error;
        const EntryKind kind = entry_kind(existing, error);
        if (!error && kind == EntryKind::Missing) {
            const QString parent = QFileInfo(existing).path();
            if (parent == existing)
                return {};
            tail = QFileInfo(existing).fileName() + (tail.isEmpty() ? QString() : u'/' + tail);
            existing = parent;
            continue;
        }
        const QString resolved = final_path(existing);
        if (!resolved.isEmpty())
            return tail.isEmpty() ? resolved : QDir::cleanPath(resolved + u'/' + tail);
        const QString target = kind == EntryKind::Link ? link_target(existing) : QString();
        if (target.isEmpty() || ++links > MOST_LINKS)
            return {};
        existing = QDir::cleanPath(QDir(QFileInfo(existing).path()).absoluteFilePath(target));
    }
}

bool is_same_or_below(const QString &path, const QString &folder)
{
    const QString base = folder.endsWith(u'/') ? folder : folder + u'/';
    return path.compare(folder, file_name_case()) == 0 || path.startsWith(base, file_name_case());
}

} // namespace qvn
