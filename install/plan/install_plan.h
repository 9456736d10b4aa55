#pragma once

#include "install_report.h"
#include "platform_files.h"
#include "qvn_error.h"
#include "zip_archive.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace qvn {

// Where a member goes, its folder apart from its file name.
struct PlannedPlace {
    // the same number for every member going into the folder
    std::uint32_t folder_number = 0;
    // below the library, as `PlannedMember::relative`; "" is the library
    QString folder;
    QString name;
};

// A member to write, as the copy needs it.
struct PlannedMember {
    std::uint64_t index = 0;
    // as stored, for failure descriptions
    QString name;
    // below the library, '/' separators; a folder link inside the library
    // is replaced by the folder it leads to, so no link lies on this path
    // as planned
    QString relative;
    // the library followed by `relative`
    QString destination;
};

// A member that must fail the copy rather than be written: its folder is a
// link leading outside the library.
struct RefusedMember {
    qsizetype position = 0;
    Failure failure;
};

// Everything an install does, decided before the first byte is written: the
// members to write in stored order, where each goes, which members wait for
// which, which replace a file and which write a file again; the members left
// out with their reasons; the first member that must fail the copy. Made
// whole by plan_install, read by the copy.
//
// Kept to a few numbers per member, so that an archive of a million members
// costs little beside its names: a destination is its folder, one of a table
// of the distinct folders written into, and the file name's place in the
// member's name. Waits are kept only for the members that have one.
class InstallPlan {
public:
    // absolute and cleaned
    const QString &library() const { return m_library; }
    qsizetype size() const { return static_cast<qsizetype>(m_members.size()); }

    PlannedMember member(const ZipArchive &archive, qsizetype position) const;
    // the archive's index of the member at `position`
    std::uint64_t index(qsizetype position) const { return m_members.at(to_index(position)).index; }
    PlannedPlace place(const ZipArchive &archive, qsizetype position) const;
    // place().folder_number alone
    std::uint32_t folder_number(qsizetype position) const { return m_members.at(to_index(position)).folder; }
    // The destination of the member at `position`, as a path relative to
    // the library and as an absolute path.
    std::pair<QString, QString> destination(const ZipArchive &archive, qsizetype position) const;

    // Member `position` starts only once every member up to this one has
    // ended (-1: at once), so that the copy ends as it would member by member.
    qsizetype wait_through(qsizetype position) const;
    // whether something stood at the destination when planning
    bool replaces(qsizetype position) const { return m_members.at(to_index(position)).replaces; }
    // What stood at the destination when planning, as one look told it:
    // what the free space check and the unchanged check go by, and the
    // file the commit may move aside only while it still stands there.
    // Missing where nothing stood.
    EntryFacts found(qsizetype position) const;
    // whether an earlier member writes the same file, by the file system's
    // rule for names, so that this one adds no file
    bool writes_again(qsizetype position) const { return m_members.at(to_index(position)).writes_again; }
    // Whether the file at the destination held the member's content when
    // planning (its size, then its bytes against the stored CRC-32) and no
    // earlier member may write it: the install leaves it alone.
    bool unchanged(qsizetype position) const { return m_members.at(to_index(position)).unchanged; }

    const QList<LeftOutMember> &left_out() const { return m_left_out; }
    // The first member that must fail the copy; nothing after it is written.
    const std::optional<RefusedMember> &refused() const { return m_refused; }
    // The folders, existing when planning, that members are written into,
    // below the library ("" is the library itself).
    QStringList existing_folders() const;
    // The folders members are written into, below the library ("" is the
    // library itself).
    QStringList written_folders() const;
    // The folders the copy will make, below the library, parents first:
    // those written into that were missing when planning, and their
    // missing parents.
    QStringList missing_folders() const;

private:
    friend class PlanBuilder;

    struct Member {
        std::uint64_t index = 0;
        std::uint32_t folder = 0;
        // where the file name starts in the member's normalised name; a
        // name is at most 65,535 bytes long
        std::uint16_t name_start = 0;
        // a file name is at most 255 characters long
        std::uint8_t name_size = 0;
        bool replaces : 1 = false;
        bool writes_again : 1 = false;
        bool unchanged : 1 = false;
    };

    struct Folder {
        // below the library as it really is, no link on it; empty for the
        // library itself
        QString relative;
        bool exists = false;
    };

    static std::size_t to_index(qsizetype position) { return static_cast<std::size_t>(position); }
    static QString file_name(const ZipArchive &archive, const Member &member);
    QString relative_of(const ZipArchive &archive, const Member &member) const;

    QString m_library;
    std::vector<Member> m_members;
    std::vector<Folder> m_folders;
    // (position, wait_through) of the members that wait, by position
    std::vector<std::pair<qsizetype, qsizetype>> m_waits;
    // what stood at the destinations of the members that replace, by position
    std::vector<std::pair<qsizetype, EntryFacts>> m_found;
    QList<LeftOutMember> m_left_out;
    std::optional<RefusedMember> m_refused;
};

// `library` is an absolute, cleaned folder path. Looks at the library (its
// folder links, the files already there, the content of those that may be
// left alone) but writes nothing. Asks libzip for the members' sizes and
// CRCs: nothing else may use the archive meanwhile.
InstallPlan plan_install(const ZipArchive &archive, const QString &library);

} // namespace qvn
