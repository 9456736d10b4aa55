#include "page_memory.h"

#include <windows.h>

#include <new>

namespace qvn {

// Large pages need a privilege users lack, so these are plain pages; what
// the buffer gains is being kept: the heap hands blocks this large back to
// the system when freed, and touching them again faults anew.
PageMemory::PageMemory(std::size_t size)
{
    m_size = size == 0 ? 1 : size;
    m_data = static_cast<char *>(VirtualAlloc(nullptr, m_size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    if (!m_data)
        throw std::bad_alloc();
}

PageMemory::~PageMemory()
{
    if (m_data)
        VirtualFree(m_data, 0, MEM_RELEASE);
}

} // namespace qvn
