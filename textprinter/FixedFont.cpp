// SPDX-License-Identifier: MIT
#include "textprinter/FixedFont.h"

#include <QChar>
#include <QFile>
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

namespace {

// Whether the character can go by column, left to right, without shaping:
// the Latin, Greek and Cyrillic letters and the common signs.
bool mayGoByColumn(char16_t c)
{
    const QChar ch(c);
    // Surrogate halves, combining marks and control characters below 0x20 never fill one column by
    // themselves, so they go to the full layout.
    if (ch.isSurrogate() || ch.isMark() || c < 0x20)
        return false;
    switch (ch.script()) {
    case QChar::Script_Common:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
        break;
    default:
        return false;
    }
    // Only left-to-right letters and the neutral or number classes pass; a right-to-left letter or
    // an Arabic digit would need reordering.
    switch (ch.direction()) {
    case QChar::DirL:
    case QChar::DirEN:
    case QChar::DirES:
    case QChar::DirET:
    case QChar::DirCS:
    case QChar::DirWS:
    case QChar::DirON:
        return true;
    default:
        return false;
    }
}

// The tables a PDF viewer draws a TrueType font's glyphs from, by their
// numbers (the document names the glyphs, not the characters).
constexpr hb_tag_t DrawingTables[] = {
    HB_TAG('g', 'l', 'y', 'f'),
    HB_TAG('l', 'o', 'c', 'a'),
    HB_TAG('h', 'e', 'a', 'd'),
    HB_TAG('h', 'h', 'e', 'a'),
    HB_TAG('h', 'm', 't', 'x'),
    HB_TAG('m', 'a', 'x', 'p'),
};

} // namespace

// The face gets its own reference here, so the caller may drop theirs; the destructor gives this
// one back.
FixedFont::FixedFont(hb_face_t* face)
    : m_face(hb_face_reference(face))
{
    measure();
}

FixedFont::FixedFont(const QString& path)
{
    // An unreadable file leaves the empty face, no font and m_valid false, so glyph() answers 0
    // for every character.
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(QFile::encodeName(path).constData());
    if (!blob) {
        m_face = hb_face_get_empty();
        return;
    }
    m_face = hb_face_create(blob, 0);
    hb_blob_destroy(blob);
    measure();
}

FixedFont::~FixedFont()
{
    hb_font_destroy(m_font);
    hb_face_destroy(m_face);
}

void FixedFont::measure()
{
    // No scale is set on the font, so every extent and advance read through it is in font units.
    m_font = hb_font_create(m_face); // scaled in font units
    m_glyphCount = hb_face_get_glyph_count(m_face);
    m_units.unitsPerEm = int(hb_face_get_upem(m_face));
    hb_font_extents_t extents {};
    hb_codepoint_t space = 0;
    // Any of these failing returns with m_valid still false.
    if (m_glyphCount == 0 || !hb_font_get_h_extents(m_font, &extents)
        || !hb_font_get_nominal_glyph(m_font, u' ', &space) || space == 0)
        return;
    m_units.ascender = extents.ascender;
    // HarfBuzz gives the descender as negative below the baseline: -200 is stored as 200.
    m_units.descender = -extents.descender;
    m_units.lineGap = std::max(0, int(extents.line_gap));
    m_units.advance = hb_font_get_glyph_h_advance(m_font, space);
    m_valid = m_units.unitsPerEm > 0 && m_units.advance > 0 && m_units.ascender + m_units.descender > 0;
}

quint32 FixedFont::glyph(char16_t c)
{
    if (!m_valid)
        return 0;
    // Asked once for each character; the answers are kept in blocks of
    // 256 characters, made when a character of the block is first asked.
    std::unique_ptr<GlyphBlock>& block = m_glyphs[c >> 8];
    if (!block) {
        block = std::make_unique<GlyphBlock>();
        block->fill(NotAsked);
    }
    quint16& known = (*block)[c & 0xFF];
    if (known != NotAsked)
        return known;
    // A refused character is stored as 0 before the checks, so it is not looked up again.
    known = 0;
    hb_codepoint_t glyph = 0;
    // A glyph numbered NotAsked or higher cannot go in a 16-bit entry, and 0xFFFF would read back
    // as not asked.
    if (!mayGoByColumn(c) || !hb_font_get_nominal_glyph(m_font, c, &glyph) || glyph == 0 || glyph >= m_glyphCount
        || glyph >= NotAsked)
        return 0;
    // As wide as a column, within a hundredth of one.
    if (std::abs(hb_font_get_glyph_h_advance(m_font, glyph) - m_units.advance) * 100 > m_units.advance)
        return 0;
    known = quint16(glyph);
    return glyph;
}

QByteArray FixedFont::postScriptName() const
{
    char text[128] = {};
    unsigned int size = sizeof text;
    // The buffer is zeroed first, so a font without a PostScript name leaves it empty and the name
    // becomes "Font".
    hb_ot_name_get_utf8(m_face, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &size, text);
    QByteArray name;
    for (const char* c = text; *c; ++c) {
        if (std::isalnum(uchar(*c)) || *c == '-' || *c == '_')
            name += *c;
    }
    return name.isEmpty() ? QByteArray("Font") : name;
}

std::array<int, 4> FixedFont::box(const std::vector<bool>& used) const
{
    // The box starts inverted, so the first inked glyph sets all four sides; y_bearing is the top
    // and the height is negative, so their sum is the bottom.
    std::array<int, 4> box { INT_MAX, INT_MAX, INT_MIN, INT_MIN };
    for (quint32 g = 0; g < used.size() && g < m_glyphCount; ++g) {
        hb_glyph_extents_t extents {};
        if (!used[g] || !hb_font_get_glyph_extents(m_font, g, &extents) || extents.width == 0)
            continue;
        box[0] = std::min(box[0], int(extents.x_bearing));
        box[1] = std::min(box[1], int(extents.y_bearing + extents.height));
        box[2] = std::max(box[2], int(extents.x_bearing + extents.width));
        box[3] = std::max(box[3], int(extents.y_bearing));
    }
    // Still inverted means no used glyph had any ink; a box one column wide from descender to
    // ascender stands in.
    if (box[0] > box[2])
        return { 0, -m_units.descender, m_units.advance, m_units.ascender };
    return box;
}

QByteArray FixedFont::subset(const std::vector<bool>& used) const
{
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    if (!input)
        return {};
    hb_set_t* glyphs = hb_subset_input_glyph_set(input);
    // Glyph 0 is always kept, whatever was used.
    hb_set_add(glyphs, 0);
    for (quint32 g = 0; g < used.size() && g < m_glyphCount; ++g) {
        if (used[g])
            hb_set_add(glyphs, g);
    }
    // Every other table goes: no character map, names or shaping rules.
    hb_set_t* dropped = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
    // The subsetter's own default drop list is emptied, so only the tags added below are dropped.
    hb_set_clear(dropped);
    hb_tag_t tags[64];
    unsigned int start = 0;
    // The face's tags are read 64 at a time from start until a call returns none.
    for (;;) {
        unsigned int count = std::size(tags);
        hb_face_get_table_tags(m_face, start, &count, tags);
        if (count == 0)
            break;
        for (unsigned int i = 0; i < count; ++i) {
            if (std::find(std::begin(DrawingTables), std::end(DrawingTables), tags[i]) == std::end(DrawingTables))
                hb_set_add(dropped, tags[i]);
        }
        start += count;
    }
    // Keeping the glyph numbers leaves the numbers the document already wrote pointing at the same
    // glyphs.
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING);
    hb_face_t* smaller = hb_subset_or_fail(m_face, input);
    hb_subset_input_destroy(input);
    if (!smaller)
        return {};
    hb_blob_t* blob = hb_face_reference_blob(smaller);
    unsigned int length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    // The bytes are copied out before the blob and the face holding them are released.
    const QByteArray font(data, qsizetype(length));
    hb_blob_destroy(blob);
    hb_face_destroy(smaller);
    return font;
}
