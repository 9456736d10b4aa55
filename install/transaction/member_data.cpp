#include "member_data.h"

#include <algorithm>

namespace qvn {

void SharedArchive::reserve(std::uint64_t bytes)
{
    std::unique_lock lock(m_budget_mutex);
    m_budget_freed.wait(lock, [&] { return m_reserved + bytes <= WHOLE_MEMBER_BUDGET; });
    m_reserved += bytes;
}

bool SharedArchive::read_stored(std::uint64_t index, char *buffer, std::uint64_t size) const
{
    const std::optional<std::uint64_t> offset = m_data_offsets.at(index);
    int code = 0;
    return offset && m_archive.read_at(*offset, buffer, size, code) == static_cast<std::int64_t>(size);
}

void SharedArchive::release(std::uint64_t bytes)
{
    {
        std::lock_guard lock(m_budget_mutex);
        m_reserved -= bytes;
    }
    m_budget_freed.notify_all();
}

void MemberData::Reservation::take(std::uint64_t bytes)
{
    m_archive.reserve(bytes);
    m_bytes = bytes;
}

void MemberData::Reservation::give_back()
{
    if (m_bytes > 0)
        m_archive.release(m_bytes);
    m_bytes = 0;
}

char *InflateRoom::hold(std::size_t size)
{
    if (!m_memory.data() || m_memory.size() < size) {
        m_memory = PageMemory();
        m_memory = PageMemory(size <= SMALL_SIZE ? SMALL_SIZE : std::max(size, KEPT_SIZE));
    }
    return m_memory.data();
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
    if (!stored || !stored->plain_deflate || stored->size > SharedArchive::WHOLE_MEMBER_BUDGET
        || stored->compressed_size > SharedArchive::WHOLE_MEMBER_BUDGET - stored->size)
        return false;

    // the budget is taken before either buffer exists, and only after this
    // member's turn came, so no thread holding part of it waits for another
    m_reservation.take(stored->size + stored->compressed_size);
    char *const compressed = m_room.hold(stored->compressed_size + stored->size);
    char *const whole = compressed + stored->compressed_size;
    if (!m_archive.read_stored(member.index, compressed, stored->compressed_size))
        return false;
    m_whole = whole;
    m_whole_size = stored->size;
    return inflater.inflate(compressed, stored->compressed_size, whole, m_whole_size, stored->crc);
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
