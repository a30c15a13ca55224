// SPDX-License-Identifier: MIT
#include "textprinter/FixedTextPdf.h"

#include "shared/ControlCharacter.h"
#include "textprinter/FixedRows.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QIODevice>
#include <QList>
#include <cctype>
#include <charconv>
#include <cmath>
#include <vector>

namespace {

// The same page geometry as TextPages, in points (1/72 inch) and in the
// pixels of the 600 dpi it draws at.
constexpr double SideMargin = 54;
constexpr double TopMargin = 72;
constexpr double BottomMargin = 72;
constexpr double FontSize = 10;
constexpr double Resolution = 600;
constexpr double Unit = Resolution / 72;

// The families the pages ask for, first that is there wins, each as the
// files fontconfig gives for it on the systems this is built for.
const char* const FontFiles[] = {
    "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf",
};

// Paper sizes whose PDF page the pages' writer makes from the standard size
// in whole points, and the millimetres that name them.
struct Paper {
    double widthMm;
    double heightMm;
    int widthPoints;
    int heightPoints;
};
const Paper Papers[] = {
    { 210, 297, 595, 842 }, // A4
    { 215.9, 279.4, 612, 792 }, // Letter
    { 215.9, 355.6, 612, 1008 }, // Legal
    { 297, 420, 842, 1191 }, // A3
    { 148, 210, 420, 595 }, // A5
    { 184.15, 266.7, 522, 756 }, // Executive
};

quint16 u16(const QByteArray& data, qsizetype at)
{
    if (at < 0 || at + 2 > data.size())
        return 0;
    return quint16((uchar(data[at]) << 8) | uchar(data[at + 1]));
}

qint16 s16(const QByteArray& data, qsizetype at)
{
    return qint16(u16(data, at));
}

quint32 u32(const QByteArray& data, qsizetype at)
{
    return (quint32(u16(data, at)) << 16) | u16(data, at + 2);
}

void put16(QByteArray& out, quint32 value)
{
    out += char((value >> 8) & 0xFF);
    out += char(value & 0xFF);
}

void put32(QByteArray& out, quint32 value)
{
    put16(out, value >> 16);
    put16(out, value & 0xFFFF);
}

// FreeType's 16.16 fixed-point products, rounded as it rounds them.
qint64 mulFix(qint64 a, qint64 b)
{
    const qint64 product = a * b;
    return product >= 0 ? (product + 0x8000) >> 16 : -((-product + 0x8000) >> 16);
}

// A number as the content stream writes it: whole when it is whole, else
// with up to six decimals.
void putNumber(QByteArray& out, double value)
{
    char text[32];
    const double whole = std::round(value);
    std::to_chars_result end;
    if (std::abs(value - whole) < 1e-9)
        end = std::to_chars(text, text + sizeof text, qint64(whole));
    else
        end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    char* last = end.ptr;
    if (std::abs(value - whole) >= 1e-9) {
        while (last > text && last[-1] == '0')
            --last;
    }
    out.append(text, last - text);
}

void putHex4(QByteArray& out, quint32 value)
{
    static const char digits[] = "0123456789ABCDEF";
    out += digits[(value >> 12) & 15];
    out += digits[(value >> 8) & 15];
    out += digits[(value >> 4) & 15];
    out += digits[value & 15];
}

QByteArray utf16Text(const QString& text)
{
    QByteArray out("<FEFF");
    for (const QChar c : text)
        putHex4(out, c.unicode());
    out += '>';
    return out;
}

// A TrueType font file: what the pages need of its tables, and a copy that
// keeps only the glyphs used.
class TrueType {
public:
    bool load(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        m_data = file.readAll();
        const quint32 version = u32(m_data, 0);
        if (version != 0x00010000 && version != 0x74727565) // 'true'
            return false;
        const int tables = u16(m_data, 4);
        for (int i = 0; i < tables; ++i) {
            const qsizetype record = 12 + 16 * i;
            const quint32 offset = u32(m_data, record + 8);
            const quint32 length = u32(m_data, record + 12);
            if (qsizetype(offset) + qsizetype(length) > m_data.size())
                return false;
            m_tables.append({ m_data.mid(record, 4), offset, length });
        }
        const QByteArray head = table("head");
        const QByteArray hhea = table("hhea");
        const QByteArray maxp = table("maxp");
        const QByteArray os2 = table("OS/2");
        if (head.size() < 54 || hhea.size() < 36 || maxp.size() < 6 || table("glyf").isEmpty()
            || table("loca").isEmpty() || table("hmtx").isEmpty())
            return false;
        m_unitsPerEm = u16(head, 18);
        m_longOffsets = s16(head, 50) == 1;
        m_box[0] = s16(head, 36);
        m_box[1] = s16(head, 38);
        m_box[2] = s16(head, 40);
        m_box[3] = s16(head, 42);
        m_ascender = s16(hhea, 4);
        m_descender = s16(hhea, 6);
        m_lineGap = s16(hhea, 8);
        m_metricsCount = u16(hhea, 34);
        m_glyphCount = u16(maxp, 4);
        // Typographic metrics in place of these would change the rows.
        if (os2.size() >= 64 && (u16(os2, 62) & 0x80))
            return false;
        if (m_unitsPerEm == 0 || m_metricsCount == 0 || m_glyphCount == 0)
            return false;
        return readCharacterMap() && readName();
    }

    int unitsPerEm() const { return m_unitsPerEm; }
    int ascender() const { return m_ascender; }
    int descender() const { return m_descender; }
    int lineGap() const { return m_lineGap; }
    int glyphCount() const { return m_glyphCount; }
    const int* box() const { return m_box; }
    QByteArray postScriptName() const { return m_name; }

    quint32 glyph(char16_t c) const { return m_map.empty() ? 0 : m_map[c]; }

    int advance(quint32 glyph) const
    {
        const QByteArray& metrics = m_hmtx;
        const quint32 index = qMin<quint32>(glyph, m_metricsCount - 1);
        return u16(metrics, 4 * index);
    }

    // The font with every glyph not in used left empty; glyph numbers stay
    // as they are.
    QByteArray subset(std::vector<bool> used) const
    {
        used.resize(m_glyphCount);
        used[0] = true;
        const QByteArray glyf = table("glyf");
        // Composite glyphs are drawn from others, which go in too.
        for (quint32 g = 0; g < m_glyphCount; ++g) {
            if (used[g])
                addComponents(glyf, g, used, 0);
        }
        QByteArray newGlyf;
        QByteArray newLoca;
        for (quint32 g = 0; g < m_glyphCount; ++g) {
            put32(newLoca, quint32(newGlyf.size()));
            if (!used[g])
                continue;
            const quint32 start = glyphOffset(g);
            const quint32 end = glyphOffset(g + 1);
            if (end > start && end <= quint32(glyf.size()))
                newGlyf += glyf.mid(start, end - start);
            while (newGlyf.size() % 4)
                newGlyf += '\0';
        }
        put32(newLoca, quint32(newGlyf.size()));

        QByteArray head = table("head");
        head[8] = head[9] = head[10] = head[11] = 0; // checksum adjustment
        head[50] = 0;
        head[51] = 1; // long offsets
        struct Out {
            const char* tag;
            QByteArray data;
        };
        QList<Out> out;
        // The outlines without the hinting programs, as the pages' writer
        // embeds fonts, so that both draw the glyphs alike.
        for (const char* tag : { "glyf", "head", "hhea", "hmtx", "loca", "maxp" }) {
            QByteArray data;
            if (qstrcmp(tag, "glyf") == 0)
                data = newGlyf;
            else if (qstrcmp(tag, "loca") == 0)
                data = newLoca;
            else if (qstrcmp(tag, "head") == 0)
                data = head;
            else
                data = table(tag);
            if (!data.isEmpty())
                out.append({ tag, data });
        }
        QByteArray font;
        put32(font, 0x00010000);
        const int count = int(out.size());
        int power = 1;
        int log = 0;
        while (power * 2 <= count) {
            power *= 2;
            ++log;
        }
        put16(font, count);
        put16(font, power * 16);
        put16(font, log);
        put16(font, count * 16 - power * 16);
        quint32 offset = 12 + 16 * count;
        for (const Out& entry : std::as_const(out)) {
            font.append(entry.tag, 4);
            put32(font, checksum(entry.data));
            put32(font, offset);
            put32(font, quint32(entry.data.size()));
            offset += (entry.data.size() + 3) & ~3;
        }
        for (const Out& entry : std::as_const(out)) {
            font += entry.data;
            while (font.size() % 4)
                font += '\0';
        }
        return font;
    }

private:
    struct Table {
        QByteArray tag;
        quint32 offset;
        quint32 length;
    };

    QByteArray table(const char* tag) const
    {
        for (const Table& entry : m_tables) {
            if (entry.tag == tag)
                return m_data.mid(entry.offset, entry.length);
        }
        return {};
    }

    quint32 glyphOffset(quint32 glyph) const
    {
        return m_longOffsets ? u32(m_loca, 4 * glyph) : 2 * quint32(u16(m_loca, 2 * glyph));
    }

    void addComponents(const QByteArray& glyf, quint32 glyph, std::vector<bool>& used, int depth) const
    {
        const quint32 start = glyphOffset(glyph);
        const quint32 end = glyphOffset(glyph + 1);
        if (depth > 8 || end <= start || end > quint32(glyf.size()) || s16(glyf, start) >= 0)
            return;
        qsizetype at = start + 10;
        for (;;) {
            const quint16 flags = u16(glyf, at);
            const quint16 part = u16(glyf, at + 2);
            if (part < m_glyphCount && !used[part]) {
                used[part] = true;
                addComponents(glyf, part, used, depth + 1);
            }
            at += 4 + ((flags & 0x0001) ? 4 : 2);
            if (flags & 0x0008)
                at += 2;
            else if (flags & 0x0040)
                at += 4;
            else if (flags & 0x0080)
                at += 8;
            if (!(flags & 0x0020) || at >= qsizetype(end))
                break;
        }
    }

    static quint32 checksum(const QByteArray& data)
    {
        quint32 sum = 0;
        for (qsizetype i = 0; i < data.size(); i += 4) {
            quint32 word = 0;
            for (int k = 0; k < 4; ++k)
                word = (word << 8) | (i + k < data.size() ? uchar(data[i + k]) : 0);
            sum += word;
        }
        return sum;
    }

    // The characters of the Basic Multilingual Plane and their glyphs.
    bool readCharacterMap()
    {
        m_loca = table("loca");
        m_hmtx = table("hmtx");
        const QByteArray cmap = table("cmap");
        const int count = u16(cmap, 2);
        qsizetype best = -1;
        int bestRank = 0;
        for (int i = 0; i < count; ++i) {
            const int platform = u16(cmap, 4 + 8 * i);
            const int encoding = u16(cmap, 6 + 8 * i);
            const quint32 offset = u32(cmap, 8 + 8 * i);
            const int format = u16(cmap, offset);
            int rank = 0;
            if (platform == 3 && encoding == 10 && format == 12)
                rank = 4;
            else if (platform == 0 && format == 12)
                rank = 3;
            else if (platform == 3 && encoding == 1 && format == 4)
                rank = 2;
            else if (platform == 0 && format == 4)
                rank = 1;
            if (rank > bestRank) {
                bestRank = rank;
                best = offset;
            }
        }
        if (best < 0)
            return false;
        m_map.assign(0x10000, 0);
        if (u16(cmap, best) == 12) {
            const quint32 groups = u32(cmap, best + 12);
            for (quint32 i = 0; i < groups; ++i) {
                const qsizetype at = best + 16 + 12 * qsizetype(i);
                if (at + 12 > cmap.size())
                    return false;
                const quint32 first = u32(cmap, at);
                const quint32 last = qMin<quint32>(u32(cmap, at + 4), 0xFFFF);
                const quint32 glyph = u32(cmap, at + 8);
                for (quint32 c = first; c <= last; ++c)
                    m_map[c] = glyph + (c - first) < m_glyphCount ? glyph + (c - first) : 0;
            }
            return true;
        }
        const int segments = u16(cmap, best + 6) / 2;
        const qsizetype ends = best + 14;
        const qsizetype starts = ends + 2 * segments + 2;
        const qsizetype deltas = starts + 2 * segments;
        const qsizetype ranges = deltas + 2 * segments;
        for (int s = 0; s < segments; ++s) {
            const quint32 last = u16(cmap, ends + 2 * s);
            const quint32 first = u16(cmap, starts + 2 * s);
            const quint16 delta = u16(cmap, deltas + 2 * s);
            const quint16 range = u16(cmap, ranges + 2 * s);
            for (quint32 c = first; c <= last && c <= 0xFFFF; ++c) {
                quint32 glyph = 0;
                if (range == 0) {
                    glyph = quint16(c + delta);
                } else {
                    const qsizetype at = ranges + 2 * s + range + 2 * (c - first);
                    glyph = u16(cmap, at);
                    if (glyph != 0)
                        glyph = quint16(glyph + delta);
                }
                m_map[c] = glyph < m_glyphCount ? glyph : 0;
            }
        }
        return true;
    }

    bool readName()
    {
        const QByteArray names = table("name");
        const int count = u16(names, 2);
        const qsizetype strings = u16(names, 4);
        for (int i = 0; i < count; ++i) {
            const qsizetype record = 6 + 12 * i;
            const int platform = u16(names, record);
            const int id = u16(names, record + 6);
            const int length = u16(names, record + 8);
            const qsizetype at = strings + u16(names, record + 10);
            if (id != 6 || at + length > names.size())
                continue;
            QByteArray name;
            for (qsizetype k = 0; k < length; k += platform == 1 ? 1 : 2) {
                const char c = names[at + k + (platform == 1 ? 0 : 1)];
                if (std::isalnum(uchar(c)) || c == '-' || c == '_')
                    name += c;
            }
            if (!name.isEmpty()) {
                m_name = name;
                return true;
            }
        }
        m_name = "Font";
        return true;
    }

    QByteArray m_data;
    QList<Table> m_tables;
    QByteArray m_loca;
    QByteArray m_hmtx;
    std::vector<quint16> m_map;
    QByteArray m_name;
    int m_unitsPerEm = 0;
    bool m_longOffsets = false;
    int m_box[4] = {};
    int m_ascender = 0;
    int m_descender = 0;
    int m_lineGap = 0;
    quint32 m_metricsCount = 0;
    quint32 m_glyphCount = 0;
};

// Objects whose numbers are fixed; the pages follow them.
enum Object {
    CatalogObject = 1,
    PagesObject,
    InfoObject,
    FontObject,
    DescendantObject,
    DescriptorObject,
    FontFileObject,
    ToUnicodeObject,
    ResourcesObject,
    FirstPageObject,
};

} // namespace

QString fixedFontFile()
{
    for (const char* path : FontFiles) {
        if (QFile::exists(QString::fromLatin1(path)))
            return QString::fromLatin1(path);
    }
    return {};
}

class FixedTextPdf::Writer {
public:
    Writer(QIODevice* device, const QString& title, const QSizeF& paper)
        : m_device(device)
    {
        m_usable = choosePaper(paper) && loadFont() && placeTitle(title);
        if (!m_usable)
            return;
        m_offsets.assign(FirstPageObject, 0);
        write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
        startPage();
    }

    bool usable() const { return m_usable && !m_gaveUp; }
    bool gaveUp() const { return m_gaveUp; }
    int pages() const { return m_pages; }

    void line(QStringView text, bool continues)
    {
        if (!usable())
            return;
        for (const QChar c : text) {
            if (c != u'\t' && glyphOf(c.unicode()) == 0) {
                m_gaveUp = true;
                return;
            }
        }
        const auto out = [this](QStringView row) {
            emitRow(row);
        };
        for (const QChar c : text)
            m_row.put(c, out);
        if (!continues)
            m_row.end(out);
    }

    void pageBreak() { ++m_pendingBreaks; }

    bool finish()
    {
        if (!usable())
            return false;
        endPage();
        writeDocumentEnd();
        return true;
    }

private:
    bool choosePaper(const QSizeF& paper)
    {
        const Paper* chosen = &Papers[0];
        if (paper.isValid() && !paper.isEmpty()) {
            chosen = nullptr;
            for (const Paper& known : Papers) {
                if (std::abs(known.widthMm - paper.width()) < 1.5 && std::abs(known.heightMm - paper.height()) < 1.5)
                    chosen = &known;
            }
        }
        if (!chosen)
            return false;
        m_pagePoints = QSizeF(chosen->widthPoints, chosen->heightPoints);
        m_pagePixels = QSizeF(std::round(chosen->widthPoints * Unit), std::round(chosen->heightPoints * Unit));
        m_textLeft = SideMargin * Unit;
        m_textTop = TopMargin * Unit;
        m_textWidth = m_pagePixels.width() - 2 * SideMargin * Unit;
        m_textHeight = m_pagePixels.height() - (TopMargin + BottomMargin) * Unit;
        return m_textWidth > 0 && m_textHeight > 0;
    }

    // The metrics the pages' writer takes from the font: rows from its
    // height at the whole pixel size, columns from the space's advance at
    // the exact size, rounded to a whole pixel.
    bool loadFont()
    {
        const QString path = fixedFontFile();
        if (path.isEmpty() || !m_font.load(path))
            return false;
        const int units = m_font.unitsPerEm();
        const qint64 wholePixels = qRound(FontSize * Unit);
        const qint64 scale = ((wholePixels * 64 << 16) + units / 2) / units;
        const qint64 ascent = mulFix(m_font.ascender(), scale);
        const qint64 descent = -mulFix(m_font.descender(), scale);
        const qint64 height = mulFix(m_font.ascender() - m_font.descender() + m_font.lineGap(), scale);
        m_ascent = ascent / 64.0;
        m_descent = descent / 64.0;
        m_lineHeight = qMax<qint64>(height, ascent + descent) / 64.0;
        m_pixelSize = FontSize * Unit;
        m_wholePixelSize = double(wholePixels);
        m_space = m_font.glyph(u' ');
        if (m_space == 0)
            return false;
        m_advance = advanceOf(m_space);
        m_titleAdvance = std::floor(double(m_font.advance(m_space)) * wholePixels * 64 / units) / 64.0;
        if (m_advance <= 0 || m_lineHeight <= 0)
            return false;
        m_row.setWidth(int(m_textWidth / m_advance + 1e-6));
        m_rowsPerPage = qMax(1, int(m_textHeight / m_lineHeight + 1e-6));
        m_used.assign(m_font.glyphCount(), false);
        m_unicode.assign(m_font.glyphCount(), 0);
        return true;
    }

    double advanceOf(quint32 glyph) const
    {
        return std::round(m_font.advance(glyph) * m_pixelSize / m_font.unitsPerEm());
    }

    // The name centred in the header, when every character of it has a
    // glyph of its own and it fits.
    bool placeTitle(const QString& title)
    {
        QString shown = title;
        for (QChar& c : shown) {
            if (isControlCharacter(c.unicode()))
                c = QLatin1Char(' ');
        }
        m_title = shown;
        for (const QChar c : std::as_const(shown)) {
            if (glyphOf(c.unicode()) == 0)
                return false;
            if (std::abs(m_font.advance(glyphOf(c.unicode())) - m_font.advance(m_space)) > 0)
                return false;
        }
        return shown.size() * m_titleAdvance <= m_textWidth;
    }

    // The glyph of a character the font draws by itself, one column wide
    // and left to right; 0 for one that needs the full layout.
    quint32 glyphOf(char16_t c)
    {
        if (m_glyphs.empty())
            m_glyphs.assign(0x10000, -1);
        qint32& known = m_glyphs[c];
        if (known >= 0)
            return quint32(known);
        known = 0;
        if (!fixedRows::mayGoByColumn(c))
            return 0;
        const quint32 glyph = m_font.glyph(c);
        if (glyph == 0)
            return 0;
        if (m_advance > 0 && std::abs(advanceOf(glyph) - m_advance) > m_advance / 100)
            return 0;
        known = qint32(glyph);
        if (m_unicode[glyph] == 0)
            m_unicode[glyph] = c;
        return glyph;
    }

    // One row: each stretch of glyphs without a blank goes out as one
    // string, moved to its column; the font's widths step one column.
    void emitRow(QStringView row)
    {
        makeRoom();
        const double baseline = m_textTop + m_rowOnPage * m_lineHeight + m_ascent;
        int column = 0;
        bool inString = false;
        for (const QChar c : row) {
            if (c == u'\t' || c == u' ') {
                if (inString) {
                    m_content += "> Tj\n";
                    inString = false;
                }
                column += c == u'\t' ? fixedRows::tabWidth(column) : 1;
                continue;
            }
            if (!inString) {
                moveTo(m_textLeft + column * m_advance, baseline);
                m_content += '<';
                inString = true;
            }
            const quint32 glyph = glyphOf(c.unicode());
            m_used[glyph] = true;
            putHex4(m_content, glyph);
            ++column;
        }
        if (inString)
            m_content += "> Tj\n";
        ++m_rowOnPage;
    }

    void moveTo(double x, double y)
    {
        putNumber(m_content, x - m_x);
        m_content += ' ';
        putNumber(m_content, m_y - y);
        m_content += " Td ";
        m_x = x;
        m_y = y;
    }

    void makeRoom()
    {
        while (m_pendingBreaks > 0) {
            --m_pendingBreaks;
            endPage();
            startPage();
        }
        if (m_rowOnPage >= m_rowsPerPage) {
            endPage();
            startPage();
        }
    }

    void startPage()
    {
        ++m_pages;
        m_rowOnPage = 0;
        m_content.clear();
        m_content += "0.12 0 0 -0.12 0 ";
        putNumber(m_content, m_pagePoints.height());
        m_content += " cm\nBT\n0 g\n";
        m_x = 0;
        m_y = 0;
        // The header: the name at the size the header is laid out at.
        if (!m_title.isEmpty()) {
            m_content += "/F1 ";
            putNumber(m_content, m_wholePixelSize);
            m_content += " Tf 1 0 0 -1 0 0 Tm\n";
            const double headerBottom = TopMargin * Unit * 0.6;
            const double left = m_textLeft + m_textWidth / 2 - m_title.size() * m_titleAdvance / 2;
            double x = left;
            for (const QChar c : std::as_const(m_title)) {
                moveTo(x, headerBottom - m_descent);
                const quint32 glyph = glyphOf(c.unicode());
                m_used[glyph] = true;
                m_content += '<';
                putHex4(m_content, glyph);
                m_content += "> Tj\n";
                x += m_titleAdvance;
            }
        }
        m_content += "/F1 ";
        putNumber(m_content, m_pixelSize);
        m_content += " Tf 1 0 0 -1 0 0 Tm\n";
        m_x = 0;
        m_y = 0;
        const QString footer = QStringLiteral("Page %1").arg(m_pages);
        const double left = m_textLeft + m_textWidth / 2 - footer.size() * m_advance / 2;
        const double baseline = m_pagePixels.height() - BottomMargin * Unit * 0.6 + m_ascent;
        for (qsizetype i = 0; i < footer.size(); ++i) {
            if (footer[i] == u' ')
                continue;
            moveTo(left + i * m_advance, baseline);
            const quint32 glyph = glyphOf(footer[i].unicode());
            m_used[glyph] = true;
            m_content += '<';
            putHex4(m_content, glyph);
            m_content += "> Tj\n";
        }
    }

    void endPage()
    {
        m_content += "ET\n";
        const int page = int(m_offsets.size());
        m_offsets.push_back(m_written);
        write(QByteArray::number(page) + " 0 obj\n<< /Type /Page /Parent 2 0 R /Resources 9 0 R /Contents "
            + QByteArray::number(page + 1) + " 0 R /MediaBox [0 0 " + QByteArray::number(m_pagePoints.width()) + ' '
            + QByteArray::number(m_pagePoints.height()) + "] >>\nendobj\n");
        m_kids.push_back(page);
        writeStream(page + 1, "", m_content, true);
    }

    void writeStream(int object, const QByteArray& dictionary, const QByteArray& data, bool compress)
    {
        if (int(m_offsets.size()) <= object)
            m_offsets.resize(object + 1, 0);
        m_offsets[object] = m_written;
        QByteArray body = data;
        QByteArray filter;
        if (compress) {
            // qCompress gives a zlib stream after four bytes of length.
            body = qCompress(data, 6).mid(4);
            filter = " /Filter /FlateDecode";
        }
        write(QByteArray::number(object) + " 0 obj\n<< /Length " + QByteArray::number(body.size()) + filter + dictionary
            + " >>\nstream\n");
        write(body);
        write("\nendstream\nendobj\n");
    }

    void writeObject(int object, const QByteArray& text)
    {
        m_offsets[object] = m_written;
        write(QByteArray::number(object) + " 0 obj\n" + text + "\nendobj\n");
    }

    static QByteArray thousandths(double value)
    {
        QByteArray out;
        putNumber(out, value);
        return out;
    }

    void writeDocumentEnd()
    {
        const double perUnit = 1000.0 / m_font.unitsPerEm();
        const QByteArray name = "QMAAAA+" + m_font.postScriptName();
        writeObject(CatalogObject, "<< /Type /Catalog /Pages 2 0 R >>");
        QByteArray kids;
        for (const int page : m_kids)
            kids += QByteArray::number(page) + " 0 R ";
        writeObject(PagesObject,
            "<< /Type /Pages /Kids [ " + kids + "] /Count " + QByteArray::number(qsizetype(m_kids.size())) + " >>");
        writeObject(InfoObject,
            "<< /Title " + utf16Text(m_title) + " /Creator " + utf16Text(QStringLiteral("Quillmark"))
                + " /CreationDate (D:"
                + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + "Z) >>");
        writeObject(FontObject,
            "<< /Type /Font /Subtype /Type0 /BaseFont /" + name
                + " /Encoding /Identity-H /DescendantFonts [5 0 R] /ToUnicode 8 0 R >>");
        // Every glyph used is one column wide: the width that steps exactly
        // one column at the text's size.
        writeObject(DescendantObject,
            "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name
                + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor 6 0 R"
                  " /CIDToGIDMap /Identity /DW "
                + thousandths(m_advance * 1000 / m_pixelSize) + " >>");
        const int* box = m_font.box();
        writeObject(DescriptorObject,
            "<< /Type /FontDescriptor /FontName /" + name + " /Flags 4 /FontBBox [" + thousandths(box[0] * perUnit)
                + ' ' + thousandths(box[1] * perUnit) + ' ' + thousandths(box[2] * perUnit) + ' '
                + thousandths(box[3] * perUnit) + "] /ItalicAngle 0 /Ascent " + thousandths(m_font.ascender() * perUnit)
                + " /Descent " + thousandths(m_font.descender() * perUnit) + " /CapHeight "
                + thousandths(m_font.ascender() * perUnit) + " /StemV 41 /FontFile2 7 0 R >>");
        const QByteArray font = m_font.subset(m_used);
        writeStream(FontFileObject, " /Length1 " + QByteArray::number(font.size()), font, true);
        writeStream(ToUnicodeObject, "", toUnicode(), false);
        writeObject(ResourcesObject, "<< /Font << /F1 4 0 R >> >>");

        const qint64 xref = m_written;
        QByteArray table = "xref\n0 " + QByteArray::number(qsizetype(m_offsets.size())) + "\n0000000000 65535 f \n";
        for (size_t i = 1; i < m_offsets.size(); ++i)
            table += QByteArray::number(m_offsets[i]).rightJustified(10, '0') + " 00000 n \n";
        table += "trailer\n<< /Size " + QByteArray::number(qsizetype(m_offsets.size()))
            + " /Root 1 0 R /Info 3 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
        write(table);
    }

    QByteArray toUnicode() const
    {
        QByteArray map = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                         "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                         "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                         "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
        QList<quint32> glyphs;
        for (quint32 g = 1; g < m_unicode.size(); ++g) {
            if (m_used[g] && m_unicode[g] != 0)
                glyphs << g;
        }
        for (qsizetype i = 0; i < glyphs.size(); i += 100) {
            const qsizetype count = qMin<qsizetype>(100, glyphs.size() - i);
            map += QByteArray::number(count) + " beginbfchar\n";
            for (qsizetype k = i; k < i + count; ++k) {
                map += '<';
                putHex4(map, glyphs[k]);
                map += "> <";
                putHex4(map, m_unicode[glyphs[k]]);
                map += ">\n";
            }
            map += "endbfchar\n";
        }
        map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
        return map;
    }

    void write(const QByteArray& bytes)
    {
        m_device->write(bytes);
        m_written += bytes.size();
    }

    QIODevice* m_device;
    TrueType m_font;
    bool m_usable = false;
    bool m_gaveUp = false;
    QSizeF m_pagePoints;
    QSizeF m_pagePixels;
    double m_textLeft = 0;
    double m_textTop = 0;
    double m_textWidth = 0;
    double m_textHeight = 0;
    double m_ascent = 0;
    double m_descent = 0;
    double m_lineHeight = 0;
    double m_pixelSize = 0;
    double m_wholePixelSize = 0;
    double m_advance = 0;
    double m_titleAdvance = 0;
    quint32 m_space = 0;
    int m_rowsPerPage = 1;
    QString m_title;
    std::vector<qint32> m_glyphs; // by UTF-16 code unit: -1 not asked yet, 0 none, else the glyph
    std::vector<bool> m_used;
    std::vector<char16_t> m_unicode; // by glyph: the character it was asked for
    std::vector<qint64> m_offsets; // by object number
    std::vector<int> m_kids;
    QByteArray m_content;
    double m_x = 0;
    double m_y = 0;
    qint64 m_written = 0;
    int m_pages = 0;
    int m_rowOnPage = 0;
    int m_pendingBreaks = 0;
    FixedRow m_row;
};

FixedTextPdf::FixedTextPdf(QIODevice* device, const QString& title, const QSizeF& paperMillimetres)
    : m_writer(std::make_unique<Writer>(device, title, paperMillimetres))
{
}

FixedTextPdf::~FixedTextPdf() = default;

bool FixedTextPdf::canStart() const
{
    return m_writer->usable();
}

void FixedTextPdf::line(QStringView text, bool continues)
{
    m_writer->line(text, continues);
}

void FixedTextPdf::pageBreak()
{
    m_writer->pageBreak();
}

bool FixedTextPdf::gaveUp() const
{
    return m_writer->gaveUp();
}

bool FixedTextPdf::finish()
{
    return m_writer->finish();
}

int FixedTextPdf::pages() const
{
    return m_writer->pages();
}
