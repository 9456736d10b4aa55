#include "write_order.h"

#include <algorithm>

namespace qvn {

std::size_t WriteOrder::child(std::size_t parent, QStringView name)
{
    const auto key = std::make_pair(parent, name.toString().toCaseFolded());
    const auto found = m_children.constFind(key);
    if (found != m_children.cend())
        return *found;
    m_nodes.emplace_back();
    m_characters += key.second.size();
    m_children.insert(key, m_nodes.size() - 1);
    return m_nodes.size() - 1;
}

QList<qsizetype> WriteOrder::add(qsizetype position, QStringView relative)
{
    QList<qsizetype> waits;
    std::size_t node = 0;
    qsizetype start = 0;
    for (qsizetype slash = relative.indexOf(u'/'); slash >= 0; slash = relative.indexOf(u'/', start)) {
        node = child(node, relative.mid(start, slash - start));
        start = slash + 1;
        if (m_nodes[node].file_writer >= 0)
            waits.append(m_nodes[node].file_writer);
        m_nodes[node].writers_below.append(position);
    }
    node = child(node, relative.mid(start));
    Node &file = m_nodes[node];
    if (file.file_writer >= 0)
        waits.append(file.file_writer);
    // the earlier file writer waited for those before it, so only the
    // writers since then are kept
    waits.append(file.writers_below);
    file.writers_below.clear();
    file.file_writer = position;

    std::sort(waits.begin(), waits.end());
    waits.erase(std::unique(waits.begin(), waits.end()), waits.end());
    return waits;
}

} // namespace qvn
