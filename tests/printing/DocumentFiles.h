// SPDX-License-Identifier: MIT
#pragma once

// The files the print server prints as they are, made for the tests that
// print or preview them: PNG and JPEG images, PDFs written by hand (a page
// tree too deep, a bomb that names its pages twice), a PDF of the text
// printer's own (several pages, one text each), a copy cut short, an
// encrypted copy and one of no pages (by libqpdf, which the text printer's
// core library brings).

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <exception>

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

namespace DocumentFiles {

// An image of that format in memory, made with Qt.
inline QByteArray image(const char* format)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

// A PDF made of objects 1, 2, ... (object 1 the catalogue), with a correct
// cross-reference table.
inline QByteArray pdfOf(const QList<QByteArray>& objects)
{
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// A page tree levels deep, one page at its bottom.
inline QByteArray deepTree(int levels)
{
    QList<QByteArray> objects { "<< /Type /Catalog /Pages 2 0 R >>" };
    for (int level = 0; level < levels; ++level)
        objects << "<< /Type /Pages /Kids [" + QByteArray::number(objects.size() + 2) + " 0 R] /Count 1 >>";
    objects << "<< /Type /Page /MediaBox [0 0 612 792] >>";
    return pdfOf(objects);
}

// A tree whose every level names the level below twice: 2^levels pages by
// its own count, from a few hundred bytes.
inline QByteArray doublingTree(int levels)
{
    QList<QByteArray> objects { "<< /Type /Catalog /Pages 2 0 R >>" };
    for (int level = 0; level < levels; ++level) {
        const QByteArray next = QByteArray::number(objects.size() + 2);
        objects << "<< /Type /Pages /Kids [" + next + " 0 R " + next + " 0 R] /Count "
                + QByteArray::number(qint64(1) << (levels - level)) + " >>";
    }
    objects << "<< /Type /Page /MediaBox [0 0 612 792] >>";
    return pdfOf(objects);
}

// An encrypted copy of a PDF that opens only with a password, by libqpdf.
inline bool encryptPdf(const QString& from, const QString& to)
{
    try {
        QPDF pdf;
        pdf.processFile(QFile::encodeName(from).constData());
        QPDFWriter writer(pdf, QFile::encodeName(to).constData());
        writer.setR6EncryptionParameters("secret", "owner", true, true, true, true, true, true, qpdf_r3p_full, true);
        writer.write();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// A PDF of no pages, by libqpdf.
inline bool emptyPdf(const QString& to)
{
    try {
        QPDF pdf;
        pdf.emptyPDF();
        QPDFWriter writer(pdf, QFile::encodeName(to).constData());
        writer.write();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// A PDF of the text printer's: text (pages parted by form feeds) written
// to source and laid out without a header into pdf, one text a page. True
// when the PDF was made.
inline bool textPdf(const QString& source, const QByteArray& text, const QString& pdf)
{
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        return false;
    file.close();
    QProcess made;
    made.start(qEnvironmentVariable("QUILLMARK_BINARY_DIR") + QStringLiteral("/quillmark-print"),
        { QStringLiteral("--header=none"), QStringLiteral("--pdf"), pdf, QStringLiteral("--"), source });
    return made.waitForFinished(120000) && made.exitStatus() == QProcess::NormalExit && made.exitCode() == 0;
}

// A damaged PDF: the first bytes of a whole one.
inline QByteArray cutShort(const QString& pdf, qsizetype bytes = 200)
{
    QFile file(pdf);
    return file.open(QIODevice::ReadOnly) ? file.read(bytes) : QByteArray();
}

} // namespace DocumentFiles
