/*
 * Answers what stands at a name in a folder and whether that file holds given content. look()
 * prefers a listing kept per folder and falls back to looking inside the opened folder; holds()
 * takes its result and reads the file. Both get folders through held(), and all tables change
 * without a lock.
 */
#include "existing_files.h"

#include "file_name_rule.h"
#include "relative_path.h"
#include "same_content.h"
#include "windows_names.h"

#include <system_error>

namespace qvn {

LookedEntry ExistingFiles::look(std::uint32_t folder_id, const QString &library, const QString &relative,
                                const QString &name)
{
    // only the system knows which long name a short one stands for
    const bool short_name = could_be_short_name(name);
    // The listing is keyed by the names it gave, so a possible short name skips it and is looked
    // up by the system.
    if (!short_name) {
        if (const auto listed = m_listed.constFind(folder_id); listed != m_listed.cend())
            return {listed->value(same_file_key(name)), {}};
    }
    const HeldFolder *const opened = held(folder_id, library, relative);
    if (!opened)
        return {};
    if (!short_name && !m_unlisted.contains(folder_id)) {
        if (const auto entries = listed_facts(*opened)) {
            QHash<QString, EntryFacts> &facts = *m_listed.insert(folder_id, {});
            facts.reserve(static_cast<qsizetype>(entries->size()));
            for (const auto &[entry, entry_facts] : *entries)
                facts.insert(same_file_key(entry), entry_facts);
            // A name the listing lacks gives default facts, with no further look at the disk.
            return {facts.value(same_file_key(name)), {}};
        }
        // Remembered so that later looks do not try the listing again.
        m_unlisted.insert(folder_id);
    }
    return look_inside(*opened, name);
}

bool ExistingFiles::holds(std::uint32_t folder_id, const QString &library, const QString &relative,
                          const QString &name, LookedEntry looked, std::uint64_t size, std::uint32_t crc)
{
    constexpr qint64 BUFFER_SIZE = 128 * 1024;
    // A result from the listing carries no open file, so it is opened here.
    if (!looked.file.is_open()) {
        const HeldFolder *const opened = held(folder_id, library, relative);
        if (!opened)
            return false;
        looked.file = open_file_inside(*opened, name);
        if (!looked.file.is_open())
            return false;
    }
    if (!m_buffer)
        m_buffer = std::make_unique_for_overwrite<char[]>(BUFFER_SIZE);
    return file_holds(looked.file, size, crc, m_buffer.get(), BUFFER_SIZE);
}

const HeldFolder *ExistingFiles::held(std::uint32_t folder_id, const QString &library, const QString &relative)
{
    if (const auto found = m_held.find(folder_id); found != m_held.end())
        return &found->second;
    std::error_code error;
    HeldFolder opened = open_library_folder(joined(library, relative), error);
    if (error)
        return nullptr;
    // When full, all folders are closed at once: with a limit of 2, the third closes both.
    // Pointers returned earlier then dangle, so use each before the next call.
    if (m_held.size() >= m_most_held)
        m_held.clear();
    return &m_held.emplace(folder_id, std::move(opened)).first->second;
}

} // namespace qvn
