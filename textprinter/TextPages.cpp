// SPDX-License-Identifier: MIT
#include "textprinter/TextPages.h"

#include "shared/ControlCharacter.h"
#include "textprinter/FixedFont.h"
#include "textprinter/FixedRows.h"
#include "textprinter/PageGeometry.h"
#include "textprinter/SideOrder.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QScreen>
#include <QTextLayout>
#include <QTransform>
#include <hb.h>
#include <optional>

namespace {

QFont textFont(double pointSize)
{
    QFont font;
    font.setFamilies(
        { QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace") });
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSizeF(pointSize);
    return font;
}

// The font Qt chose, for HarfBuzz to read: its tables as Qt's font engine
// hands them out.
hb_face_t* faceOf(const QRawFont& font)
{
    const auto table = [](hb_face_t*, hb_tag_t tag, void* font) -> hb_blob_t* {
        const char name[] = { char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag), 0 };
        auto* data = new QByteArray(static_cast<const QRawFont*>(font)->fontTable(name));
        return hb_blob_create(data->constData(), uint(data->size()), HB_MEMORY_MODE_READONLY, data,
            [](void* data) { delete static_cast<QByteArray*>(data); });
    };
    return hb_face_create_for_tables(
        table, new QRawFont(font), [](void* font) { delete static_cast<QRawFont*>(font); });
}

// A file name may hold line breaks and other control characters; on a page
// they show as blanks, so the header stays one line.
QString oneLine(QString text)
{
    for (QChar& c : text) {
        if (isControlCharacter(c.unicode()))
            c = QLatin1Char(' ');
    }
    return text;
}

} // namespace

class TextPages::Layout {
public:
    Layout(
        QIODevice* device, const PageTexts& texts, const QPageSize& paper, const LayoutOptions& options, bool countOnly)
        : m_options(options)
        , m_selection(options.pages)
        , m_order(options, 1)
        , m_countOnly(countOnly)
        , m_texts(texts)
        , m_writer(device)
        , m_font(textFont(options.fontSize))
    {
        const QString title = texts.title;
        const QPageSize size = paper.isValid() ? paper : QPageSize(QPageSize::A4);
        const QPageLayout::Orientation turned = options.landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
        // The page the text is laid on, and the sheet it goes on.
        const QSizeF page = QPageLayout(size, turned, QMarginsF()).fullRectPixels(int(PageGeometry::Resolution)).size();
        m_sheet = sheetLayout(page, options.pagesPerSheet);
        const bool sheetTurned = options.pagesPerSheet == 2 ? !options.landscape : options.landscape;
        m_writer.setTitle(oneLine(title));
        m_writer.setCreator(QStringLiteral("Quillmark"));
        m_writer.setResolution(int(PageGeometry::Resolution));
        m_writer.setPageLayout(
            QPageLayout(size, sheetTurned ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
        m_started = countOnly ? m_painter.begin(&m_nothing) : m_painter.begin(&m_writer);
        if (!m_started)
            return;
        m_painter.setFont(m_font);

        m_raw = QRawFont::fromFont(m_font);
        m_raw.setPixelSize(options.fontSize * PageGeometry::Unit);
        hb_face_t* face = faceOf(m_raw);
        m_fixed = std::make_unique<FixedFont>(face);
        hb_face_destroy(face);
        FontUnits units = m_fixed->units();
        const QFontMetricsF metrics(m_font, &m_writer);
        if (!m_fixed->isValid()) {
            // A font HarfBuzz cannot read (no TrueType or OpenType tables):
            // Qt's metrics, in 1/64 pixel.
            units = { qRound(m_raw.pixelSize() * 64), qRound(metrics.ascent() * 64), qRound(metrics.descent() * 64),
                qRound(qMax<qreal>(0, metrics.leading()) * 64),
                qRound(metrics.horizontalAdvance(QLatin1Char(' ')) * 64) };
        }
        m_page.emplace(page, units, options.fontSize);
        if (options.lineNumbers)
            m_page->setGutter(texts.numberColumns + 1);
        m_row.setWidth(m_page->columns());
        m_row.setCut(options.cutLines);

        // Tab stops of the full layout: it takes the distance in the pixels
        // of the screen and scales it to the device itself.
        const qreal screenDpi
            = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->logicalDotsPerInchY() : 96.0;
        m_option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_option.setTabStopDistance(fixedRows::TabColumns * m_page->advance() * screenDpi / PageGeometry::Resolution);

        // The header's texts are shaped once and drawn again on every page:
        // the name centred (plain; too long a name is cut in its middle), or
        // the name on the left (cut to leave room), the file's date in the
        // middle and the page on the right (listing).
        const double width = m_page->text().width();
        if (options.header == LayoutOptions::Header::Plain) {
            const QString shown = metrics.elidedText(oneLine(title), Qt::ElideMiddle, width);
            m_title = shapedRuns(shown, [&](double textWidth) { return m_page->centredLeft(textWidth); });
        } else if (options.header == LayoutOptions::Header::Listing) {
            const double dateWidth = headerWidth(texts.modified, metrics);
            const double dateLeft = m_page->centredLeft(dateWidth);
            const double room = dateLeft - m_page->text().left() - 2 * m_page->headerAdvance();
            const QString shown = metrics.elidedText(oneLine(title), Qt::ElideMiddle, std::max(0.0, room));
            m_title = shapedRuns(shown, [&](double) { return m_page->text().left(); });
            m_title += shapedRuns(texts.modified, [&](double) { return dateLeft; });
        }
        startPage();
    }

    bool started() const { return m_started; }
    void fileLine(qint64 number) { m_fileLine = number; }

    void line(QStringView text, bool continues)
    {
        if (!m_started)
            return;
        if (m_dropping) {
            // The rest of a line already cut.
            m_dropping = continues;
            return;
        }
        if (!m_rowComplex && allFixed(text)) {
            const auto out = [this](QStringView row) {
                emitFixedRow(row);
            };
            for (const QChar c : text)
                m_row.put(c, out);
            if (!continues)
                m_row.end(out);
            return;
        }
        QString all = m_row.take();
        all.append(text);
        layOut(all, continues);
    }

    void pageBreak() { ++m_pendingBreaks; }

    TextPagesResult finish()
    {
        TextPagesResult result;
        result.pages = m_pages;
        const int perSheet = int(m_sheet.places.size());
        result.sheets = (m_selectedPages + perSheet - 1) / perSheet;
        if (!m_started) {
            result.error = QStringLiteral("the PDF writer could not start");
            return result;
        }
        result.written = m_painter.end();
        if (!result.written)
            result.error = QStringLiteral("the PDF writer could not finish");
        return result;
    }

private:
    // A header text as glyph runs on the header's baseline, from where left
    // says for its width.
    template <class Left> QList<QGlyphRun> shapedRuns(const QString& text, Left left)
    {
        QList<QGlyphRun> runs;
        QTextLayout heading(text, m_font, &m_writer);
        heading.beginLayout();
        const QTextLine row = heading.createLine();
        heading.endLayout();
        if (!row.isValid())
            return runs;
        const QPointF at(left(row.naturalTextWidth()), m_page->headerBaseline() - row.ascent());
        for (QGlyphRun run : heading.glyphRuns()) {
            QList<QPointF> positions = run.positions();
            for (QPointF& position : positions)
                position += at;
            run.setPositions(positions);
            runs << run;
        }
        return runs;
    }

    // The width of a header text: a header column for each character when
    // every one goes by column (as the quick way measures it), else what
    // the text layout says.
    double headerWidth(const QString& text, const QFontMetricsF& metrics)
    {
        return allFixed(text) ? text.size() * m_page->headerAdvance() : metrics.horizontalAdvance(text);
    }

    // Characters of the fixed-width font, one column each from left.
    void drawColumns(const QString& text, double left, double baseline)
    {
        const QList<quint32> glyphs = m_raw.glyphIndexesForString(text);
        m_glyphRun.clear();
        m_positions.clear();
        for (qsizetype i = 0; i < text.size() && i < glyphs.size(); ++i) {
            if (text[i] == u' ')
                continue;
            m_glyphRun.append(glyphs[i]);
            m_positions.append(QPointF(left + i * m_page->advance(), baseline));
        }
        drawGlyphs(m_glyphRun, m_positions);
    }

    // The file line's number in the gutter, on the first row of the line.
    void numberRow(double baseline)
    {
        if (!m_options.lineNumbers || m_fileLine == m_numbered || !m_drawn)
            return;
        m_numbered = m_fileLine;
        drawColumns(QString::number(m_fileLine).rightJustified(m_texts.numberColumns), m_page->gutterX(0), baseline);
    }

    // The glyph of a character that goes by column, 0 for one that needs
    // the full layout.
    quint32 glyphOf(char16_t c) { return m_fixed->glyph(c); }

    bool allFixed(QStringView text)
    {
        for (const QChar c : text) {
            if (c != u'\t' && glyphOf(c.unicode()) == 0)
                return false;
        }
        return true;
    }

    void emitFixedRow(QStringView row)
    {
        makeRoom();
        if (!m_drawn) {
            ++m_rowOnPage;
            return;
        }
        const qreal baseline = m_page->rowBaseline(m_rowOnPage);
        numberRow(baseline);
        m_glyphRun.clear();
        m_positions.clear();
        int column = 0;
        for (const QChar c : row) {
            if (c == u'\t') {
                column += fixedRows::tabWidth(column);
                continue;
            }
            if (c != u' ') {
                m_glyphRun.append(glyphOf(c.unicode()));
                m_positions.append(QPointF(m_page->columnX(column), baseline));
            }
            ++column;
        }
        if (!m_glyphRun.isEmpty())
            drawGlyphs(m_glyphRun, m_positions);
        ++m_rowOnPage;
    }

    void drawGlyphs(const QList<quint32>& glyphs, const QList<QPointF>& positions)
    {
        QGlyphRun run;
        run.setRawFont(m_raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        m_painter.drawGlyphRun(QPointF(0, 0), run);
    }

    // Text that needs shaping: laid out by Qt, row by row; when more of the
    // line follows, its last row is kept back and laid out again with it.
    void layOut(const QString& text, bool continues)
    {
        QTextLayout layout(text, m_font, &m_writer);
        layout.setTextOption(m_option);
        // Shaped once: the rows are drawn from what the layout shaped.
        layout.setCacheEnabled(true);
        layout.beginLayout();
        for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine())
            row.setLineWidth(m_row.width() * m_page->advance());
        layout.endLayout();
        const int rows = layout.lineCount();
        if (rows == 0) {
            if (!continues)
                emitFixedRow(QStringView());
            return;
        }
        // Cut lines: the first row only, the rest of the line dropped.
        const bool cut = m_row.cut() && (rows > 1 || !continues);
        const int drawn = cut ? 1 : continues ? rows - 1 : rows;
        for (int i = 0; i < drawn; ++i) {
            const QTextLine row = layout.lineAt(i);
            makeRoom();
            if (m_drawn) {
                numberRow(m_page->rowBaseline(m_rowOnPage));
                const QPointF at(m_page->columnX(0), m_page->rowTop(m_rowOnPage));
                row.draw(&m_painter, at - row.position());
            }
            ++m_rowOnPage;
        }
        if (cut) {
            m_rowComplex = false;
            m_dropping = continues;
        } else if (continues) {
            m_row.resume(text.mid(layout.lineAt(rows - 1).textStart()));
            m_rowComplex = true;
        } else {
            m_rowComplex = false;
        }
    }

    void startPage()
    {
        ++m_pages;
        m_rowOnPage = 0;
        const bool selected = m_selection.contains(m_pages);
        m_selectedPages += selected ? 1 : 0;
        // The side the page is on, and its place there; only the sides kept
        // are drawn.
        const int perSheet = int(m_sheet.places.size());
        const int slot = (m_selectedPages - 1) % perSheet;
        m_drawn = !m_countOnly && selected && m_order.keeps((m_selectedPages - 1) / perSheet + 1);
        if (!m_drawn)
            return;
        // A page of its own, or its place on the sheet.
        if (slot == 0 && m_sheets > 0)
            m_writer.newPage();
        if (slot == 0)
            ++m_sheets;
        if (m_sheet.places.size() > 1) {
            QTransform place;
            place.translate(m_sheet.places[slot].x(), m_sheet.places[slot].y());
            place.scale(m_sheet.scale, m_sheet.scale);
            m_painter.setTransform(place);
        }
        for (const QGlyphRun& run : std::as_const(m_title))
            m_painter.drawGlyphRun(QPointF(0, 0), run);
        if (m_options.header == LayoutOptions::Header::Listing) {
            // "Page N of M" in the header's font, its end at the right margin.
            const QString page = QStringLiteral("Page %1 of %2").arg(m_pages).arg(m_texts.totalPages);
            const QFontMetricsF metrics(m_font, &m_writer);
            m_painter.drawText(
                QPointF(m_page->text().right() - headerWidth(page, metrics), m_page->headerBaseline()), page);
        }
        if (m_options.header == LayoutOptions::Header::Plain) {
            const QString footer = QStringLiteral("Page %1").arg(m_pages);
            drawColumns(footer, m_page->centredLeft(footer.size() * m_page->advance()), m_page->footerBaseline());
        }
    }

    // A new page for a form feed still to be carried out, or once the page is
    // full; a page always takes at least one row, however large the font.
    void makeRoom()
    {
        while (m_pendingBreaks > 0) {
            --m_pendingBreaks;
            newPage();
        }
        if (m_rowOnPage >= m_page->rowsPerPage())
            newPage();
    }

    void newPage() { startPage(); }

    LayoutOptions m_options;
    PageSelection m_selection;
    SideOrder m_order;
    bool m_countOnly = false;
    PageTexts m_texts;
    QPdfWriter m_writer;
    QImage m_nothing { 1, 1, QImage::Format_Mono }; // what a count paints on
    QPainter m_painter;
    SheetLayout m_sheet;
    int m_sheets = 0; // drawn
    int m_selectedPages = 0;
    bool m_drawn = false;
    bool m_dropping = false; // the rest of a cut line still comes
    qint64 m_fileLine = 0;
    qint64 m_numbered = 0;
    QFont m_font;
    QRawFont m_raw;
    QTextOption m_option;
    std::unique_ptr<FixedFont> m_fixed;
    std::optional<PageGeometry> m_page;
    QList<QGlyphRun> m_title;
    QList<quint32> m_glyphRun;
    QList<QPointF> m_positions;
    bool m_started = false;
    int m_pages = 0;
    int m_rowOnPage = 0;
    int m_pendingBreaks = 0;
    // The row being filled in the fixed-width font.
    FixedRow m_row;
    bool m_rowComplex = false;
};

TextPages::TextPages(QIODevice* device, const QString& title, const QPageSize& paper)
    : m_layout(std::make_unique<Layout>(device, PageTexts { title, {}, 0, 0 }, paper, LayoutOptions(), false))
{
}

TextPages::TextPages(
    QIODevice* device, const PageTexts& texts, const QPageSize& paper, const LayoutOptions& options, bool countOnly)
    : m_layout(std::make_unique<Layout>(device, texts, paper, options, countOnly))
{
}

void TextPages::fileLine(qint64 number)
{
    m_layout->fileLine(number);
}

TextPages::~TextPages() = default;

void TextPages::line(QStringView text, bool continues)
{
    m_layout->line(text, continues);
}

void TextPages::pageBreak()
{
    m_layout->pageBreak();
}

TextPagesResult TextPages::finish()
{
    return m_layout->finish();
}

QPageSize paperSize(const QSizeF& millimetres)
{
    if (!millimetres.isValid() || millimetres.isEmpty())
        return QPageSize(QPageSize::A4);
    return QPageSize(millimetres, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
}

TextPagesResult writeTextPdf(
    const QString& pdfPath, const QString& title, const QStringList& lines, const QPageSize& paper)
{
    QFile file(pdfPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return { false, 0, 0, QStringLiteral("cannot write %1: %2").arg(pdfPath, file.errorString()) };
    TextPages pages(&file, title, paper);
    for (const QString& line : lines) {
        if (line == QStringLiteral("\f"))
            pages.pageBreak();
        else
            pages.line(line, false);
    }
    TextPagesResult result = pages.finish();
    if (result.written && !file.flush()) {
        result.written = false;
        result.error = QStringLiteral("cannot write %1: %2").arg(pdfPath, file.errorString());
    }
    return result;
}
