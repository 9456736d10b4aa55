#pragma once

#include "install.h"
#include "library_tree.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

// The folders an install test works in, made anew for each test function
// and data row by make_folders(), which each test class's init() calls.
class InstallCase : public QObject {
protected:
    void make_folders();

    // An install of m_zip into m_library that is expected to fail; its
    // description, or empty after an unexpected success.
    QString install_failure(const qvn::InstallOptions &options = {});

    std::optional<QTemporaryDir> m_root;
    std::optional<QTemporaryDir> m_archives;
    // the library sits two levels below m_root, so that a climb of up to two
    // ".." would land inside m_root and be seen; the archive lies apart
    QString m_parent;
    QString m_library;
    QString m_zip;
};

// Bytes that do not compress, the same for the same seed.
QByteArray noise(qsizetype size, quint32 seed);

// Writes the file, making the folders on its way; fails the test when it cannot.
void write_file(const QString &path, const QByteArray &bytes);

// `tree` as read_tree() gives it from a folder above: each path below
// `folder`, or `folder` as an empty folder when the tree is empty.
Tree below(const QString &folder, const Tree &tree);

// The copy's temporary files anywhere below `root`.
QStringList temp_files(const QString &root);
