/*
 * Keeps the list of installations, the combo box and the selected target in step. Detection, a
 * folder chosen by hand and a pick in the combo box each go through select_target, then refresh
 * the preview and INSTALL, which read what it stored. Row i of the combo box stands for
 * targets[i], except for the single placeholder row shown when detection finds nothing.
 */
#include "main_window.h"

#include "host_kinds.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>

namespace qvn {

namespace {

// The folders are a Windows installation's, named the Windows way on every
// system.
QString windows_rel(const HostKind &host)
{
    return QString(host.library_rel).replace(u'/', u'\\');
}

QString choose_folder_title()
{
    QStringList folders;
    for (const HostKind &host : HOST_KINDS)
        folders.append(windows_rel(host));
    return MainWindow::tr("Select library folder (%1)").arg(folders.join(MainWindow::tr(" OR ")));
}

// Shorter folders are padded to the longest, which keeps one space, so that
// the hosts' names roughly line up.
QString invalid_folder_text()
{
    // With folders of 20, 19 and 14 characters the padding is 1, 1 and 6 spaces: the names after
    // the last two start in one column, the first one's a column later.
    qsizetype longest = 0;
    for (const HostKind &host : HOST_KINDS)
        longest = std::max(longest, windows_rel(host).size());
    QString text = MainWindow::tr("Please select one of these folders:");
    for (const HostKind &host : HOST_KINDS) {
        const QString folder = windows_rel(host);
        text += QStringLiteral("\n  ...\\") + folder + QString(std::max<qsizetype>(longest - folder.size(), 1), u' ')
            + u'(' + host.label + u')';
    }
    return text;
}

} // namespace

// The target is stored before refresh_rights, which reads it. Preview and INSTALL are left to the
// caller.
void MainWindow::select_target(const std::optional<InstallTarget> &target)
{
    selected_target = target;
    path_edit->setText(target ? QDir::toNativeSeparators(target->library_path()) : QString());
    refresh_rights();
}

void MainWindow::refresh_detection()
{
    // Replaces the whole list, so a folder added by hand stays only if detection returns it too.
    targets = m_detect();
    {
        // Clearing and filling the combo box change its current index; unblocked,
        // on_target_changed would run for a half-built list.
        const QSignalBlocker blocker(combo_targets);
        combo_targets->clear();
        if (targets.isEmpty()) {
            combo_targets->addItem(tr("No installations detected — choose library manually"));
            select_target(std::nullopt);
        } else {
            for (const InstallTarget &target : targets)
                combo_targets->addItem(target.label());
            combo_targets->setCurrentIndex(0);
            select_target(targets.first());
        }
    }
    refresh_preview();
    refresh_install_enabled();
}

// Empty both when the dialog is cancelled and when the folder is no known library; only the latter
// warns.
std::optional<InstallTarget> MainWindow::choose_library_folder_manually(QWidget *parent)
{
    const std::optional<QString> folder = m_prompter->choose_folder(parent, choose_folder_title());
    if (!folder)
        return std::nullopt;
    std::optional<InstallTarget> target = target_for_library_folder(*folder);
    if (!target)
        m_prompter->warning(parent, tr("Invalid folder"), invalid_folder_text());
    return target;
}

void MainWindow::manual_choose()
{
    const std::optional<InstallTarget> chosen = choose_library_folder_manually(this);
    if (!chosen)
        return;
    const TargetIdentityKey key = target_identity_key(*chosen);
    const auto same = [&key](const InstallTarget &t) { return target_identity_key(t) == key; };
    // Choosing a listed folder again adds no second row. After this step the key is surely in the
    // list, so the search below finds it; it must follow the sort, which may move the new entry.
    if (std::none_of(targets.cbegin(), targets.cend(), same)) {
        targets.append(*chosen);
        sort_targets(targets);
    }
    // the target already listed wins over the chosen spelling of it
    const auto current = std::find_if(targets.cbegin(), targets.cend(), same);
    {
        const QSignalBlocker blocker(combo_targets);
        combo_targets->clear();
        for (const InstallTarget &target : targets)
            combo_targets->addItem(target.label());
        combo_targets->setCurrentIndex(int(current - targets.cbegin()));
    }
    select_target(*current);
    refresh_preview();
    refresh_install_enabled();
}

void MainWindow::on_target_changed(int index)
{
    // The placeholder row has index 0 while targets is empty, so 0 >= 0 selects no target; an
    // emptied combo box gives -1.
    if (index < 0 || index >= targets.size())
        select_target(std::nullopt);
    else
        select_target(targets.at(index));
    refresh_preview();
    refresh_install_enabled();
}

} // namespace qvn
