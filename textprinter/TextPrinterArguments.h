// SPDX-License-Identifier: MIT
#pragma once

// The text printer's command line, read the same way by the Linux and the
// Windows text printer (Qt Core only: no CUPS, no system calls):
//
//   quillmark-print [-d PRINTER] [OPTIONS...] FILE...
//   quillmark-print [--journal=FD:N] [-d PRINTER] [OPTIONS...] /p FILE
//   quillmark-print [-d PRINTER] [OPTIONS...] --pdf OUT.pdf FILE
//   quillmark-print [-d PRINTER] [OPTIONS...] --pages FILE...
//
// OPTIONS are the job's (-n COPIES, -o NAME=VALUE as lp reads it, -P PAGES)
// and the layout's (--header=, --line-numbers, --font-size=, --cut-lines,
// --fronts, --backs, --blank-backs, --reverse).
// The -o options that change the pages (number-up, landscape,
// orientation-requested, media) are read into the layout as well; every
// option is taken with --pdf and --pages too, since the window passes the
// same list to its preview, its count and the print. What the program does
// with the descriptor of --journal, and what CUPS makes of an option, is
// the caller's to check.

#include "textprinter/JobOptions.h"
#include "textprinter/LayoutOptions.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct TextPrinterRequest {
    enum class Mode { Print, Pdf, Pages };

    Mode mode = Mode::Print;
    QByteArray printer; // empty: the default printer
    QByteArray pdfPath; // with Mode::Pdf
    QList<QByteArray> files; // as given; after /p, exactly one
    bool windowForm = false; // the file came after /p
    std::optional<QByteArray> journal; // the text of --journal=FD:N
    // -n, -o and -P in the order given, all of them: what goes to the job
    // (number-up never does; the pages picked by the text printer itself
    // neither) is the caller's to take out.
    JobOptions options;
    QList<QByteArray> optionTexts; // the text of each -o, as given
    // From the layout's options and the -o ones that change the pages;
    // layout.pages is left empty: whether the text printer picks the pages
    // of options.value("page-ranges") itself is the caller's to say.
    LayoutOptions layout;
};

struct TextPrinterArguments {
    enum class Outcome {
        Run, // request holds what to do
        Help, // --help: show the help and end
        Version, // --version: show the version and end
        Wrong, // wrong arguments: problem says why (empty: the usage line)
    };

    Outcome outcome = Outcome::Run;
    QString problem;
    TextPrinterRequest request;
};

// The arguments after the program's name, as bytes (Linux: argv as it is).
TextPrinterArguments readTextPrinterArguments(const QList<QByteArray>& arguments);
// The same from text (Windows: the wide command line); each argument, and
// so each file name, is carried as UTF-8 in the request.
TextPrinterArguments readTextPrinterArguments(const QStringList& arguments);
