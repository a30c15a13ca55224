// SPDX-License-Identifier: MIT
#include "textprinter/FixedTextPdf.h"

#include "shared/ControlCharacter.h"
#include "textprinter/FixedFont.h"
#include "textprinter/FixedRows.h"
#include "textprinter/PageGeometry.h"
#include "textprinter/SideOrder.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QIODevice>
#include <QList>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// The families the pages ask for, first that is there wins, each as the
// files fontconfig gives for it on the systems this is built for.
const char* const FontFiles[] = {
    "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf",
};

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
    Writer(QIODevice* device, const PageTexts& texts, const QSizeF& paper, const LayoutOptions& options, bool countOnly)
        : m_device(device)
        , m_font(fixedFontFile())
        , m_options(options)
        , m_selection(options.pages)
        , m_order(options, 1)
        , m_countOnly(countOnly)
    {
        QSize points = standardPaperPoints(paper);
        if (points.isEmpty() || !m_font.isValid())
            return;
        if (options.landscape)
            points.transpose();
        m_pagePoints = points;
        m_sheet = sheetLayout(QSizeF(points), options.pagesPerSheet);
        m_page.emplace(
            QSizeF(std::round(points.width() * PageGeometry::Unit), std::round(points.height() * PageGeometry::Unit)),
            m_font.units(), options.fontSize);
        if (options.lineNumbers)
            m_page->setGutter(texts.numberColumns + 1);
        if (!m_page->isValid() || !placeHeader(texts))
            return;
        m_row.setWidth(m_page->columns());
        m_row.setCut(options.cutLines);
        m_used.assign(m_font.glyphCount(), false);
        m_unicode.assign(m_font.glyphCount(), 0);
        m_usable = true;
        m_offsets.assign(FirstPageObject, 0);
        if (!m_countOnly)
            write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
        startPage();
    }

    bool usable() const { return m_usable && !m_gaveUp; }
    bool gaveUp() const { return m_gaveUp; }
    int pages() const { return m_pages; }
    int sheets() const
    {
        const int perSheet = int(m_sheet.places.size());
        return (m_selectedPages + perSheet - 1) / perSheet;
    }
    void fileLine(qint64 number) { m_fileLine = number; }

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
        if (m_sheetOpen)
            endSheet();
        // With no page selected there is no document; the caller says so.
        if (m_countOnly || sheets() == 0)
            return true;
        // With no side kept (the backs of one side), one empty page: the
        // document's pages are then made of blank ones of its paper.
        if (m_kids.empty())
            writePage({});
        return writeDocumentEnd();
    }

private:
    // The texts of the header, when every character of them goes by column
    // and they fit: the name centred (plain), or the name on the left, the
    // file's date in the middle and the page on the right (listing).
    bool placeHeader(const PageTexts& texts)
    {
        QString shown = texts.title;
        for (QChar& c : shown) {
            if (isControlCharacter(c.unicode()))
                c = QLatin1Char(' ');
        }
        m_title = shown;
        m_modified = texts.modified;
        m_totalPages = texts.totalPages;
        m_numberColumns = texts.numberColumns;
        if (m_options.header == LayoutOptions::Header::None)
            return true;
        QString needed = shown;
        if (m_options.header == LayoutOptions::Header::Listing)
            needed += m_modified + QStringLiteral("Page of 0123456789");
        for (const QChar c : std::as_const(needed)) {
            if (glyphOf(c.unicode()) == 0)
                return false;
        }
        const double advance = m_page->headerAdvance();
        if (m_options.header == LayoutOptions::Header::Plain)
            return shown.size() * advance <= m_page->text().width();
        // The name ends two characters before the date starts.
        const double dateLeft = m_page->centredLeft(m_modified.size() * advance);
        return m_page->text().left() + (shown.size() + 2) * advance <= dateLeft;
    }

    // Each character of text (the blanks too, with blanks), one column
    // after another from left, in the font set last.
    void putText(const QString& text, double left, double baseline, double advance, bool blanks = false)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == u' ' && !blanks)
                continue;
            moveTo(left + i * advance, baseline);
            const quint32 glyph = glyphOf(text[i].unicode());
            m_used[glyph] = true;
            m_content += '<';
            putHex4(m_content, glyph);
            m_content += "> Tj\n";
        }
    }

    // The glyph of a character that goes by column, 0 for one that needs
    // the full layout; the first character asked for a glyph names it in
    // the document's text.
    quint32 glyphOf(char16_t c)
    {
        const quint32 glyph = m_font.glyph(c);
        if (glyph != 0 && glyph < m_unicode.size() && m_unicode[glyph] == 0)
            m_unicode[glyph] = c;
        return glyph;
    }

    // The width of every glyph, in thousandths of the text's size: one
    // column. PDF readers take a width given as a whole number only.
    int glyphWidth() const { return int(std::lround(m_page->advance() * 1000 / m_page->pixelSize())); }
    // The size the rows are drawn at: the font's size, made a hair larger
    // or smaller when a column in whole thousandths needs it.
    double textSize() const { return m_page->advance() * 1000 / glyphWidth(); }

    // One row: each stretch of glyphs without a blank goes out as one
    // string, moved to its column; the font's widths step one column.
    void emitRow(QStringView row)
    {
        makeRoom();
        if (!m_drawn) {
            ++m_rowOnPage;
            return;
        }
        const double baseline = m_page->rowBaseline(m_rowOnPage);
        if (m_options.lineNumbers && m_fileLine != m_numbered) {
            m_numbered = m_fileLine;
            const QString number = QString::number(m_fileLine).rightJustified(m_numberColumns);
            putText(number, m_page->gutterX(0), baseline, m_page->advance());
        }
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
                moveTo(m_page->columnX(column), baseline);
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
        if (m_rowOnPage >= m_page->rowsPerPage()) {
            endPage();
            startPage();
        }
    }

    void startPage()
    {
        ++m_pages;
        m_rowOnPage = 0;
        const bool selected = m_selection.contains(m_pages);
        m_selectedPages += selected ? 1 : 0;
        // The side the page is on, and its place there; only the sides
        // kept are drawn.
        const int perSheet = int(m_sheet.places.size());
        m_slot = (m_selectedPages - 1) % perSheet;
        m_drawn = !m_countOnly && selected && m_order.keeps((m_selectedPages - 1) / perSheet + 1);
        if (!m_drawn)
            return;
        m_content.clear();
        m_content += "0.12 0 0 -0.12 0 ";
        putNumber(m_content, m_pagePoints.height());
        m_content += " cm\nBT\n0 g\n";
        m_x = 0;
        m_y = 0;
        const LayoutOptions::Header header = m_options.header;
        // The header: at the size the header is laid out at.
        if (header == LayoutOptions::Header::Listing
            || (header == LayoutOptions::Header::Plain && !m_title.isEmpty())) {
            m_content += "/F1 ";
            putNumber(m_content, m_page->wholePixelSize());
            m_content += " Tf 1 0 0 -1 0 0 Tm\n";
            const double advance = m_page->headerAdvance();
            const double baseline = m_page->headerBaseline();
            if (header == LayoutOptions::Header::Plain) {
                putText(m_title, m_page->centredLeft(m_title.size() * advance), baseline, advance, true);
            } else {
                putText(m_title, m_page->text().left(), baseline, advance, true);
                putText(m_modified, m_page->centredLeft(m_modified.size() * advance), baseline, advance, true);
                const QString page = QStringLiteral("Page %1 of %2").arg(m_pages).arg(m_totalPages);
                putText(page, m_page->text().right() - page.size() * advance, baseline, advance, true);
            }
        }
        m_content += "/F1 ";
        putNumber(m_content, textSize());
        m_content += " Tf 1 0 0 -1 0 0 Tm\n";
        m_x = 0;
        m_y = 0;
        if (header == LayoutOptions::Header::Plain) {
            const QString footer = QStringLiteral("Page %1").arg(m_pages);
            const double advance = m_page->advance();
            putText(footer, m_page->centredLeft(footer.size() * advance), m_page->footerBaseline(), advance);
        }
    }

    // The page goes on the sheet, and the sheet out once full.
    void endPage()
    {
        if (!m_drawn)
            return;
        m_content += "ET\n";
        m_sheetOpen = true;
        if (m_sheet.places.size() == 1) {
            m_sheetContent = std::move(m_content);
            m_content = QByteArray();
            endSheet();
            return;
        }
        const QPointF place = m_sheet.places[m_slot];
        const double scale = m_sheet.scale;
        m_sheetContent += "q ";
        putNumber(m_sheetContent, scale);
        m_sheetContent += " 0 0 ";
        putNumber(m_sheetContent, scale);
        m_sheetContent += ' ';
        putNumber(m_sheetContent, place.x());
        m_sheetContent += ' ';
        putNumber(m_sheetContent, m_sheet.sheet.height() - place.y() - scale * m_pagePoints.height());
        m_sheetContent += " cm\n";
        m_sheetContent += m_content;
        m_sheetContent += "Q\n";
        if (m_slot + 1 == int(m_sheet.places.size()))
            endSheet();
    }

    void endSheet()
    {
        m_sheetOpen = false;
        writePage(m_sheetContent);
        m_sheetContent.clear();
    }

    // A page of the sheet's size; one without content has nothing on it.
    void writePage(const QByteArray& content)
    {
        const int page = int(m_offsets.size());
        m_offsets.push_back(m_written);
        const QByteArray contents
            = content.isNull() ? QByteArray() : " /Contents " + QByteArray::number(page + 1) + " 0 R";
        write(QByteArray::number(page) + " 0 obj\n<< /Type /Page /Parent 2 0 R /Resources 9 0 R" + contents
            + " /MediaBox [0 0 " + QByteArray::number(qRound(m_sheet.sheet.width())) + ' '
            + QByteArray::number(qRound(m_sheet.sheet.height())) + "] >>\nendobj\n");
        m_kids.push_back(page);
        if (!content.isNull())
            writeStream(page + 1, "", content, true);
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

    // The objects after the pages; false when the font cannot be embedded.
    bool writeDocumentEnd()
    {
        const QByteArray font = m_font.subset(m_used);
        if (font.isEmpty())
            return false;
        const FontUnits& units = m_font.units();
        const double perUnit = 1000.0 / units.unitsPerEm;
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
                + QByteArray::number(glyphWidth()) + " >>");
        const std::array<int, 4> box = m_font.box(m_used);
        writeObject(DescriptorObject,
            "<< /Type /FontDescriptor /FontName /" + name + " /Flags 4 /FontBBox [" + thousandths(box[0] * perUnit)
                + ' ' + thousandths(box[1] * perUnit) + ' ' + thousandths(box[2] * perUnit) + ' '
                + thousandths(box[3] * perUnit) + "] /ItalicAngle 0 /Ascent " + thousandths(units.ascender * perUnit)
                + " /Descent " + thousandths(-units.descender * perUnit) + " /CapHeight "
                + thousandths(units.ascender * perUnit) + " /StemV 41 /FontFile2 7 0 R >>");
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
        return true;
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
        if (m_countOnly)
            return;
        m_device->write(bytes);
        m_written += bytes.size();
    }

    QIODevice* m_device;
    FixedFont m_font;
    LayoutOptions m_options;
    PageSelection m_selection;
    SideOrder m_order;
    bool m_countOnly = false;
    std::optional<PageGeometry> m_page;
    QSize m_pagePoints;
    SheetLayout m_sheet;
    QByteArray m_sheetContent;
    int m_slot = 0; // the page's place on its sheet
    bool m_sheetOpen = false; // a sheet has pages not yet written
    int m_selectedPages = 0;
    bool m_drawn = false; // the page is written, not only counted
    QString m_modified;
    int m_totalPages = 0;
    int m_numberColumns = 0;
    qint64 m_fileLine = 0;
    qint64 m_numbered = 0; // the file line whose number was drawn last
    bool m_usable = false;
    bool m_gaveUp = false;
    QString m_title;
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
    : m_writer(
        std::make_unique<Writer>(device, PageTexts { title, {}, 0, 0 }, paperMillimetres, LayoutOptions(), false))
{
}

FixedTextPdf::FixedTextPdf(QIODevice* device, const PageTexts& texts, const QSizeF& paperMillimetres,
    const LayoutOptions& options, bool countOnly)
    : m_writer(std::make_unique<Writer>(device, texts, paperMillimetres, options, countOnly))
{
}

void FixedTextPdf::fileLine(qint64 number)
{
    m_writer->fileLine(number);
}

int FixedTextPdf::sheets() const
{
    return m_writer->sheets();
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
