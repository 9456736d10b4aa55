#pragma once

#include "install_target.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <tuple>
#include <utility>

namespace qvn {

inline const QStringList SCAN_ROOTS = {QStringLiteral("C:/"), QStringLiteral("C:/Program Files"),
                                       QStringLiteral("C:/Program Files (x86)")};

// Every host kind's first fixed root, in the table's order, then every
// second one, and so on.
QStringList fixed_roots();

// Whether a folder name is one of some host kind's hints.
bool name_pred(const QString &name);

QList<InstallTarget> _scan_shallow_dirs(const QString &base, const std::function<bool(const QString &)> &pred);

using TargetIdentityKey = std::pair<QString, QString>;
TargetIdentityKey target_identity_key(const InstallTarget &target);

// Stable sort by (root name lower-cased, host kinds in the table's order,
// library path lower-cased), texts compared by code point.
void sort_targets(QList<InstallTarget> &targets);

QList<InstallTarget> detect_targets_in(const QStringList &scan_roots, const QStringList &fixed_roots);
QList<InstallTarget> detect_all_targets();

} // namespace qvn
