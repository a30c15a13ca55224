// SPDX-License-Identifier: MIT
#pragma once

// The one definition of a control character: C0 (below 32), DEL (127) and
// C1 (128 to 159). File names and texts that must stay on one line of the
// screen, a page or a job title show none of them; the folder scan refuses
// folder names that hold one.
constexpr bool isControlCharacter(char32_t c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}
