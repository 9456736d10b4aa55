#pragma once

#include "install_report.h"

#include <QString>
#include <QStringList>

namespace qvn {

// The success box's text: "Installation complete." and, when members were
// left out, how many, why, and the first ten of their names.
QString install_outcome_text(const InstallReport &report);

// The failure's description when no file of the archive can be installed:
// the archive at `zip_path`, of `archive_size` bytes, holds no file at all,
// or only the `skipped` ones.
QString nothing_to_install_text(const QString &zip_path, qint64 archive_size, const QStringList &skipped);

} // namespace qvn
