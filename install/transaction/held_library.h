#pragma once

#include "install_hooks.h"
#include "platform_files.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

namespace qvn {

// The library folder, held open for one install, and the folders below it
// that members are written into, each opened from its parent's handle
// without following a link or junction. A link met there came after the
// plan was made: a swap, never written through. Shared by the copy
// threads.
class HeldLibrary {
public:
    // `library` is absolute and cleaned; it may itself be a link. Throws
    // QvnError naming it when it cannot be opened.
    explicit HeldLibrary(const QString &library);
    // The library folder opened already, and where it really is: nothing
    // is opened again by its path.
    HeldLibrary(HeldFolder &&library, const QString &final_path);

    // Where the library really is, as the system tells it for the held folder.
    const QString &final_path() const { return m_final_path; }
    // The library's path as given.
    const QString &path() const { return m_path; }
    // The library folder itself.
    const HeldFolder &root() const { return *m_library; }

    // The hooks of the install that holds the library: they outlive it.
    const InstallHooks &hooks() const { return *m_hooks; }
    void use_hooks(const InstallHooks &hooks) { m_hooks = &hooks; }

    // The folder at `relative` ("" is the library), opened afresh, not
    // made; null when missing or when a link stands on the way.
    std::shared_ptr<const HeldFolder> existing_folder(const QString &relative) const;

    // The folder at `relative` ("" is the library), made with its missing
    // ancestors, and found in its place below the library's real place
    // (see confirm_in_place) the first time it is handed out once opened.
    // Throws QvnError naming `member` and the link when one stands on the
    // way, or the folder is not in its place.
    std::shared_ptr<const HeldFolder> folder(const QString &relative, const QString &member);

    // The folder at `relative` ("" is the library) as held since it was
    // opened, wherever it was moved meanwhile; where it is not held,
    // existing_folder(). The folder this install wrote into, to finish or
    // undo what it did there.
    std::shared_ptr<const HeldFolder> held_or_existing_folder(const QString &relative);

    // Removes the temporary files that copies which ended without tidying
    // up left in these folders (below the library); never one that a
    // running copy still holds. Folders missing or behind a link are left.
    // The folders are shared out to the machine's threads.
    void remove_stale_temp_files(const QStringList &folders);

    // Deletes the staged files of the install `id` in the folders held now,
    // wherever they were moved meanwhile: files of ours, never left behind.
    void remove_staged_files(const QString &id);

    // Removes those of the folders folder() made (`made`) that are empty,
    // deepest first. Lets go of every held folder but the library first.
    void remove_empty_folders(QStringList made);

private:
    struct Held {
        std::shared_ptr<const HeldFolder> folder;
        // found in its place since it was opened
        bool confirmed = false;
    };

    QString m_path;
    QString m_final_path;
    const InstallHooks *m_hooks;
    std::shared_ptr<const HeldFolder> m_library;
    std::mutex m_mutex;
    // under m_mutex; the library's own entry is never dropped, the others
    // are bounded
    bool m_library_confirmed = false;
    QHash<QString, Held> m_folders;
};

} // namespace qvn
