#pragma once

#include <QString>

#include <cstdint>

namespace qvn {

// The archive's file, opened once for one operation. Reads name their
// offset, so threads may share it and nothing keeps a file position in
// step. On Windows other programs may read the file meanwhile but neither
// write, rename nor delete it; elsewhere a replaced or renamed path leaves
// this open file as it was.
class ArchiveFile {
public:
    // Throws QvnError describing why the file cannot be opened.
    explicit ArchiveFile(const QString &path);
    ~ArchiveFile();
    ArchiveFile(const ArchiveFile &) = delete;
    ArchiveFile &operator=(const ArchiveFile &) = delete;

    std::uint64_t size() const { return m_size; }
    // The number of bytes read at `offset`, fewer only at the end of the
    // file; -1 on failure, with the system's error code in `error`.
    std::int64_t read_at(std::uint64_t offset, char *buffer, std::uint64_t length, int &error) const;

private:
    std::intptr_t m_handle = -1;
    std::uint64_t m_size = 0;
};

} // namespace qvn
