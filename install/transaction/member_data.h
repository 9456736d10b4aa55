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

    // Where the member's stored bytes begin in the file, to read them with
    // no turn at libzip.
    std::optional<std::uint64_t> data_offset(std::uint64_t index) const { return m_data_offsets.at(index); }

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
//
// A small member's stored bytes come from a block read ahead: members lie
// one after another, and one read of the file for many costs less than a
// read each. A thread takes a run of members at once, so the block mostly
// holds the members it takes next.
class InflateRoom {
public:
    static constexpr std::size_t SMALL_SIZE = 256 * 1024;
    static constexpr std::size_t KEPT_SIZE = 4 * 1024 * 1024;
    static constexpr std::uint64_t AHEAD_SIZE = 128 * 1024;
    // stored bytes read through the block at most
    static constexpr std::uint64_t MOST_AHEAD = 16 * 1024;

    // Reads a member's `stored_size` stored bytes at `offset` of the
    // archive and makes room for its `size` inflated bytes: false when the
    // stored bytes cannot all be read. Both stay valid until the next call
    // or until trim().
    bool read(const ZipArchive &archive, std::uint64_t offset, std::uint64_t stored_size, std::uint64_t size);
    const char *stored() const { return m_stored; }
    char *whole() const { return m_whole; }
    void trim();

private:
    char *hold(std::size_t size);
    const char *read_ahead(const ZipArchive &archive, std::uint64_t offset, std::uint64_t size);

    PageMemory m_memory;
    std::unique_ptr<char[]> m_ahead;
    std::uint64_t m_ahead_start = 0;
    std::uint64_t m_ahead_length = 0;
    const char *m_stored = nullptr;
    char *m_whole = nullptr;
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
