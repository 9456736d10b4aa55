#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <cstdint>

namespace qvn {

// Whether something stands at a destination, so that the report can count
// replaced files apart. Each existing folder is listed once, instead of
// asking for every file; names are compared by the file system's rule.
class ExistingFiles {
public:
    // `folder_id` names the absolute `folder`, which existed when planning.
    bool contains(std::uint32_t folder_id, const QString &folder, const QString &name);

private:
    QHash<std::uint32_t, QSet<QString>> m_names_in;
};

} // namespace qvn
