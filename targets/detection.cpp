#include "detection.h"

#include "canonical_path.h"
#include "code_point.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <vector>

namespace qvn {

namespace {

QString join(const QString &base, const QString &name)
{
    if (base.endsWith(u'/') || base.endsWith(u'\\'))
        return base + name;
    return base + u'/' + name;
}

struct OrderingKey {
    QString root_name;
    qsizetype kind_rank;
    QString library_path;
};

OrderingKey ordering_key(const InstallTarget &target)
{
    return {target.root_name().toLower(), host_kind_rank(target.kind()), target.library_path().toLower()};
}

bool ordering_less(const OrderingKey &a, const OrderingKey &b)
{
    if (a.root_name != b.root_name)
        return code_point_less(a.root_name, b.root_name);
    if (a.kind_rank != b.kind_rank)
        return a.kind_rank < b.kind_rank;
    return code_point_less(a.library_path, b.library_path);
}

} // namespace

// The first root tested names a target met twice, so this order is part of
// what detection finds.
QStringList fixed_roots()
{
    qsizetype spellings = 0;
    for (const HostKind &host : HOST_KINDS)
        spellings = std::max(spellings, host.fixed_roots.size());
    QStringList roots;
    for (qsizetype rank = 0; rank < spellings; ++rank) {
        for (const HostKind &host : HOST_KINDS) {
            if (rank < host.fixed_roots.size())
                roots.append(host.fixed_roots.at(rank));
        }
    }
    return roots;
}

bool name_pred(const QString &name)
{
    const QString lower = name.toLower();
    return std::any_of(HOST_KINDS.begin(), HOST_KINDS.end(), [&](const HostKind &host) {
        return std::any_of(host.name_prefixes.begin(), host.name_prefixes.end(),
                           [&](const QString &prefix) { return lower.startsWith(prefix); })
            || std::any_of(host.name_parts.begin(), host.name_parts.end(),
                           [&](const QString &part) { return lower.contains(part); });
    });
}

// Permission denied needs no catch here: Qt's QDir and QFileInfo never throw.
// A base that may not be listed lists as empty, and an entry whose library
// folders may not be tested reads as missing, so such a base or entry
// contributes nothing and the other bases are scanned as usual.
QList<InstallTarget> _scan_shallow_dirs(const QString &base, const std::function<bool(const QString &)> &pred)
{
    QList<InstallTarget> found;
    if (!QFileInfo::exists(base))
        return found;
    // file-system order; hidden and system folders are entries like any other
    QDirIterator it(base, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QFileInfo entry = it.nextFileInfo();
        if (!entry.isDir())
            continue;
        if (!pred(entry.fileName()))
            continue;
        found.append(_candidate_from_root(join(base, entry.fileName())));
    }
    return found;
}

TargetIdentityKey target_identity_key(const InstallTarget &target)
{
    return {target.kind(), canonical_path(target.library_path()).toLower()};
}

void sort_targets(QList<InstallTarget> &targets)
{
    std::vector<std::pair<OrderingKey, InstallTarget>> keyed;
    keyed.reserve(targets.size());
    for (const InstallTarget &target : targets)
        keyed.emplace_back(ordering_key(target), target);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return ordering_less(a.first, b.first); });
    targets.clear();
    for (auto &entry : keyed)
        targets.append(std::move(entry.second));
}

QList<InstallTarget> detect_targets_in(const QStringList &scan_roots, const QStringList &fixed_roots)
{
    QList<InstallTarget> found;
    for (const QString &base : scan_roots)
        found.append(_scan_shallow_dirs(base, name_pred));
    for (const QString &root : fixed_roots) {
        const QFileInfo info(root);
        if (info.exists() && info.isDir())
            found.append(_candidate_from_root(root));
    }

    QList<InstallTarget> unique;
    QSet<TargetIdentityKey> seen;
    for (const InstallTarget &target : found) {
        const TargetIdentityKey key = target_identity_key(target);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        unique.append(target);
    }
    sort_targets(unique);
    return unique;
}

QList<InstallTarget> detect_all_targets()
{
    return detect_targets_in(SCAN_ROOTS, fixed_roots());
}

} // namespace qvn
