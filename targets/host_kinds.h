#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qvn {

inline const QString KIND_EXOCAD = QStringLiteral("exocad");
inline const QString KIND_EXOPLAN = QStringLiteral("exoplan");

// Library folder below an installation root, relative, with '/' separators.
inline const QString EXOCAD_REL = QStringLiteral("DentalCADApp/library");
inline const QString EXOPLAN_REL = QStringLiteral("ImplantPlanning/library");

// One host application whose library folders the program installs into.
struct HostKind {
    // the target kind: what an InstallTarget holds and the tools take
    QString kind;
    // what a target's label and the window's texts call the host
    QString label;
    // also the validity rule: a library folder's own name and its parents'
    // match these components, ignoring letter case
    QString library_rel;
    // in lower case: a scanned folder qualifies when its lower-cased name
    // starts with a prefix or contains a part
    QStringList name_prefixes;
    QStringList name_parts;
    // folders on drive C taken as installation roots without the predicate
    QStringList fixed_roots;
    // sub-paths the preview tries after the library's fixed categories
    QStringList preview_extra_paths;
};

// The table's order is the order of one root's targets, of the kinds tried
// for a library folder chosen by hand, and of targets whose root names are
// equal.
inline const QList<HostKind> HOST_KINDS = {
    {KIND_EXOCAD, QStringLiteral("Exocad"), EXOCAD_REL, {QStringLiteral("exocad")}, {QStringLiteral("dentalcad")},
     {QStringLiteral("C:/exocad"), QStringLiteral("C:/Exocad")},
     {QStringLiteral("modelcreator/implants"), QStringLiteral("modelcreator/attachments"),
      QStringLiteral("modelcreator/plates")}},
    {KIND_EXOPLAN, QStringLiteral("Exoplan"), EXOPLAN_REL, {QStringLiteral("exoplan")},
     {QStringLiteral("implantplanning")}, {QStringLiteral("C:/exoplan"), QStringLiteral("C:/Exoplan")}, {}},
};

// The row of a kind, compared exactly; none for a kind outside the table.
const HostKind *find_host_kind(const QString &kind);

// A kind's place in the table; a kind outside it comes after them all.
qsizetype host_kind_rank(const QString &kind);

QStringList host_kind_names();

} // namespace qvn
