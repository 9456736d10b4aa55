#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// A folder's whole content as the tests compare it, by path relative to the
// folder: each file with its bytes (a file larger than 64 MiB by its size),
// each empty folder as "path/", each link or junction by where it leads,
// anything else as such. Hidden and system entries count, so that a staged
// file, a file moved aside or a journal left behind shows.
using Tree = QMap<QString, QByteArray>;

inline const QByteArray EMPTY_FOLDER = "empty folder";

Tree read_tree(const QString &root);

// Writes each file of `tree` below `root`, making the folders on its way; a
// path ending in '/' is made as an empty folder. False when one could not
// be written.
bool write_tree(const QString &root, const Tree &tree);
