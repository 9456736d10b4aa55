#pragma once

#include <QString>

// Links for tests, made the way the system's own tools make them: on Windows
// an NTFS junction for a folder (as `mklink /J`, no privilege needed) and a
// symbolic link for a file; elsewhere symbolic links. Each returns an empty
// text on success, or why the link could not be made here, for QSKIP.
QString make_folder_link(const QString &target, const QString &link);
QString make_file_link(const QString &target, const QString &link);
