#include "whole_inflater.h"

#include <libdeflate.h>

#include <new>

namespace qvn {

WholeInflater::WholeInflater() : m_decompressor(libdeflate_alloc_decompressor())
{
    if (!m_decompressor)
        throw std::bad_alloc();
}

WholeInflater::~WholeInflater()
{
    libdeflate_free_decompressor(m_decompressor);
}

bool WholeInflater::inflate(const char *in, std::size_t in_size, char *out, std::size_t out_size, std::uint32_t crc)
{
    // without an actual size to report, libdeflate refuses output that ends
    // short of out_size (LIBDEFLATE_SHORT_OUTPUT) as well as output that
    // would pass it (LIBDEFLATE_INSUFFICIENT_SPACE)
    const libdeflate_result result
        = libdeflate_deflate_decompress(m_decompressor, in, in_size, out, out_size, nullptr);
    return result == LIBDEFLATE_SUCCESS && libdeflate_crc32(0, out, out_size) == crc;
}

} // namespace qvn
