#pragma once

#include <cstddef>
#include <cstdint>

struct libdeflate_decompressor;

namespace qvn {

// Inflates a raw deflate stream held whole in memory, with libdeflate,
// which decodes a whole buffer at once much faster than zlib streams it.
// Not thread-safe: one per thread.
class WholeInflater {
public:
    WholeInflater();
    ~WholeInflater();
    WholeInflater(const WholeInflater &) = delete;
    WholeInflater &operator=(const WholeInflater &) = delete;

    // True when `in` inflates to exactly `out_size` bytes whose CRC-32 is
    // `crc`. False when the stream is damaged, when its data runs past
    // `out_size` or ends short of it, or when the CRC differs: the caller
    // then decodes the member again with the streaming reader, which names
    // the fault in the words it always uses.
    bool inflate(const char *in, std::size_t in_size, char *out, std::size_t out_size, std::uint32_t crc);

private:
    libdeflate_decompressor *m_decompressor = nullptr;
};

} // namespace qvn
