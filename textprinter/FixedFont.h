// SPDX-License-Identifier: MIT
#pragma once

// The fixed-width font the pages are set in, as HarfBuzz reads it: its
// metrics in font units, the one rule of which characters it draws by
// itself one column each, and a copy of it with only the glyphs a document
// used. Both page layouts ask it, so that they place the same characters by
// column on the same rows.

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <array>
#include <memory>
#include <vector>

struct hb_face_t;
struct hb_font_t;

// Metrics in the font's own units.
struct FontUnits {
    int unitsPerEm = 0;
    int ascender = 0; // above the baseline
    int descender = 0; // below the baseline, as a positive distance
    int lineGap = 0;
    int advance = 0; // one column: the space's advance
};

class FixedFont {
public:
    // The font HarfBuzz reads from face (which it keeps a reference to).
    explicit FixedFont(hb_face_t* face);
    // The font in the file at path; not valid when it cannot be read.
    explicit FixedFont(const QString& path);
    ~FixedFont();
    FixedFont(const FixedFont&) = delete;
    FixedFont& operator=(const FixedFont&) = delete;

    // False when the font has no space glyph or no size to measure by.
    bool isValid() const { return m_valid; }
    const FontUnits& units() const { return m_units; }
    quint32 glyphCount() const { return m_glyphCount; }

    // The glyph of a character the font draws by itself, one column wide
    // and left to right: the Latin, Greek and Cyrillic letters and the
    // common signs, where the font holds a glyph as wide as a column for
    // it. 0 for any other character (it needs the full layout).
    quint32 glyph(char16_t c);

    // The font's PostScript name, letters, digits, '-' and '_' only.
    QByteArray postScriptName() const;
    // The box the used glyphs' outlines fill, in font units: left, bottom,
    // right, top.
    std::array<int, 4> box(const std::vector<bool>& used) const;
    // A font file with only the used glyphs (and those they are built
    // from), each under its own number, outlines without hinting programs;
    // empty when HarfBuzz cannot make it.
    QByteArray subset(const std::vector<bool>& used) const;

private:
    void measure();

    hb_face_t* m_face = nullptr;
    hb_font_t* m_font = nullptr;
    FontUnits m_units;
    quint32 m_glyphCount = 0;
    bool m_valid = false;
    static constexpr quint16 NotAsked = 0xFFFF; // no font has a glyph of that number
    using GlyphBlock = std::array<quint16, 256>;
    // By UTF-16 code unit: the glyph, 0 for none.
    std::array<std::unique_ptr<GlyphBlock>, 256> m_glyphs;
};
