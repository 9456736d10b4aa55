#pragma once

#include <QMetaType>
#include <QStringList>
#include <QtGlobal>

namespace qvn {

// What a finished copy did.
struct InstallReport {
    // files written where none was before
    qsizetype written = 0;
    // files written over an existing file
    qsizetype replaced = 0;
    // stored names of the file members left out because their names are
    // not allowed on Windows or lead outside the library, in stored order
    QStringList skipped;

    friend bool operator==(const InstallReport &, const InstallReport &) = default;
};

} // namespace qvn

Q_DECLARE_METATYPE(qvn::InstallReport)
