#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace qvn {

inline const QString KIND_EXOCAD = QStringLiteral("exocad");
inline const QString KIND_EXOPLAN = QStringLiteral("exoplan");

// Library folder below an installation root, relative, with '/' separators.
inline const QString EXOCAD_REL = QStringLiteral("DentalCADApp/library");
inline const QString EXOPLAN_REL = QStringLiteral("ImplantPlanning/library");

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
    QString label() const;

    friend bool operator==(const InstallTarget &, const InstallTarget &) = default;

private:
    QString m_kind;
    QString m_root_path;
    QString m_library_path;
};

bool _is_valid_library_for_kind(const QString &path, const QString &kind);

// Exocad target first, then Exoplan, for whichever of the two exist below root.
QList<InstallTarget> _candidate_from_root(const QString &root);

// The target a library folder stands for, its grandparent as root: exocad
// when valid as such, else exoplan, else none.
std::optional<InstallTarget> target_for_library_folder(const QString &folder);

} // namespace qvn
