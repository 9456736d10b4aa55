/*
 * Delivers a zip member's uncompressed bytes to a copy thread, either inflated in one go in memory
 * or streamed in pieces through libzip. Opening a member tries the whole way first: it looks the
 * member up under the libzip turn, reserves budget, reads the stored bytes into the thread's room
 * and inflates them beside the expected CRC. If any step declines, the room is trimmed, the budget
 * returned and a reader opened instead. The threads share the libzip turn and the budget, while
 * each room outlives the members that pass through it.
 */
#include "member_data.h"

#include <algorithm>

namespace qvn {

void SharedArchive::reserve(std::uint64_t bytes)
{
    std::unique_lock lock(m_budget_mutex);
    m_budget_freed.wait(lock, [&] { return m_reserved + bytes <= WHOLE_MEMBER_BUDGET; });
    m_reserved += bytes;
}

void SharedArchive::release(std::uint64_t bytes)
{
    {
        std::lock_guard lock(m_budget_mutex);
        m_reserved -= bytes;
    }
    // Waiters ask for different amounts, so all are woken: a single one might still not fit while
    // another would.
    m_budget_freed.notify_all();
}

void MemberData::Reservation::take(std::uint64_t bytes)
{
    m_archive.reserve(bytes);
    m_bytes = bytes;
}

void MemberData::Reservation::give_back()
{
    // The zero makes a second call harmless, as when the constructor gave back early and the
    // destructor follows.
    if (m_bytes > 0)
        m_archive.release(m_bytes);
    m_bytes = 0;
}

char *InflateRoom::hold(std::size_t size)
{
    if (!m_memory.data() || m_memory.size() < size) {
        // The old memory goes before the new is made, so the two never add up; its content is not
        // carried over.
        m_memory = PageMemory();
        // 100 KiB gets 256 KiB, 300 KiB gets 4 MiB, and 6 MiB gets just that.
        m_memory = PageMemory(size <= SMALL_SIZE ? SMALL_SIZE : std::max(size, KEPT_SIZE));
    }
    return m_memory.data();
}

bool InflateRoom::read(const ZipArchive &archive, std::uint64_t offset, std::uint64_t stored_size, std::uint64_t size)
{
    if (stored_size <= MOST_AHEAD) {
        m_whole = hold(size);
        m_stored = read_ahead(archive, offset, stored_size);
        return m_stored;
    }
    char *const room = hold(stored_size + size);
    m_stored = room;
    m_whole = room + stored_size;
    int code = 0;
    return archive.read_at(offset, room, stored_size, code) == static_cast<std::int64_t>(stored_size);
}

const char *InflateRoom::read_ahead(const ZipArchive &archive, std::uint64_t offset, std::uint64_t size)
{
    // Compared by subtraction, so that no sum can overflow. With 131072 bytes held, a member
    // 130000 into the block has 1072 left: one of 2000 bytes causes a new read.
    const bool held = offset >= m_ahead_start && offset - m_ahead_start <= m_ahead_length
        && m_ahead_length - (offset - m_ahead_start) >= size;
    if (!held) {
        if (!m_ahead)
            m_ahead = std::make_unique_for_overwrite<char[]>(AHEAD_SIZE);
        int code = 0;
        const std::int64_t n = archive.read_at(offset, m_ahead.get(), AHEAD_SIZE, code);
        m_ahead_start = offset;
        m_ahead_length = n < 0 ? 0 : static_cast<std::uint64_t>(n);
        // A short read near the end of the file is fine as long as it covers this member.
        if (m_ahead_length < size)
            return nullptr;
    }
    return m_ahead.get() + (offset - m_ahead_start);
}

void InflateRoom::trim()
{
    if (m_memory.size() > KEPT_SIZE)
        m_memory = PageMemory();
}

MemberData::MemberData(SharedArchive &archive, WholeInflater &inflater, InflateRoom &room,
                       const PlannedMember &member, char *buffer, qint64 capacity)
    : m_archive(archive), m_room(room), m_buffer(buffer), m_capacity(capacity), m_reservation(archive)
{
    if (inflate_whole(inflater, member))
        return;
    m_whole = nullptr;
    m_room.trim();
    // Returned before waiting for libzip, so no thread holds budget while it queues for the turn.
    m_reservation.give_back();
    std::lock_guard turn(m_archive.libzip_turn());
    m_reader.emplace(m_archive.archive(), member.index, member.name);
}

MemberData::~MemberData()
{
    m_room.trim();
    if (m_reader) {
        std::lock_guard turn(m_archive.libzip_turn());
        m_reader.reset();
    }
}

bool MemberData::inflate_whole(WholeInflater &inflater, const PlannedMember &member)
{
    std::optional<StoredMember> stored;
    {
        std::lock_guard turn(m_archive.libzip_turn());
        stored = stored_member(m_archive.archive(), member.index);
    }
    // The size is checked first, so the subtraction cannot wrap: 60 MiB inflated leaves 4 MiB for
    // stored bytes.
    if (!stored || !stored->plain_deflate || stored->size > SharedArchive::WHOLE_MEMBER_BUDGET
        || stored->compressed_size > SharedArchive::WHOLE_MEMBER_BUDGET - stored->size)
        return false;

    // the budget is taken before either buffer exists, and only after this
    // member's turn came, so no thread holding part of it waits for another
    m_reservation.take(stored->size + stored->compressed_size);
    const std::optional<std::uint64_t> offset = m_archive.data_offset(member.index);
    if (!offset || !m_room.read(m_archive.archive(), *offset, stored->compressed_size, stored->size))
        return false;
    m_whole = m_room.whole();
    m_whole_size = stored->size;
    return inflater.inflate(m_room.stored(), stored->compressed_size, m_room.whole(), m_whole_size, stored->crc);
}

std::span<const char> MemberData::next()
{
    if (!m_reader) {
        if (m_whole_given)
            return {};
        m_whole_given = true;
        return {m_whole, m_whole_size};
    }
    std::lock_guard turn(m_archive.libzip_turn());
    const qint64 n = m_reader->read(m_buffer, m_capacity);
    return {m_buffer, static_cast<std::size_t>(n)};
}

} // namespace qvn
