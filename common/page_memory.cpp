/*
 * Moves ownership of the pages and leaves the source null, so they are released once.
 */
#include "page_memory.h"

#include <utility>

namespace qvn {

PageMemory::PageMemory(PageMemory &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0))
{
}

PageMemory &PageMemory::operator=(PageMemory &&other) noexcept
{
    // The swaps pass the old pages to `taken`, whose destructor releases them.
    PageMemory taken(std::move(other));
    std::swap(m_data, taken.m_data);
    std::swap(m_size, taken.m_size);
    return *this;
}

} // namespace qvn
