// SPDX-License-Identifier: MIT
#pragma once

// What quillmark-print says on its standard output for each file it
// submitted, in lp's words: "request id is PRINTER-ID (N page(s))".

#include <QString>
#include <QStringView>
#include <optional>

struct TextPrinterResult {
    QString printer; // the queue the job went to
    int jobId = 0; // the job's number on that queue
    int pages = 0; // the pages of the document submitted

    bool operator==(const TextPrinterResult&) const = default;
};

// The result one line names; nullopt for any other line.
std::optional<TextPrinterResult> parseTextPrinterResult(QStringView line);

// The last result among the lines of a text printer's output; nullopt when
// none names one.
std::optional<TextPrinterResult> lastTextPrinterResult(QStringView output);
