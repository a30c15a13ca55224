// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <new>

// Memory taken from the system in whole pages and handed back to it the
// moment it is released, whatever the general allocator keeps for reuse. For
// large, long-lived buffers (the file list's texts) whose memory should leave
// the process when the list is emptied.
namespace PageMemory {

// The size rounded up to whole pages.
std::size_t roundUp(std::size_t bytes);
// Fresh pages, read as zeros until written; std::bad_alloc when the system
// has none to give.
std::byte* allocate(std::size_t bytes);
// Gives pages from allocate() back; bytes as asked of allocate().
void release(std::byte* pages, std::size_t bytes) noexcept;
// Makes the system provide the whole pages inside [from, from + bytes) now,
// so that writing there later costs no page faults: for memory about to be
// filled where a pause would be felt. Pages already there stay as they are;
// where the system cannot do it, nothing happens.
void prepare(std::byte* from, std::size_t bytes) noexcept;

} // namespace PageMemory

// A standard allocator that takes buffers of 64 KiB and more from
// PageMemory, smaller ones from the general allocator.
template <typename T> struct PageAllocator {
    using value_type = T;
    static constexpr std::size_t PagedFrom = std::size_t(64) << 10;

    PageAllocator() = default;
    template <typename U> PageAllocator(const PageAllocator<U>&) noexcept { }

    T* allocate(std::size_t n)
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes >= PagedFrom)
            return reinterpret_cast<T*>(PageMemory::allocate(bytes));
        return static_cast<T*>(::operator new(bytes));
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes >= PagedFrom)
            PageMemory::release(reinterpret_cast<std::byte*>(p), bytes);
        else
            ::operator delete(p);
    }
    template <typename U> bool operator==(const PageAllocator<U>&) const noexcept { return true; }
};
