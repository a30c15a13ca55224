// SPDX-License-Identifier: MIT
#include "textprinter/TextPages.h"

#include "shared/ControlCharacter.h"
#include "textprinter/FixedRows.h"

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
#include <vector>

namespace {

// In points, 1/72 inch.
constexpr qreal SideMargin = 54; // 0.75 inch
constexpr qreal TopMargin = 72; // 1 inch; the header sits inside it
constexpr qreal BottomMargin = 72; // 1 inch; the footer sits inside it
constexpr qreal FontSize = 10;
constexpr int Resolution = 600;

QFont textFont()
{
    QFont font;
    font.setFamilies(
        { QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace") });
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSizeF(FontSize);
    return font;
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
        m_writer.setResolution(Resolution);
        m_writer.setPageLayout(
            QPageLayout(paper.isValid() ? paper : QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        m_started = m_painter.begin(&m_writer);
        if (!m_started)
            return;
        m_painter.setFont(m_font);

        const qreal unit = Resolution / 72.0;
        const QRectF page(QPointF(0, 0), m_writer.pageLayout().fullRectPixels(Resolution).size());
        m_text = page.adjusted(SideMargin * unit, TopMargin * unit, -SideMargin * unit, -BottomMargin * unit);
        m_header = QRectF(m_text.left(), 0, m_text.width(), TopMargin * unit * 0.6);
        m_footer = QRectF(
            m_text.left(), page.bottom() - BottomMargin * unit * 0.6, m_text.width(), BottomMargin * unit * 0.6);

        const QFontMetricsF metrics(m_font, &m_writer);
        m_lineHeight = metrics.lineSpacing();
        m_ascent = metrics.ascent();
        m_raw = QRawFont::fromFont(m_font);
        m_raw.setPixelSize(FontSize * unit);
        m_space = glyphOf(u' ');
        m_advance = m_space ? m_raw.advancesForGlyphIndexes(QList<quint32> { m_space }).value(0).x() : 0;
        if (m_advance <= 0)
            m_advance = metrics.horizontalAdvance(QLatin1Char(' '));
        m_row.setWidth(int(m_text.width() / m_advance + 1e-6));
        m_rowsPerPage = qMax(1, int(m_text.height() / m_lineHeight + 1e-6));

        // Tab stops of the full layout: it takes the distance in the pixels
        // of the screen and scales it to the device itself.
        const qreal screenDpi
            = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->logicalDotsPerInchY() : 96.0;
        m_option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_option.setTabStopDistance(fixedRows::TabColumns * m_advance * screenDpi / Resolution);

        // The name is centred in the header; too long a name is cut in its
        // middle. Its glyphs are shaped once and drawn again on every page.
        const QString shown = metrics.elidedText(oneLine(title), Qt::ElideMiddle, m_text.width());
        QTextLayout heading(shown, m_font, &m_writer);
        heading.beginLayout();
        const QTextLine row = heading.createLine();
        heading.endLayout();
        if (row.isValid()) {
            const QPointF at(m_header.center().x() - row.naturalTextWidth() / 2,
                m_header.bottom() - metrics.descent() - row.ascent());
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
    // The glyph of the fixed-width font for a character that it draws by
    // itself, one column wide and left to right; 0 when the character needs
    // the full layout. Asked once for each character.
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
        const QList<quint32> glyphs = m_raw.glyphIndexesForString(QString(QChar(c)));
        if (glyphs.size() != 1 || glyphs.first() == 0)
            return 0;
        if (m_advance > 0) {
            const qreal advance = m_raw.advancesForGlyphIndexes(glyphs).value(0).x();
            if (qAbs(advance - m_advance) > m_advance / 100)
                return 0;
        }
        known = qint32(glyphs.first());
        return glyphs.first();
    }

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
        const qreal baseline = m_text.top() + m_rowOnPage * m_lineHeight + m_ascent;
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
                m_positions.append(QPointF(m_text.left() + column * m_advance, baseline));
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
            row.setLineWidth(m_row.width() * m_advance);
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
            const QPointF at(m_text.left(), m_text.top() + m_rowOnPage * m_lineHeight);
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
        const qreal left = m_footer.center().x() - footer.size() * m_advance / 2;
        const qreal baseline = m_footer.top() + m_ascent;
        m_glyphRun.clear();
        m_positions.clear();
        for (qsizetype i = 0; i < footer.size(); ++i) {
            if (footer[i] == u' ')
                continue;
            m_glyphRun.append(glyphOf(footer[i].unicode()));
            m_positions.append(QPointF(left + i * m_advance, baseline));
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
        if (m_rowOnPage >= m_rowsPerPage)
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
    QList<QGlyphRun> m_title;
    std::vector<qint32> m_glyphs; // by UTF-16 code unit: -1 not asked yet, 0 none, else the glyph
    QList<quint32> m_glyphRun;
    QList<QPointF> m_positions;
    QRectF m_text;
    QRectF m_header;
    QRectF m_footer;
    qreal m_lineHeight = 0;
    qreal m_ascent = 0;
    qreal m_advance = 0;
    quint32 m_space = 0;
    int m_rowsPerPage = 1;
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
