// SPDX-License-Identifier: MIT
#include "platform/PageMemory.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace PageMemory {

std::size_t roundUp(std::size_t bytes)
{
    static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // With 4096-byte pages, 5000 bytes give (5000 + 4095) / 4096 * 4096 = 8192; zero stays zero.
    return (bytes + page - 1) / page * page;
}

std::byte* allocate(std::size_t bytes)
{
    void* pages = mmap(nullptr, roundUp(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED)
        throw std::bad_alloc();
    return static_cast<std::byte*>(pages);
}

void release(std::byte* pages, std::size_t bytes) noexcept
{
    // The span is rounded as in allocate(), so bytes must match what allocate() was asked for; a
    // null pointer unmaps nothing.
    if (pages)
        munmap(pages, roundUp(bytes));
}

void prepare(std::byte* from, std::size_t bytes) noexcept
{
    static const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    // first rounds up and end rounds down, so only whole pages inside the range count: from 4100
    // with 10000 bytes gives first 8192, end 12288, one page.
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(from) + page - 1) / page * page;
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(from) + bytes) / page * page;
#ifdef MADV_POPULATE_WRITE
    // A range within one page leaves end <= first, and madvise is not called.
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#endif
}

} // namespace PageMemory
