/*
 * Draws lines of text into a PDF with QPainter, one page after another. WriteTextPdf sets the
 * writer to 600 dots per inch on the given paper with no page margins, opens a painter on it and
 * hands each line to a PageWriter, which keeps the current page and row. PageWriter wraps each
 * line with QTextLayout to the width inside its own margins. When the next row would not fit, it
 * starts a new page and draws the title above and the page number below. Its constructor draws the
 * first page's header, so an empty line list still gives one page.
 */
#include "TextPages.h"

#include "base/ControlCharacter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

namespace {

// In points, 1/72 inch.
constexpr qreal SideMargin = 54;   // 0.75 inch
constexpr qreal TopMargin = 72;    // 1 inch; the header sits inside it
constexpr qreal BottomMargin = 72; // 1 inch; the footer sits inside it
constexpr qreal FontSize = 10;
// Tab stops fall every eight space widths, which in a fixed-pitch font is every eight columns.
constexpr int TabColumns = 8;

QFont textFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono"),
                      QStringLiteral("monospace")});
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
        if (IsControlCharacter(c.unicode()))
            c = QLatin1Char(' ');
    }
    return text;
}

class PageWriter {
public:
    PageWriter(QPdfWriter& writer, QPainter& painter, const QString& title)
        : m_writer(writer), m_painter(painter), m_font(textFont()), m_metrics(m_font, &writer)
    {
        // Device pixels per point: at 600 dpi, 600 / 72 is about 8.33, so the 54-point side margin
        // is 450 pixels.
        const qreal unit = writer.resolution() / 72.0;
        const QRectF page(QPointF(0, 0), writer.pageLayout().fullRectPixels(writer.resolution()).size());
        m_text = page.adjusted(SideMargin * unit, TopMargin * unit, -SideMargin * unit, -BottomMargin * unit);
        // Header and footer each take the outer 60% of their margin, 43.2 of 72 points, aligned
        // toward the text so that 28.8 points separate them from it.
        m_header = QRectF(m_text.left(), 0, m_text.width(), TopMargin * unit * 0.6);
        m_footer = QRectF(m_text.left(), page.bottom() - BottomMargin * unit * 0.6, m_text.width(),
                          BottomMargin * unit * 0.6);
        m_lineHeight = m_metrics.lineSpacing();
        m_title = m_metrics.elidedText(oneLine(title), Qt::ElideMiddle, m_text.width());
        m_option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_option.setTabStopDistance(TabColumns * m_metrics.horizontalAdvance(QLatin1Char(' ')));
        // The font is set before startPage so that the first header and footer use it too.
        m_painter.setFont(m_font);
        startPage();
    }

    int pages() const { return m_pages; }

    void printLine(const QString& line)
    {
        // An empty line still takes one row, with nothing drawn.
        if (line.isEmpty()) {
            makeRoom();
            ++m_row;
            return;
        }
        QTextLayout layout(line, m_font, &m_writer);
        layout.setTextOption(m_option);
        layout.beginLayout();
        for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine())
            row.setLineWidth(m_text.width());
        layout.endLayout();
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine row = layout.lineAt(i);
            makeRoom();
            const QPointF at(m_text.left(), m_text.top() + m_row * m_lineHeight);
            // position() is the row's offset within the layout; subtracting it puts the row's
            // top-left corner at the next free row of the page.
            row.draw(&m_painter, at - row.position());
            ++m_row;
        }
    }

private:
    void startPage()
    {
        ++m_pages;
        m_row = 0;
        m_painter.drawText(m_header, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine, m_title);
        m_painter.drawText(m_footer, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                           QStringLiteral("Page %1").arg(m_pages));
    }

    // A new page once the next row would run into the bottom margin; a page
    // always takes at least one row, however large the font.
    void makeRoom()
    {
        // Example: with 698 points of text height (A4 less both margins) and 12-point rows, row 57
        // ends at 696 and fits, while row 58 would end at 708, so the 59th row starts a new page.
        if (m_row > 0 && (m_row + 1) * m_lineHeight > m_text.height()) {
            m_writer.newPage();
            startPage();
        }
    }

    QPdfWriter& m_writer;
    QPainter& m_painter;
    QFont m_font;
    QFontMetricsF m_metrics;
    QTextOption m_option;
    QString m_title;
    QRectF m_text;
    QRectF m_header;
    QRectF m_footer;
    qreal m_lineHeight = 0;
    int m_pages = 0;
    int m_row = 0;
};

} // namespace

TextPagesResult WriteTextPdf(const QString& pdfPath, const QString& title, const QStringList& lines,
                             const QPageSize& paper)
{
    TextPagesResult result;
    QPdfWriter writer(pdfPath);
    writer.setTitle(oneLine(title));
    writer.setCreator(QStringLiteral("Quillmark"));
    writer.setResolution(600);
    // No page margins, so pixel (0,0) is the paper's corner and PageWriter places every margin
    // itself; an invalid paper falls back to A4.
    writer.setPageLayout(QPageLayout(paper.isValid() ? paper : QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter painter;
    // When the painter cannot begin, the result stays unwritten with zero pages.
    if (!painter.begin(&writer)) {
        result.error = QStringLiteral("cannot write the print file %1").arg(pdfPath);
        return result;
    }
    // Built only after begin, since its constructor already draws the first header.
    PageWriter pages(writer, painter, title);
    for (const QString& line : lines)
        pages.printLine(line);
    // end() finishes the PDF; the page count is reported either way.
    result.written = painter.end();
    result.pages = pages.pages();
    if (!result.written)
        result.error = QStringLiteral("cannot finish the print file %1").arg(pdfPath);
    return result;
}
