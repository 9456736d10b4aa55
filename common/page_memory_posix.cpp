#include "page_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <new>

namespace qvn {

namespace {

constexpr std::size_t HUGE_PAGE_SIZE = 2 * 1024 * 1024;

std::size_t rounded_up(std::size_t size, std::size_t unit)
{
    return (size + unit - 1) / unit * unit;
}

void *mapped(std::size_t size)
{
    void *bytes = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (bytes == MAP_FAILED)
        throw std::bad_alloc();
    return bytes;
}

} // namespace

PageMemory::PageMemory(std::size_t size)
{
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    if (size < HUGE_PAGE_SIZE) {
        m_size = rounded_up(size == 0 ? 1 : size, page);
        m_data = static_cast<char *>(mapped(m_size));
        return;
    }
    // a huge page must start at a multiple of its size: map one more, then
    // give back what lies before and after the aligned part
    m_size = rounded_up(size, HUGE_PAGE_SIZE);
    char *const wider = static_cast<char *>(mapped(m_size + HUGE_PAGE_SIZE));
    const std::uintptr_t at = rounded_up(reinterpret_cast<std::uintptr_t>(wider), HUGE_PAGE_SIZE);
    m_data = reinterpret_cast<char *>(at);
    // `wider` starts on a page, so less than a huge page lies before
    const auto before = static_cast<std::size_t>(m_data - wider);
    if (before > 0)
        munmap(wider, before);
    munmap(m_data + m_size, HUGE_PAGE_SIZE - before);
    // only a hint: without transparent huge pages the memory is as good
    madvise(m_data, m_size, MADV_HUGEPAGE);
}

PageMemory::~PageMemory()
{
    if (m_data)
        munmap(m_data, m_size);
}

} // namespace qvn
