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
// How far past what is asked reserve() provides memory, so that a run of
// small requests costs one call to the system now and then.
constexpr std::size_t PrepareAhead = std::size_t(256) << 10;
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
    if ((m_blocks.empty() || m_blocks.back().capacity - m_blocks.back().used < bytes) && !m_spare.empty()
        && m_spare.front().capacity >= bytes) {
        m_blocks.reserve(m_blocks.size() + 1);
        m_blocks.push_back(m_spare.front());
        m_spare.erase(m_spare.begin());
    }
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
    m_promisedBytes -= std::min(m_promisedBytes, bytes);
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
    append(text, {});
}

void PathStore::append(QStringView head, QStringView tail)
{
    std::byte* record = place(head, tail);
    m_rows.push_back(record);
    if (m_promisedRows > 0)
        --m_promisedRows;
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

void PathStore::reserve(qsizetype rows, qsizetype units)
{
    if (rows <= 0)
        return;
    // What is asked adds to what was asked before and not appended yet.
    m_promisedRows += std::size_t(rows);
    // The texts: at most one record's alignment padding a row besides.
    m_promisedBytes += std::size_t(rows) * (HeaderBytes + alignof(qsizetype)) + std::size_t(units) * sizeof(char16_t);
    // The row pointers: grown as appending would grow them, the new part
    // provided at once, a stretch ahead so that small requests in a row cost
    // one call now and then.
    const std::size_t wanted = m_rows.size() + m_promisedRows;
    if (m_rows.capacity() < wanted)
        m_rows.reserve(std::max(wanted, m_rows.capacity() * 2));
    if (m_rows.data() != m_rowsPreparedIn) {
        // Moved since (grown by an append, or new): only the rows are there.
        m_rowsPreparedIn = m_rows.data();
        m_rowsPrepared = m_rows.size();
    }
    if (wanted > m_rowsPrepared) {
        const std::size_t from = std::max(m_rowsPrepared, m_rows.size());
        const std::size_t to = std::min(m_rows.capacity(), wanted + PrepareAhead / sizeof(std::byte*));
        PageMemory::prepare(reinterpret_cast<std::byte*>(m_rows.data() + from), (to - from) * sizeof(std::byte*));
        m_rowsPrepared = to;
    }
    std::size_t needed = m_promisedBytes;
    const auto prepareIn = [&](Block& block) {
        const std::size_t room = std::min(needed, block.capacity - block.used);
        const std::size_t target = block.used + room;
        if (target > block.prepared) {
            const std::size_t from = std::max(block.prepared, block.used);
            const std::size_t to = std::min(block.capacity, target + PrepareAhead);
            PageMemory::prepare(block.bytes + from, to - from);
            block.prepared = to;
        }
        needed -= room;
    };
    if (!m_blocks.empty())
        prepareIn(m_blocks.back());
    for (Block& spare : m_spare) {
        if (needed == 0)
            return;
        prepareIn(spare);
    }
    std::size_t grown = !m_spare.empty() ? m_spare.back().capacity : !m_blocks.empty() ? m_blocks.back().capacity : 0;
    while (needed > 0) {
        grown = grown == 0 ? FirstBlockBytes : std::min(LargestBlockBytes, grown * 2);
        Block block;
        block.capacity = PageMemory::roundUp(grown);
        m_spare.reserve(m_spare.size() + 1);
        block.bytes = PageMemory::allocate(block.capacity);
        m_spare.push_back(block);
        prepareIn(m_spare.back());
    }
}

PathStore::~PathStore()
{
    clear();
}

PathStore::PathStore(PathStore&& other) noexcept
    : m_rows(std::move(other.m_rows))
    , m_blocks(std::move(other.m_blocks))
    , m_spare(std::move(other.m_spare))
    , m_liveBytes(other.m_liveBytes)
    , m_deadBytes(other.m_deadBytes)
    , m_promisedRows(other.m_promisedRows)
    , m_promisedBytes(other.m_promisedBytes)
{
    other.m_rows.clear();
    other.m_blocks.clear();
    other.m_spare.clear();
    other.m_liveBytes = 0;
    other.m_deadBytes = 0;
    other.m_promisedRows = 0;
    other.m_promisedBytes = 0;
}

PathStore& PathStore::operator=(PathStore&& other) noexcept
{
    if (this != &other) {
        clear();
        m_rows.swap(other.m_rows);
        m_blocks.swap(other.m_blocks);
        m_spare.swap(other.m_spare);
        std::swap(m_liveBytes, other.m_liveBytes);
        std::swap(m_deadBytes, other.m_deadBytes);
        std::swap(m_promisedRows, other.m_promisedRows);
        std::swap(m_promisedBytes, other.m_promisedBytes);
    }
    return *this;
}

void PathStore::clear()
{
    decltype(m_rows)().swap(m_rows);
    for (const Block& block : m_blocks)
        PageMemory::release(block.bytes, block.capacity);
    std::vector<Block>().swap(m_blocks);
    for (const Block& block : m_spare)
        PageMemory::release(block.bytes, block.capacity);
    std::vector<Block>().swap(m_spare);
    m_liveBytes = 0;
    m_deadBytes = 0;
    m_promisedRows = 0;
    m_promisedBytes = 0;
}

bool PathStore::releaseSome(std::size_t maxBytes)
{
    // The row pointers go first: they point into the blocks about to go.
    decltype(m_rows)().swap(m_rows);
    std::size_t released = 0;
    for (const Block& block : m_spare) {
        PageMemory::release(block.bytes, block.capacity);
        released += block.capacity;
    }
    std::vector<Block>().swap(m_spare);
    while (!m_blocks.empty() && released < maxBytes) {
        PageMemory::release(m_blocks.back().bytes, m_blocks.back().capacity);
        released += m_blocks.back().capacity;
        m_blocks.pop_back();
    }
    m_liveBytes = 0;
    m_deadBytes = 0;
    m_promisedRows = 0;
    m_promisedBytes = 0;
    return m_blocks.empty();
}

std::size_t PathStore::blockBytes() const
{
    std::size_t bytes = 0;
    for (const Block& block : m_blocks)
        bytes += block.capacity;
    for (const Block& block : m_spare)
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
    // The texts moved are no rows asked for by reserve().
    const std::size_t promised = m_promisedBytes;
    for (std::byte*& record : m_rows) {
        const std::byte* from = record;
        record = place(QStringView(reinterpret_cast<const char16_t*>(from + HeaderBytes), lengthOf(from)));
    }
    m_promisedBytes = promised;
    for (const Block& block : old)
        PageMemory::release(block.bytes, block.capacity);
}
