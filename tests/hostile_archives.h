#pragma once

#include "zip_fixture.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>

// Relative path with '/' separators -> content of a file in the library.
using Tree = QMap<QString, QByteArray>;

// Archives that a careless or hostile source could hand the user, with what
// the copy and the preview make of each. The copy and the preview tables
// both walk this one list, so every archive is tried by both.
struct HostileArchive {
    enum class Damage {
        None,
        SizeTooSmall,
        LocalNameClimbsOut,
        LocalExtraPastEnd,
        LocalExtraShifted,
        MoreEntriesClaimed,
        FewerEntriesClaimed,
        // the first member's sizes become 0 and 0, its CRC stays
        SizesZeroCrcKept,
        // the first member's CRC becomes 1
        CrcOne,
        // every central entry points at the first member's local header
        EntriesShareFirstHeader,
        // the first member's local extra field swallows the second's local
        // header, so that both read the second's data
        LocalExtraSwallowsNext,
        // the last member's stored size reaches into the central directory
        DataRunsIntoCentralDirectory,
        // the first member's local header alone gives another method or
        // another compressed size
        LocalMethodDiffers,
        LocalSizeDiffers,
        // 0xFFFFFFFF in the first central entry, without a ZIP64 extra field
        SizeMarkedZip64,
        CompressedSizeMarkedZip64,
        OffsetMarkedZip64,
    };

    const char *name = "";
    QList<ZipMember> members = {};
    Damage damage = Damage::None;
    // the library before the copy
    Tree before = {};
    // the complete new version of every file the copy writes; after a
    // failure each of them is either absent or complete
    Tree written = {};
    // key words of the copy's failure; empty when the copy finishes
    QStringList failure = {};
    // whether the preview shows a "(ZIP error: " line instead of tabs
    bool preview_error = false;
};

Q_DECLARE_METATYPE(HostileArchive)

QList<HostileArchive> hostile_archives();

// Writes the members, then damages the archive as the entry says.
void write_hostile(const QString &path, const HostileArchive &archive);
