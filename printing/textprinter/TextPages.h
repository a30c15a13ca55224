#pragma once

// Lays text out on pages the way a plain text editor prints: a fixed-width
// font, lines wrapped to the width of the page (at a blank where one is near,
// anywhere otherwise), the file's name at the top of every page and "Page N"
// at the bottom, and at least one page even for an empty file.

#include <QPageSize>
#include <QString>
#include <QStringList>

struct TextPagesResult {
    bool written = false;
    int pages = 0;
    QString error; // why the PDF could not be written
};

// Pages of the given paper (the printer's own, where it says; A4 otherwise).
TextPagesResult WriteTextPdf(const QString& pdfPath, const QString& title, const QStringList& lines,
                             const QPageSize& paper = QPageSize(QPageSize::A4));
