#include "make_folder.h"

#include "file_entry.h"
#include "qvn_error.h"
#include "system_failure.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <system_error>

namespace qvn {

namespace {

[[noreturn]] void fail(const QString &folder, const std::error_code &reason)
{
    const QString native = QDir::toNativeSeparators(folder);
    throw QvnError(failure_kind_of(reason), native,
                   QStringLiteral("Cannot create folder %1: %2").arg(native, QString::fromLocal8Bit(reason.message())),
                   reason);
}

} // namespace

void make_folder(const QString &folder, QStringList &created)
{
    // QDir::mkpath neither gives a reason when it fails nor tells which
    // folders it made
    QStringList missing;
    for (QString path = folder;;) {
        std::error_code error;
        const EntryKind kind = entry_kind(path, error);
        if (error)
            fail(folder, error);
        if (kind == EntryKind::Missing) {
            missing.prepend(path);
            const QString parent = QFileInfo(path).path();
            if (parent == path)
                break;
            path = parent;
            continue;
        }
        // a link was checked before the copy began: it leads inside
        if (kind == EntryKind::Other)
            fail(folder, std::make_error_code(std::errc::not_a_directory));
        break;
    }
    for (const QString &path : missing) {
        std::error_code error;
        // false without an error: another thread made it just now
        if (create_folder(path, error))
            created.append(path);
        else if (error)
            fail(folder, error);
    }
}

void remove_empty_folders(QStringList folders)
{
    // a folder's path is longer than any of its ancestors'
    std::sort(folders.begin(), folders.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &folder : folders)
        QDir().rmdir(folder);
}

} // namespace qvn
