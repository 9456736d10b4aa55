#pragma once

#include <QString>
#include <QStringList>

namespace qvn {

// For the success box, when members were left out: how many, why, and the
// first ten of their names. Empty when none was.
QString skipped_text(const QStringList &skipped);

// The failure's description when no file of the archive can be installed:
// the archive at `zip_path`, of `archive_size` bytes, holds no file at all,
// or only the `skipped` ones.
QString nothing_to_install_text(const QString &zip_path, qint64 archive_size, const QStringList &skipped);

} // namespace qvn
