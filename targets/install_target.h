#pragma once

#include "host_kinds.h"

#include <QList>
#include <QString>

#include <optional>

namespace qvn {

// The library folder of one host installation. An immutable value; paths are
// kept as given (Qt form, '/' separators) and shown natively by label().
class InstallTarget {
public:
    InstallTarget(QString kind, QString root_path, QString library_path);

    const QString &kind() const { return m_kind; }
    const QString &root_path() const { return m_root_path; }
    const QString &library_path() const { return m_library_path; }

    // Final component of root_path; empty for a drive or file-system root.
    QString root_name() const;
    // Headed by the host's label, or by the kind itself outside the table.
    QString label() const;

    friend bool operator==(const InstallTarget &, const InstallTarget &) = default;

private:
    QString m_kind;
    QString m_root_path;
    QString m_library_path;
};

bool _is_valid_library_for_kind(const QString &path, const QString &kind);

// One target per host kind whose library folder exists below root, in the
// table's order.
QList<InstallTarget> _candidate_from_root(const QString &root);

// The target a library folder stands for: of the first host kind, in the
// table's order, for which the folder is valid, rooted where that kind's
// library sub-path starts; none when it is valid for no kind.
std::optional<InstallTarget> target_for_library_folder(const QString &folder);

// Whether a folder's path ends in some host kind's library sub-path,
// ignoring letter case: by its text alone, without looking at the folder.
bool names_a_library_folder(const QString &path);

} // namespace qvn
