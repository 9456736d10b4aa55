#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QtGlobal>

namespace qvn {

// Why a file member of the archive is left out rather than installed.
enum class LeftOutReason {
    // nothing is left of it once "." and ".." are folded away, or it is blank
    UnsafeName,
    // a name Windows cannot hold or would read as something else
    WindowsName,
    // the whole path would be longer than Windows can hold
    PathTooLong,
    // an absolute name, a drive, a server, or a climb out through ".."
    LeadsOutside,
    // a name the install keeps for its own files
    ReservedName,
};

struct LeftOutMember {
    // as stored
    QString name;
    LeftOutReason reason = LeftOutReason::UnsafeName;

    friend bool operator==(const LeftOutMember &, const LeftOutMember &) = default;
};

// What a finished copy did.
struct InstallReport {
    // files written where none was before
    qsizetype written = 0;
    // files written over an existing file
    qsizetype replaced = 0;
    // the file members not installed, in stored order
    QList<LeftOutMember> left_out;
    // files that already held exactly the member's content, left alone
    qsizetype unchanged = 0;
    // an install into this library that had been interrupted was undone
    // before this one ran
    bool undone_first = false;

    friend bool operator==(const InstallReport &, const InstallReport &) = default;
};

} // namespace qvn

Q_DECLARE_METATYPE(qvn::LeftOutMember)
Q_DECLARE_METATYPE(qvn::InstallReport)
