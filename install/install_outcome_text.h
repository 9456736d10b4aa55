#pragma once

#include "install_report.h"

#include <QList>
#include <QString>

namespace qvn {

// Why a member is left out, as the success box says it after its name.
QString left_out_reason_text(LeftOutReason reason);

// For the success box, when members were left out: how many, and the first
// ten of their names, each with its reason. Empty when none was.
QString left_out_text(const QList<LeftOutMember> &left_out);

// The failure's description when no file of the archive can be installed:
// the archive at `zip_path`, of `archive_size` bytes, holds no file at all,
// or only the `left_out` ones.
QString nothing_to_install_text(const QString &zip_path, qint64 archive_size, const QList<LeftOutMember> &left_out);

} // namespace qvn
