// SPDX-License-Identifier: MIT
#include "textprinter/PdfPageTree.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <algorithm>
#include <optional>
#include <vector>

namespace {

// The PDF white-space bytes, NUL included.
bool isWhite(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

// A whole number at from in text (after white space), and where it ends.
std::optional<qint64> numberAt(const QByteArray& text, qsizetype& from)
{
    while (from < text.size() && isWhite(text[from]))
        ++from;
    const qsizetype start = from;
    qint64 value = 0;
    // Stops after 18 digits so the value stays below the largest qint64.
    while (from < text.size() && text[from] >= '0' && text[from] <= '9' && from - start < 18)
        value = value * 10 + (text[from++] - '0');
    if (from == start)
        return std::nullopt;
    return value;
}

// The object a key of a dictionary refers to ("/Root 1 0 R"); none when
// the key is not there or holds no reference.
std::optional<int> referenceOf(const QByteArray& dictionary, const char* key)
{
    // Takes the first place the key appears in the text.
    qsizetype at = dictionary.indexOf(key);
    if (at < 0)
        return std::nullopt;
    at += qsizetype(qstrlen(key));
    // Both reads move at forward: "/Root 1 0 R" gives object 1, generation 0, and the next byte
    // must then be R.
    const std::optional<qint64> object = numberAt(dictionary, at);
    const std::optional<qint64> generation = numberAt(dictionary, at);
    while (at < dictionary.size() && isWhite(dictionary[at]))
        ++at;
    // Object 0 and numbers beyond int are refused.
    if (!object || !generation || at >= dictionary.size() || dictionary[at] != 'R' || *object <= 0
        || *object > 0x7fffffff)
        return std::nullopt;
    return int(*object);
}

// The array a key holds, brackets included, as [start, end) in dictionary.
std::optional<std::pair<qsizetype, qsizetype>> arrayOf(const QByteArray& dictionary, const char* key)
{
    const qsizetype at = dictionary.indexOf(key);
    if (at < 0)
        return std::nullopt;
    // The first "]" after the "[" ends the array.
    const qsizetype open = dictionary.indexOf('[', at);
    const qsizetype close = open < 0 ? -1 : dictionary.indexOf(']', open);
    if (close < 0)
        return std::nullopt;
    return std::make_pair(open, close + 1);
}

// The file as a PDF: its cross-reference table, read a piece at a time.
class PdfFile {
public:
    explicit PdfFile(QIODevice* device)
        : m_device(device)
    {
    }

    // Reads the table and the trailer at the end of the file.
    bool open()
    {
        // Only the last 1024 bytes are searched, and the last startxref found counts.
        const qint64 size = m_device->size();
        const qint64 tailStart = std::max<qint64>(0, size - 1024);
        const QByteArray tail = readAt(tailStart, size - tailStart);
        qsizetype at = tail.lastIndexOf("startxref");
        if (at < 0)
            return false;
        at += 9;
        const std::optional<qint64> table = numberAt(tail, at);
        if (!table || *table >= size)
            return false;
        m_table = *table;
        qint64 position = m_table;
        QByteArray line = lineAt(position);
        // The line there must be the keyword xref alone, so a file whose cross-reference is not
        // such a table is refused.
        if (line.trimmed() != "xref")
            return false;
        for (;;) {
            line = lineAt(position);
            if (line.isEmpty())
                return false;
            if (line.trimmed().startsWith("trailer"))
                break;
            qsizetype in = 0;
            const std::optional<qint64> first = numberAt(line, in);
            const std::optional<qint64> count = numberAt(line, in);
            // Each heading gives a first object number and a count of 20-byte entries; a count
            // above size / 20 cannot fit. position then jumps past the entries to the next heading
            // or the trailer.
            if (!first || !count || *count > size / 20)
                return false;
            m_sections.push_back({ *first, *count, position });
            position += *count * 20;
        }
        // The trailer's dictionary, up to startxref.
        const QByteArray rest = readAt(position - line.size(), 4096);
        const qsizetype end = rest.indexOf("startxref");
        m_trailer = end < 0 ? rest : rest.left(end);
        qsizetype sizeAt = m_trailer.indexOf("/Size");
        if (sizeAt < 0)
            return false;
        sizeAt += 5;
        const std::optional<qint64> objects = numberAt(m_trailer, sizeAt);
        // The bound keeps /Size, plus the objects rearrangePdfPages adds after it, within int.
        if (!objects || *objects <= 0 || *objects > 0x7fffff00)
            return false;
        m_size = int(*objects);
        // A trailer without a /Root reference fails here, so callers can rely on one.
        return referenceOf(m_trailer, "/Root").has_value();
    }

    const QByteArray& trailer() const { return m_trailer; }
    qint64 table() const { return m_table; }
    int size() const { return m_size; }

    // The text of an object that is not a stream, between "obj" and
    // "endobj"; empty when it cannot be found.
    QByteArray object(int number)
    {
        const std::optional<qint64> offset = offsetOf(number);
        if (!offset)
            return {};
        QByteArray text;
        // A page's dictionary is short; the tree's root of many pages is not.
        qint64 pieceSize = 4096;
        // Pieces double from 4 KiB up to 1 MiB and the search gives up past 64 MiB, so a short
        // page costs one read.
        for (qint64 at = *offset; text.size() < 64 * 1024 * 1024;
             pieceSize = std::min<qint64>(pieceSize * 2, 1 << 20)) {
            const QByteArray piece = readAt(at, pieceSize);
            if (piece.isEmpty())
                return {};
            at += piece.size();
            // Back a little, so that "endobj" across two pieces is found.
            const qsizetype searchFrom = std::max<qsizetype>(0, text.size() - 8);
            text += piece;
            const qsizetype end = text.indexOf("endobj", searchFrom);
            if (end >= 0) {
                // The text starts at the heading "N G obj", so its first "obj" ends the heading.
                const qsizetype start = text.indexOf("obj");
                if (start < 0 || start >= end)
                    return {};
                return text.mid(start + 3, end - start - 3).trimmed();
            }
        }
        return {};
    }

private:
    struct Section {
        qint64 first;
        qint64 count;
        qint64 entries; // where its first entry is in the file
    };

    std::optional<qint64> offsetOf(int number)
    {
        for (const Section& section : m_sections) {
            if (number < section.first || number >= section.first + section.count)
                continue;
            // Entries are 20 bytes, as "0000001234 00000 n \n": the offset in bytes 0 to 9 and at
            // byte 17 n for an object in use; a free entry (f) or a short read gives none.
            const QByteArray entry = readAt(section.entries + (number - section.first) * 20, 20);
            qsizetype at = 0;
            const std::optional<qint64> offset = numberAt(entry, at);
            if (entry.size() < 18 || entry[17] != 'n' || !offset)
                return std::nullopt;
            return offset;
        }
        return std::nullopt;
    }

    QByteArray readAt(qint64 position, qint64 length)
    {
        // A failed seek gives empty bytes, which the callers take as failure.
        if (!m_device->seek(position))
            return {};
        return m_device->read(length);
    }

    // The line at position (with its end), moving position past it.
    QByteArray lineAt(qint64& position)
    {
        // A line longer than 256 bytes is not found.
        const QByteArray text = readAt(position, 256);
        qsizetype end = text.indexOf('\n');
        const qsizetype cr = text.indexOf('\r');
        // A line ends at its LF, or at a CR standing alone before it or with no LF after; for
        // "xref\r\n", cr + 1 == end keeps both, six bytes.
        if (end < 0 || (cr >= 0 && cr < end && cr + 1 != end))
            end = cr;
        if (end < 0)
            return {};
        const QByteArray line = text.left(end + 1);
        position += line.size();
        return line;
    }

    QIODevice* m_device;
    qint64 m_table = 0;
    int m_size = 0;
    std::vector<Section> m_sections;
    QByteArray m_trailer;
};

// Ten digits of offset, generation 0, n and a blank before the LF: 20 bytes, as the table needs.
QByteArray entry(qint64 offset)
{
    return QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
}

} // namespace

// Appends an update to the file: new page objects where needed, a new version of the page tree's
// root with /Kids in the order source gives, and a new table and trailer pointing back with /Prev.
// source(page) gives an index into the old /Kids, or a negative number for a blank page. Returns
// an empty string on success, else a message.
QString rearrangePdfPages(QIODevice* device, int pages, const std::function<int(int)>& source)
{
    const QString unreadable = QStringLiteral("its pages cannot be put in order");
    PdfFile pdf(device);
    if (!pdf.open())
        return unreadable;
    const std::optional<int> rootNumber = referenceOf(pdf.trailer(), "/Root");
    // open refused any trailer without /Root, so rootNumber holds a value.
    const std::optional<int> treeNumber = referenceOf(pdf.object(*rootNumber), "/Pages");
    if (!treeNumber)
        return unreadable;
    const QByteArray tree = pdf.object(*treeNumber);
    const auto kidsArray = arrayOf(tree, "/Kids");
    if (!kidsArray)
        return unreadable;
    std::vector<int> kids;
    {
        // Only the text between the brackets: "[3 0 R 9 0 R]" spans 0 to 13, so mid(1, 11) gives
        // "3 0 R 9 0 R".
        const QByteArray list = tree.mid(kidsArray->first + 1, kidsArray->second - kidsArray->first - 2);
        qsizetype at = 0;
        for (;;) {
            // The list ends where no number follows; a number without a generation and R after it
            // makes the tree unreadable.
            const std::optional<qint64> object = numberAt(list, at);
            if (!object)
                break;
            const std::optional<qint64> generation = numberAt(list, at);
            while (at < list.size() && isWhite(list[at]))
                ++at;
            if (!generation || at >= list.size() || list[at] != 'R')
                return unreadable;
            ++at;
            kids.push_back(int(*object));
        }
    }
    if (kids.empty())
        return unreadable;
    // A blank page: the first page's paper, nothing on it.
    const QByteArray firstPage = pdf.object(kids.front());
    const auto mediaBox = arrayOf(firstPage, "/MediaBox");
    if (!firstPage.contains("/Page") || !mediaBox)
        return unreadable;
    // New pages point to the tree root's number, which its new version below keeps.
    const QByteArray parent = QByteArray::number(*treeNumber) + " 0 R";
    const QByteArray blank = "<< /Type /Page /Parent " + parent + " /Resources << >> /MediaBox "
        + firstPage.mid(mediaBox->first, mediaBox->second - mediaBox->first) + " >>";

    // Writing starts at the old end, leaving the old objects and table as they are; the leading
    // "\n" parts the new text from the old last line.
    qint64 written = device->size();
    if (!device->seek(written))
        return device->errorString();
    QByteArray out = "\n";
    // Bytes gather in out; written counts what is on the device, so written + out.size() is where
    // the next byte lands.
    const auto flush = [&] {
        if (device->write(out) != out.size())
            return false;
        written += out.size();
        out.clear();
        return true;
    };
    std::vector<bool> used(kids.size(), false);
    // New objects are numbered from the old /Size on, so offsets[k] is where object pdf.size() + k
    // starts.
    std::vector<qint64> offsets; // of the new objects, from pdf.size()
    QByteArray newKids = "[";
    for (int page = 0; page < pages; ++page) {
        const int from = source(page);
        if (from >= int(kids.size()))
            return unreadable;
        // A kid's first use keeps its object; a repeat gets a copy of its dictionary under a new
        // number, so no object is listed twice: source 0, 0 lists kids[0] and then a copy.
        if (from >= 0 && !used[from]) {
            used[from] = true;
            newKids += ' ' + QByteArray::number(kids[from]) + " 0 R";
            continue;
        }
        QByteArray dictionary = blank;
        if (from >= 0) {
            dictionary = pdf.object(kids[from]);
            if (dictionary.isEmpty())
                return unreadable;
            // pdf.object moved the device's position while reading, so it goes back to the end
            // before the next write.
            if (!device->seek(written))
                return device->errorString();
        }
        const int number = pdf.size() + int(offsets.size());
        offsets.push_back(written + out.size());
        out += QByteArray::number(number) + " 0 obj\n" + dictionary + "\nendobj\n";
        newKids += ' ' + QByteArray::number(number) + " 0 R";
        if (out.size() >= 65536 && !flush())
            return device->errorString();
    }
    newKids += " ]";

    // The tree's root again, with its new pages.
    QByteArray root = tree;
    // The new /Kids replaces the old array in a copy of the root's dictionary; the rest is kept.
    root.replace(kidsArray->first, kidsArray->second - kidsArray->first, newKids);
    qsizetype count = root.indexOf("/Count");
    if (count < 0)
        return unreadable;
    count += 6;
    const qsizetype countStart = count;
    if (!numberAt(root, count))
        return unreadable;
    // countStart is just past "/Count" and count past its number, so "/Count 12" with 5 pages
    // becomes "/Count 5".
    root.replace(countStart, count - countStart, ' ' + QByteArray::number(pages));
    const qint64 rootOffset = written + out.size();
    out += QByteArray::number(*treeNumber) + " 0 obj\n" + root + "\nendobj\n";

    const qint64 table = written + out.size();
    // Two sections: the root's number with its new offset, then the run of new objects from
    // pdf.size().
    out += "xref\n" + QByteArray::number(*treeNumber) + " 1\n" + entry(rootOffset);
    if (!offsets.empty()) {
        out += QByteArray::number(pdf.size()) + ' ' + QByteArray::number(qsizetype(offsets.size())) + '\n';
        for (const qint64 offset : offsets)
            out += entry(offset);
    }
    // /Size grows by the new objects; /Root, /Info and /ID carry over, and /Prev names the old
    // table so every object this update does not list is still found.
    out += "trailer\n<< /Size " + QByteArray::number(pdf.size() + qsizetype(offsets.size())) + " /Root "
        + QByteArray::number(*rootNumber) + " 0 R";
    if (const std::optional<int> info = referenceOf(pdf.trailer(), "/Info"))
        out += " /Info " + QByteArray::number(*info) + " 0 R";
    if (const auto id = arrayOf(pdf.trailer(), "/ID"))
        out += " /ID " + pdf.trailer().mid(id->first, id->second - id->first);
    out += " /Prev " + QByteArray::number(pdf.table()) + " >>\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n";
    // A short write returns the device's error text.
    if (!flush())
        return device->errorString();
    return {};
}
