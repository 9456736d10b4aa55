#include "existing_files.h"

#include "file_entry.h"
#include "file_name_rule.h"
#include "windows_names.h"

#include <QDir>

#include <system_error>

namespace qvn {

bool ExistingFiles::contains(std::uint32_t folder_id, const QString &folder, const QString &name)
{
    // only the system knows which long name a short one stands for
    if (could_be_short_name(name)) {
        std::error_code error;
        return entry_kind(QDir(folder).filePath(name), error) != EntryKind::Missing;
    }
    auto names = m_names_in.find(folder_id);
    if (names == m_names_in.end()) {
        names = m_names_in.insert(folder_id, {});
        for (const QString &entry :
             QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            names->insert(same_file_key(entry));
    }
    return names->contains(same_file_key(name));
}

} // namespace qvn
