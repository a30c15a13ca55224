// SPDX-License-Identifier: MIT
#include "filelist/PathStore.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Blocks grow from 64 KiB to 4 MiB as the list grows; a text longer than
// that gets a block of its own size.
constexpr std::size_t FirstBlockBytes = std::size_t(64) << 10;
constexpr std::size_t LargestBlockBytes = std::size_t(4) << 20;
// Dead space below this is never worth a packing pass.
constexpr std::size_t PackingFloorBytes = std::size_t(1) << 20;

constexpr std::size_t HeaderBytes = sizeof(qsizetype);

std::size_t recordBytes(qsizetype length)
{
    const std::size_t bytes = HeaderBytes + std::size_t(length) * sizeof(char16_t);
    return (bytes + alignof(qsizetype) - 1) & ~(alignof(qsizetype) - 1);
}

qsizetype lengthOf(const std::byte* record)
{
    qsizetype length = 0;
    std::memcpy(&length, record, HeaderBytes);
    return length;
}

void write(std::byte* record, QStringView text)
{
    const qsizetype length = text.size();
    std::memcpy(record, &length, HeaderBytes);
    // memmove: the text may be a view of this very record.
    if (length > 0)
        std::memmove(record + HeaderBytes, text.utf16(), std::size_t(length) * sizeof(char16_t));
}

} // namespace

QStringView PathStore::at(qsizetype row) const
{
    const std::byte* record = m_rows.at(std::size_t(row));
    return { reinterpret_cast<const char16_t*>(record + HeaderBytes), lengthOf(record) };
}

std::byte* PathStore::place(QStringView text, QStringView tail)
{
    const std::size_t bytes = recordBytes(text.size() + tail.size());
    if (m_blocks.empty() || m_blocks.back().capacity - m_blocks.back().used < bytes) {
        const std::size_t grown
            = m_blocks.empty() ? FirstBlockBytes : std::min(LargestBlockBytes, m_blocks.back().capacity * 2);
        Block block;
        block.capacity = PageMemory::roundUp(std::max(grown, bytes));
        m_blocks.reserve(m_blocks.size() + 1);
        // Pages are only touched as texts are written into them.
        block.bytes = PageMemory::allocate(block.capacity);
        m_blocks.push_back(block);
    }
    Block& block = m_blocks.back();
    std::byte* record = block.bytes + block.used;
    block.used += bytes;
    m_liveBytes += bytes;
    if (tail.isEmpty()) {
        write(record, text);
    } else {
        const qsizetype length = text.size() + tail.size();
        std::memcpy(record, &length, HeaderBytes);
        std::byte* units = record + HeaderBytes;
        if (!text.isEmpty())
            std::memcpy(units, text.utf16(), std::size_t(text.size()) * sizeof(char16_t));
        std::memcpy(units + text.size() * sizeof(char16_t), tail.utf16(), std::size_t(tail.size()) * sizeof(char16_t));
    }
    return record;
}

void PathStore::append(QStringView text)
{
    std::byte* record = place(text);
    m_rows.push_back(record);
}

void PathStore::append(QStringView head, QStringView tail)
{
    std::byte* record = place(head, tail);
    m_rows.push_back(record);
}

void PathStore::insert(qsizetype row, QStringView text)
{
    std::byte* record = place(text);
    m_rows.insert(m_rows.begin() + row, record);
}

void PathStore::remove(qsizetype row)
{
    const auto at = m_rows.begin() + row;
    const std::size_t bytes = recordBytes(lengthOf(*at));
    m_rows.erase(at);
    m_liveBytes -= bytes;
    m_deadBytes += bytes;
    packWhenWasteful();
}

void PathStore::replace(qsizetype row, QStringView text)
{
    std::byte*& record = m_rows.at(std::size_t(row));
    const std::size_t oldBytes = recordBytes(lengthOf(record));
    const std::size_t newBytes = recordBytes(text.size());
    if (newBytes <= oldBytes) {
        // The new text fits where the old one was: a drag swap of two paths
        // of one length leaves no dead space at all.
        write(record, text);
        m_liveBytes -= oldBytes - newBytes;
        m_deadBytes += oldBytes - newBytes;
    } else {
        std::byte* replacement = place(text);
        record = replacement;
        m_liveBytes -= oldBytes;
        m_deadBytes += oldBytes;
    }
    packWhenWasteful();
}

PathStore::~PathStore()
{
    clear();
}

PathStore::PathStore(PathStore&& other) noexcept
    : m_rows(std::move(other.m_rows))
    , m_blocks(std::move(other.m_blocks))
    , m_liveBytes(other.m_liveBytes)
    , m_deadBytes(other.m_deadBytes)
{
    other.m_rows.clear();
    other.m_blocks.clear();
    other.m_liveBytes = 0;
    other.m_deadBytes = 0;
}

PathStore& PathStore::operator=(PathStore&& other) noexcept
{
    if (this != &other) {
        clear();
        m_rows.swap(other.m_rows);
        m_blocks.swap(other.m_blocks);
        std::swap(m_liveBytes, other.m_liveBytes);
        std::swap(m_deadBytes, other.m_deadBytes);
    }
    return *this;
}

void PathStore::clear()
{
    decltype(m_rows)().swap(m_rows);
    for (const Block& block : m_blocks)
        PageMemory::release(block.bytes, block.capacity);
    std::vector<Block>().swap(m_blocks);
    m_liveBytes = 0;
    m_deadBytes = 0;
}

bool PathStore::releaseSome(std::size_t maxBytes)
{
    // The row pointers go first: they point into the blocks about to go.
    decltype(m_rows)().swap(m_rows);
    std::size_t released = 0;
    while (!m_blocks.empty() && released < maxBytes) {
        PageMemory::release(m_blocks.back().bytes, m_blocks.back().capacity);
        released += m_blocks.back().capacity;
        m_blocks.pop_back();
    }
    m_liveBytes = 0;
    m_deadBytes = 0;
    return m_blocks.empty();
}

std::size_t PathStore::blockBytes() const
{
    std::size_t bytes = 0;
    for (const Block& block : m_blocks)
        bytes += block.capacity;
    return bytes;
}

void PathStore::packWhenWasteful()
{
    if (m_deadBytes < PackingFloorBytes || m_deadBytes <= m_liveBytes)
        return;
    // The old blocks stay until every live text is copied out of them.
    std::vector<Block> old;
    old.swap(m_blocks);
    m_liveBytes = 0;
    m_deadBytes = 0;
    for (std::byte*& record : m_rows) {
        const std::byte* from = record;
        record = place(QStringView(reinterpret_cast<const char16_t*>(from + HeaderBytes), lengthOf(from)));
    }
    for (const Block& block : old)
        PageMemory::release(block.bytes, block.capacity);
}
