#pragma once

#include <cstddef>

namespace qvn {

// Memory straight from the system in whole pages, for a buffer that is kept
// and reused. First touching a page costs a fault, which can cost more than
// the work done in the page; so memory of a huge page or more is given huge
// pages where the system offers them, one fault per 2 MiB. Throws
// std::bad_alloc when the system has none.
class PageMemory {
public:
    PageMemory() = default;
    explicit PageMemory(std::size_t size);
    ~PageMemory();
    PageMemory(PageMemory &&other) noexcept;
    PageMemory &operator=(PageMemory &&other) noexcept;

    char *data() const { return m_data; }
    std::size_t size() const { return m_size; }

private:
    char *m_data = nullptr;
    std::size_t m_size = 0;
};

} // namespace qvn
