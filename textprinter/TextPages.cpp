// SPDX-License-Identifier: MIT
#include "textprinter/TextPages.h"

#include "shared/ControlCharacter.h"
#include "textprinter/FixedFont.h"
#include "textprinter/FixedRows.h"
#include "textprinter/PageGeometry.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QScreen>
#include <QTextLayout>
#include <hb.h>
#include <optional>

namespace {

QFont textFont()
{
    QFont font;
    font.setFamilies(
        { QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace") });
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSizeF(PageGeometry::FontSize);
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
    Layout(QIODevice* device, const QString& title, const QPageSize& paper)
        : m_writer(device)
        , m_font(textFont())
    {
        m_writer.setTitle(oneLine(title));
        m_writer.setCreator(QStringLiteral("Quillmark"));
        m_writer.setResolution(int(PageGeometry::Resolution));
        m_writer.setPageLayout(
            QPageLayout(paper.isValid() ? paper : QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        m_started = m_painter.begin(&m_writer);
        if (!m_started)
            return;
        m_painter.setFont(m_font);

        const QSizeF page = m_writer.pageLayout().fullRectPixels(int(PageGeometry::Resolution)).size();
        m_raw = QRawFont::fromFont(m_font);
        m_raw.setPixelSize(PageGeometry::FontSize * PageGeometry::Unit);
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
        m_page.emplace(page, units);
        m_row.setWidth(m_page->columns());

        // Tab stops of the full layout: it takes the distance in the pixels
        // of the screen and scales it to the device itself.
        const qreal screenDpi
            = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->logicalDotsPerInchY() : 96.0;
        m_option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_option.setTabStopDistance(fixedRows::TabColumns * m_page->advance() * screenDpi / PageGeometry::Resolution);

        // The name is centred in the header; too long a name is cut in its
        // middle. Its glyphs are shaped once and drawn again on every page.
        const QString shown = metrics.elidedText(oneLine(title), Qt::ElideMiddle, m_page->text().width());
        QTextLayout heading(shown, m_font, &m_writer);
        heading.beginLayout();
        const QTextLine row = heading.createLine();
        heading.endLayout();
        if (row.isValid()) {
            const QPointF at(m_page->centredLeft(row.naturalTextWidth()), m_page->headerBaseline() - row.ascent());
            for (QGlyphRun run : heading.glyphRuns()) {
                QList<QPointF> positions = run.positions();
                for (QPointF& position : positions)
                    position += at;
                run.setPositions(positions);
                m_title << run;
            }
        }
        startPage();
    }

    bool started() const { return m_started; }

    void line(QStringView text, bool continues)
    {
        if (!m_started)
            return;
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
        const qreal baseline = m_page->rowBaseline(m_rowOnPage);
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
        const int drawn = continues ? rows - 1 : rows;
        for (int i = 0; i < drawn; ++i) {
            const QTextLine row = layout.lineAt(i);
            makeRoom();
            const QPointF at(m_page->text().left(), m_page->rowTop(m_rowOnPage));
            row.draw(&m_painter, at - row.position());
            ++m_rowOnPage;
        }
        if (continues) {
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
        for (const QGlyphRun& run : std::as_const(m_title))
            m_painter.drawGlyphRun(QPointF(0, 0), run);
        const QString footer = QStringLiteral("Page %1").arg(m_pages);
        const qreal advance = m_page->advance();
        const qreal left = m_page->centredLeft(footer.size() * advance);
        const qreal baseline = m_page->footerBaseline();
        const QList<quint32> glyphs = m_raw.glyphIndexesForString(footer);
        m_glyphRun.clear();
        m_positions.clear();
        for (qsizetype i = 0; i < footer.size() && i < glyphs.size(); ++i) {
            if (footer[i] == u' ')
                continue;
            m_glyphRun.append(glyphs[i]);
            m_positions.append(QPointF(left + i * advance, baseline));
        }
        drawGlyphs(m_glyphRun, m_positions);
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

    void newPage()
    {
        m_writer.newPage();
        startPage();
    }

    QPdfWriter m_writer;
    QPainter m_painter;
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
    : m_layout(std::make_unique<Layout>(device, title, paper))
{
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
        return { false, 0, QStringLiteral("cannot write %1: %2").arg(pdfPath, file.errorString()) };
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
