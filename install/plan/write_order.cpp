#include "write_order.h"

#include "windows_names.h"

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
    // NTFS makes "ı" and "I" one name, Unicode folding "K" (Kelvin) and "k"
    const QString folded = ntfs_upper_case(relative).toCaseFolded();
    const QStringView path(folded);
    qsizetype through = m_last_short_name;
    bool short_name = false;
    // a seed no archive can know, so that none can be made whose paths
    // share hashes
    std::size_t key = QHashSeed::globalSeed();
    qsizetype start = 0;
    for (qsizetype slash = path.indexOf(u'/'); slash >= 0; slash = path.indexOf(u'/', start)) {
        const QStringView name = path.mid(start, slash - start);
        short_name = short_name || could_be_short_name(name);
        key = qHash(name, key);
        start = slash + 1;
        Node &folder = m_nodes[key];
        through = std::max(through, folder.file_writer);
        folder.last_below = position;
    }
    const QStringView name = path.mid(start);
    short_name = short_name || could_be_short_name(name);
    key = qHash(name, key);
    Node &file = m_nodes[key];
    const qsizetype earlier_writer = file.file_writer;
    // the earlier file writer waited for those below before it
    through = std::max({through, file.file_writer, file.last_below});
    file.file_writer = position;
    if (short_name) {
        through = position - 1;
        m_last_short_name = position;
    }
    // a folder sharing this file's hash holds this very position
    return {std::min(through, position - 1), earlier_writer};
}

} // namespace qvn
