#pragma once

#include <QHash>
#include <QStringView>

#include <cstddef>

namespace qvn {

// Which earlier members a member must wait for, so that a copy running
// members side by side ends as it would member by member: earlier writers
// of the same file, of a file standing where this member needs a folder, and
// of anything below the file this member writes. Such meetings are rare in
// a real library, so a member that meets an earlier one simply waits for
// every member up to the last one it meets; that keeps one number per
// member and two per path.
//
// A path is known by a 64-bit hash of its names, each taken from its
// parent's, so memory grows with the number of files and folders, not with
// the length or depth of the names. Two paths sharing a hash only make a
// member wait longer, never for itself. Whatever may make two names one file
// somewhere makes them one path here: letter case is folded both as NTFS
// does and as Unicode does, and a name that may be a Windows short name
// (LONGFI~1.STL) may be any other, so its member waits for every earlier one
// and every later one waits for it.
class WriteOrder {
public:
    struct Placement {
        // The latest earlier position the member meets: it waits until that
        // member and all before it have ended. -1 when it meets none.
        qsizetype wait_through = -1;
        // The latest earlier member writing the same path, -1 when none: by
        // a file system's rule for letter case it may be another file.
        qsizetype earlier_writer = -1;
    };

    explicit WriteOrder(qsizetype expected_paths = 0);

    // `relative` is the path below the library of the member at
    // `position`, '/'-separated, no empty names, its folders as they really
    // are (no link among them).
    Placement add(qsizetype position, QStringView relative);

    // Files and folders known.
    qsizetype node_count() const { return m_nodes.size(); }

private:
    struct Node {
        qsizetype file_writer = -1;
        // the latest member that wrote below this path, as in a folder
        qsizetype last_below = -1;
    };

    QHash<std::size_t, Node> m_nodes;
    // the latest member whose path may be a short name, -1 when none
    qsizetype m_last_short_name = -1;
};

} // namespace qvn
