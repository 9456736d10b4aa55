/*
 * Turns a folder into a map that one equality check can compare, and writes such a map back to
 * disk. Unreadable files and odd entries become text in the map instead of errors, so they show up
 * as a difference.
 */
#include "library_tree.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr QDir::Filters EVERYTHING = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
// a sparse file of gigabytes stands for a planted journal
constexpr qint64 MOST_READ_BYTES = 64 * 1024 * 1024;

QByteArray content_of(const QFileInfo &info)
{
    // Checked before opening, so a huge file is not loaded: 8 GiB reads as "8589934592 bytes".
    if (info.size() > MOST_READ_BYTES)
        return QByteArray::number(info.size()) + " bytes";
    QFile file(info.filePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
}

} // namespace

Tree read_tree(const QString &root)
{
    Tree tree;
    QDirIterator it(root, EVERYTHING, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        const QString relative = QDir(root).relativeFilePath(info.filePath());
        // Links are tested first, because isDir() and isFile() follow a link and would describe
        // its target.
        if (info.isSymLink() || info.isJunction())
            tree.insert(relative, "symbolic link to " + QFile::encodeName(info.symLinkTarget()));
        else if (info.isDir()) {
            // A folder with entries shows through their paths; the same filter makes a hidden file
            // count as content.
            if (QDir(info.filePath()).isEmpty(EVERYTHING))
                tree.insert(relative + u'/', EMPTY_FOLDER);
        } else if (info.isFile())
            tree.insert(relative, content_of(info));
        else
            tree.insert(relative, "neither a file nor a folder");
    }
    return tree;
}

bool write_tree(const QString &root, const Tree &tree)
{
    for (auto it = tree.cbegin(); it != tree.cend(); ++it) {
        const QString path = root + u'/' + it.key();
        if (it.key().endsWith(u'/')) {
            if (!QDir().mkpath(path))
                return false;
            continue;
        }
        if (!QDir().mkpath(QFileInfo(path).path()))
            return false;
        QFile file(path);
        // WriteOnly empties an existing file first.
        if (!file.open(QIODevice::WriteOnly) || file.write(it.value()) != it.value().size())
            return false;
    }
    return true;
}
