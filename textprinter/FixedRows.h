// SPDX-License-Identifier: MIT
#pragma once

#include <QChar>
#include <QString>
#include <algorithm>

// What both page layouts share for text set in the fixed-width font: tab
// stops every 8 columns and rows wrapped at their last blank (which
// characters go by column is the font's to say: FixedFont).
namespace fixedRows {

constexpr int TabColumns = 8;

inline bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Columns from a tab at this column to the next stop.
inline int tabWidth(int column)
{
    return TabColumns - column % TabColumns;
}

} // namespace fixedRows

// The row being filled: its characters (tabs as they are) and the columns
// they take. A full row goes out up to its last blank and what follows that
// blank starts the next row; a row without a blank breaks where it is full.
class FixedRow {
public:
    void setWidth(int columns) { m_width = std::max(1, columns); }
    int width() const { return m_width; }
    // A full row drops the rest of its line instead of wrapping it.
    void setCut(bool cut) { m_cut = cut; }
    bool cut() const { return m_cut; }

    template <class Out> void put(QChar c, Out&& out)
    {
        if (m_columns >= m_width) {
            if (m_cut)
                return;
            wrap(out);
        }
        m_text += c;
        m_columns += c == u'\t' ? std::min(fixedRows::tabWidth(m_columns), m_width - m_columns) : 1;
    }

    // The row ends here (the line ends): it goes out whole.
    template <class Out> void end(Out&& out)
    {
        out(QStringView(m_text));
        clear();
    }

    // The row's characters, leaving it empty.
    QString take()
    {
        QString text = std::move(m_text);
        clear();
        return text;
    }

    // A row begun by the full layout, each character one column.
    void resume(QString text)
    {
        m_text = std::move(text);
        m_columns = int(std::min<qsizetype>(m_text.size(), m_width));
    }

private:
    template <class Out> void wrap(Out& out)
    {
        qsizetype blank = m_text.size() - 1;
        while (blank > 0 && !fixedRows::isBlank(m_text[blank]))
            --blank;
        if (blank <= 0) {
            end(out);
            return;
        }
        const QString rest = m_text.mid(blank + 1);
        m_text.truncate(blank);
        end(out);
        for (const QChar c : rest)
            put(c, out);
    }

    void clear()
    {
        m_text.clear();
        m_columns = 0;
    }

    QString m_text;
    int m_columns = 0;
    int m_width = 1;
    bool m_cut = false;
};
