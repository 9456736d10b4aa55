#pragma once

#include <QString>

// Links for tests, made the way the system's own tools make them: on Windows
// an NTFS junction for a folder (as `mklink /J`, no privilege needed) and a
// symbolic link for a file; elsewhere symbolic links. Each returns an empty
// text on success, or why the link could not be made here, for QSKIP.
QString make_folder_link(const QString &target, const QString &link);
QString make_file_link(const QString &target, const QString &link);

// A folder link as another user could leave it for the program to meet: a
// junction on Windows, or where the system cannot make one here (Wine), a
// symbolic link made by the host system's own `ln`; elsewhere a symbolic
// link. Empty on success, else why not, for QSKIP.
QString make_folder_link_any_way(const QString &target, const QString &link);
