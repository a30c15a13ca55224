// SPDX-License-Identifier: MIT
#include "platform/PageMemory.h"

#include <windows.h>

namespace PageMemory {

namespace {

    std::size_t pageSize()
    {
        static const std::size_t page = [] {
            SYSTEM_INFO info {};
            GetSystemInfo(&info);
            return static_cast<std::size_t>(info.dwPageSize);
        }();
        return page;
    }

} // namespace

std::size_t roundUp(std::size_t bytes)
{
    const std::size_t page = pageSize();
    return (bytes + page - 1) / page * page;
}

std::byte* allocate(std::size_t bytes)
{
    void* pages = VirtualAlloc(nullptr, roundUp(bytes), MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!pages)
        throw std::bad_alloc();
    return static_cast<std::byte*>(pages);
}

void release(std::byte* pages, std::size_t) noexcept
{
    if (pages)
        VirtualFree(pages, 0, MEM_RELEASE);
}

void prepare(std::byte*, std::size_t) noexcept
{
    // Committed pages are provided by the system on first touch; Windows has
    // no call that provides them ahead for private memory.
}

} // namespace PageMemory
