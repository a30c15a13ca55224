// SPDX-License-Identifier: MIT
#include "textprinter/SideOrder.h"

#include <algorithm>

using Sides = LayoutOptions::Sides;

SideOrder::SideOrder(const LayoutOptions& options, int copies)
    : m_sides(options.sides)
    , m_blankBacks(options.blankBacks && options.sides != Sides::All)
    , m_reverse(options.reverse)
    , m_copies(options.sides == Sides::All ? 1 : std::max(1, copies))
{
}

// Sides count from 1, so with Fronts the odd sides 1, 3, 5, ... are kept and with Backs the even
// ones; with blank backs every side of the one-sided file counts as a front and none as a back.
bool SideOrder::keeps(int side) const
{
    switch (m_sides) {
    case Sides::All:
        return true;
    case Sides::Fronts:
        // A one-sided file in a run that turns the stack: each side a front.
        return m_blankBacks || side % 2 == 1;
    case Sides::Backs:
        return !m_blankBacks && side % 2 == 0;
    }
    return true;
}

int SideOrder::kept(int sides) const
{
    switch (m_sides) {
    case Sides::All:
        return sides;
    case Sides::Fronts:
        // For 5 sides: Fronts keeps (5 + 1) / 2 = 3 (sides 1, 3, 5), while Backs below keeps 5 / 2
        // = 2 (sides 2, 4).
        return m_blankBacks ? sides : (sides + 1) / 2;
    case Sides::Backs:
        return m_blankBacks ? 0 : sides / 2;
    }
    return sides;
}

int SideOrder::pagesOfCopy(int sides) const
{
    // Every sheet has its back: a blank one where the file has none.
    if (m_sides == Sides::Backs)
        return m_blankBacks ? sides : (sides + 1) / 2;
    return kept(sides);
}

int SideOrder::pages(int sides) const
{
    return m_copies * pagesOfCopy(sides);
}

int SideOrder::keptSideOf(int page, int sides) const
{
    const int perCopy = pagesOfCopy(sides);
    if (perCopy <= 0)
        return -1;
    // The page is mirrored over all copies before its place in a copy is found. With Backs, 5
    // sides and 2 copies there are 6 pages; page 0 becomes 5, so inCopy is 2, which is not below
    // the 2 sides kept, and the page is blank.
    if (m_reverse)
        page = pages(sides) - 1 - page;
    const int inCopy = page % perCopy;
    return inCopy < kept(sides) ? inCopy : -1;
}

int SideOrder::sideOfKept(int kept) const
{
    switch (m_sides) {
    case Sides::All:
        return kept;
    case Sides::Fronts:
        // Unlike keeps, which counts from 1, the result counts from 0: kept place 1 with Fronts is
        // side 2, that is the third side.
        return m_blankBacks ? kept : 2 * kept;
    case Sides::Backs:
        return 2 * kept + 1;
    }
    return kept;
}

bool SideOrder::isPlain(int sides) const
{
    // Reversing always changes the order, even when no blank page or copy is added.
    return !m_reverse && pages(sides) == kept(sides);
}
