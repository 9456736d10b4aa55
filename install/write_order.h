#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <utility>
#include <vector>

namespace qvn {

// Which earlier members a member must wait for, so that a copy running
// members side by side ends as it would member by member: earlier writers
// of the same file, of a file standing where this member needs a folder, and
// of anything below the file this member writes. Paths are kept as a tree of
// names, so memory and time grow with the total length of the names, not
// with the square of their depth. Letter case is folded: on a file system
// that ignores it "A/x" and "a/x" are one file.
class WriteOrder {
public:
    // The earlier positions the member at `position` waits for, ascending;
    // `relative` is its path below the library, '/'-separated, no empty
    // names.
    QList<qsizetype> add(qsizetype position, QStringView relative);

    // Folders and files known, and the characters of their names kept.
    qsizetype node_count() const { return static_cast<qsizetype>(m_nodes.size()); }
    qsizetype stored_characters() const { return m_characters; }

private:
    struct Node {
        qsizetype file_writer = -1;
        // members that wrote below this node since its last file writer
        QList<qsizetype> writers_below;
    };

    std::size_t child(std::size_t parent, QStringView name);

    std::vector<Node> m_nodes = std::vector<Node>(1);
    QHash<std::pair<std::size_t, QString>, std::size_t> m_children;
    qsizetype m_characters = 0;
};

} // namespace qvn
