#pragma once

#include <QString>
#include <QStringList>

namespace qvn {

// Creates `folder` with its missing ancestors and appends each folder it
// made to `created`, so that a failed copy can take away what it made.
// Throws QvnError naming the folder with the file system's reason.
void make_folder(const QString &folder, QStringList &created);

// Removes those of `folders` that are empty, deepest first.
void remove_empty_folders(QStringList folders);

} // namespace qvn
