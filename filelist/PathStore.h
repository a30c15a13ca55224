// SPDX-License-Identifier: MIT
#pragma once

#include "platform/PageMemory.h"

#include <QStringView>
#include <cstddef>
#include <vector>

// The texts of the file list's rows, in order. They are packed one after
// another into a few large blocks rather than allocated one by one: a row
// costs its text and about 20 bytes, moving rows moves 8 bytes each, and
// emptying a list of a million rows hands back a few dozen blocks instead of
// freeing a million strings. A removed or replaced text stays behind in its
// block as dead space; once the dead space outgrows the live texts, the live
// texts are packed into new blocks, so the waste stays within the list's own
// size. The blocks are whole pages of their own, so the memory of the texts
// leaves the process as soon as they are released.
class PathStore {
public:
    PathStore() = default;
    ~PathStore();
    PathStore(PathStore&& other) noexcept;
    PathStore& operator=(PathStore&& other) noexcept;
    PathStore(const PathStore&) = delete;
    PathStore& operator=(const PathStore&) = delete;

    qsizetype size() const { return static_cast<qsizetype>(m_rows.size()); }
    bool empty() const { return m_rows.empty(); }
    // A view of a row's text; it stays valid until a row is inserted,
    // removed or replaced, or the store is cleared. Appending keeps it.
    QStringView at(qsizetype row) const;

    void append(QStringView text);
    // Appends one row whose text is head followed by tail, written in place.
    void append(QStringView head, QStringView tail);
    void insert(qsizetype row, QStringView text);
    void remove(qsizetype row);
    void replace(qsizetype row, QStringView text);
    // Makes room for rows more rows holding units UTF-16 code units in all,
    // memory provided by the system now: appending them later costs no page
    // faults. Edits meanwhile are fine; they may use some of the room.
    void reserve(qsizetype rows, qsizetype units);
    // Drops every row and gives their blocks back.
    void clear();
    // Gives back blocks, last first, until about maxBytes went back; true
    // once nothing is left. The rows must not be read meanwhile: this is
    // for a store that has been set aside to be freed in steps.
    bool releaseSome(std::size_t maxBytes);

    // Bytes of the blocks, live and dead.
    std::size_t blockBytes() const;

private:
    struct Block {
        std::byte* bytes = nullptr;
        std::size_t capacity = 0;
        std::size_t used = 0;
        std::size_t prepared = 0; // bytes from the start that reserve() provided
    };

    // Copies a text into the current block, or a new one, as a record: its
    // length, then its UTF-16 code units.
    std::byte* place(QStringView text, QStringView tail = {});
    void packWhenWasteful();

    std::vector<std::byte*, PageAllocator<std::byte*>> m_rows;
    // Row slots of the pointers' memory at m_rowsPreparedIn that reserve()
    // provided.
    std::size_t m_rowsPrepared = 0;
    const void* m_rowsPreparedIn = nullptr;
    std::vector<Block> m_blocks;
    // Blocks made ready by reserve(), taken in turn once the last block is full.
    std::vector<Block> m_spare;
    std::size_t m_liveBytes = 0;
    std::size_t m_deadBytes = 0;
    // Rows and bytes of text asked for by reserve() and not appended yet.
    std::size_t m_promisedRows = 0;
    std::size_t m_promisedBytes = 0;
};
