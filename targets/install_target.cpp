#include "install_target.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace qvn {

namespace {

// Paths here are mostly text from Windows (a folder dialog, the scan roots),
// so both separators count, whatever platform the code runs on.
bool is_separator(QChar c)
{
    return c == u'/' || c == u'\\';
}

// "C:" alone: what remains of a drive root once its separator is gone.
bool is_drive_spec(const QString &path)
{
    return path.size() == 2 && path.at(0).isLetter() && path.at(1) == u':';
}

bool is_text_absolute(const QString &path)
{
    if (!path.isEmpty() && is_separator(path.at(0)))
        return true;
    return path.size() >= 3 && is_drive_spec(path.left(2)) && is_separator(path.at(2));
}

QString without_trailing_separators(const QString &path)
{
    qsizetype end = path.size();
    while (end > 0 && is_separator(path.at(end - 1)))
        --end;
    return path.left(end);
}

QString final_component(const QString &path)
{
    const QString trimmed = without_trailing_separators(path);
    if (trimmed.isEmpty() || is_drive_spec(trimmed))
        return {};
    qsizetype i = trimmed.size();
    while (i > 0 && !is_separator(trimmed.at(i - 1)))
        --i;
    return trimmed.mid(i);
}

// The parent by text, keeping the separator of a root: "C:/x" gives "C:/",
// "/x" gives "/", "a/b" gives "a".
QString parent_path(const QString &path)
{
    const QString trimmed = without_trailing_separators(path);
    qsizetype sep = trimmed.size();
    while (sep > 0 && !is_separator(trimmed.at(sep - 1)))
        --sep;
    if (sep == 0)
        return {};
    const QString head = without_trailing_separators(trimmed.left(sep));
    if (head.isEmpty() || is_drive_spec(head))
        return trimmed.left(sep);
    return head;
}

QString join(const QString &root, const QString &rel)
{
    if (root.isEmpty() || is_separator(root.back()))
        return root + rel;
    return root + u'/' + rel;
}

// Whether the path's last components are those of rel, ignoring letter case;
// the final one is compared first.
bool ends_with_rel(const QString &path, const QString &rel)
{
    const QStringList wanted = rel.split(u'/');
    QString rest = path;
    for (auto component = wanted.crbegin(); component != wanted.crend(); ++component) {
        if (final_component(rest).toLower() != component->toLower())
            return false;
        rest = parent_path(rest);
    }
    return true;
}

// The installation root that rel leads from to the library folder.
QString root_of_library(const QString &library, const QString &rel)
{
    QString root = library;
    for (qsizetype level = rel.count(u'/') + 1; level > 0; --level)
        root = parent_path(root);
    return root;
}

} // namespace

InstallTarget::InstallTarget(QString kind, QString root_path, QString library_path)
    : m_kind(std::move(kind)), m_root_path(std::move(root_path)), m_library_path(std::move(library_path))
{
}

QString InstallTarget::root_name() const
{
    return final_component(m_root_path);
}

QString InstallTarget::label() const
{
    const HostKind *host = find_host_kind(m_kind);
    const QString &name = host ? host->label : m_kind;
    return name + QStringLiteral(" — ") + root_name() + QStringLiteral("  (") + QDir::toNativeSeparators(m_library_path)
        + u')';
}

bool _is_valid_library_for_kind(const QString &path, const QString &kind)
{
    const HostKind *host = find_host_kind(kind);
    if (!host)
        return false;
    const QFileInfo info(path);
    if (!info.exists() || !info.isDir())
        return false;
    return ends_with_rel(path, host->library_rel);
}

QList<InstallTarget> _candidate_from_root(const QString &root)
{
    QList<InstallTarget> found;
    for (const HostKind &host : HOST_KINDS) {
        const QString library = join(root, host.library_rel);
        if (_is_valid_library_for_kind(library, host.kind))
            found.append(InstallTarget(host.kind, root, library));
    }
    return found;
}

std::optional<InstallTarget> target_for_library_folder(const QString &folder)
{
    // a relative folder would have no ancestors to name as its root
    const QString library = is_text_absolute(folder) ? folder : QFileInfo(folder).absoluteFilePath();
    for (const HostKind &host : HOST_KINDS) {
        if (_is_valid_library_for_kind(library, host.kind))
            return InstallTarget(host.kind, root_of_library(library, host.library_rel), library);
    }
    return std::nullopt;
}

bool names_a_library_folder(const QString &path)
{
    for (const HostKind &host : HOST_KINDS) {
        if (ends_with_rel(path, host.library_rel))
            return true;
    }
    return false;
}

} // namespace qvn
