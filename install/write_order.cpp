#include "write_order.h"

#include <QHashFunctions>
#include <QString>

#include <algorithm>

namespace qvn {

WriteOrder::WriteOrder(qsizetype expected_paths)
{
    m_nodes.reserve(expected_paths);
}

WriteOrder::Placement WriteOrder::add(qsizetype position, QStringView relative)
{
    const QString folded = relative.toString().toCaseFolded();
    const QStringView path(folded);
    qsizetype through = -1;
    // a seed no archive can know, so that none can be made whose paths
    // share hashes
    std::size_t key = QHashSeed::globalSeed();
    qsizetype start = 0;
    for (qsizetype slash = path.indexOf(u'/'); slash >= 0; slash = path.indexOf(u'/', start)) {
        key = qHash(path.mid(start, slash - start), key);
        start = slash + 1;
        Node &folder = m_nodes[key];
        through = std::max(through, folder.file_writer);
        folder.last_below = position;
    }
    key = qHash(path.mid(start), key);
    Node &file = m_nodes[key];
    const bool writes_again = file.file_writer >= 0;
    // the earlier file writer waited for those below before it
    through = std::max({through, file.file_writer, file.last_below});
    file.file_writer = position;
    // a folder sharing this file's hash holds this very position
    return {std::min(through, position - 1), writes_again};
}

} // namespace qvn
