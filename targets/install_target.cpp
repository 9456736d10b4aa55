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
    const QString head = m_kind == KIND_EXOCAD ? QStringLiteral("Exocad — ") : QStringLiteral("Exoplan — ");
    return head + root_name() + QStringLiteral("  (") + QDir::toNativeSeparators(m_library_path) + u')';
}

bool _is_valid_library_for_kind(const QString &path, const QString &kind)
{
    QString parent_name;
    if (kind == KIND_EXOCAD)
        parent_name = QStringLiteral("dentalcadapp");
    else if (kind == KIND_EXOPLAN)
        parent_name = QStringLiteral("implantplanning");
    else
        return false;

    const QFileInfo info(path);
    if (!info.exists() || !info.isDir())
        return false;
    if (final_component(path).toLower() != QStringLiteral("library"))
        return false;
    return final_component(parent_path(path)).toLower() == parent_name;
}

QList<InstallTarget> _candidate_from_root(const QString &root)
{
    QList<InstallTarget> found;
    const QString exocad_library = join(root, EXOCAD_REL);
    if (_is_valid_library_for_kind(exocad_library, KIND_EXOCAD))
        found.append(InstallTarget(KIND_EXOCAD, root, exocad_library));
    const QString exoplan_library = join(root, EXOPLAN_REL);
    if (_is_valid_library_for_kind(exoplan_library, KIND_EXOPLAN))
        found.append(InstallTarget(KIND_EXOPLAN, root, exoplan_library));
    return found;
}

std::optional<InstallTarget> target_for_library_folder(const QString &folder)
{
    // a relative folder would have no grandparent to name as its root
    const QString library = is_text_absolute(folder) ? folder : QFileInfo(folder).absoluteFilePath();
    const QString root = parent_path(parent_path(library));
    for (const QString &kind : {KIND_EXOCAD, KIND_EXOPLAN}) {
        if (_is_valid_library_for_kind(library, kind))
            return InstallTarget(kind, root, library);
    }
    return std::nullopt;
}

} // namespace qvn
