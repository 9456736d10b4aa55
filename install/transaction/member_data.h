#pragma once

#include "install_plan.h"
#include "member_extents.h"
#include "page_memory.h"
#include "whole_inflater.h"
#include "zip_archive.h"

#include <QtGlobal>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>

namespace qvn {

// The one open archive of an install, shared by its copy threads: their
// calls into libzip take turns; reading a member's stored bytes straight
// from the file and inflating them do not. Members inflated whole in
// memory draw their buffers from one budget, so more threads add no more
// than a small streaming buffer and a kept room each.
class SharedArchive {
public:
    // A member whose stored and inflated bytes together fit this is
    // inflated whole; a larger one streams through libzip (zlib).
    static constexpr std::uint64_t WHOLE_MEMBER_BUDGET = 64 * 1024 * 1024;

    // `data_offsets`: as the archive's check found them.
    SharedArchive(const ZipArchive &archive, const DataOffsets &data_offsets)
        : m_archive(archive), m_data_offsets(data_offsets)
    {
    }

    const ZipArchive &archive() const { return m_archive; }
    std::mutex &libzip_turn() { return m_libzip_turn; }

    // Reads the member's `size` stored bytes straight from the file, with
    // no turn at libzip; false when they cannot all be read.
    bool read_stored(std::uint64_t index, char *buffer, std::uint64_t size) const;

    // Waits until `bytes` (at most WHOLE_MEMBER_BUDGET) fit beside the
    // buffers other threads hold.
    void reserve(std::uint64_t bytes);
    void release(std::uint64_t bytes);

private:
    const ZipArchive &m_archive;
    const DataOffsets &m_data_offsets;
    std::mutex m_libzip_turn;
    std::mutex m_budget_mutex;
    std::condition_variable m_budget_freed;
    std::uint64_t m_reserved = 0;
};

// Where one copy thread holds a member read whole: its stored bytes, then
// its inflated bytes. Kept from member to member, since fresh memory costs
// a fault for every page first touched, which can cost more than the
// inflating. It grows in one step from a small room to the kept size, as
// each move touches its pages anew; a room grown past that for one member
// is given back after it.
class InflateRoom {
public:
    static constexpr std::size_t SMALL_SIZE = 256 * 1024;
    static constexpr std::size_t KEPT_SIZE = 4 * 1024 * 1024;

    // Room for `size` bytes, valid until the next call or until trim().
    char *hold(std::size_t size);
    void trim();

private:
    PageMemory m_memory;
};

// A member's uncompressed bytes for one copy thread, in pieces. Opening it
// reads and checks a member small enough whole; a larger one, and any the
// fast way refuses, is read through ZipMemberReader, which also describes
// every fault. Opening throws QvnError naming the member when libzip
// refuses it (encrypted, unsupported method), before anything is written.
class MemberData {
public:
    MemberData(SharedArchive &archive, WholeInflater &inflater, InflateRoom &room, const PlannedMember &member,
               char *buffer, qint64 capacity);
    ~MemberData();
    MemberData(const MemberData &) = delete;
    MemberData &operator=(const MemberData &) = delete;

    // The next piece, empty at the end. Throws QvnError naming the member
    // on a read error, a CRC mismatch or a size that does not match.
    std::span<const char> next();

private:
    // Part of the budget, given back by the destructor, also when opening
    // fails half-way.
    class Reservation {
    public:
        explicit Reservation(SharedArchive &archive) : m_archive(archive) {}
        ~Reservation() { give_back(); }
        Reservation(const Reservation &) = delete;
        Reservation &operator=(const Reservation &) = delete;

        void take(std::uint64_t bytes);
        void give_back();

    private:
        SharedArchive &m_archive;
        std::uint64_t m_bytes = 0;
    };

    bool inflate_whole(WholeInflater &inflater, const PlannedMember &member);

    SharedArchive &m_archive;
    InflateRoom &m_room;
    char *m_buffer;
    qint64 m_capacity;
    Reservation m_reservation;
    const char *m_whole = nullptr;
    std::uint64_t m_whole_size = 0;
    bool m_whole_given = false;
    std::optional<ZipMemberReader> m_reader;
};

} // namespace qvn
